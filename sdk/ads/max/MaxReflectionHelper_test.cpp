#include "sdk/ads/max/MaxReflectionHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "sdk/ads/AmazonInterpreterPlaceholder.h"
#include "sdk/ads/MediationModuleReflectionHelper.h"
#include "sdk/ads/locators/AssemblyLocatorPlaceholder.h"
#include "sdk/ads/max/AssemblyLocatorAndroid.h"
#include "sdk/ads/max/AssemblyLocatorPlaceholder.h"
#include "sdk/ads/max/BaseMaxInterpreter.h"
#include "sdk/ads/max/MaxInterpreterAndroid.h"
#include "sdk/ads/max/MaxInterpreterPlaceholder.h"
#include "sdk/core/ServiceFactory.h"
#include "sdks/mediation/MediationSdkFixture.h"
#include "sdks/mediation/TestControl.h"

// A locator for a platform the system has no MAX module for, registered where the qualified lookup looks:
// it names a class that is not a mediation interpreter.
namespace MaxLocatorFixtures {

using Zorv::Ostrel::Core::Internal::ServiceFactory;
using Zorv::Ostrel::Monetization::Internal::AmazonInterpreterPlaceholder;
using Zorv::Ostrel::Monetization::Internal::Max::BaseAssemblyLocator;

class AssemblyLocatorIOS final : public BaseAssemblyLocator {
    RT_CLASS(AssemblyLocatorIOS);

public:
    // Names a class outside the MAX interpreter family, so the lookup itself succeeds and the
    // failure shows up later, when the interpreter is requested.
    const System::TypeInfo& MaxInterpreter() const override {
        return System::TypeOf<AmazonInterpreterPlaceholder>();
    }

private:
    // Private, so tests can't construct one directly; the factory attribute registered below is
    // the way in for the helper.
    AssemblyLocatorIOS() = default;
};

// Both strings must follow the pattern of the qualified lookup: the suffix "IOS" ends the class
// name and also the module name. If either differed, the lookup would miss this class and the
// iPhone test would get the placeholder locator.
RT_DEFINE_TYPE(AssemblyLocatorIOS, "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorIOS",
               "Ostrel.Mediation.Max.IOS") {
    type.Base<BaseAssemblyLocator>().Attribute(ServiceFactory::Of<AssemblyLocatorIOS>());
}

}  // namespace MaxLocatorFixtures

