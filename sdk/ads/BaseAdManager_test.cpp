/*
 * Checks how BaseAdManager picks the component for each ad format: a real controller, or a
 * placeholder that stands in while the real one is not wanted. A scripted manager supplies the
 * controllers and counts how often one is asked for, so the tests can tell a reused controller
 * from a second creation. The first fixture covers the setter, the fallbacks and the tables of
 * choices by level, admin switch and session. The second boots a scene and follows a real banner
 * through placeholder swaps, where shared static state has to be reset before boot and again after
 * shutdown.
 */
#include "sdk/ads/BaseAdManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/BannerForcedOffPlaceholder.h"
#include "sdk/ads/BannerLLPlaceholder.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/BannerTestController.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/ads/InterstitialFirstSessionPlaceholder.h"
#include "sdk/ads/InterstitialLLPlaceholder.h"
#include "sdk/ads/InterstitialPlaceholder.h"
#include "sdk/ads/InterstitialTestController.h"
#include "sdk/ads/PenaltyTestScene.h"
#include "sdk/ads/RewardedPlaceholder.h"
#include "sdk/ads/RewardedTestController.h"
#include "sdk/ads_fixture/AdsFacadeFixture.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/OrientationManager.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/core/UIElements.h"
#include "sdk/core/UserData.h"

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

// Compares the dynamic type, so an object of a class derived from Exact does not match, which a
// dynamic_cast would let through. BannerLLPlaceholder, for instance, must not pass for
// BannerPlaceholder. A null pointer matches no type.
template <class Exact, class Component>
bool IsExactly(const std::shared_ptr<Component>& component) {
    if (!component) return false;
    const Component& object = *component;
    return typeid(object) == typeid(Exact);
}

// A component that is no real controller and records its switching calls.
class RecordingInterstitial : public InterstitialPlaceholder {
public:
    // Neither override calls the base class, so a recorded name means only that the manager made
    // the call. The setter test expects the list to stay empty.
    void Activate() override { calls.push_back("Activate"); }
    void Deactivate() override { calls.push_back("Deactivate"); }
    std::vector<std::string> calls;
};

// A mediation whose controllers the test supplies (none: the mediation has no controller for the format).
class ScriptedAdManager : public BaseAdManager {
public:
    // An empty function means the format has no controller: the matching Activate method below
    // then returns false and sets no component.
    std::function<std::shared_ptr<IBannerController>()> makeBanner;
    std::function<std::shared_ptr<IInterstitialController>()> makeInterstitial;
    std::function<std::shared_ptr<IRewardedController>()> makeRewarded;
    // Counts the requests for a controller, including those that fail because the factory is
    // empty. BannerChoice relies on this: it expects 1 for the real path although no banner is
    // ever made.
    int interstitialCreations = 0;
    int rewardedCreations = 0;
    int bannerCreations = 0;

    // Only marks the initialization as invoked; no SDK is started, so the tests drive the
    // controllers by hand.
    void InitializeSDK() override { InitInvoked = true; }
    bool ActivateBannerComponent() override {
        ++bannerCreations;
        if (!makeBanner) return false;
        // The setter makes the new controller current but does not initialize it; that is left to
        // the caller of this method.
        SetBannerComponent(makeBanner());
        return true;
    }
    bool ActivateInterstitialComponent() override {
        ++interstitialCreations;
        if (!makeInterstitial) return false;
        SetInterstitialComponent(makeInterstitial());
        return true;
    }
    bool ActivateRewardedVideoComponent() override {
        ++rewardedCreations;
        if (!makeRewarded) return false;
        SetRewardedVideoComponent(makeRewarded());
        return true;
    }
    void OpenTestPanel() override {}

    using BaseAdManager::ActivateRealBannerComponent;
    using BaseAdManager::ActivateRealInterstitialComponent;
    using BaseAdManager::ActivateRealRewardedVideoComponent;
    // Opens the kept real controller to the tests, apart from Interstitial(), which returns the
    // current component. The two differ while a placeholder is in use.
    const std::shared_ptr<IInterstitialController>& StoredInterstitial() const {
        return _storedInterstitialComp;
    }
};

