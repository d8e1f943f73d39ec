/*
 * Builds the message of each misuse error in its constructor's initializer list and hands it to
 * the base exception, which is where it is stored. The constructors keep none of their arguments,
 * so a handler can learn the type or name involved only from the text. The errors whose
 * constructors are defaulted in the header use the base's default message instead.
 */
#include "framework/ServiceLocatorExceptions.h"

namespace Zorv::Tovak::ServiceLocator {

AlreadyAdoptedException::AlreadyAdoptedException(const System::TypeInfo& type)
    : Exception("Service of " + type.FullName() + " is already adopted.") {}

AlreadyInitializedException::AlreadyInitializedException()
    : Exception("Cannot register service after context initialization.") {}

// Differs from the adopted error only in its last word, so the exception type is the better thing
// to test for.
AlreadyRegisteredException::AlreadyRegisteredException(const System::TypeInfo& type)
    : Exception("Service of " + type.FullName() + " is already registered.") {}

ComponentNotFoundInTemplateException::ComponentNotFoundInTemplateException(const std::string& templateName,
                                                                           const System::TypeInfo& type)
    : Exception("Template " + templateName + " does not contain component " + type.FullName() + ".") {}

EventNotFoundException::EventNotFoundException(const System::TypeInfo& type)
    : Exception("Event of " + type.FullName() + "can not be found in any context.") {}

IncompleteInitializationException::IncompleteInitializationException()
    : Exception("The method or operation is not implemented.") {}

InitializationNotDefinedException::InitializationNotDefinedException()
    : Exception("Initialization method is not defined.") {}

ObjectNotTemplateException::ObjectNotTemplateException()
    : Exception("SceneContextCreator can only be used with templates") {}

// Speaks of a missing instance in the active contexts, whereas ServiceNotFoundException speaks of
// the service in any context.
ServiceInstanceNotFoundException::ServiceInstanceNotFoundException(const System::TypeInfo& type)
    : Exception("Service instance of " + type.FullName() +
                " can not be found in any of the active contexts.") {}

// Both parameters have the same type, so swapped arguments would compile and give a misleading
// text; the register type comes first.
ServiceNotAssignableException::ServiceNotAssignableException(const System::TypeInfo& registerType,
                                                             const System::TypeInfo& serviceType)
    : Exception("Register type " + registerType.FullName() + " must be assignable from service type " +
                serviceType.FullName() + ".") {}

ServiceNotFoundException::ServiceNotFoundException(const System::TypeInfo& type)
    : Exception("Service of " + type.FullName() + " can not be found in any context.") {}

SubcontextMisplacementException::SubcontextMisplacementException(const std::string& subcontextName)
    : Exception(
          subcontextName +
          "subcontext of the project context must be placed at root or as a child of project context.") {}

// The adjacent literals join into one string, so the blank after "used" is what separates it from
// "instead."
WrongRegistrationMethodException::WrongRegistrationMethodException()
    : Exception(
          "Subcontexts cannot register the context with Register method, RegisterContext method should be "
          "used "
          "instead.") {}

}  // namespace Zorv::Tovak::ServiceLocator