namespace Zorv::Ostrel::Monetization::Internal::Max {
namespace {

// On the mediation stand-in's fixture (a booted headless host on the manual clock, the stand-in reset), so
// the forwarder's calls can be read back from the stand-in.
class MaxReflectionHelperTest : public Sdks::Mediation::MediationSdkFixture {
protected:
    // The helpers are reset before the base fixture boots the host, so a platform or locator left
    // by an earlier test can't influence the boot.
    void SetUp() override {
        ResetHelpers();
        MediationSdkFixture::SetUp();
    }
    // Mirror order of SetUp: the host goes down first, then the shared helper state is cleared for
    // whichever test runs next.
    void TearDown() override {
        MediationSdkFixture::TearDown();
        ResetHelpers();
    }
    static void ResetHelpers() {
        MediationModuleReflectionHelper::ResetForTests();
        MaxReflectionHelper::ResetForTests();
        Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
    }
};

// The entries' names ("LoadBanner" of "LoadBanner(unit)"), callbacks left out.
std::vector<std::string> CalledNames() {
    std::vector<std::string> names;
    for (const std::string& entry : Sdks::Mediation::TestControl::CallLog()) {
        // An entry without a parenthesis is kept whole, as find then returns npos and substr takes
        // everything.
        std::string name = entry.substr(0, entry.find('('));
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. "OnSdkInitialized(...)" would be dropped, while "OpenTestPanel" stays because its
        // second letter differs.
        if (name.rfind("On", 0) != 0) names.push_back(std::move(name));
    }
    return names;
}

// The registered short name of an object's exact class.
template <class T>
std::string ShortTypeName(const T& object) {
    // typeid on a reference to a polymorphic object gives the dynamic type, so a
    // BaseMaxInterpreter reference to an Android interpreter yields "MaxInterpreterAndroid". An
    // unregistered class gives a null type, which becomes a readable text in the failed
    // comparison.
    const System::TypeInfo* type = System::FindTypeByTypeIndex(typeid(object));
    return type == nullptr ? std::string("<unregistered>") : std::string(type->Name());
}

std::string LocatorTypeName(const BaseAssemblyLocator& locator) {
    // Same dynamic lookup as ShortTypeName, but with the namespace kept: the mediation core has an
    // AssemblyLocatorPlaceholder of its own, and short names could not tell the two apart.
    const System::TypeInfo* type = System::FindTypeByTypeIndex(typeid(locator));
    return type == nullptr ? std::string("<unregistered>") : type->FullName();
}

TEST_F(MaxReflectionHelperTest, SuffixFollowsPlatformAndStandInSetting) {
    // Only the desktop rows differ by flag: true gives "Android", false gives "Placeholder". The
    // paired rows for the other platforms prove that the flag has no effect there.
    const struct {
        Engine::Platform platform;
        bool useStandIns;
        const char* suffix;
    } cases[] = {
        {Engine::Platform::DesktopPlayer, true, "Android"},
        {Engine::Platform::DesktopPlayer, false, "Placeholder"},
        {Engine::Platform::Android, true, "Android"},
        {Engine::Platform::Android, false, "Android"},
        {Engine::Platform::IPhone, true, "IOS"},
        {Engine::Platform::IPhone, false, "IOS"},
        {Engine::Platform::Editor, true, "Editor"},
        {Engine::Platform::Editor, false, "Editor"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaxReflectionHelper::PlatformSuffix(c.platform, c.useStandIns), c.suffix)
            << static_cast<int>(c.platform) << " " << c.useStandIns;
    }
    // The suffix goes in twice, once after "AssemblyLocator" and once after
    // "Ostrel.Mediation.Max.", followed by fixed version, culture and key parts. The registered
    // full name and module name must agree with this text for a locator to be found.
    EXPECT_EQ(QualifiedLocatorName(MaxReflectionHelper::LOCATOR_NAMES, "Android"),
              "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorAndroid, Ostrel.Mediation.Max.Android, "
              "Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
}

// Lookup goes by registered strings, so renaming a C++ class doesn't move it but changing these
// strings does. The base types and placeholders share the Core module, apart from the platform
// modules.
TEST_F(MaxReflectionHelperTest, RegisteredNamesKeepTheFamilyApart) {
    const struct {
        const System::TypeInfo& type;
        const char* fullName;
        const char* module;
    } cases[] = {
        {System::TypeOf<BaseAssemblyLocator>(), "Zorv.Ostrel.Monetization.Internal.Max.BaseAssemblyLocator",
         "Ostrel.Mediation.Max.Core"},
        {System::TypeOf<AssemblyLocatorPlaceholder>(),
         "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorPlaceholder", "Ostrel.Mediation.Max.Core"},
        {System::TypeOf<BaseMaxInterpreter>(), "Zorv.Ostrel.Monetization.Internal.Max.BaseMaxInterpreter",
         "Ostrel.Mediation.Max.Core"},
        {System::TypeOf<MaxInterpreterPlaceholder>(),
         "Zorv.Ostrel.Monetization.Internal.Max.MaxInterpreterPlaceholder", "Ostrel.Mediation.Max.Core"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type.FullName(), c.fullName);
        EXPECT_EQ(c.type.GetModule().Name(), c.module) << c.fullName;
    }
    // The mediation core's family is a different base: its locators are not MAX locators.
    EXPECT_FALSE(System::TypeOf<Internal::AssemblyLocatorPlaceholder>().IsSubclassOf(
        System::TypeOf<BaseAssemblyLocator>()));
}

TEST_F(MaxReflectionHelperTest, PlaceholderModeMakesANewPlaceholderEachCall) {
    EXPECT_EQ(LocatorTypeName(MaxReflectionHelper::Locator()),
              "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorPlaceholder");
    // Checked before any interpreter is requested, since making one does write an info line.
    EXPECT_TRUE(_console.Entries().empty()) << "locators are made silently";
    std::shared_ptr<BaseMaxInterpreter> first = MaxReflectionHelper::GetServiceInstance<BaseMaxInterpreter>();
    std::shared_ptr<BaseMaxInterpreter> second =
        MaxReflectionHelper::GetServiceInstance<BaseMaxInterpreter>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Both pointers are still held here, so different addresses prove two live objects rather than
    // memory reused after the first was freed.
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<MaxInterpreterPlaceholder*>(first.get()), nullptr);
    // Two lines for two requests: the announcement belongs to each instance made, not to the first
    // lookup.
    EXPECT_EQ(_console.InfoLines(),
              (std::vector<std::string>{"Instance created: MaxInterpreterPlaceholder",
                                        "Instance created: MaxInterpreterPlaceholder"}));
}

TEST_F(MaxReflectionHelperTest, EditorHasNoLocatorAndGetsThePlaceholderLocator) {
    for (bool useStandIns : {false, true}) {
        // Drops what the previous pass resolved; without it the second pass could report the first
        // pass's locator and prove nothing about the flag.
        MaxReflectionHelper::ResetForTests();
        MediationModuleReflectionHelper::SetUseStandIns(useStandIns);
        Engine::Application::SetPlatform(Engine::Platform::Editor);
        EXPECT_EQ(LocatorTypeName(MaxReflectionHelper::Locator()),
                  "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorPlaceholder")
            << useStandIns;
        // Compares addresses, so the result must be the very registered type object and not one
        // with an equal name. The "Editor" suffix matches no registered locator, and the
        // placeholder locator then names this interpreter.
        EXPECT_EQ(&MaxReflectionHelper::GetServiceType(System::TypeOf<BaseMaxInterpreter>()),
                  &System::TypeOf<MaxInterpreterPlaceholder>());
    }
}

TEST_F(MaxReflectionHelperTest, LocatedClassThatIsNotTheInterpreterFailsTheCast) {
    Engine::Application::SetPlatform(Engine::Platform::IPhone);
    EXPECT_EQ(LocatorTypeName(MaxReflectionHelper::Locator()),
              "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorIOS");
    // Two attempts show that a failed request leaves nothing behind that would make the next one
    // succeed or fail in another way.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            MaxReflectionHelper::GetServiceInstance<BaseMaxInterpreter>();
            // Reached only when the request returns normally; without this line a missing
            // exception would let the test pass.
            ADD_FAILURE() << "no exception";
        } catch (const System::InvalidCastException& error) {
            // The message names the located class first and the requested base second, so it also
            // proves which class the locator supplied.
            EXPECT_EQ(error.Message(),
                      "Unable to cast object of type "
                      "'Zorv.Ostrel.Monetization.Internal.AmazonInterpreterPlaceholder' "
                      "to type 'Zorv.Ostrel.Monetization.Internal.Max.BaseMaxInterpreter'.");
        }
    }
    // Nothing was made, so nothing is announced.
    EXPECT_TRUE(_console.InfoLines().empty());
}