class BaseAdManagerTest : public Testing::AdsFacadeFixture {
protected:
    // The session tracker is reset here as well because InterstitialChoice initializes it, and a
    // failed ASSERT leaves that test before its own reset at the end of the loop.
    void TearDown() override {
        Core::SessionTracker::ResetForTests();
        AdsFacadeFixture::TearDown();
    }
};

// Walks one manager through the setter's cases in sequence. Each step starts from the component
// the step before it left, so the steps cannot be reordered on their own.
TEST_F(BaseAdManagerTest, TheSetterKeepsTheFirstRealControllerAndSwitchesItOffAndOn) {
    ScriptedAdManager manager;
    const auto other = std::make_shared<RecordingInterstitial>();
    const auto real = std::make_shared<InterstitialTestController>();

    // 1: nothing stored; a placeholder is only made active, a real controller is kept, neither is
    // activated (the caller initializes a new controller).
    manager.SetInterstitialComponent(other);
    EXPECT_EQ(nullptr, manager.StoredInterstitial());
    manager.SetInterstitialComponent(real);
    EXPECT_EQ(real, manager.StoredInterstitial());
    EXPECT_EQ(real, manager.Interstitial());
    EXPECT_FALSE(real->IsActivated());
    EXPECT_TRUE(other->calls.empty());
    // The test plays the caller's part here. This controller is activated as soon as Initialize
    // returns, whereas the reload test sets `initialized` to false and has to fire the event
    // itself.
    real->Initialize();
    ASSERT_TRUE(real->IsActivated());

    // 4: the active real controller again changes nothing.
    manager.SetInterstitialComponent(real);
    EXPECT_TRUE(real->IsActivated());

    // 2: leaving the active real controller deactivates it.
    manager.SetInterstitialComponent(other);
    EXPECT_FALSE(real->IsActivated());
    EXPECT_EQ(other, manager.Interstitial());

    // 4: from one placeholder to another, no calls.
    const auto third = std::make_shared<RecordingInterstitial>();
    manager.SetInterstitialComponent(third);
    EXPECT_EQ(third, manager.InterstitialComponent());
    EXPECT_FALSE(real->IsActivated());

    // 3: coming back to the kept controller activates it again, without a second initialization.
    const int starts = real->CallCount("SetRequestEventsInternal");
    // The count is taken just before the switch, so the expected `starts + 1` isolates the one
    // activation and does not depend on how many calls came earlier.
    manager.SetInterstitialComponent(real);
    EXPECT_TRUE(real->IsActivated());
    EXPECT_EQ(starts + 1, real->CallCount("SetRequestEventsInternal"));
    EXPECT_EQ(real, manager.Interstitial());

    // A second real controller never replaces the kept one.
    const auto secondReal = std::make_shared<InterstitialTestController>();
    // The kept controller was active before this call, so it must be switched off even though the
    // newcomer is not stored in its place.
    manager.SetInterstitialComponent(secondReal);
    EXPECT_EQ(real, manager.StoredInterstitial());
    EXPECT_FALSE(real->IsActivated());
    EXPECT_TRUE(other->calls.empty());
    EXPECT_TRUE(third->calls.empty());
}

