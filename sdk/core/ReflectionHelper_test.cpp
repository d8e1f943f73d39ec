/*
 * Checks which locator each platform gets and how services are made from it, with a console
 * capture as the witness of what is written. A fixture locator and detector, registered under the
 * module "Ostrel.Android", let the Android path run beside the placeholders. One table of slots
 * holds the expected names for both desktop and Android. The locator, the platform and the log
 * settings are shared by the whole process, so the fixture resets them around each test.
 */
#include "sdk/core/ReflectionHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/BaseAutoRotationDetector.h"
#include "sdk/core/BaseLog.h"
#include "sdk/core/Log.h"
#include "sdk/core/LogPlaceholder.h"
#include "sdk/core/ServiceFactory.h"

// A stand-in for the Android module's locator: the fourteen overrides the platform module makes, in its
// own module, and one Android implementation that exists here.
namespace LocatorFixtures {

using Zorv::Ostrel::Core::Internal::BaseAssemblyLocator;
using Zorv::Ostrel::Core::Internal::BaseAutoRotationDetector;
using Zorv::Ostrel::Core::Internal::ServiceFactory;

// The log and the mono manager have no override here, so they keep the names the base class gives,
// and the table expects placeholders for both. The overrides return plain strings; only the
// detector's name belongs to an implementation registered in this file.
class AssemblyLocatorAndroid final : public BaseAssemblyLocator {
    RT_CLASS(AssemblyLocatorAndroid);

public:
    std::string NativeConsent() const override { return "Zorv.Ostrel.Privacy.Internal.NativeConsentAndroid"; }
    std::string AutoRotationDetector() const override {
        return "Zorv.Ostrel.Core.Internal.AutoRotationDetectorAndroid";
    }
    std::string InAppRating() const override { return "Zorv.Ostrel.Tools.Internal.InAppRatingAndroid"; }
    std::string MailSender() const override { return "Zorv.Ostrel.Tools.Internal.MailSenderAndroid"; }
    std::string NativeData() const override { return "Zorv.Ostrel.Tools.Internal.NativeDataAndroid"; }
    std::string NativePopup() const override { return "Zorv.Ostrel.Tools.Internal.NativePopupAndroid"; }
    std::string NotificationManager() const override {
        return "Zorv.Ostrel.Tools.Internal.NotificationManagerAndroid";
    }
    std::string GdprManager() const override { return "Zorv.Ostrel.Privacy.Internal.GdprManagerAndroid"; }
    std::string BottomAreaBlocker() const override {
        return "Zorv.Ostrel.Tools.Internal.BottomAreaBlockerAndroid";
    }
    // The user identification, social media and cross promotion names carry no namespace, just
    // like their bases in kSlots.
    std::string BaseUserIdentification() const override { return "UserIdentificationAndroid"; }
    std::string BaseUserDataSynchronizer() const override {
        return "Zorv.Ostrel.Tools.Cloud.UserDataSynchronizerAndroid";
    }
    std::string NativeGallery() const override { return "Zorv.Ostrel.Tools.Internal.NativeGalleryAndroid"; }
    std::string SocialMediaManager() const override { return "SocialMediaManagerAndroid"; }
    std::string CrossPromotionManager() const override { return "CrossPromotionManagerAndroid"; }

private:
    // ServiceFactory::Of reaches this private constructor through TypeAccess::New, so the Android
    // test also covers a class that cannot be made directly.
    AssemblyLocatorAndroid() = default;
};

// The full name has to be LOCATOR_NAME plus "Android" and the module "Ostrel." plus "Android",
// because QualifiedLocatorName builds its lookup from exactly these parts. Without the factory
// attribute CreateService would throw MissingMethodException.
RT_DEFINE_TYPE(AssemblyLocatorAndroid, "Zorv.Ostrel.Core.Internal.AssemblyLocatorAndroid", "Ostrel.Android") {
    type.Base<BaseAssemblyLocator>().Attribute(ServiceFactory::Of<AssemblyLocatorAndroid>());
}

class AutoRotationDetectorAndroid final : public BaseAutoRotationDetector {
    RT_CLASS(AutoRotationDetectorAndroid);

public:
    // The desktop placeholder answers true, so this answer tells which of the two implementations
    // was made.
    bool AutoRotationEnabled() const override { return false; }
};

// This name must equal the string returned by AssemblyLocatorAndroid::AutoRotationDetector, which
// is the one link between the locator and this class.
RT_DEFINE_TYPE(AutoRotationDetectorAndroid, "Zorv.Ostrel.Core.Internal.AutoRotationDetectorAndroid",
               "Ostrel.Android") {
    type.Base<BaseAutoRotationDetector>().Attribute(ServiceFactory::Of<AutoRotationDetectorAndroid>());
}

}  // namespace LocatorFixtures