TEST_F(MaxReflectionHelperTest, MediationPlaceholderIsInitializedAndNeverReady) {
    std::shared_ptr<BaseMaxInterpreter> max = MaxReflectionHelper::GetServiceInstance<BaseMaxInterpreter>();
    // Removes the "Instance created" line, so the empty console at the end speaks for the calls
    // below alone.
    _console.Clear();
    max->SetHasUserConsent(true);
    max->SetSdkKey("sdk-key");
    max->SetMuted(true);
    max->InitializeSdk({});
    max->SetCreativeDebuggerEnabled(true);
    max->SetVerboseLogging(true);
    max->OpenTestPanel();
    max->SetExtraParameter("disable_b2b_ad_unit_ids", "unit-a,unit-b");
    EXPECT_TRUE(max->IsInitialized());
    // The empty unit runs through the same calls as the named ones: the placeholder must accept it
    // without an error or a log line.
    for (const char* unit : {"", "banner-unit", "inter-unit", "rewarded-unit"}) {
        max->CreateBanner(unit, BaseMaxInterpreter::BOTTOM_CENTER_POSITION, "0.1.0");
        max->CreateBanner(unit, 10.0f, 20.0f, "");
        max->SetBannerWidth(unit, 320);
        max->SetBannerAutoRefresh(unit, false);
        max->SetBannerExtraParameter(unit, "adaptive_banner", "true");
        // The local parameters across this loop carry a string, an empty object and a number, so
        // the placeholder is shown to take values of different kinds.
        max->SetBannerLocalExtraParameter(unit, "amazon_ad_response", System::Object(std::string("bid")));
        max->LoadBanner(unit);
        max->ShowBanner(unit);
        max->HideBanner(unit);
        max->DestroyBanner(unit);
        max->SetInterstitialExtraParameter(unit, "jC7Fp", "1.5");
        max->SetInterstitialLocalExtraParameter(unit, "amazon_ad_error", System::Object());
        max->LoadInterstitial(unit);
        max->SetRewardedAdExtraParameter(unit, "mCv4b", "20");
        max->SetRewardedAdLocalExtraParameter(unit, "amazon_ad_response", System::Object(2.0));
        max->LoadRewardedAd(unit);
        // Asked after the load calls on purpose: a load must not make the placeholder report an
        // ad.
        EXPECT_FALSE(max->IsInterstitialReady(unit)) << unit;
        EXPECT_FALSE(max->IsRewardedAdReady(unit)) << unit;
        // Showing without a ready ad must stay silent too, which the console check after the loop
        // covers.
        max->ShowInterstitial(unit, "0.1.0", "");
        max->ShowRewardedAd(unit, "0.1.0", "");
    }
    EXPECT_TRUE(max->IsInitialized());
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(MaxReflectionHelperTest, EachPlatformGetsItsInterpreter) {
    // The desktop player appears with both flag values because the flag decides its row; Android
    // appears with both to show that it doesn't. Editor and iPhone have tests of their own.
    const struct {
        Engine::Platform platform;
        bool useStandIns;
        const char* locator;
        const char* interpreter;
    } cases[] = {
        {Engine::Platform::DesktopPlayer, true,
         "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorAndroid", "MaxInterpreterAndroid"},
        {Engine::Platform::DesktopPlayer, false,
         "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorPlaceholder", "MaxInterpreterPlaceholder"},
        {Engine::Platform::Android, false, "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorAndroid",
         "MaxInterpreterAndroid"},
        {Engine::Platform::Android, true, "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorAndroid",
         "MaxInterpreterAndroid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locator) + (c.useStandIns ? " with stand-ins" : ""));
        // Order matters in each pass: forget the old locator, then set the flag and the platform,
        // and only then ask for the locator, which is resolved from both.
        MaxReflectionHelper::ResetForTests();
        MediationModuleReflectionHelper::SetUseStandIns(c.useStandIns);
        Engine::Application::SetPlatform(c.platform);
        // Each pass expects exactly one announcement, so lines from the pass before must go.
        _console.Clear();
        EXPECT_EQ(LocatorTypeName(MaxReflectionHelper::Locator()), c.locator);
        std::shared_ptr<BaseMaxInterpreter> max =
            MaxReflectionHelper::GetServiceInstance<BaseMaxInterpreter>();
        // Fatal on null, because the next check dereferences the pointer.
        ASSERT_NE(max, nullptr);
        EXPECT_EQ(ShortTypeName(*max), c.interpreter);
        EXPECT_EQ(_console.InfoLines(),
                  std::vector<std::string>{std::string("Instance created: ") + c.interpreter});
    }
    EXPECT_EQ(System::TypeOf<MaxInterpreterAndroid>().FullName(),
              "Zorv.Ostrel.Monetization.Internal.Max.MaxInterpreterAndroid");
    EXPECT_EQ(System::TypeOf<MaxInterpreterAndroid>().GetModule().Name(), "Ostrel.Mediation.Max.Android");
    EXPECT_EQ(System::TypeOf<AssemblyLocatorAndroid>().GetModule().Name(), "Ostrel.Mediation.Max.Android");
}

TEST_F(MaxReflectionHelperTest, ForwarderReachesTheMediationStandIn) {
    using Sdks::Mediation::AdFormat;
    using Sdks::Mediation::TestControl;
    MediationModuleReflectionHelper::SetUseStandIns(true);
    std::shared_ptr<BaseMaxInterpreter> max = MaxReflectionHelper::GetServiceInstance<BaseMaxInterpreter>();
    // The three bids are kept in named objects so that the end of the test can check that these
    // same objects arrived, not equal copies.
    const System::Object bannerBid(std::string("banner-bid"));
    const System::Object interBid(std::string("inter-bid"));
    const System::Object rewardedBid(std::string("rewarded-bid"));

    max->SetHasUserConsent(true);
    max->SetSdkKey("built-in-key");
    max->SetMuted(true);
    max->SetCreativeDebuggerEnabled(true);
    max->SetVerboseLogging(false);
    max->SetExtraParameter("disable_b2b_ad_unit_ids", "inter-a,inter-b");
    max->InitializeSdk({});
    EXPECT_FALSE(max->IsInitialized()) << "the SDK starts later, never inside the call";
    // The clock is manual, so the pending start completes only because of this step.
    Seconds(0.3125);
    EXPECT_TRUE(max->IsInitialized());

    // The third argument is a placement, and a non-empty one causes a SetBannerPlacement call
    // between the two CreateBanner calls.
    max->CreateBanner("banner-unit", BaseMaxInterpreter::BOTTOM_CENTER_POSITION, "0.1.0");
    max->CreateBanner("banner-at-point", 10.0f, 20.0f, "");
    max->SetBannerWidth("banner-unit", 300);
    max->SetBannerAutoRefresh("banner-unit", false);
    max->SetBannerExtraParameter("banner-unit", "adaptive_banner", "false");
    max->SetBannerLocalExtraParameter("banner-unit", "amazon_ad_response", bannerBid);
    max->LoadBanner("banner-unit");
    max->ShowBanner("banner-unit");
    max->HideBanner("banner-unit");
    // Destroys only the second banner, so the first still exists when its state is read at the
    // end.
    max->DestroyBanner("banner-at-point");
    max->SetInterstitialExtraParameter("inter-unit", "jC7Fp", "1.5");
    max->SetInterstitialLocalExtraParameter("inter-unit", "amazon_ad_error", interBid);
    max->LoadInterstitial("inter-unit");
    max->SetRewardedAdExtraParameter("rewarded-unit", "mCv4b", "20");
    max->SetRewardedAdLocalExtraParameter("rewarded-unit", "amazon_ad_response", rewardedBid);
    max->LoadRewardedAd("rewarded-unit");
    // Loading finishes later, as initialization does: not ready right after the call, ready once
    // the clock has moved.
    EXPECT_FALSE(max->IsInterstitialReady("inter-unit"));
    EXPECT_FALSE(max->IsRewardedAdReady("rewarded-unit"));
    Seconds(1.0);
    EXPECT_TRUE(max->IsInterstitialReady("inter-unit"));
    EXPECT_TRUE(max->IsRewardedAdReady("rewarded-unit"));
    max->ShowInterstitial("inter-unit", "0.1.0", "");
    max->ShowRewardedAd("rewarded-unit", "0.1.0", "");
    max->OpenTestPanel();

    // Each operation reached its own SDK call, in the order made (the SDK's own work in between is
    // allowed: the banner's first load, its readiness checks).
    const std::vector<std::string> expected = {"SetHasUserConsent",
                                               "SetSdkKey",
                                               "SetMuted",
                                               "SetCreativeDebuggerEnabled",
                                               "SetVerboseLogging",
                                               "SetExtraParameter",
                                               "InitializeSdk",
                                               "CreateBanner",
                                               "SetBannerPlacement",
                                               "CreateBanner",
                                               "SetBannerWidth",
                                               "SetBannerAutoRefresh",
                                               "SetBannerExtraParameter",
                                               "SetBannerLocalExtraParameter",
                                               "LoadBanner",
                                               "ShowBanner",
                                               "HideBanner",
                                               "DestroyBanner",
                                               "SetInterstitialExtraParameter",
                                               "SetInterstitialLocalExtraParameter",
                                               "LoadInterstitial",
                                               "SetRewardedAdExtraParameter",
                                               "SetRewardedAdLocalExtraParameter",
                                               "LoadRewardedAd",
                                               "ShowInterstitial",
                                               "ShowRewardedAd",
                                               "OpenTestPanel"};
    const std::vector<std::string> called = CalledNames();
    // Ordered subsequence match: next moves only when the awaited name appears. With expected {A,
    // B} and calls {A, X, B} it goes 1, 1, 2 and passes. With calls {B, A} it stops at 1, so it
    // also indexes the first name missing from the order.
    std::size_t next = 0;
    for (const std::string& name : called) {
        if (next < expected.size() && name == expected[next]) ++next;
    }
    EXPECT_EQ(next, expected.size()) << "missing from the call "
                                     << (next < expected.size() ? expected[next] : "")
                                     << "; called: " << ::testing::PrintToString(called);
    // One placement call: the banner created without a placement gets none.
    EXPECT_EQ(std::count(called.begin(), called.end(), "SetBannerPlacement"), 1);

    EXPECT_TRUE(TestControl::HasUserConsent());
    EXPECT_TRUE(TestControl::SdkKeySet());
    EXPECT_TRUE(TestControl::Muted());
    EXPECT_TRUE(TestControl::CreativeDebuggerEnabled());
    EXPECT_FALSE(TestControl::VerboseLogging());
    EXPECT_EQ(TestControl::SdkExtraParameters().at("disable_b2b_ad_unit_ids"), "inter-a,inter-b");
    EXPECT_EQ(TestControl::ExtraParameters(AdFormat::Banner, "banner-unit").at("adaptive_banner"), "false");
    EXPECT_EQ(TestControl::ExtraParameters(AdFormat::Interstitial, "inter-unit").at("jC7Fp"), "1.5");
    EXPECT_EQ(TestControl::ExtraParameters(AdFormat::Rewarded, "rewarded-unit").at("mCv4b"), "20");
    const struct {
        AdFormat format;
        const char* unit;
        const char* key;
        const System::Object& value;
    } locals[] = {{AdFormat::Banner, "banner-unit", "amazon_ad_response", bannerBid},
                  {AdFormat::Interstitial, "inter-unit", "amazon_ad_error", interBid},
                  {AdFormat::Rewarded, "rewarded-unit", "amazon_ad_response", rewardedBid}};
    for (const auto& local : locals) {
        // Identity rather than equality: a forwarder that converted the bid to text and boxed it
        // again would fail here.
        EXPECT_TRUE(System::Object::ReferenceEquals(
            TestControl::LocalExtraParameter(local.format, local.unit, local.key), local.value))
            << local.unit;
    }
    // The last call for this banner was HideBanner, so it must exist but not be shown; a destroyed
    // one would fail the first check.
    const TestControl::BannerState banner = TestControl::Banner("banner-unit");
    EXPECT_TRUE(banner.exists);
    EXPECT_FALSE(banner.shown);
    EXPECT_FALSE(banner.autoRefresh);
    EXPECT_FALSE(TestControl::Banner("banner-at-point").exists);
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal::Max
