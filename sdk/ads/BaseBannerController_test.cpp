#include "sdk/ads/BaseBannerController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "runtime/Text.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/BannerTestController.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/ads/PenaltyTestScene.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RevenueTracker.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/OrientationManager.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/UIElements.h"
#include "sdk/device/BaseNativeData.h"
#include "sdk/device/NativeData.h"
#include "sdk/testing/ScriptedRemoteConfig.h"

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

using Blocker = BaseBannerController::BannerBlocker;
using Strings = std::vector<std::string>;

// Installed as the native data instance, it makes GetSize choose the 728x90 banner; with a null
// instance the size test expects 320x48.
class TabletData final : public Tools::Internal::BaseNativeData {
protected:
    bool GetIsTablet() override { return true; }
};

using ScriptedBackend = Ostrel::Testing::ScriptedRemoteConfig;

// Public: the case tables' actions reach the helpers through a reference to the fixture.
class BaseBannerControllerTest : public Tools::Testing::PenaltyTestScene {
public:
    // The reset must come before the screen and network are set, because it removes the
    // reachability override. The orientation step is registered here so that the boot itself runs
    // it at its load stage.
    void BeforeBoot() override {
        PenaltyTestScene::BeforeBoot();
        ResetShared();
        Engine::Screen::SetResolution(1080, 1920);
        SetReachability(true);
        _host.AddEntryPoint(Engine::LoadStage::BeforeFirstSceneLoad, "orientation",
                            &Core::OrientationManager::Init);
    }
    // The tests compare info lines, so the log level has to let them through. Recording starts
    // before any controller exists, so the first create's Banner_Request is captured too.
    void AfterBoot() override {
        Core::Log::SetLogRate(Core::LogLevel::Info);
        GameData::Analytics::StartRecordingForTests();
        Core::ConnectionListener::Init();
        // The first layout gives the SDK canvas its size; only later changes count as rotations.
        Frames(1);
    }
    void TearDown() override {
        // The controller and its strip go while the scene still exists.
        _banner.reset();
        PenaltyTestScene::TearDown();
    }
    // Resets a second time, after the scene has shut down, so that no static state reaches the
    // next test in the same process.
    void AfterShutdown() override {
        PenaltyTestScene::AfterShutdown();
        ResetShared();
    }

    // Everything cleared here outlives a single controller: listener lists, the shared banner
    // flags, the settings, the remote overrides and the statistics. Shared state that a new test
    // touches belongs here too, otherwise the result depends on the order in which the tests run.
    static void ResetShared() {
        Core::ConnectionListener::ResetForTests();
        Core::PeriodicUpdater::ResetForTests();
        Core::OrientationManager::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        Core::Internal::UIElements::ResetForTests();
        Core::ResourceData::ResetForTests();
        BottomArea::ResetForTests();
        BannerPlaceholder::ResetFlagsForTests();
        BannerConfig::ResetForTests();
        Tools::NativeData::SetInstanceForTests(nullptr);
        GameData::Analytics::ResetForTests();
        GameData::RevenueTracker::ResetForTests();
        GameData::RemoteConfigManager::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Admin::SuperUser::BannerStats = {};
        // An empty optional drops the forced value, so a test that needs a known network state
        // must call SetReachability after this.
        Engine::Application::SetInternetReachability(std::nullopt);
    }

    // Changes just the value and tells nobody; GoOnline is the variant that also notifies.
    static void SetReachability(bool reachable) {
        Engine::Application::SetInternetReachability(reachable ? Engine::NetworkReachability::ViaLocalNetwork
                                                               : Engine::NetworkReachability::NotReachable);
    }
    // The device goes on or off line; the connectivity start-up step tells the listeners at once.
    static void GoOnline(bool reachable) {
        // The value must change before Init, which reports the state it finds.
        SetReachability(reachable);
        Core::ConnectionListener::Init();
    }
    // The screen turns; the orientation manager hears it in the next frame.
    void Rotate(bool landscape) {
        if (landscape) {
            Engine::Screen::SetResolution(1920, 1080);
        } else {
            Engine::Screen::SetResolution(1080, 1920);
        }
        Frames(1);
    }
    // One second is 64 frames, so Seconds(30) runs 1920 of them. Tests that check the exact frame
    // on which a load falls due call Frames instead.
    void Seconds(int seconds) { Frames(seconds * 64); }

    // Makes and initializes the controller as the ad manager does; the fake SDK is ready unless told.
    BannerTestController& Make(bool sdkInitialized = true, std::optional<bool> autoRefresh = std::nullopt) {
        // The new controller is built before the assignment releases the old one, so a test that
        // makes several resets _banner first and never has two listening at once.
        _banner = std::make_shared<BannerTestController>();
        // These settings must be in place before Initialize, which already asks whether the SDK is
        // up and may run as far as the first create.
        _banner->initialized = sdkInitialized;
        _banner->autoRefresh = autoRefresh;
        _banner->Initialize();
        return *_banner;
    }
    // A controller that reloads on its own timer, activated and shown, with its first create answered.
    BannerTestController& MakeShownAndLoaded(double revenue = 0.002) {
        // Show clears ManualHide but is refused while nothing is loaded; the fill fired afterwards
        // is what puts the banner on screen. A revenue of 0.002 per impression equals 2 per
        // thousand.
        BannerTestController& banner = Make(true, false);
        banner.Show();
        banner.FireBannerShown("first", "TestNetwork", revenue, "first fill");
        return banner;
    }

