#include "sdk/ads/MediationModuleReflectionHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/routine/DelayedCalls.h"
#include "engine/testing/TestFolder.h"
#include "runtime/Exception.h"
#include "sdk/ads/AmazonInterpreterAndroid.h"
#include "sdk/ads/AmazonInterpreterPlaceholder.h"
#include "sdk/ads/BaseAmazonInterpreter.h"
#include "sdk/ads/locators/AssemblyLocatorAndroid.h"
#include "sdk/ads/locators/AssemblyLocatorPlaceholder.h"
#include "sdk/ads/max/BaseMaxInterpreter.h"
#include "sdk/core/BaseAssemblyLocator.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdks/bidding/BidResponse.h"
#include "sdks/bidding/BiddingSdk.h"
#include "sdks/bidding/TestControl.h"

namespace Zorv::Ostrel::Monetization {
namespace {

using Engine::Console;
using Internal::AmazonInterpreterPlaceholder;
using Internal::BaseAmazonInterpreter;

// A booted headless host on the manual clock, so the bidding stand-in's answers arrive in frames.
class MediationModuleReflectionHelperTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.05f;

    void SetUp() override {
        MediationModuleReflectionHelper::ResetForTests();
        _folder = Engine::Testing::FreshTestFolder("mediation_module_reflection_helper");
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        Engine::DelayedCalls::Reset();
        Sdks::Bidding::TestControl::Reset();
        Engine::SceneManager::RegisterScene("Empty", [] {});
        _host.Boot();
        _console.Clear();
    }
    void TearDown() override {
        Sdks::Bidding::TestControl::Reset();
        Engine::DelayedCalls::Reset();
        _host.Shutdown();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        MediationModuleReflectionHelper::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    // Whole frames covering `seconds` of real time.
    void Seconds(double seconds) {
        for (double passed = 0.0; passed < seconds - 1e-9; passed += kFrame) _clock.Step(kFrame);
    }

    std::filesystem::path _folder;
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Console::Capture _console;
};

// The registered short name of an object's exact class.
template <class T>
std::string ShortTypeName(const T& object) {
    const System::TypeInfo* type = System::FindTypeByTypeIndex(typeid(object));
    return type == nullptr ? std::string("<unregistered>") : std::string(type->Name());
}

std::string LocatorTypeName(const Internal::BaseAssemblyLocator& locator) {
    const System::TypeInfo* type = System::FindTypeByTypeIndex(typeid(locator));
    return type == nullptr ? std::string("<unregistered>") : type->FullName();
}

TEST_F(MediationModuleReflectionHelperTest, SuffixFollowsPlatformAndStandInSetting) {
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
        {Engine::Platform::Editor, true, "Placeholder"},
        {Engine::Platform::Editor, false, "Placeholder"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MediationModuleReflectionHelper::PlatformSuffix(c.platform, c.useStandIns), c.suffix)
            << static_cast<int>(c.platform) << " " << c.useStandIns;
    }
    EXPECT_EQ(Internal::QualifiedLocatorName(MediationModuleReflectionHelper::LOCATOR_NAMES, "Android"),
              "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorAndroid, Ostrel.Mediation.Android, "
              "Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
}

TEST_F(MediationModuleReflectionHelperTest, RegisteredNamesKeepTheFamilyApartFromTheSdkLocators) {
    const struct {
        const System::TypeInfo& type;
        const char* fullName;
        const char* module;
    } cases[] = {
        {System::TypeOf<Internal::BaseAssemblyLocator>(),
         "Zorv.Ostrel.Monetization.Internal.BaseAssemblyLocator", "Ostrel.Mediation.Core"},
        {System::TypeOf<Internal::AssemblyLocatorPlaceholder>(),
         "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorPlaceholder", "Ostrel.Mediation.Core"},
        {System::TypeOf<BaseAmazonInterpreter>(), "Zorv.Ostrel.Monetization.Internal.BaseAmazonInterpreter",
         "Ostrel.Mediation.Core"},
        {System::TypeOf<AmazonInterpreterPlaceholder>(),
         "Zorv.Ostrel.Monetization.Internal.AmazonInterpreterPlaceholder", "Ostrel.Mediation.Core"},
        {System::TypeOf<Internal::Mediations>(), "Zorv.Ostrel.Monetization.Internal.Mediations",
         "Ostrel.Mediation.Core"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type.FullName(), c.fullName);
        EXPECT_EQ(c.type.GetModule().Name(), c.module) << c.fullName;
    }
    // The bare name finds the placeholder locator in the family's core module only.
    EXPECT_EQ(System::TypeInfo::GetType("Zorv.Ostrel.Monetization.Internal.AssemblyLocatorPlaceholder",
                                        System::Module::Find("Ostrel.Mediation.Core")),
              &System::TypeOf<Internal::AssemblyLocatorPlaceholder>());
    EXPECT_TRUE(System::TypeOf<Internal::AssemblyLocatorPlaceholder>().IsSubclassOf(
        System::TypeOf<Internal::BaseAssemblyLocator>()));
    EXPECT_FALSE(System::TypeOf<Internal::AssemblyLocatorPlaceholder>().IsSubclassOf(
        System::TypeOf<Core::Internal::BaseAssemblyLocator>()));

    // The SDK's own locator keeps its placeholders on desktop, stand-ins or not.
    MediationModuleReflectionHelper::SetUseStandIns(true);
    Core::Internal::ReflectionHelper::ResetForTests();
    const Core::Internal::BaseAssemblyLocator& sdkLocator = Core::Internal::ReflectionHelper::Locator();
    const System::TypeInfo* sdkLocatorType = System::FindTypeByTypeIndex(typeid(sdkLocator));
    ASSERT_NE(sdkLocatorType, nullptr);
    EXPECT_EQ(sdkLocatorType->FullName(), "Zorv.Ostrel.Core.Internal.AssemblyLocatorPlaceholder");
    Core::Internal::ReflectionHelper::ResetForTests();
}

TEST_F(MediationModuleReflectionHelperTest, PlaceholderModeMakesANewPlaceholderEachCall) {
    MediationModuleReflectionHelper::SetUseStandIns(false);
    EXPECT_EQ(LocatorTypeName(MediationModuleReflectionHelper::Locator()),
              "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorPlaceholder");
    EXPECT_TRUE(_console.Entries().empty()) << "locators are made silently";
    EXPECT_EQ(&MediationModuleReflectionHelper::GetServiceType(System::TypeOf<BaseAmazonInterpreter>()),
              &System::TypeOf<AmazonInterpreterPlaceholder>());
    std::shared_ptr<BaseAmazonInterpreter> first =
        MediationModuleReflectionHelper::GetServiceInstance<BaseAmazonInterpreter>();
    std::shared_ptr<BaseAmazonInterpreter> second =
        MediationModuleReflectionHelper::GetServiceInstance<BaseAmazonInterpreter>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<AmazonInterpreterPlaceholder*>(first.get()), nullptr);
    EXPECT_EQ(_console.InfoLines(),
              (std::vector<std::string>{"Instance created: AmazonInterpreterPlaceholder",
                                        "Instance created: AmazonInterpreterPlaceholder"}));
}

TEST_F(MediationModuleReflectionHelperTest, ResetForTestsTurnsTheStandInsOff) {
    MediationModuleReflectionHelper::SetUseStandIns(true);
    MediationModuleReflectionHelper::ResetForTests();
    EXPECT_FALSE(MediationModuleReflectionHelper::UseStandIns());
    EXPECT_EQ(LocatorTypeName(MediationModuleReflectionHelper::Locator()),
              "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorPlaceholder");
}

TEST_F(MediationModuleReflectionHelperTest, EachPlatformGetsItsInterpreter) {
    const struct {
        Engine::Platform platform;
        bool useStandIns;
        const char* locator;
        const char* interpreter;
    } cases[] = {
        {Engine::Platform::DesktopPlayer, true, "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorAndroid",
         "AmazonInterpreterAndroid"},
        {Engine::Platform::DesktopPlayer, false,
         "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorPlaceholder", "AmazonInterpreterPlaceholder"},
        {Engine::Platform::Android, false, "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorAndroid",
         "AmazonInterpreterAndroid"},
        {Engine::Platform::Android, true, "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorAndroid",
         "AmazonInterpreterAndroid"},
        // No iOS module exists: neither the qualified nor the bare name finds a class.
        {Engine::Platform::IPhone, true, "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorPlaceholder",
         "AmazonInterpreterPlaceholder"},
        {Engine::Platform::Editor, true, "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorPlaceholder",
         "AmazonInterpreterPlaceholder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.platform)) + (c.useStandIns ? " with stand-ins" : ""));
        MediationModuleReflectionHelper::ResetForTests();
        MediationModuleReflectionHelper::SetUseStandIns(c.useStandIns);
        Engine::Application::SetPlatform(c.platform);
        _console.Clear();
        EXPECT_EQ(LocatorTypeName(MediationModuleReflectionHelper::Locator()), c.locator);
        std::shared_ptr<BaseAmazonInterpreter> bidding =
            MediationModuleReflectionHelper::GetServiceInstance<BaseAmazonInterpreter>();
        ASSERT_NE(bidding, nullptr);
        EXPECT_EQ(ShortTypeName(*bidding), c.interpreter);
        EXPECT_EQ(_console.InfoLines(),
                  std::vector<std::string>{std::string("Instance created: ") + c.interpreter});
    }
    EXPECT_EQ(System::TypeOf<Internal::AmazonInterpreterAndroid>().FullName(),
              "Zorv.Ostrel.Monetization.Internal.AmazonInterpreterAndroid");
    EXPECT_EQ(System::TypeOf<Internal::AmazonInterpreterAndroid>().GetModule().Name(),
              "Ostrel.Mediation.Android");
    EXPECT_EQ(System::TypeOf<Internal::AssemblyLocatorAndroid>().GetModule().Name(),
              "Ostrel.Mediation.Android");
}

TEST_F(MediationModuleReflectionHelperTest, LocatorIsChosenOnceUntilReset) {
    const Internal::BaseAssemblyLocator& chosen = MediationModuleReflectionHelper::Locator();
    Engine::Application::SetPlatform(Engine::Platform::Android);
    MediationModuleReflectionHelper::SetUseStandIns(true);
    EXPECT_EQ(&MediationModuleReflectionHelper::Locator(), &chosen);
    EXPECT_EQ(&MediationModuleReflectionHelper::GetServiceType(System::TypeOf<BaseAmazonInterpreter>()),
              &System::TypeOf<AmazonInterpreterPlaceholder>());
}

TEST_F(MediationModuleReflectionHelperTest, TypeTheLocatorDoesNotServeIsNotFound) {
    EXPECT_THROW(
        MediationModuleReflectionHelper::GetServiceType(System::TypeOf<Internal::Max::BaseMaxInterpreter>()),
        System::KeyNotFoundException);
    EXPECT_THROW(MediationModuleReflectionHelper::GetServiceInstance<Internal::Max::BaseMaxInterpreter>(),
                 System::KeyNotFoundException);
    EXPECT_TRUE(_console.InfoLines().empty());
}

TEST_F(MediationModuleReflectionHelperTest, BiddingPlaceholderIsInitializedAndNeverAnswers) {
    std::shared_ptr<BaseAmazonInterpreter> bidding =
        MediationModuleReflectionHelper::GetServiceInstance<BaseAmazonInterpreter>();
    _console.Clear();
    int answers = 0;
    BaseAmazonInterpreter::BidAnswer onBid(
        [&](const std::string&, const std::string&, const System::Object&) { ++answers; });
    BaseAmazonInterpreter::LevelPlayBidAnswer onLevelPlayBid(
        [&](const std::string&, const std::string&, bool) { ++answers; });
    EXPECT_TRUE(bidding->IsInitialized());
    bidding->Initialize("app-id");
    bidding->SetAdNetworkInfo(Internal::Mediations::LevelPlay);
    bidding->RequestBanner("banner-unit", "banner-slot", onBid);
    bidding->RequestBanner("banner-slot", onLevelPlayBid);
    bidding->RequestVideoAd("inter-unit", "video-slot", onBid);
    bidding->RequestVideoAd("video-slot", onLevelPlayBid, true);
    EXPECT_TRUE(bidding->IsInitialized());
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(MediationModuleReflectionHelperTest, ClassesWithoutAFactoryAreNotMade) {
    const struct {
        const char* name;
        const System::TypeInfo& implementation;
    } cases[] = {{"abstract", System::TypeOf<BaseAmazonInterpreter>()},
                 {"no ServiceFactory", System::TypeOf<Sdks::Bidding::BidResponse>()}};
    for (const auto& c : cases) {
        try {
            Internal::CreateLocatedInstance(c.implementation, System::TypeOf<BaseAmazonInterpreter>(), true);
            ADD_FAILURE() << c.name;
        } catch (const System::MissingMethodException& error) {
            EXPECT_NE(error.Message().find(c.implementation.FullName()), std::string::npos)
                << error.Message();
        }
    }
    EXPECT_TRUE(_console.Entries().empty());
}

// What a bid answer delivered: (unit, key, boxed record).
struct DeliveredBid {
    std::string adUnitId;
    std::string key;
    System::Object value;
};

TEST_F(MediationModuleReflectionHelperTest, ForwarderReachesTheBiddingStandInAndAnswersForTheUnitGiven) {
    using Sdks::Bidding::TestControl;
    MediationModuleReflectionHelper::SetUseStandIns(true);
    std::shared_ptr<BaseAmazonInterpreter> bidding =
        MediationModuleReflectionHelper::GetServiceInstance<BaseAmazonInterpreter>();
    Engine::Screen::SetResolution(1080, 1920);
    std::vector<DeliveredBid> bids;
    const BaseAmazonInterpreter::BidAnswer onBid(
        [&](const std::string& unit, const std::string& key, const System::Object& value) {
            bids.push_back({unit, key, value});
        });

    const struct {
        Internal::Mediations mediation;
        Sdks::Bidding::AdNetwork network;
    } networks[] = {{Internal::Mediations::LevelPlay, Sdks::Bidding::AdNetwork::LevelPlay},
                    {Internal::Mediations::Max, Sdks::Bidding::AdNetwork::Max}};
    for (const auto& n : networks) {
        bidding->SetAdNetworkInfo(n.mediation);
        EXPECT_EQ(TestControl::AdNetworkInfo(), n.network);
    }

    // Before the SDK has started, the answer is an error, still for the unit given.
    bidding->RequestBanner("banner-unit", "banner-slot", onBid);
    EXPECT_TRUE(bids.empty()) << "never answered inside the call";
    Seconds(0.5);
    ASSERT_EQ(bids.size(), 1u);
    EXPECT_EQ(bids[0].adUnitId, "banner-unit");
    EXPECT_EQ(bids[0].key, "amazon_ad_error");
    EXPECT_TRUE(bids[0].value.Is<Sdks::Bidding::BidError>());

    bidding->Initialize("bidding-app-id");
    EXPECT_TRUE(TestControl::IsAppIdSet());
    EXPECT_FALSE(bidding->IsInitialized());
    Seconds(0.3);
    EXPECT_TRUE(bidding->IsInitialized());

    bids.clear();
    bidding->RequestBanner("banner-unit", "banner-slot", onBid);
    bidding->RequestVideoAd("inter-unit", "video-slot", onBid);
    Seconds(0.5);
    ASSERT_EQ(bids.size(), 2u);
    const struct {
        const char* unit;
        const char* slot;
        int width;
        int height;
    } answers[] = {{"banner-unit", "banner-slot", 320, 50}, {"inter-unit", "video-slot", 1080, 1920}};
    for (std::size_t i = 0; i < std::size(answers); ++i) {
        SCOPED_TRACE(answers[i].unit);
        EXPECT_EQ(bids[i].adUnitId, answers[i].unit);
        EXPECT_EQ(bids[i].key, "amazon_ad_response");
        ASSERT_TRUE(bids[i].value.Is<Sdks::Bidding::BidResponse>());
        const std::shared_ptr<Sdks::Bidding::BidResponse> response =
            bids[i].value.As<Sdks::Bidding::BidResponse>();
        EXPECT_EQ(response->slotId, answers[i].slot);
        EXPECT_EQ(response->width, answers[i].width);
        EXPECT_EQ(response->height, answers[i].height);
    }

    // The LevelPlay forms: the network's key and data on success, ("", "", false) on failure.
    std::vector<std::string> levelPlay;
    const BaseAmazonInterpreter::LevelPlayBidAnswer onLevelPlay([&](const std::string& key,
                                                                    const std::string& data, bool success) {
        levelPlay.push_back(key + "|" + (data.empty() ? "" : "data") + "|" + (success ? "true" : "false"));
    });
    bidding->RequestVideoAd("video-slot", onLevelPlay, true);
    Seconds(0.5);
    TestControl::FailNextRequests(1);
    bidding->RequestBanner("banner-slot", onLevelPlay);
    Seconds(0.5);
    EXPECT_EQ(levelPlay,
              (std::vector<std::string>{
                  std::string(Sdks::Bidding::BiddingSdk::kLevelPlayNetworkKey) + "|data|true", "||false"}));
    EXPECT_EQ(bids.size(), 2u);
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