// The real controller is created and initialized once; the choice switches it off for a placeholder and
// back on, never initializing it again.
TEST_F(BaseAdManagerTest, AReloadReactivatesTheSameControllerWithoutASecondInitialize) {
    // With a minimum of 10 the real controller is already wanted at level 9, one level early.
    // Level 3 is far enough below to bring the placeholder back.
    SetRemote("OST_inter_min_level", "10");
    ScriptedAdManager manager;
    std::shared_ptr<InterstitialTestController> real;
    manager.makeInterstitial = [&] {
        // The factory writes to the captured pointer on each call, so a second creation would
        // replace `real` and also raise interstitialCreations to 2.
        real = std::make_shared<InterstitialTestController>();
        // Makes the controller wait for its initialization event, so that creation, initialization
        // and activation can be checked one after another.
        real->initialized = false;
        return real;
    };

    StoreProgress(9);
    manager.LoadInterstitialComponent();
    ASSERT_NE(nullptr, real);
    EXPECT_EQ(real, manager.Interstitial());
    // One registered initialization event stands for one Initialize call. The same count at the
    // end of the test proves that the return from the placeholder did not initialize again.
    EXPECT_EQ(1, real->CallCount("SetInitializationEventInternal"));
    real->FireInitialized();
    EXPECT_TRUE(real->IsActivated());

    // Still wanted: nothing changes.
    manager.LoadInterstitialComponent();
    EXPECT_TRUE(real->IsActivated());
    EXPECT_EQ(1, manager.interstitialCreations);

    // Wanted no more (as when the admin mode sets the level down): the low-level placeholder, the
    // controller off.
    StoreProgress(3);
    manager.LoadInterstitialComponent();
    EXPECT_TRUE(IsExactly<InterstitialLLPlaceholder>(manager.Interstitial()));
    EXPECT_FALSE(real->IsActivated());

    // Back at level 9 the controller must come back active without another FireInitialized,
    // because its initialization from the first load still holds.
    StoreProgress(9);
    manager.LoadInterstitialComponent();
    EXPECT_EQ(real, manager.Interstitial());
    EXPECT_TRUE(real->IsActivated());
    EXPECT_EQ(1, manager.interstitialCreations);
    EXPECT_EQ(1, real->CallCount("SetInitializationEventInternal"));
}

// No factory is set, so each request for a real controller fails and the manager has to fall back.
// The second interstitial attempt must keep the placeholder object it already has.
TEST_F(BaseAdManagerTest, WithoutAControllerTheFormatGetsItsPlainPlaceholderOnce) {
    ScriptedAdManager manager;
    EXPECT_FALSE(manager.ActivateRealInterstitialComponent());
    const auto first = manager.Interstitial();
    EXPECT_TRUE(IsExactly<InterstitialPlaceholder>(first));
    EXPECT_FALSE(manager.ActivateRealInterstitialComponent());
    EXPECT_EQ(first, manager.Interstitial());

    EXPECT_FALSE(manager.ActivateRealRewardedVideoComponent());
    EXPECT_TRUE(IsExactly<RewardedPlaceholder>(manager.RewardedVideo()));
    EXPECT_FALSE(manager.ActivateRealBannerComponent());
    EXPECT_TRUE(IsExactly<BannerPlaceholder>(manager.Banner()));
    // A subclass of the plain placeholder is not the plain placeholder.
    manager.SetBannerComponent(std::make_shared<BannerLLPlaceholder>());
    EXPECT_FALSE(manager.ActivateRealBannerComponent());
    EXPECT_TRUE(IsExactly<BannerPlaceholder>(manager.Banner()));
}

TEST_F(BaseAdManagerTest, TheRewardedAlwaysWantsItsRealController) {
    ScriptedAdManager manager;
    std::shared_ptr<RewardedTestController> real;
    // The assignment yields `real`, and the lambda returns a copy of it, so the test and the
    // manager share one controller.
    manager.makeRewarded = [&] { return real = std::make_shared<RewardedTestController>(); };
    EXPECT_TRUE(manager.ActivateRealRewardedVideoComponent());
    ASSERT_NE(nullptr, real);
    EXPECT_EQ(real, manager.RewardedVideo());
    // Forcing ads off replaces the banner with a placeholder in BannerChoice, but the rewarded
    // format must keep its controller through a reload, with no second creation.
    Admin::SuperUser::ForceAds(false);
    manager.LoadRewardedComponent();
    EXPECT_EQ(real, manager.RewardedVideo());
    EXPECT_EQ(1, manager.rewardedCreations);
}