    // The controller's lines under "BNR", without the time the log adds.
    Strings BannerLines() const {
        Strings lines;
        const std::string prefix = "OSTREL/BNR: ";
        for (const std::string& line : _console.InfoLines()) {
            // rfind with position 0 can match only at the start of the line, so this is a
            // starts-with test that drops the lines of other log tags.
            if (line.rfind(prefix, 0) != 0) continue;
            // Keeps the text between the prefix and the first line break. The prefix has 12
            // characters, so a break at index 24 leaves the 12 characters of "Invoked load". With
            // no break the count stays huge and substr stops at the end of the line.
            lines.push_back(line.substr(prefix.size(), line.find('\n') - prefix.size()));
        }
        return lines;
    }
    // Matches the whole line, so a refusal that lists one reason too many or too few does not
    // count.
    bool Logged(const std::string& text) const {
        for (const std::string& line : BannerLines()) {
            if (line == text) return true;
        }
        return false;
    }
    static Strings EventNames() {
        Strings names;
        for (const auto& event : GameData::Analytics::RecordedEvents()) names.push_back(event.name);
        return names;
    }
    static int EventCount(const std::string& name) {
        int count = 0;
        for (const auto& event : GameData::Analytics::RecordedEvents()) count += event.name == name ? 1 : 0;
        return count;
    }
    // "key: value" of the parameter of the last event of that name; empty when none.
    static std::string Param(const std::string& event, const std::string& key) {
        std::string text;
        // Each match overwrites the text, so the last one recorded wins. Restarting the recording
        // before the event of interest keeps older values out.
        for (const auto& recorded : GameData::Analytics::RecordedEvents()) {
            if (recorded.name != event) continue;
            for (const auto& parameter : recorded.parameters) {
                if (parameter.Key() == key) text = parameter.ToString();
            }
        }
        return text;
    }
    // Overrides the setting as the admin panel would and reads it in at once. The timer has to be
    // set before the controller is made, since the refresh rate is passed on during
    // initialization; refresh_on_click may also be set later, because it is looked up at the
    // click.
    static void SetRemoteBannerConfig(const std::string& json) {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("OST_banner_config"), json);
        BannerConfig::Refresh();
    }

    // Normally the only strong reference, so resetting it destroys the controller on the spot.
    std::shared_ptr<BannerTestController> _banner;
};