namespace Zorv::Ostrel::Core::Internal {
namespace {

using Engine::Console;

class ReflectionHelperTest : public ::testing::Test {
protected:
    // Resetting before as well as after keeps a locator chosen by earlier code in the same process
    // from deciding this test.
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        // Setting the platform alone would not do, since a locator already chosen stays in use
        // whatever the platform becomes.
        ReflectionHelper::ResetForTests();
        Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
        Log::ResetForTests();
    }

    // Each test has its own fixture object, so the capture is there before SetUp and lasts until
    // after TearDown.
    Console::Capture _console;
};

// Base full name, desktop implementation, Android implementation.
const struct {
    // Rows stand in the order of BaseAssemblyLocator::SERVICE_BASES, which the desktop test
    // compares index by index; a new service needs its row at the same position.
    const char* base;
    const char* placeholder;
    const char* android;
} kSlots[] = {
    {"Zorv.Ostrel.Privacy.Internal.BaseNativeConsent",
     "Zorv.Ostrel.Privacy.Internal.NativeConsentPlaceholder",
     "Zorv.Ostrel.Privacy.Internal.NativeConsentAndroid"},
    {"Zorv.Ostrel.Core.Internal.BaseAutoRotationDetector",
     "Zorv.Ostrel.Core.Internal.AutoRotationDetectorPlaceholder",
     "Zorv.Ostrel.Core.Internal.AutoRotationDetectorAndroid"},
    {"Zorv.Ostrel.Tools.Internal.BaseInAppRating", "Zorv.Ostrel.Tools.Internal.InAppRatingPlaceholder",
     "Zorv.Ostrel.Tools.Internal.InAppRatingAndroid"},
    {"Zorv.Ostrel.Core.Internal.BaseLog", "Zorv.Ostrel.Core.Internal.LogPlaceholder",
     "Zorv.Ostrel.Core.Internal.LogPlaceholder"},
    {"Zorv.Ostrel.Tools.Internal.BaseMailSender", "Zorv.Ostrel.Tools.Internal.MailSenderPlaceholder",
     "Zorv.Ostrel.Tools.Internal.MailSenderAndroid"},
    {"Zorv.Ostrel.Core.BaseMonoManager", "Zorv.Ostrel.Core.MonoManagerPlaceholder",
     "Zorv.Ostrel.Core.MonoManagerPlaceholder"},
    {"Zorv.Ostrel.Tools.Internal.BaseNativeData", "Zorv.Ostrel.Tools.Internal.NativeDataPlaceholder",
     "Zorv.Ostrel.Tools.Internal.NativeDataAndroid"},
    {"Zorv.Ostrel.Tools.Internal.BaseNativePopup", "Zorv.Ostrel.Tools.Internal.NativePopupPlaceholder",
     "Zorv.Ostrel.Tools.Internal.NativePopupAndroid"},
    {"Zorv.Ostrel.Tools.Internal.BaseNotificationManager",
     "Zorv.Ostrel.Tools.Internal.NotificationManagerPlaceholder",
     "Zorv.Ostrel.Tools.Internal.NotificationManagerAndroid"},
    {"Zorv.Ostrel.Privacy.Internal.BaseGdprManager", "Zorv.Ostrel.Privacy.Internal.GdprManagerPlaceholder",
     "Zorv.Ostrel.Privacy.Internal.GdprManagerAndroid"},
    {"Zorv.Ostrel.Tools.Internal.BaseBottomAreaBlocker",
     "Zorv.Ostrel.Tools.Internal.BottomAreaBlockerPlaceholder",
     "Zorv.Ostrel.Tools.Internal.BottomAreaBlockerAndroid"},
    {"BaseUserIdentification", "UserIdentificationPlaceholder", "UserIdentificationAndroid"},
    {"Zorv.Ostrel.Tools.Cloud.BaseUserDataSynchronizer",
     "Zorv.Ostrel.Tools.Cloud.UserDataSynchronizerPlaceholder",
     "Zorv.Ostrel.Tools.Cloud.UserDataSynchronizerAndroid"},
    {"Zorv.Ostrel.Tools.Internal.BaseNativeGallery", "Zorv.Ostrel.Tools.Internal.NativeGalleryPlaceholder",
     "Zorv.Ostrel.Tools.Internal.NativeGalleryAndroid"},
    {"BaseSocialMediaManager", "SocialMediaManagerPlaceholder", "SocialMediaManagerAndroid"},
    {"BaseCrossPromotionManager", "CrossPromotionManagerPlaceholder", "CrossPromotionManagerAndroid"},
};

std::string LocatorTypeName(const BaseAssemblyLocator& locator) {
    // typeid on a reference to a polymorphic object gives the class that was really made, not the
    // base in the signature. A class without registration yields a readable text, so the
    // comparison fails instead of a null pointer being followed.
    const System::TypeInfo* type = System::FindTypeByTypeIndex(typeid(locator));
    return type == nullptr ? std::string("<unregistered>") : type->FullName();
}

TEST_F(ReflectionHelperTest, DesktopMapsEveryBaseToItsPlaceholder) {
    const BaseAssemblyLocator& locator = ReflectionHelper::Locator();
    EXPECT_EQ(LocatorTypeName(locator), "Zorv.Ostrel.Core.Internal.AssemblyLocatorPlaceholder");
    // An ASSERT, because the loop below indexes SERVICE_BASES by the length of kSlots and must not
    // run when the sizes differ.
    ASSERT_EQ(std::size(kSlots), BaseAssemblyLocator::SERVICE_BASES.size());
    for (std::size_t slot = 0; slot < std::size(kSlots); ++slot) {
        EXPECT_EQ(BaseAssemblyLocator::SERVICE_BASES[slot], kSlots[slot].base) << slot;
        EXPECT_EQ(locator.GetServiceTypeName(kSlots[slot].base), kSlots[slot].placeholder) << slot;
    }
    // The locator was made through CreateService too, which skips its console line when the base
    // is BaseAssemblyLocator.
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(ReflectionHelperTest, LookupStringsNameThePlatformAndItsModule) {
    const struct {
        Engine::Platform platform;
        const char* suffix;
    } cases[] = {{Engine::Platform::DesktopPlayer, "Placeholder"},
                 {Engine::Platform::Android, "Android"},
                 {Engine::Platform::IPhone, "IOS"},
                 {Engine::Platform::Editor, "Editor"}};
    // PlatformSuffix and QualifiedLocatorName work from their arguments alone, so no platform is
    // set and no locator is chosen in this test.
    for (const auto& c : cases) EXPECT_EQ(ReflectionHelper::PlatformSuffix(c.platform), c.suffix);
    EXPECT_EQ(ReflectionHelper::QualifiedLocatorName("Android"),
              "Zorv.Ostrel.Core.Internal.AssemblyLocatorAndroid, Ostrel.Android, Version=1.0.0.0, "
              "Culture=neutral, PublicKeyToken=null");
}

TEST_F(ReflectionHelperTest, EachInstanceIsNewAndAnnouncedAtEveryLevel) {
    // The creation lines are expected in spite of this rate, because CreateService writes to
    // Engine::Console directly and not through Log.
    Log::SetLogRate(LogLevel::Suppress);
    // Drops whatever setting the rate may have written, so the exact list below holds just the
    // lines of the three calls.
    _console.Clear();
    std::unique_ptr<BaseLog> first = ReflectionHelper::GetServiceInstance<BaseLog>();
    std::unique_ptr<BaseLog> second = ReflectionHelper::GetServiceInstance<BaseLog>();
    std::unique_ptr<BaseAutoRotationDetector> probe =
        ReflectionHelper::GetServiceInstance<BaseAutoRotationDetector>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both objects are alive at this point, so different addresses prove that there are two of
    // them.
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<LogPlaceholder*>(first.get()), nullptr);
    EXPECT_TRUE(probe->AutoRotationEnabled());
    EXPECT_EQ(
        _console.InfoLines(),
        (std::vector<std::string>{"Instance created: LogPlaceholder", "Instance created: LogPlaceholder",
                                  "Instance created: AutoRotationDetectorPlaceholder"}));
    _console.Clear();
    // Asking for the type resolves the class without making it, so the cleared console stays
    // empty.
    EXPECT_EQ(&ReflectionHelper::GetServiceType(System::TypeOf<BaseLog>()),
              &System::TypeOf<LogPlaceholder>());
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(ReflectionHelperTest, UnknownBaseAndUnregisteredImplementationFail) {
    // A base the locator does not know gives KeyNotFoundException, while a known base whose
    // implementation is not registered gives InvalidOperationException with the missing class in
    // its message.
    EXPECT_THROW(ReflectionHelper::GetServiceType("Zorv.Ostrel.Core.Internal.BaseNothing"),
                 System::KeyNotFoundException);
    // The mail sender's placeholder is named before its class exists.
    try {
        ReflectionHelper::GetServiceType("Zorv.Ostrel.Tools.Internal.BaseMailSender");
        ADD_FAILURE() << "no exception";
    } catch (const System::InvalidOperationException& error) {
        EXPECT_NE(error.Message().find("Zorv.Ostrel.Tools.Internal.MailSenderPlaceholder"), std::string::npos)
            << error.Message();
    }
    // The two failures above leave the locator usable: the next lookup still resolves.
    EXPECT_EQ(ReflectionHelper::GetServiceType("Zorv.Ostrel.Core.BaseMonoManager").FullName(),
              "Zorv.Ostrel.Core.MonoManagerPlaceholder");
}

TEST_F(ReflectionHelperTest, AndroidLocatorIsFoundByItsQualifiedNameWithItsOverrides) {
    // This has to come before the first call to Locator, which reads the platform once and then
    // keeps its choice.
    Engine::Application::SetPlatform(Engine::Platform::Android);
    const BaseAssemblyLocator& locator = ReflectionHelper::Locator();
    EXPECT_EQ(LocatorTypeName(locator), "Zorv.Ostrel.Core.Internal.AssemblyLocatorAndroid");
    // Only names are compared, so it does not matter that this file registers a single Android
    // service.
    for (const auto& slot : kSlots)
        EXPECT_EQ(locator.GetServiceTypeName(slot.base), slot.android) << slot.base;
    EXPECT_EQ(&ReflectionHelper::GetServiceType(System::TypeOf<BaseLog>()),
              &System::TypeOf<LogPlaceholder>());
    std::unique_ptr<BaseAutoRotationDetector> probe =
        ReflectionHelper::GetServiceInstance<BaseAutoRotationDetector>();
    EXPECT_FALSE(probe->AutoRotationEnabled());
    // One line in all: neither making the locator nor resolving the log's type writes to the
    // console.
    EXPECT_EQ(_console.InfoLines(),
              std::vector<std::string>{"Instance created: AutoRotationDetectorAndroid"});
}

TEST_F(ReflectionHelperTest, PlatformsWithoutALocatorFailEveryLookup) {
    const struct {
        Engine::Platform platform;
        const char* locator;
    } cases[] = {{Engine::Platform::Editor, "Zorv.Ostrel.Core.Internal.AssemblyLocatorEditor"},
                 {Engine::Platform::IPhone, "Zorv.Ostrel.Core.Internal.AssemblyLocatorIOS"}};
    for (const auto& c : cases) {
        ReflectionHelper::ResetForTests();
        Engine::Application::SetPlatform(c.platform);
        // The second round shows that a failure is repeated: _AssemblyLocator is still null, so
        // the search runs and throws again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                ReflectionHelper::GetServiceType(System::TypeOf<BaseLog>());
                ADD_FAILURE() << c.locator;
            } catch (const System::InvalidOperationException& error) {
                // The message names the platform's own locator. The second lookup in Locator uses
                // the same suffix as the first, so these platforms do not end up with the
                // placeholder.
                EXPECT_NE(error.Message().find(c.locator), std::string::npos) << error.Message();
            }
            EXPECT_THROW(ReflectionHelper::GetServiceInstance<BaseAutoRotationDetector>(),
                         System::InvalidOperationException);
        }
    }
    // The exception leaves Locator before CreateService is reached for the service, so no creation
    // is announced.
    EXPECT_TRUE(_console.InfoLines().empty());
}

TEST_F(ReflectionHelperTest, LoggingStillWorksWhereNoLocatorExists) {
    Engine::Application::SetPlatform(Engine::Platform::Editor);
    Log::SetLogRate(LogLevel::Error);
    Log::Error("DATA", "still here");
    const auto errors = _console.ErrorLines();
    // The first line reports the failed choice of a locator and the second is the message itself,
    // so the log call neither throws nor loses its text. ASSERT guards the two indexes below.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("AssemblyLocatorEditor"), std::string::npos) << errors[0];
    // rfind with position 0 can match only at the very start, which makes this a prefix test; what
    // follows the line break is left open.
    EXPECT_EQ(errors[1].rfind("OSTREL/DATA: still here\n", 0), 0u) << errors[1];
}

}  // namespace
}  // namespace Zorv::Ostrel::Core::Internal