// Each row sets up one combination of admin switch, minimum level and progress. Level 9 of 10
// still gives the low-level placeholder here, while the interstitial is let through at that point.
// The admin switch outranks the level in both directions: forced on wins at level 0, forced off
// wins at level 20.
TEST_F(BaseAdManagerTest, BannerChoice) {
    enum class Forced { None, On, Off };
    const struct {
        const char* label;
        Forced forced;
        int minimumLevel;
        int progress;
        bool expectLowLevel;
        bool expectForcedOff;
    } rows[] = {
        {"below the minimum", Forced::None, 10, 9, true, false},
        {"at the minimum", Forced::None, 10, 10, false, false},
        {"minimum 0", Forced::None, 0, 0, false, false},
        {"a negative minimum", Forced::None, -5, 0, false, false},
        {"forced on below the minimum", Forced::On, 10, 0, false, false},
        {"forced off above the minimum", Forced::Off, 10, 20, false, true},
    };
    for (const auto& row : rows) {
        ResetState();
        // Builds the config as JSON text; a minimum of 10 gives {"min_level":10}. The config is
        // refreshed after the value is set, so the load below sees this row's minimum.
        SetRemote("OST_banner_config", R"({"min_level":)" + std::to_string(row.minimumLevel) + "}");
        BannerConfig::Refresh();
        StoreProgress(row.progress);
        if (row.forced != Forced::None) Admin::SuperUser::ForceAds(row.forced == Forced::On);
        ScriptedAdManager manager;
        manager.LoadBannerComponent();
        const auto chosen = manager.Banner();
        EXPECT_EQ(row.expectLowLevel, IsExactly<BannerLLPlaceholder>(chosen)) << row.label;
        EXPECT_EQ(row.expectForcedOff, IsExactly<BannerForcedOffPlaceholder>(chosen)) << row.label;
        // The rows name only the two special placeholders; a row that expects neither is one where
        // the real banner is wanted.
        const bool real = !row.expectLowLevel && !row.expectForcedOff;
        // The mediation has no banner: the real path ends on the plain placeholder.
        EXPECT_EQ(real, IsExactly<BannerPlaceholder>(chosen)) << row.label;
        // Checked before the reload, so it covers a single load: one request on the real path, and
        // none when a special placeholder is chosen.
        EXPECT_EQ(real ? 1 : 0, manager.bannerCreations) << row.label;
        // A reload that selects the same placeholder keeps the object.
        manager.LoadBannerComponent();
        if (!real) {
            EXPECT_EQ(chosen, manager.Banner()) << row.label;
        }
    }
}

// The table fixes the order of the rules. A level two or more short gives the low-level
// placeholder, unless ads are forced or the low-level interstitial was prepared. Only when the
// level is no obstacle does the first-session skip count, as the "first session far below" row
// shows. Forcing ads off does not block the interstitial, unlike the banner.
TEST_F(BaseAdManagerTest, InterstitialChoice) {
    enum class Forced { None, On, Off };
    enum class Expect { Real, LowLevel, FirstSession };
    // The two extreme rows hold the ends of the int range. At the lower end both `minimum - 1` and
    // `progress - minimum` would overflow an int, so the level comparison must avoid them. That
    // value is written as a subtraction because 2147483648 does not fit an int.
    const struct {
        const char* label;
        Forced forced;
        int minimumLevel;
        int progress;
        bool prepared;
        bool firstSession;
        bool firstSessionSkip;
        Expect expected;
    } rows[] = {
        {"no minimum", Forced::None, 0, 0, false, false, false, Expect::Real},
        {"two levels short", Forced::None, 10, 8, false, false, false, Expect::LowLevel},
        {"one level short", Forced::None, 10, 9, false, false, false, Expect::Real},
        {"forced off far below", Forced::Off, 10, 0, false, false, false, Expect::Real},
        {"forced on far below", Forced::On, 10, 0, false, false, false, Expect::Real},
        {"prepared far below", Forced::None, 10, 0, true, false, false, Expect::Real},
        {"first session with the skip", Forced::None, 0, 0, false, true, true, Expect::FirstSession},
        {"first session without the skip", Forced::None, 0, 0, false, true, false, Expect::Real},
        {"a later session with the skip", Forced::None, 0, 0, false, false, true, Expect::Real},
        {"first session far below", Forced::None, 10, 0, false, true, true, Expect::LowLevel},
        {"extreme minimum", Forced::None, 2147483647, 0, false, false, false, Expect::LowLevel},
        {"extreme negative minimum", Forced::None, -2147483647 - 1, 5, false, false, false, Expect::Real},
    };
    for (const auto& row : rows) {
        ResetState();
        // A tracker initialized for an earlier row would carry its first session into this one.
        // Rows that are not a first session leave the tracker uninitialized.
        Core::SessionTracker::ResetForTests();
        SetRemote("OST_inter_min_level", std::to_string(row.minimumLevel));
        if (row.firstSessionSkip) SetRemote("OST_interstitial_interval", R"({"first_session_skip":true})");
        StoreProgress(row.progress);
        if (row.firstSession) {
            Core::SessionTracker::Init();
            // Guards the setup: without a first session the row would test another case than its
            // label says.
            ASSERT_TRUE(Core::SessionTracker::IsFirstSessionEver()) << row.label;
        }
        if (row.prepared) Ads::PrepareForLowLevelInterstitial();
        if (row.forced != Forced::None) Admin::SuperUser::ForceAds(row.forced == Forced::On);

        ScriptedAdManager manager;
        // Unlike in BannerChoice, a controller is supplied, so the real path can be told from the
        // plain placeholder by its exact type.
        manager.makeInterstitial = [] { return std::make_shared<InterstitialTestController>(); };
        manager.LoadInterstitialComponent();
        const auto chosen = manager.Interstitial();
        EXPECT_EQ(row.expected == Expect::Real, IsExactly<InterstitialTestController>(chosen)) << row.label;
        EXPECT_EQ(row.expected == Expect::LowLevel, IsExactly<InterstitialLLPlaceholder>(chosen))
            << row.label;
        EXPECT_EQ(row.expected == Expect::FirstSession,
                  IsExactly<InterstitialFirstSessionPlaceholder>(chosen))
            << row.label;
        manager.LoadInterstitialComponent();
        // `chosen` still owns the first object, so a replacement could not reuse its address, and
        // equal pointers prove that it is the same component.
        EXPECT_EQ(chosen, manager.Interstitial()) << row.label << ": a second reload keeps the component";
        Core::SessionTracker::ResetForTests();
    }
}