// A name covering several bits replaces the single names when all its bits are set: 14 reads as
// "NoSafeArea", and 30 as 14 + 16. A sum without such a name is spelled out bit by bit, as 6 = 2 +
// 4.
TEST_F(BaseBannerControllerTest, BlockerFlagsReadAsTheirNames) {
    const struct {
        int bits;
        const char* text;
    } cases[] = {
        {0, "None"},
        {1, "Network"},
        {2, "Orientation"},
        {4, "Deactivate"},
        {8, "ManualDestroy"},
        {16, "ManualHide"},
        {20, "Deactivate, ManualHide"},
        {15, "Destroy"},
        {14, "NoSafeArea"},
        {9, "Network, ManualDestroy"},
        {31, "Destroy, ManualHide"},
        {17, "Network, ManualHide"},
        {30, "NoSafeArea, ManualHide"},
        {6, "Orientation, Deactivate"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(System::ToText(static_cast<Blocker>(c.bits)), c.text) << c.bits;
    }
}

// The reason text lists every bit that is set, not just those that block the step: a create
// refused for Network also names ManualHide, although hiding alone does not stop a create.
TEST_F(BaseBannerControllerTest, RefusedStepsSayWhy) {
    const struct {
        const char* what;
        std::function<void(BaseBannerControllerTest&)> act;
        const char* line;
    } cases[] = {
        {"created while offline",
         [](BaseBannerControllerTest& t) {
             // The network goes before the controller is made, so its first create is already
             // refused.
             GoOnline(false);
             t.Make();
         },
         "Couldn't invoke create. Reason: Network, ManualHide"},
        {"a fill while hidden", [](BaseBannerControllerTest& t) { t.Make().FireBannerShown(); },
         "Couldn't invoke show. Reason: ManualHide"},
        {"shown before any fill", [](BaseBannerControllerTest& t) { t.Make().Show(); },
         "Couldn't invoke show. Reason: loaded(false)"},
        {"a click while the create is in flight",
         [](BaseBannerControllerTest& t) {
             // Nothing answers the create that Make starts, so the request is still in flight when
             // the click asks for a load.
             SetRemoteBannerConfig(R"({"refresh_on_click":true})");
             t.Make().FireBannerClicked();
         },
         "Couldn't invoke load. Reason: requesting(True) destroyed(False)"},
        {"a click while offline",
         [](BaseBannerControllerTest& t) {
             BannerTestController& banner = t.Make(true, false);
             // The failure ends the request, which is why the refusal reads requesting(False) and
             // leaves the destroyed state as the reason.
             banner.FireBannerFailedToLoad();
             GoOnline(false);
             // The destroy stopped the retry; a click still asks for a load now.
             SetRemoteBannerConfig(R"({"refresh_on_click":true})");
             banner.FireBannerClicked();
         },
         "Couldn't invoke load. Reason: requesting(False) destroyed(True)"},
        {"created again after a manual destroy while landscape",
         [](BaseBannerControllerTest& t) {
             BannerTestController& banner = t.Make();
             // Create clears ManualDestroy before its step is checked, so that bit is missing from
             // the refusal and just the rotation and the hide remain.
             banner.Destroy();
             t.Rotate(true);
             banner.Create();
         },
         "Couldn't invoke create. Reason: Orientation, ManualHide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The old controller goes first; otherwise the return to online and portrait would make it
        // create a banner again. The log is cleared last, so lines from this preparation cannot
        // satisfy the check.
        _banner.reset();
        BannerPlaceholder::ResetFlagsForTests();
        BannerConfig::ResetForTests();
        GoOnline(true);
        Rotate(false);
        _console.Clear();
        c.act(*this);
        EXPECT_TRUE(Logged(c.line)) << ::testing::PrintToString(BannerLines());
    }
}

TEST_F(BaseBannerControllerTest, StartsHiddenAndDeactivatedThenCreatesOnceTheSdkIsUp) {
    // Built by hand instead of through Make, so that the starting bits (4 | 16 = 20) can be seen
    // before Initialize changes them.
    auto banner = std::make_shared<BannerTestController>();
    EXPECT_EQ(banner->BlockerStatus(), Blocker::Deactivate | Blocker::ManualHide);
    EXPECT_TRUE(banner->IsDestroyed());
    EXPECT_TRUE(banner->IsHidden());

    _banner = banner;
    banner->Initialize();
    // Activation clears Deactivate and leaves 16. Since 16 & 15 is 0, nothing forbids the banner
    // to exist, so it is created and loads while still hidden.
    EXPECT_EQ(banner->BlockerStatus(), Blocker::ManualHide);
    // The new flow tells the SDK whether the floor step is on and sends its first ceiling and floor.
    EXPECT_EQ(banner->calls,
              (Strings{"SetRefreshRateInternal(10)", "SetManualFlowInternal(false)", "SetCeilingInternal",
                       "SetFloorInternal", "SetEventsInternal", "CreateInternal"}));
    EXPECT_EQ(banner->lastRefreshRate, 10);
    EXPECT_TRUE(Logged("Invoked create"));
    // The request is reported when the create starts, before any fill has arrived.
    EXPECT_EQ(EventNames(), Strings{"Banner_Request"});
    // The strip is up, the banner's own area stays collapsed while hidden.
    EXPECT_TRUE(BottomArea::IsActive());
    EXPECT_GT(BottomArea::RelativeSafeHeight(), 0.0f);

    // A second activation does nothing.
    banner->ClearCalls();
    banner->Activate();
    EXPECT_TRUE(banner->calls.empty());
}

TEST_F(BaseBannerControllerTest, ActivationBeforeTheSdkIsUpDoesNothing) {
    // With the SDK not yet up, Initialize can only leave its callback there; the flow, the events
    // and the create wait for FireInitialized.
    BannerTestController& banner = Make(false);
    EXPECT_EQ(banner.calls, Strings{"SetInitializationEventInternal"});

    // The ad manager's early activation: no flow exists yet, so nothing is requested.
    banner.Activate();
    EXPECT_EQ(banner.calls, Strings{"SetInitializationEventInternal"});
    EXPECT_EQ(banner.BlockerStatus(), Blocker::Deactivate | Blocker::ManualHide);
    EXPECT_FALSE(BottomArea::IsActive());
    EXPECT_TRUE(EventNames().empty());

    banner.FireInitialized();
    // The calls were not cleared in between, so the full list also proves that the early Activate
    // added nothing to the later sequence.
    EXPECT_EQ(banner.calls, (Strings{"SetInitializationEventInternal", "SetRefreshRateInternal(10)",
                                     "SetManualFlowInternal(false)", "SetCeilingInternal", "SetFloorInternal",
                                     "SetEventsInternal", "CreateInternal"}));
    EXPECT_FALSE(banner.IsDestroyed());
    EXPECT_TRUE(BottomArea::IsActive());
}

TEST_F(BaseBannerControllerTest, OfflineAtStartKeepsTheStripAndCreatesWhenOnline) {
    GoOnline(false);
    BannerTestController& banner = Make();
    // Network was set before the activation and is the only reason left after it.
    EXPECT_EQ(banner.BlockerStatus() & Blocker::Destroy, Blocker::Network);
    EXPECT_EQ(banner.CallCount("CreateInternal"), 0);
    // The strip depends on the bits of NoSafeArea, and 1 & 14 is 0, so a lost network leaves it
    // up.
    EXPECT_TRUE(BottomArea::IsActive());
    EXPECT_GT(BottomArea::RelativeSafeHeight(), 0.0f);
    EXPECT_EQ(banner.LoadedAdEcpm(), 0.0);

    banner.ClearCalls();
    GoOnline(true);
    // CreateInternal alone: the events were hooked at activation and are not hooked again when the
    // network returns.
    EXPECT_EQ(banner.calls, Strings{"CreateInternal"});
    EXPECT_FALSE(banner.IsDestroyed());
    EXPECT_TRUE(BottomArea::IsActive());
    // The create refused at the start sent no request event, so the one counted here comes from
    // the create that really ran.
    EXPECT_EQ(EventCount("Banner_Request"), 1);

    // Losing the network again destroys the banner and still keeps the strip.
    banner.ClearCalls();
    GoOnline(false);
    EXPECT_EQ(banner.calls, Strings{"DestroyInternal"});
    EXPECT_TRUE(Logged("Invoked destroy banner"));
    EXPECT_TRUE(BottomArea::IsActive());
}

TEST_F(BaseBannerControllerTest, AReloadDueWhileHiddenWaitsForTheNextShow) {
    // Set before the controller is made, so that the first fill already schedules its reload 30
    // seconds ahead.
    SetRemoteBannerConfig(R"({"timer":30})");
    BannerTestController& banner = MakeShownAndLoaded();
    EXPECT_TRUE(banner.OnScreen());
    EXPECT_TRUE(Logged("Invoking load in 30 seconds"));

    // Hidden before the reload is due: the scheduled reload still runs and its fill stays hidden.
    banner.Hide();
    EXPECT_FALSE(banner.OnScreen());
    EXPECT_EQ(banner.CallCount("HideInternal"), 1);
    // Reaches the due frame of the reload scheduled by the first fill; hiding did not cancel it.
    Seconds(30);
    EXPECT_EQ(banner.CallCount("LoadInternal"), 1);
    _console.Clear();
    banner.FireBannerShown("second", "TestNetwork", 0.003, "second fill");
    // The comparison covers the complete list, so the absence of an "Invoking load" line shows
    // that this fill's reload was put off and not scheduled.
    EXPECT_EQ(BannerLines(), (Strings{"Loaded: second fill", "Couldn't invoke show. Reason: ManualHide"}));

    // The next reload is postponed: however long the banner stays hidden, nothing loads.
    Seconds(120);
    // Still the one load from before, since the calls have not been cleared; 120 seconds would
    // have covered four periods of 30.
    EXPECT_EQ(banner.CallCount("LoadInternal"), 1);

    // Shown again: the postponed reload is scheduled with its remembered delay, and the fill shows.
    _console.Clear();
    banner.ClearCalls();
    banner.Show();
    // The order matters here: Show schedules the postponed reload first and then shows the ad that
    // is already loaded. The 30 seconds count from this Show, not from the fill.
    EXPECT_EQ(BannerLines(), (Strings{"Invoking load in 30 seconds", "Invoked show"}));
    EXPECT_EQ(banner.calls, Strings{"ShowInternal"});
    EXPECT_TRUE(banner.OnScreen());
    Frames(30 * 64 - 1);
    EXPECT_EQ(banner.CallCount("LoadInternal"), 0);
    Frames(1);
    EXPECT_EQ(banner.CallCount("LoadInternal"), 1);
    EXPECT_TRUE(Logged("Invoked load"));
}

TEST_F(BaseBannerControllerTest, ADestroyThroughThePlaceholderHoldsUntilCreate) {
    BannerPlaceholder placeholder;
    // These calls come before any controller exists, so they only leave their wishes in the shared
    // flags, which the controller takes over when it activates.
    placeholder.Destroy();
    placeholder.Show();

    BannerTestController& banner = Make();
    EXPECT_TRUE(banner.IsDestroyed());
    EXPECT_FALSE(banner.IsHidden());
    EXPECT_EQ(banner.BlockerStatus(), Blocker::ManualDestroy);
    EXPECT_EQ(banner.CallCount("CreateInternal"), 0);
    EXPECT_TRUE(Logged("Couldn't invoke create. Reason: ManualDestroy"));
    // Unlike a lost network, a caller's destroy also removes the strip: 8 & 14 is not 0.
    EXPECT_FALSE(BottomArea::IsActive());

    banner.ClearCalls();
    banner.Create();
    // Create clears the shared flag along with the controller's own bit, so a controller that
    // activates later does not take over the old destroy.
    EXPECT_FALSE(BannerPlaceholder::ManualDestroy);
    EXPECT_EQ(banner.calls, Strings{"CreateInternal"});
    EXPECT_TRUE(BottomArea::IsActive());
    // A second Create has no bit to clear and runs nothing.
    banner.Create();
    EXPECT_EQ(banner.CallCount("CreateInternal"), 1);
}

TEST_F(BaseBannerControllerTest, DeactivationHandsTheWishesToTheNextComponent) {
    BannerTestController& banner = MakeShownAndLoaded();
    // The wish reaches the shared flag at once, without waiting for the deactivation.
    banner.Destroy();
    EXPECT_TRUE(BannerPlaceholder::ManualDestroy);
    // Flags changed behind the controller's back are written over from its own bits.
    BannerPlaceholder::ManualHide = true;
    BannerPlaceholder::ManualDestroy = false;

    banner.ClearCalls();
    banner.Deactivate();
    // Deactivate was still clear, so its destroy step runs although the caller had already
    // destroyed the banner (8 becomes 12). The view is taken down before the events are unhooked.
    EXPECT_EQ(banner.calls, (Strings{"DestroyInternal", "UnsetEventsInternal"}));
    EXPECT_FALSE(BannerPlaceholder::ManualHide);
    EXPECT_TRUE(BannerPlaceholder::ManualDestroy);
    banner.Deactivate();
    EXPECT_EQ(banner.CallCount("UnsetEventsInternal"), 1);

    // Re-activated after the placeholder took a Create: it creates at once.
    BannerPlaceholder placeholder;
    placeholder.Create();
    banner.ClearCalls();
    banner.Activate();
    // The flow from the first activation is kept: no ceiling, floor or refresh rate is sent again,
    // and the events are hooked before the banner starts loading.
    EXPECT_EQ(banner.calls, (Strings{"SetEventsInternal", "CreateInternal"}));
    EXPECT_EQ(banner.BlockerStatus(), Blocker::None);
}

TEST_F(BaseBannerControllerTest, LandscapeRemovesTheStripAndPortraitBringsBothBack) {
    BannerTestController& banner = MakeShownAndLoaded();
    EXPECT_TRUE(BottomArea::IsActive());

    banner.ClearCalls();
    Rotate(true);
    EXPECT_EQ(banner.calls, Strings{"DestroyInternal"});
    // The caller's Show still holds, so Orientation is the only bit left. It belongs to NoSafeArea
    // (2 & 14 = 2), hence the strip goes as well.
    EXPECT_EQ(banner.BlockerStatus(), Blocker::Orientation);
    EXPECT_FALSE(banner.OnScreen());
    EXPECT_FALSE(BottomArea::IsActive());
    EXPECT_EQ(BottomArea::RelativeSafeHeight(), 0.0f);

    banner.ClearCalls();
    Rotate(false);
    EXPECT_EQ(banner.calls, Strings{"CreateInternal"});
    EXPECT_EQ(banner.BlockerStatus(), Blocker::None);
    EXPECT_TRUE(BottomArea::IsActive());
    EXPECT_GT(BottomArea::RelativeSafeHeight(), 0.0f);
}

TEST_F(BaseBannerControllerTest, TheStripIsSizedForThePhoneOrTabletBanner) {
    const struct {
        bool tablet;
        Engine::Vector2Int size;
    } cases[] = {{false, {320, 48}}, {true, {728, 90}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tablet ? "tablet" : "phone");
        // The controller and the strip must be gone before the device type changes, because the
        // next ones are sized from it.
        _banner.reset();
        BottomArea::ResetForTests();
        BannerPlaceholder::ResetFlagsForTests();
        if (c.tablet) {
            Tools::NativeData::SetInstanceForTests(std::make_unique<TabletData>());
        } else {
            Tools::NativeData::SetInstanceForTests(nullptr);
        }
        EXPECT_EQ(BaseBannerController::GetSize().x, c.size.x);
        EXPECT_EQ(BaseBannerController::GetSize().y, c.size.y);

        // Show opens the banner's own area, which stays collapsed while hidden. No fill is needed,
        // because the strip is sized before the show step is refused.
        Make().Show();
        // The banner's share of the screen: its aspect ratio stretched to the screen's width.
        const float expected =
            1080.0f / static_cast<float>(c.size.x) * static_cast<float>(c.size.y) / 1920.0f;
        EXPECT_NEAR(BottomArea::RelativeBannerHeight(), expected, 1e-4f);
    }
}

TEST_F(BaseBannerControllerTest, LoadedEcpmIsZeroWhileAnyReasonForbidsTheBanner) {
    const struct {
        const char* what;
        std::function<void(BaseBannerControllerTest&, BannerTestController&)> act;
        double ecpm;
    } cases[] = {
        {"loaded and shown", [](BaseBannerControllerTest&, BannerTestController&) {}, 2.5},
        {"hidden", [](BaseBannerControllerTest&, BannerTestController& b) { b.Hide(); }, 2.5},
        {"offline", [](BaseBannerControllerTest&, BannerTestController&) { GoOnline(false); }, 0.0},
        {"landscape", [](BaseBannerControllerTest& t, BannerTestController&) { t.Rotate(true); }, 0.0},
        {"destroyed by the caller", [](BaseBannerControllerTest&, BannerTestController& b) { b.Destroy(); },
         0.0},
        {"deactivated", [](BaseBannerControllerTest&, BannerTestController& b) { b.Deactivate(); }, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _banner.reset();
        BannerPlaceholder::ResetFlagsForTests();
        GoOnline(true);
        Rotate(false);
        // 0.0025 per impression times 1000 gives the 2.5 expected below. Hiding keeps that value,
        // since ManualHide is not part of Destroy; each of the other actions sets one of its bits.
        BannerTestController& banner = MakeShownAndLoaded(0.0025);
        c.act(*this, banner);
        EXPECT_DOUBLE_EQ(banner.LoadedAdEcpm(), c.ecpm);
    }
}

TEST_F(BaseBannerControllerTest, FailedLoadsRetryWithGrowingDelaysUntilAFill) {
    // Hidden (as it starts), a retry is still never postponed; each waits 2^min(n, 7) + 5 seconds.
    BannerTestController& banner = Make(true, false);
    // Failures 1 to 7 give 2 + 5 = 7 up to 128 + 5 = 133. The eighth stays at 133, because the
    // exponent stops at 7.
    const int delays[] = {7, 9, 13, 21, 37, 69, 133, 133};
    for (int delay : delays) {
        SCOPED_TRACE(delay);
        _console.Clear();
        banner.ClearCalls();
        banner.FireBannerFailedToLoad("No Fill");
        EXPECT_EQ(BannerLines(), (Strings{"Failed to load: No Fill",
                                          "Invoking load in " + std::to_string(delay) + " seconds"}));
        // Stops one frame short of the due time, so a retry that comes early fails here and one
        // that comes late fails after the next frame.
        Frames(delay * 64 - 1);
        EXPECT_EQ(banner.CallCount("LoadInternal"), 0);
        Frames(1);
        // Each failure first lifts the flow's ceiling and floor.
        EXPECT_EQ(banner.calls, (Strings{"SetCeilingInternal", "SetFloorInternal", "LoadInternal"}));
    }
    EXPECT_EQ(banner.RequestCount(), 8);
    EXPECT_EQ(Admin::SuperUser::BannerStats.NoFillCount, 8);

    // A fill starts the count again.
    banner.FireBannerShown();
    EXPECT_EQ(banner.RequestCount(), 0);
    // The fill itself raises this count; no tracked impression is fired in this test.
    EXPECT_EQ(Admin::SuperUser::BannerStats.ImpressionCount, 1);
    _console.Clear();
    // The count restarts at 1, so the delay is 2 + 5 = 7 again and not 133.
    banner.FireBannerFailedToLoad("No Fill");
    EXPECT_TRUE(Logged("Invoking load in 7 seconds"));
}

TEST_F(BaseBannerControllerTest, ADestroyStopsThePendingRetry) {
    BannerTestController& banner = Make(true, false);
    banner.FireBannerFailedToLoad();
    GoOnline(false);
    // Drops the DestroyInternal call and the lines the lost network caused, so that whatever is
    // recorded from here on could come only from the retry.
    banner.ClearCalls();
    _console.Clear();
    // The retry was due after 7 seconds; 10 goes safely past it.
    Seconds(10);
    EXPECT_TRUE(banner.calls.empty());
    // Stopped, not merely refused when it came due.
    EXPECT_TRUE(BannerLines().empty()) << ::testing::PrintToString(BannerLines());

    // Back online the banner is created anew; no stale retry runs beside it.
    GoOnline(true);
    Seconds(10);
    EXPECT_EQ(banner.calls, Strings{"CreateInternal"});
}

TEST_F(BaseBannerControllerTest, TheSdksOwnRefreshSkipsTheControllersReloads) {
    // The flow's floor step is off, so the SDK refreshes the banner itself.
    BannerTestController& banner = Make();
    banner.Show();
    banner.FireBannerShown();
    banner.FireBannerFailedToLoad();
    // Longer than the longest retry delay of 133 seconds, so no delay the controller could have
    // chosen is missed.
    Seconds(140);
    EXPECT_EQ(banner.CallCount("LoadInternal"), 0);
    for (const std::string& line : BannerLines())
        EXPECT_EQ(line.rfind("Invoking load", 0), std::string::npos);
}

// Zero means a reload without delay, not reloading switched off; it merely keeps the period from
// being passed to the SDK.
TEST_F(BaseBannerControllerTest, ATimerOfZeroReloadsInTheNextFrame) {
    SetRemoteBannerConfig(R"({"timer":0})");
    BannerTestController& banner = MakeShownAndLoaded();
    // No period is passed to the SDK, and the controller's own reload comes a frame later.
    EXPECT_EQ(banner.CallCount("SetRefreshRateInternal(0)"), 0);
    EXPECT_EQ(banner.CallCount("LoadInternal"), 0);
    Frames(1);
    EXPECT_EQ(banner.CallCount("LoadInternal"), 1);
}

// With the SDK's own refresh, manual flow is switched on around the click's load and off again
// directly after it. With the controller's own reloads it stays on. A request in flight refuses
// the load, yet the switching and the "Refreshed on click" line still happen.
TEST_F(BaseBannerControllerTest, AClickReloadsWhenTheSettingsSaySo) {
    const struct {
        const char* what;
        bool refreshOnClick;
        bool autoRefresh;
        bool requesting;
        Strings calls;
        bool refreshedLine;
    } cases[] = {
        {"off", false, true, false, {}, false},
        {"on, SDK refresh",
         true,
         true,
         false,
         {"SetManualFlowInternal(true)", "LoadInternal", "SetManualFlowInternal(false)"},
         true},
        {"on, own reloads", true, false, false, {"SetManualFlowInternal(true)", "LoadInternal"}, true},
        {"on, a request in flight",
         true,
         true,
         true,
         {"SetManualFlowInternal(true)", "SetManualFlowInternal(false)"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _banner.reset();
        BannerPlaceholder::ResetFlagsForTests();
        BannerConfig::ResetForTests();
        if (c.refreshOnClick) SetRemoteBannerConfig(R"({"refresh_on_click":true})");
        BannerTestController& banner = Make(true, c.autoRefresh);
        banner.Show();
        // Without this fill the create from Make stays unanswered, which is how the last case gets
        // its request in flight.
        if (!c.requesting) banner.FireBannerShown();
        banner.ClearCalls();
        _console.Clear();
        // Restarting drops the request event of the create, so the final comparison sets the
        // click's own requests against its own loads, 0 or 1 of each.
        GameData::Analytics::StartRecordingForTests();

        banner.FireBannerClicked("TestNetwork", "banner", "c-1", 0.002);
        EXPECT_EQ(banner.calls, c.calls);
        EXPECT_TRUE(Logged("Clicked on ad"));
        EXPECT_EQ(Logged("Refreshed on click"), c.refreshedLine);
        EXPECT_EQ(EventCount("Banner_Clicked"), 1);
        EXPECT_EQ(EventCount("Banner_Request"), banner.CallCount("LoadInternal"));
    }
}

TEST_F(BaseBannerControllerTest, ImpressionsAreReportedAndAddToTheRevenue) {
    BannerTestController& banner = MakeShownAndLoaded();
    GameData::Analytics::StartRecordingForTests();
    // 2.0 per thousand impressions adds 2.0 / 1000 = 0.002 to the total.
    banner.FireBannerImpressionTracked(2.0f, 340);
    ASSERT_EQ(EventCount("Banner_Impression"), 1);
    EXPECT_NEAR(GameData::RevenueTracker::GetTotalAdRevenue(), 0.002f, 1e-7f);
    // The default of -1 makes an unwritten key fail, so this proves that the sum was stored and
    // not merely held in memory.
    EXPECT_NEAR(Engine::PlayerPrefs::GetFloat("OST.AdRevenue.Banner", -1.0f), 0.002f, 1e-7f);
    EXPECT_EQ(Param("Banner_Impression", "latency"), "latency: 340");
    // A latency past the signed range is sent as the largest one, never as a negative number.
    GameData::Analytics::StartRecordingForTests();
    // All 64 bits set is 18446744073709551615; a plain conversion to the signed type would give
    // -1, whereas the controller caps it at 2^63 - 1.
    banner.FireBannerImpressionTracked(1.0f, ~std::uint64_t{0});
    EXPECT_EQ(Param("Banner_Impression", "latency"), "latency: 9223372036854775807");
}

TEST_F(BaseBannerControllerTest, NoBannerCountsAsOnScreenWhileHiddenOrDestroyed) {
    const struct {
        const char* what;
        std::function<void(BaseBannerControllerTest&, BannerTestController&)> act;
        const char* refusal;
    } cases[] = {
        {"hidden", [](BaseBannerControllerTest&, BannerTestController& b) { b.Hide(); }, nullptr},
        {"destroyed, then hidden and shown",
         [](BaseBannerControllerTest&, BannerTestController& b) {
             b.Destroy();
             // Show runs its step only when it has a ManualHide bit to clear. The banner was
             // already shown, so without this Hide the following Show would do nothing and test
             // nothing.
             b.Hide();
             b.Show();
         },
         "Couldn't invoke show. Reason: ManualDestroy"},
        {"landscape, then hidden and shown",
         [](BaseBannerControllerTest& t, BannerTestController& b) {
             t.Rotate(true);
             b.Hide();
             b.Show();
         },
         "Couldn't invoke show. Reason: Orientation"},
        {"a fill that arrives after the network went",
         [](BaseBannerControllerTest&, BannerTestController& b) {
             GoOnline(false);
             // The SDK may still answer a request after the banner was destroyed; such a fill must
             // not mark it as on screen.
             b.FireBannerShown("late", "TestNetwork", 0.002, "late fill");
         },
         "Couldn't invoke show. Reason: Network"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        _banner.reset();
        BannerPlaceholder::ResetFlagsForTests();
        GoOnline(true);
        Rotate(false);
        BannerTestController& banner = MakeShownAndLoaded();
        // Ensures that the action really takes the banner off screen; a banner that was never
        // shown would pass the checks below by itself.
        ASSERT_TRUE(banner.OnScreen());
        banner.ClearCalls();
        _console.Clear();
        c.act(*this, banner);
        EXPECT_FALSE(banner.OnScreen());
        EXPECT_EQ(banner.CallCount("ShowInternal"), 0);
        // The plain hide has no refusal to look for, because nothing tries to show the banner
        // afterwards.
        if (c.refusal != nullptr) {
            EXPECT_TRUE(Logged(c.refusal)) << ::testing::PrintToString(BannerLines());
        }
    }
}

TEST_F(BaseBannerControllerTest, TheRunsFirstFetchSetsTheRefreshRateOnce) {
    auto backend = std::make_shared<ScriptedBackend>();
    GameData::RemoteConfigManager::SetInstanceForTests(backend);
    // The facade reads the banner settings again at the first fetch, before the controllers hear it.
    GameData::RemoteConfigManager::AddFetchListener(System::Action<>(RT_STATIC(BannerConfig, Refresh)));
    const std::size_t before = GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded().Count();

    BannerTestController& banner = Make(false);
    // The fetch listener is hooked only when the SDK reports itself ready, so an uninitialized
    // controller adds none.
    EXPECT_EQ(GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded().Count(), before);
    banner.FireInitialized();
    EXPECT_EQ(banner.lastRefreshRate, 10);
    EXPECT_EQ(GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded().Count(), before + 1);

    // The new timer has to be in the backend before the fetch succeeds, as the listeners read it
    // during that call.
    backend->values.Set(std::string("OST_banner_config"), std::string(R"({"timer":45})"));
    backend->FetchSucceeds();
    EXPECT_EQ(banner.lastRefreshRate, 45);
    EXPECT_EQ(banner.CallCount("SetRefreshRateInternal(45)"), 1);

    // After the fetch a new controller reads the settings itself and registers nothing.
    _banner.reset();
    BannerTestController& next = Make();
    EXPECT_EQ(next.lastRefreshRate, 45);
    // The fetch left the listener list empty, and the new controller adds nothing to it, since the
    // fetched timer of 45 can be read directly.
    EXPECT_EQ(GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded().Count(), 0u);
}

TEST_F(BaseBannerControllerTest, AGoneControllerLeavesNoFetchListenerBehind) {
    const std::size_t before = GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded().Count();
    Make();
    EXPECT_EQ(GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded().Count(), before + 1);
    // No fetch happened here, so it is the controller's own clean-up that brings the count back.
    _banner.reset();
    EXPECT_EQ(GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded().Count(), before);
}

TEST_F(BaseBannerControllerTest, AFailingSdkCallNeverThrowsOutOfInitialize) {
    // The names must equal the recorded calls, arguments included, hence the (10) of the default
    // refresh rate.
    const char* slots[] = {"SetEventsInternal", "CreateInternal", "SetRefreshRateInternal(10)",
                           "SetInitializationEventInternal"};
    for (const char* slot : slots) {
        SCOPED_TRACE(slot);
        _banner.reset();
        BannerPlaceholder::ResetFlagsForTests();
        _console.Clear();
        _banner = std::make_shared<BannerTestController>();
        // Has to be set before Initialize, which rules out Make here: it initializes the
        // controller before returning it.
        _banner->throwingSlot = slot;
        // The callback slot is reached only when the SDK is not up yet; the other three need it to
        // be ready.
        _banner->initialized = std::string(slot) != "SetInitializationEventInternal";
        EXPECT_NO_THROW(_banner->Initialize());
        ASSERT_EQ(_console.ErrorLines().size(), 1u);
        EXPECT_NE(_console.ErrorLines()[0].find("Banner initialization failed"), std::string::npos);
        EXPECT_NE(_console.ErrorLines()[0].find(slot), std::string::npos);
    }
}

TEST_F(BaseBannerControllerTest, TheSdksOtherEventsAreLogged) {
    BannerTestController& banner = Make();
    _console.Clear();
    banner.FireBannerExpanded();
    banner.FireBannerCollapsed();
    banner.FireBannerExpired();
    banner.FireBannerClosed();
    banner.FireBannerLeavingApplication();
    // Comparing the complete list also shows that each event writes a single line and none of them
    // announces a reload.
    EXPECT_EQ(BannerLines(), (Strings{"Expanded", "Collapsed", "Expired", "Closed", "Left application"}));
}

TEST_F(BaseBannerControllerTest, ProtectedBlockersTakeOnlyTheirOwnBits) {
    BannerTestController& banner = MakeShownAndLoaded();
    banner.ClearCalls();
    const struct {
        const char* what;
        std::function<void(BannerTestController&)> act;
    } ignored[] = {
        {"Destroy with ManualHide", [](BannerTestController& b) { b.DestroyFor(Blocker::ManualHide); }},
        {"Hide with Network", [](BannerTestController& b) { b.HideFor(Blocker::Network); }},
        {"Hide with Hide and Network",
         [](BannerTestController& b) { b.HideFor(Blocker::ManualHide | Blocker::Network); }},
        {"Create with a bit that is clear", [](BannerTestController& b) { b.CreateFor(Blocker::Network); }},
        {"Show while shown", [](BannerTestController& b) { b.ShowFor(Blocker::ManualHide); }},
    };
    // All cases share one controller without a reset, because each must leave both the calls and
    // the bits untouched for the next.
    for (const auto& c : ignored) {
        c.act(banner);
        EXPECT_TRUE(banner.calls.empty()) << c.what;
        EXPECT_EQ(banner.BlockerStatus(), Blocker::None) << c.what;
    }

    banner.DestroyFor(Blocker::Network | Blocker::Orientation);
    EXPECT_EQ(banner.BlockerStatus(), Blocker::Network | Blocker::Orientation);
    // Create clears only when all the given bits are set.
    banner.CreateFor(Blocker::Network | Blocker::Deactivate);
    EXPECT_EQ(banner.BlockerStatus(), Blocker::Network | Blocker::Orientation);
    banner.CreateFor(Blocker::Network | Blocker::Orientation);
    EXPECT_EQ(banner.BlockerStatus(), Blocker::None);
    // The partial Create left no call, so one destroy and one create are all that the three steps
    // produced.
    EXPECT_EQ(banner.calls, (Strings{"DestroyInternal", "CreateInternal"}));
}

TEST_F(BaseBannerControllerTest, AGoneControllerNoLongerHearsTheDevice) {
    Make();
    std::weak_ptr<BannerTestController> gone = _banner;
    _banner.reset();
    // If a listener held the controller strongly it would survive the reset, and the device
    // changes below would prove nothing about a controller that is gone.
    ASSERT_TRUE(gone.expired());
    _console.Clear();
    // Each change differs from the current state, so both the network and the orientation
    // listeners have something to report.
    GoOnline(false);
    Rotate(true);
    GoOnline(true);
    EXPECT_TRUE(_console.ErrorLines().empty()) << ::testing::PrintToString(_console.ErrorLines());
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal
