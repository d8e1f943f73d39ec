/*
 * Pins the exact text, type name and base class of each locator error. A table pairs a factory for
 * each error with its expected name and message, and one loop runs the same checks on every row
 * through a base pointer. Two small classes with registered type names supply the full names that
 * appear in the messages. A last test throws one error and catches it by its own type.
 */
#include "framework/ServiceLocatorExceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/TypeBuilder.h"

namespace Zorv::Tests::Locator {

// Has no behaviour of its own; it exists so that TypeOf has a registered type to describe.
class AudioService {
    RT_CLASS(AudioService);
};

class BaseService {
    RT_CLASS(BaseService);
};

// The full name given here is what the expected messages below contain, so the two have to change
// together.
RT_DEFINE_TYPE(AudioService, "Zorv.Tests.Locator.AudioService", "Tests.Locator") {}
RT_DEFINE_TYPE(BaseService, "Zorv.Tests.Locator.BaseService", "Tests.Locator") {}

}  // namespace Zorv::Tests::Locator

namespace Zorv::Tovak::ServiceLocator {
namespace {

using Tests::Locator::AudioService;
using Tests::Locator::BaseService;

// One row of the table. The factory returns a base pointer, which lets errors with different
// constructor arguments share one array.
struct Case {
    const char* typeName;
    std::function<std::unique_ptr<System::Exception>()> make;
    const char* message;
};

// Returns a factory that holds copies of the arguments, so it stays valid after Make returns. The
// parameters are taken by value, so rows that need a TypeInfo use their own lambdas, which refer
// to it by reference instead.
template <class E, class... Args>
std::function<std::unique_ptr<System::Exception>()> Make(Args... args) {
    return [=] { return std::make_unique<E>(args...); };
}

TEST(ServiceLocatorExceptionsTest, MessagesNameTypesByFullName) {
    const System::TypeInfo& audio = System::TypeOf<AudioService>();
    // A generic type, to show that the full name includes its type argument and not just the name
    // of the list.
    const System::TypeInfo& list = System::TypeOf<std::vector<std::string>>();
    const System::TypeInfo& base = System::TypeOf<BaseService>();
    // The lambdas refer to the local type references above, so the factories must run before this
    // test function ends, as the loop below does.
    const Case cases[] = {
        {"AlreadyAdoptedException", [&] { return std::make_unique<AlreadyAdoptedException>(audio); },
         "Service of Zorv.Tests.Locator.AudioService is already adopted."},
        {"AlreadyInitializedException", Make<AlreadyInitializedException>(),
         "Cannot register service after context initialization."},
        {"AlreadyRegisteredException", [&] { return std::make_unique<AlreadyRegisteredException>(audio); },
         "Service of Zorv.Tests.Locator.AudioService is already registered."},
        {"ComponentNotFoundInTemplateException",
         [&] { return std::make_unique<ComponentNotFoundInTemplateException>("MainMenu", audio); },
         "Template MainMenu does not contain component Zorv.Tests.Locator.AudioService."},
        {"EventNotFoundException", [&] { return std::make_unique<EventNotFoundException>(audio); },
         "Event of Zorv.Tests.Locator.AudioServicecan not be found in any context."},
        {"IncompleteInitializationException", Make<IncompleteInitializationException>(),
         "The method or operation is not implemented."},
        {"InitializationNotDefinedException", Make<InitializationNotDefinedException>(),
         "Initialization method is not defined."},
        {"ObjectNotTemplateException", Make<ObjectNotTemplateException>(),
         "SceneContextCreator can only be used with templates"},
        {"PoolNotFoundException", Make<PoolNotFoundException>(),
         "Exception of type 'Zorv.Tovak.ServiceLocator.PoolNotFoundException' was thrown."},
        {"ServiceInstanceNotFoundException",
         [&] { return std::make_unique<ServiceInstanceNotFoundException>(audio); },
         "Service instance of Zorv.Tests.Locator.AudioService can not be found in any of the active "
         "contexts."},
        {"ServiceNotAssignableException",
         [&] { return std::make_unique<ServiceNotAssignableException>(base, audio); },
         "Register type Zorv.Tests.Locator.BaseService must be assignable from service type "
         "Zorv.Tests.Locator.AudioService."},
        {"ServiceNotFoundException", [&] { return std::make_unique<ServiceNotFoundException>(list); },
         "Service of System.Collections.Generic.List`1[System.String] can not be found in any context."},
        {"StreamNotFoundException", Make<StreamNotFoundException>(),
         "Exception of type 'Zorv.Tovak.ServiceLocator.StreamNotFoundException' was thrown."},
        {"SubcontextMisplacementException", Make<SubcontextMisplacementException>(std::string("Audio")),
         "Audiosubcontext of the project context must be placed at root or as a child of project context."},
        {"TimerNotFoundException", Make<TimerNotFoundException>(),
         "Exception of type 'Zorv.Tovak.ServiceLocator.TimerNotFoundException' was thrown."},
        {"WrongRegistrationMethodException", Make<WrongRegistrationMethodException>(),
         "Subcontexts cannot register the context with Register method, RegisterContext method should be "
         "used "
         "instead."},
    };
    for (const Case& c : cases) {
        std::unique_ptr<System::Exception> error = c.make();
        // Called through the base pointer, so this also proves that the class overrides TypeName;
        // the defaulted errors need that for their message too.
        EXPECT_EQ(error->TypeName(), std::string("Zorv.Tovak.ServiceLocator.") + c.typeName);
        EXPECT_EQ(error->Message(), c.message) << c.typeName;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the text must begin with the type name, a colon and the message, and whatever
        // follows is not checked.
        EXPECT_EQ(error->ToString().rfind(error->TypeName() + ": " + c.message, 0), 0u) << c.typeName;
        // Each derives from the base exception only, so handlers for the standard family never catch them.
        EXPECT_EQ(dynamic_cast<System::InvalidOperationException*>(error.get()), nullptr) << c.typeName;
        // A null result from the pointer cast means that the object is not of that type or derived
        // from it.
        EXPECT_EQ(dynamic_cast<System::ArgumentException*>(error.get()), nullptr) << c.typeName;
        EXPECT_EQ(dynamic_cast<System::NotImplementedException*>(error.get()), nullptr) << c.typeName;
    }
}

TEST(ServiceLocatorExceptionsTest, ThrownExceptionsAreCaughtByTheirOwnType) {
    try {
        throw ServiceNotFoundException(System::TypeOf<AudioService>());
    } catch (const ServiceNotFoundException& error) {
        // Compares characters, not pointers, and shows that the standard what() carries the same
        // text as Message().
        EXPECT_STREQ(error.what(),
                     "Service of Zorv.Tests.Locator.AudioService can not be found in any context.");
    }
}

}  // namespace
}  // namespace Zorv::Tovak::ServiceLocator