// The real banner needs the SDK canvas: a scene of its own.
class BaseAdManagerBannerTest : public Tools::Testing::PenaltyTestScene {
protected:
    // ResetShared also clears the reachability, so the network must be set after it.
    // BaseBannerController keeps a banner destroyed while the network is down or the orientation
    // is not Portrait, hence the reachable network, the upright 1080 by 1920 screen and the
    // orientation entry point.
    void BeforeBoot() override {
        PenaltyTestScene::BeforeBoot();
        ResetShared();
        Engine::Screen::SetResolution(1080, 1920);
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::ViaLocalNetwork);
        _host.AddEntryPoint(Engine::LoadStage::BeforeFirstSceneLoad, "orientation",
                            &Core::OrientationManager::Init);
    }
    void AfterBoot() override {
        Core::Log::SetLogRate(Core::LogLevel::Info);
        GameData::Analytics::StartRecordingForTests();
        Core::ConnectionListener::Init();
        Frames(1);
    }
    // Both pointers must be dropped: the manager and the fixture each hold a reference to the
    // controller, and it lives until the last one is gone.
    void TearDown() override {
        // The controllers and their strips go while the scene still exists.
        _manager.reset();
        _banner.reset();
        PenaltyTestScene::TearDown();
    }
    void AfterShutdown() override {
        PenaltyTestScene::AfterShutdown();
        ResetShared();
    }
    // These classes keep static state that outlives a scene. It is cleared before boot, so that
    // nothing from earlier tests leaks in, and after shutdown, so that nothing leaks out.
    static void ResetShared() {
        Ads::ResetForTests();
        Core::UserData::ResetForTests();
        Admin::SuperUser::ResetForTests();
        Core::ConnectionListener::ResetForTests();
        Core::PeriodicUpdater::ResetForTests();
        Core::OrientationManager::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        Core::Internal::UIElements::ResetForTests();
        Core::ResourceData::ResetForTests();
        BottomArea::ResetForTests();
        // Clears the static show and create wishes, which a new BaseBannerController would
        // otherwise take over on activation.
        BannerPlaceholder::ResetFlagsForTests();
        BannerConfig::ResetForTests();
        GameData::Analytics::ResetForTests();
        GameData::RemoteConfigManager::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Engine::Application::SetInternetReachability(std::nullopt);
    }
    // Replaces the previous manager, so a reference returned earlier becomes invalid. The factory
    // captures the fixture, and `_banner` points to the latest controller it made, or stays null
    // until the manager asks for one.
    ScriptedAdManager& MakeManager() {
        _manager = std::make_unique<ScriptedAdManager>();
        _manager->makeBanner = [this] {
            _banner = std::make_shared<BannerTestController>();
            // Makes initialization wait for FireInitialized, so the test decides when the banner
            // activates.
            _banner->initialized = false;
            return _banner;
        };
        return *_manager;
    }

    std::unique_ptr<ScriptedAdManager> _manager;
    std::shared_ptr<BannerTestController> _banner;
};

// Progress crossing the banner's minimum level swaps the low-level placeholder for the real banner, which
// takes over the wish the game made through the placeholder.
TEST_F(BaseAdManagerBannerTest, TheRealBannerHonoursTheWishMadeThroughThePlaceholder) {
    // Both orders run because the real banner must follow the last wish, whichever it was: hidden
    // after Show and Hide, visible after Show alone.
    for (const bool hideLast : {true, false}) {
        SCOPED_TRACE(hideLast ? "hidden last" : "shown last");
        _manager.reset();
        _banner.reset();
        BannerPlaceholder::ResetFlagsForTests();
        // The test sets no minimum itself; it needs level 3 to lie below the one in force and
        // level 10 to reach it.
        Engine::PlayerPrefs::SetInt(Core::UserData::PROGRESS_KEY, 3);
        ScriptedAdManager& manager = MakeManager();
        manager.LoadBannerComponent();
        ASSERT_TRUE(IsExactly<BannerLLPlaceholder>(manager.Banner()));
        manager.Banner()->Show();
        if (hideLast) manager.Banner()->Hide();

        Engine::PlayerPrefs::SetInt(Core::UserData::PROGRESS_KEY, 10);
        manager.LoadBannerComponent();
        ASSERT_NE(nullptr, _banner);
        EXPECT_EQ(std::shared_ptr<IBannerController>(_banner), manager.Banner());
        // The wish takes effect here. Activation compares BannerPlaceholder::ManualHide with the
        // controller's own ManualHide blocker and sets or clears the blocker to match, and
        // IsHidden reads that blocker.
        _banner->FireInitialized();
        EXPECT_EQ(hideLast, _banner->IsHidden());
    }
}

// The admin switch takes the real banner down for the forced-off placeholder and brings the same object
// back, initialized once.
TEST_F(BaseAdManagerBannerTest, ForcedOffAndBackKeepsTheSameBannerInitializedOnce) {
    Engine::PlayerPrefs::SetInt(Core::UserData::PROGRESS_KEY, 10);
    ScriptedAdManager& manager = MakeManager();
    manager.LoadBannerComponent();
    ASSERT_NE(nullptr, _banner);
    _banner->FireInitialized();
    // Keeps the first controller at hand: a second creation would overwrite `_banner`, and the
    // comparisons below would no longer prove that the same object came back.
    const auto real = _banner;
    EXPECT_EQ(1, real->CallCount("SetInitializationEventInternal"));

    Admin::SuperUser::ForceAds(false);
    manager.LoadBannerComponent();
    EXPECT_TRUE(IsExactly<BannerForcedOffPlaceholder>(manager.Banner()));
    // Deactivation removes the SDK events once. The controller stays alive, held by `real` among
    // others, and can be activated again.
    EXPECT_EQ(1, real->CallCount("UnsetEventsInternal"));

    Admin::SuperUser::RevokeForcedAdsStatus();
    manager.LoadBannerComponent();
    EXPECT_EQ(std::shared_ptr<IBannerController>(real), manager.Banner());
    EXPECT_EQ(1, manager.bannerCreations);
    EXPECT_EQ(1, real->CallCount("SetInitializationEventInternal"));
    // One registration comes from the activation after FireInitialized, the second from the return
    // after the forced-off placeholder. The initialization count stays at 1 throughout.
    EXPECT_EQ(2, real->CallCount("SetEventsInternal"));
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal
