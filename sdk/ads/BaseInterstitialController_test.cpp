/*
 * Drives an interstitial controller through a test double and checks what it tells the rest of the
 * SDK. The fixture boots a headless host on a manual clock and starts the services. Make then
 * builds the controller, the Fire calls stand in for the ad SDK's events, and the double's list of
 * calls shows which internal hooks ran. Results are read back from recorded analytics, console
 * lines, penalty totals, admin statistics and the pause state. Those services are static, so the
 * fixture resets them around a test, and loops over cases restore or clear what they check.
 */
#include "sdk/ads/BaseInterstitialController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/AdCallbacks.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/InterstitialTestController.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RevenueTracker.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/core/UserData.h"
#include "sdk/testing/SdkSceneTest.h"

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

using Admin::SuperUser;
using Core::AppPauseTracker;
using Core::ConnectionListener;
using Core::PauseReason;
using Engine::PlayerPrefs;
using GameData::Analytics;
using Tools::PenaltyManager;
using R = AdAttemptResult;

// The two ends of the 32-bit range feed the pacing table near the end, where the sums have to
// clamp instead of wrapping.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// A -1 leaves the controller's own rule in force, while 0 switches that test off: Modifier(-1, -1,
// 0) passes right after an impression, but Modifier(-1, -1, -1) still meets the configured
// cooldown. The eCPM is revenue per impression times 1000, so a minimum of 0.5 accepts a revenue
// of 0.0005 and refuses 0.0004999.
AdConditionModifier Modifier(double minimumEcpm, std::int32_t minimumLevel, std::int32_t cooldown,
                             bool ignoreAdsOff = false) {
    AdConditionModifier modifier;
    modifier.MinimumEcpm = minimumEcpm;
    modifier.MinimumLevel = minimumLevel;
    modifier.Cooldown = cooldown;
    modifier.IgnoreAdsOff = ignoreAdsOff;
    return modifier;
}

// The resulting cooldown is defaultInterval plus intervalChange for each full period of progress,
// and not less than the minimum. Pacing(120, -10, 5, 30) at progress 23 counts 23 / 5 = 4 periods
// and gives 120 - 40 = 80 s. A period of 0 leaves the default unchanged.
InterConfig Pacing(std::int32_t defaultInterval, std::int32_t change, std::int32_t period,
                   std::int32_t minimum) {
    InterConfig config;
    config.defaultInterval = defaultInterval;
    config.intervalChange = change;
    config.intervalChangeLevelPeriod = period;
    config.minimumInterval = minimum;
    return config;
}

// A headless host on the manual clock with the services the controller talks to started as the app
// starts them (pause tracker, sessions on a manual date clock, the penalty counting every interstitial),
// analytics recorded, and the remote values set through the admin overrides.
class BaseInterstitialControllerTest : public Ostrel::Testing::SdkSceneTest {
protected:
    // The reset comes first so that boot starts from empty services, and the date source is
    // swapped here because AfterBoot starts the session tracker, which works with dates. The
    // scenes also have to be registered by now: the restricted-scene test expects Game to be the
    // active one after boot.
    void BeforeBoot() override {
        ResetServices();
        _previousDateSource = System::Clock::SetSource(_dateClock);
        _clock.SetDateClock(_dateClock);
        Engine::SceneManager::RegisterScene("Game", [] {});
        Engine::SceneManager::RegisterScene("Menu", [] {});
    }
    // The log rate is set to Info because the tests compare Info lines word for word. With a
    // minimum level of 0, a player at progress 0 passes the level test unless a case says
    // otherwise.
    void AfterBoot() override {
        Core::Log::SetLogRate(Core::LogLevel::Info);
        SetRemote("OST_inter_min_level", "0");
        SetRemote("OST_penalty",
                  R"({"session_limit": 1, "minimum_progress": 0, "thresholds": [10, 25, 50, 75]})");
        AppPauseTracker::Init();
        Core::SessionTracker::Init();
        PenaltyManager::Init();
        ConnectionListener::SetReachableForTests(true);
        // Recording starts from an empty list after the services are up, so events sent while they
        // started do not appear in a test's counts.
        Analytics::ResetForTests();
        Analytics::StartRecordingForTests();
    }
    // The controller goes first, while the services it listens to still exist. The previous date
    // source comes back last, after the host clock has let go of the fixture's date clock.
    void AfterShutdown() override {
        _controller.reset();
        ResetServices();
        _clock.SetDateClock(nullptr);
        System::Clock::SetSource(_previousDateSource);
    }
    // Runs before boot and again after shutdown, so a test neither inherits static state nor
    // leaves any behind. A service that a new test touches and that keeps static state belongs in
    // this list too.
    static void ResetServices() {
        GameData::RemoteConfigManager::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Analytics::ResetForTests();
        SuperUser::ResetForTests();
        PenaltyManager::ResetForTests();
        ConnectionListener::ResetForTests();
        Core::SessionTracker::ResetForTests();
        AppPauseTracker::ResetForTests();
        Core::PeriodicUpdater::ResetForTests();
        Core::BaseMonoManager::ResetForTests();
        Core::UserData::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        AdCallbacks::ResetForTests();
        GameData::RevenueTracker::ResetForTests();
        Ads::ResetForTests();
        BaseInterstitialController::ScreenName.clear();
    }

    // A missing text removes the override instead of storing something, which lets a table row
    // stand for a key with no value at all.
    static void SetRemote(const std::string& key, const std::optional<std::string>& text) {
        auto& overrides = Admin::RemoteConfigPanel::ModifiedParametersDict();
        if (text.has_value()) {
            overrides.Set(key, *text);
        } else {
            overrides.Remove(key);
        }
    }
    // Writes the stored preference directly, so the level test and the pacing see the new progress
    // without a level having to be completed.
    static void SetProgress(std::int32_t progress) {
        PlayerPrefs::SetInt(Core::UserData::PROGRESS_KEY, progress);
    }
    // Narrowed to float so that it can be compared for exact equality with LastImpressionTime()
    // right after a show starts.
    static float Now() { return static_cast<float>(Engine::Time::RealtimeSinceStartup()); }

    // A new controller, initialized (the SDK ready at once unless told otherwise) and so activated.
    InterstitialTestController& Make(bool sdkInitialized = true) {
        // Assigning here releases the controller of an earlier Make, so a reference from that call
        // must not be used afterwards. It has to be owned by a shared pointer because the
        // listeners keep weak references to it.
        _controller = std::make_shared<InterstitialTestController>();
        // Must be set before Initialize, which either activates at once or waits for the SDK's
        // initialization event depending on this value.
        _controller->initialized = sdkInitialized;
        _controller->Initialize();
        return *_controller;
    }
    // Activated with nothing in flight and one ad loaded, as after a first fill.
    InterstitialTestController& MakeLoaded(double revenue = 0.002) {
        InterstitialTestController& controller = Make();
        // Answers the request that Make sent on activation, so the host has to be reachable when
        // this helper is called. The default revenue of 0.002 is an eCPM of 2.
        EXPECT_TRUE(controller.FireLoaded(revenue));
        // Forgets the calls from activation and the first request, so later counts start from the
        // loaded state.
        controller.calls.clear();
        return controller;
    }

    // INT lines, message only.
    std::vector<std::string> Lines(const std::string& tag = "INT") const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/" + tag + ": ";
        for (const auto& entry : _console.Entries()) {
            // Searching backwards from position 0 can match only at the start of the text, which
            // makes this a prefix test.
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            // Keeps the first line of a message. Without a line break find returns npos, and
            // substr then takes the whole text.
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }
    // Adds up the entries that are both on the warning channel and under the tag. The comparison
    // yields 0 or 1, so it can be summed directly.
    int Warnings(const std::string& tag) const {
        int count = 0;
        for (const auto& entry : _console.Entries()) {
            count += entry.channel == Engine::Console::Channel::Warning &&
                     entry.text.rfind("OSTREL/" + tag + ": ", 0) == 0;
        }
        return count;
    }
    // The pointers refer to entries in the recorder's own list, so read them before more events
    // are recorded or the recorder is reset.
    static std::vector<const Analytics::RecordedEvent*> Events(const std::string& name) {
        std::vector<const Analytics::RecordedEvent*> found;
        for (const auto& event : Analytics::RecordedEvents()) {
            if (event.name == name) found.push_back(&event);
        }
        return found;
    }
    // Values come back as JSON, so a text keeps its quotes while a number has none: the network
    // reads "NetA" with quotes and the latency reads 320. A missing parameter gives a marker that
    // makes a failed comparison easy to read.
    static std::string Param(const Analytics::RecordedEvent& event, const std::string& key) {
        for (const auto& parameter : event.parameters) {
            if (parameter.Key() == key) return parameter.ValueJson();
        }
        return "<absent>";
    }
    // Screen and status of every attempt event, as "screen status".
    static std::vector<std::string> Attempts() {
        // The status is the numeric value of the result, so a started show on screen Solo reads
        // "Solo" 1 and a refusal for cooldown on return from the background reads "background"
        // -92, with the quotes around the screen name.
        std::vector<std::string> attempts;
        for (const auto* event : Events("Inter_Attempt")) {
            attempts.push_back(Param(*event, "screen") + " " + Param(*event, "status"));
        }
        return attempts;
    }
    // Sums the counts over all buckets, so a test does not depend on which bucket the current
    // progress falls into. Totals grow through a test; compare differences, not absolute values.
    static std::int32_t Watched() {
        std::int32_t sum = 0;
        for (std::int32_t count : PenaltyManager::WatchedInterstitialData()) sum += count;
        return sum;
    }
    static std::int32_t Missed() {
        std::int32_t sum = 0;
        for (std::int32_t count : PenaltyManager::MissedInterstitialData()) sum += count;
        return sum;
    }
    // The user leaves the app for `seconds` of real time and comes back. The sessions store dates to the
    // second, so the date clock starts the absence on a whole second (a new day each time, never back).
    void Away(double seconds) {
        // The first absence falls on January 2, one day after the fixture's start date. The day
        // number grows within January, which leaves room for 30 absences in one test.
        _dateClock->SetNow(System::DateTime(2024, 1, 2 + _absences++, 10, 0, 0, System::DateTimeKind::Utc));
        // The time has to pass between the two notifications, since the length of the absence is
        // what decides whether an ad is offered on return. No frames run in between.
        AppPauseTracker::NotifyPause(PauseReason::User);
        _clock.AdvanceRealTime(seconds);
        AppPauseTracker::NotifyResume(PauseReason::User);
    }
    // Quarter-second frames until the controller starts a load; the real seconds that took, or none
    // within `limit`.
    std::optional<double> SecondsUntilRequest(double limit) {
        // Needs a controller from Make.
        InterstitialTestController& controller = *_controller;
        // Requests made earlier are in the call list as well, so a new one is recognized by the
        // count going up. The answer is rounded up to the frame in which the request was seen.
        const int before = controller.CallCount("RequestInternal");
        const double start = Engine::Time::RealtimeSinceStartup();
        while (Engine::Time::RealtimeSinceStartup() - start < limit) {
            _clock.Step(kRetryFrame);
            if (controller.CallCount("RequestInternal") > before) {
                return Engine::Time::RealtimeSinceStartup() - start;
            }
        }
        return std::nullopt;
    }

    // A quarter is exact in binary, so adding up hundreds of frames brings no rounding drift into
    // the measured waits.
    static constexpr float kRetryFrame = 0.25f;

    // The one owning reference in the fixture; the test of weak listeners relies on the controller
    // dying when this is reset.
    std::shared_ptr<InterstitialTestController> _controller;
    // Number of absences so far, used by Away to move each one to a later day.
    int _absences = 0;
    std::shared_ptr<System::ManualClock> _dateClock = std::make_shared<System::ManualClock>(
        System::DateTime(2024, 1, 1, 10, 0, 0, System::DateTimeKind::Utc));
    // Whatever date source was active before the test, put back by AfterShutdown.
    std::shared_ptr<const System::TimeSource> _previousDateSource;
};

// CanShow is a pure question, and its answer is the first condition that fails, in this order: ads
// off, activation, level, cooldown, connection, fill, eCPM. Rows that break two conditions at once
// pin that order. For example, progress 4 of 5 right after an impression must say LowLevel and not
// Cooldown.
TEST_F(BaseInterstitialControllerTest, CanShowChecksEachConditionInOrderWithoutSideEffects) {
    // None means the preference does not exist, which is different from Off, where it is stored as
    // 0.
    enum class Forced { None, Off, On };
    // The defaults describe a situation in which a show is allowed, so a row names just the fields
    // that differ from it.
    const struct {
        const char* what;
        Forced forced = Forced::None;
        bool active = true;
        std::int32_t progress = 0;
        std::int32_t remoteMinimumLevel = 0;
        // At progress 0 this gives the full 120 s. At progress 100 it would fall to 120 - 100 = 20
        // s, so the minimum of 30 s applies, which the 29.5 s and 30 s rows check from both sides.
        InterConfig pacing = Pacing(120, -1, 1, 30);
        // Seconds since the last impression; none keeps the first-run -1000.
        std::optional<float> elapsed = std::nullopt;
        bool reachable = true;
        bool ready = true;
        // Tells NoFill from NoFillFirstRequest when no ad is ready. The offline answers go by
        // readiness instead: the next test gets NoConnection with a fill count of 1.
        std::int32_t fills = 1;
        // Equals an eCPM of 2, which is why a modifier asking for 3 is refused.
        double revenue = 0.002;
        std::optional<AdConditionModifier> modifier = std::nullopt;
        R expected = R::Success;
    } cases[] = {
        {.what = "every condition met"},
        {.what = "forced off", .forced = Forced::Off, .expected = R::AdsOff},
        {.what = "forced off is checked before activation",
         .forced = Forced::Off,
         .active = false,
         .expected = R::AdsOff},
        {.what = "forced off ignored by the modifier",
         .forced = Forced::Off,
         .modifier = Modifier(-1, -1, -1, true)},
        {.what = "forced on", .forced = Forced::On},
        {.what = "inactive", .active = false, .reachable = false, .ready = false, .expected = R::NotReady},
        {.what = "progress below the remote minimum",
         .progress = 4,
         .remoteMinimumLevel = 5,
         .expected = R::LowLevel},
        {.what = "progress at the remote minimum", .progress = 5, .remoteMinimumLevel = 5},
        {.what = "modifier level 0 disables the level test",
         .progress = 4,
         .remoteMinimumLevel = 5,
         .modifier = Modifier(-1, 0, -1)},
        {.what = "modifier level above the progress",
         .progress = 10,
         .modifier = Modifier(-1, 11, -1),
         .expected = R::LowLevel},
        {.what = "level is checked before the cooldown",
         .progress = 4,
         .remoteMinimumLevel = 5,
         .elapsed = 0.0f,
         .expected = R::LowLevel},
        {.what = "80 s example, 79.5 s elapsed",
         .progress = 23,
         .pacing = Pacing(120, -10, 5, 30),
         .elapsed = 79.5f,
         .expected = R::Cooldown},
        {.what = "80 s example, 80 s elapsed",
         .progress = 23,
         .pacing = Pacing(120, -10, 5, 30),
         .elapsed = 80.0f},
        {.what = "period 0 keeps the default, 119.5 s",
         .progress = 23,
         .pacing = Pacing(120, -10, 0, 30),
         .elapsed = 119.5f,
         .expected = R::Cooldown},
        {.what = "period 0 keeps the default, 120 s",
         .progress = 23,
         .pacing = Pacing(120, -10, 0, 30),
         .elapsed = 120.0f},
        // -9 ÷ 5 is -1, so the cooldown is 110 s (flooring would make it 100 s).
        {.what = "negative progress truncates toward zero",
         .progress = -9,
         .remoteMinimumLevel = -10,
         .pacing = Pacing(120, 10, 5, 30),
         .elapsed = 105.0f,
         .expected = R::Cooldown},
        {.what = "the minimum bounds the cooldown, 29.5 s",
         .progress = 100,
         .elapsed = 29.5f,
         .expected = R::Cooldown},
        {.what = "the minimum bounds the cooldown, 30 s", .progress = 100, .elapsed = 30.0f},
        {.what = "modifier cooldown 0 right after an impression",
         .elapsed = 0.0f,
         .modifier = Modifier(-1, -1, 0)},
        {.what = "modifier cooldown -1 keeps the configured one",
         .elapsed = 0.0f,
         .modifier = Modifier(-1, -1, -1),
         .expected = R::Cooldown},
        {.what = "modifier cooldown above the elapsed time",
         .elapsed = 50.0f,
         .modifier = Modifier(-1, -1, 60),
         .expected = R::Cooldown},
        {.what = "first show passes a cooldown under 1000 s", .modifier = Modifier(-1, -1, 999)},
        {.what = "first show against a cooldown of 2000 s",
         .modifier = Modifier(-1, -1, 2000),
         .expected = R::Cooldown},
        {.what = "cooldown is checked before the connection",
         .elapsed = 0.0f,
         .reachable = false,
         .expected = R::Cooldown},
        {.what = "offline with an ad loaded", .reachable = false, .expected = R::NoConnectionWithFill},
        {.what = "offline without an ad",
         .reachable = false,
         .ready = false,
         .fills = 0,
         .expected = R::NoConnection},
        {.what = "no ad after earlier fills", .ready = false, .expected = R::NoFill},
        {.what = "no ad and never a fill", .ready = false, .fills = 0, .expected = R::NoFillFirstRequest},
        {.what = "min eCPM 0.5 against 0.5", .revenue = 0.0005, .modifier = Modifier(0.5, -1, -1)},
        {.what = "min eCPM 0.5 against 0.4999",
         .revenue = 0.0004999,
         .modifier = Modifier(0.5, -1, -1),
         .expected = R::LowEcpm},
        {.what = "min eCPM 0 switches the test off", .revenue = 0.0, .modifier = Modifier(0, -1, -1)},
        {.what = "min eCPM 3 against 2", .modifier = Modifier(3, -1, -1), .expected = R::LowEcpm},
        {.what = "fill is checked before the eCPM",
         .ready = false,
         .modifier = Modifier(3, -1, -1),
         .expected = R::NoFill},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InterstitialTestController& controller = Make();
        // Done after Make because Initialize activates the controller by itself when the SDK is
        // ready.
        if (!c.active) controller.Deactivate();
        // Replaces the records read from the remote values during Make, so the row's pacing has to
        // be set after it.
        controller.SetConfigs(c.pacing, BGInterConfig());
        // The controller is new in each pass but preferences and overrides outlive it, so the
        // forced state, progress and minimum level are written every time.
        if (c.forced == Forced::None) {
            PlayerPrefs::DeleteKey(SuperUser::FORCED_ADS_PREF);
        } else {
            PlayerPrefs::SetInt(SuperUser::FORCED_ADS_PREF,
                                c.forced == Forced::On ? SuperUser::FORCED_ON_VALUE : 0);
        }
        SetProgress(c.progress);
        SetRemote("OST_inter_min_level", std::to_string(c.remoteMinimumLevel));
        // Without a value the last impression stays at -1000, so at least 1000 s seem to have
        // passed. That is why the first show passes a cooldown of 999 s and fails one of 2000 s.
        if (c.elapsed.has_value()) controller.SetLastImpressionTime(Now() - *c.elapsed);
        ConnectionListener::SetReachableForTests(c.reachable);
        controller.ready = c.ready;
        controller.SetFillCount(c.fills);
        controller.SetLoadedAdRevenue(c.revenue);
        // Make and the setup above leave calls in the list, so it is emptied just before the
        // question is asked.
        controller.calls.clear();
        // Events and statistics accumulate over the rows, so they are compared with a snapshot.
        // Asking must not record an attempt, raise a counter, call the ad SDK or pause the app.
        const std::size_t eventsBefore = Analytics::RecordedEvents().size();
        const Admin::DetailedAdStats statsBefore = SuperUser::InterStats;

        EXPECT_EQ(c.expected, controller.CanShow(c.modifier));

        EXPECT_TRUE(controller.calls.empty());
        EXPECT_EQ(eventsBefore, Analytics::RecordedEvents().size());
        EXPECT_EQ(statsBefore.CooldownCount, SuperUser::InterStats.CooldownCount);
        EXPECT_EQ(statsBefore.NoFillCount, SuperUser::InterStats.NoFillCount);
        EXPECT_FALSE(AppPauseTracker::IsPaused());
    }
}

// A refused show is settled inside the call: it logs, sends one attempt event, raises at most one
// statistics counter and answers the callback before returning. A missing ad counts as watched for
// the penalty and asks for a new one, while a missing connection counts as missed and sends no
// request. The other refusals leave the penalty alone.
TEST_F(BaseInterstitialControllerTest, ShowAnswersEachResultWithItsLogCounterPenaltyAndRequest) {
    // Names the one admin counter a refusal should raise; None covers an inactive controller and
    // ads forced off.
    enum class Counter { None, NoFill, NoConnection, Cooldown, LowLevel, LowEcpm };
    const struct {
        const char* what;
        R result;
        // Lines expected after the common first line that announces the show.
        std::vector<std::string> lines;
        Counter counter;
        std::int32_t watched;
        std::int32_t missed;
        // Whether the refusal itself sets off a load. In this table that happens only when the
        // connection is there but no ad is.
        bool requests;
    } cases[] = {
        {"no fill", R::NoFill, {"Ad is not ready", "Request is invoked"}, Counter::NoFill, 1, 0, true},
        {"never filled",
         R::NoFillFirstRequest,
         {"Ad is not ready", "Request is invoked"},
         Counter::NoFill,
         1,
         0,
         true},
        {"offline with an ad",
         R::NoConnectionWithFill,
         {"Ad is ready but no internet connection"},
         Counter::NoConnection,
         0,
         1,
         false},
        {"offline", R::NoConnection, {"No internet connection"}, Counter::NoConnection, 0, 1, false},
        {"cooldown", R::Cooldown, {"Cooldown is not passed yet"}, Counter::Cooldown, 0, 0, false},
        {"low level", R::LowLevel, {"User level is lower than expected"}, Counter::LowLevel, 0, 0, false},
        {"low eCPM", R::LowEcpm, {"Ecpm is lower than expected"}, Counter::LowEcpm, 0, 0, false},
        {"inactive", R::NotReady, {"Component is not ready"}, Counter::None, 0, 0, false},
        {"forced off logs nothing", R::AdsOff, {}, Counter::None, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Activated offline, so no request is in flight when the show is refused.
        ConnectionListener::SetReachableForTests(false);
        InterstitialTestController& controller = Make();
        PlayerPrefs::DeleteKey(SuperUser::FORCED_ADS_PREF);
        // The baseline below would allow a show: progress 10, an ad loaded at eCPM 2, one earlier
        // fill and the first-run impression time. The switch then breaks a single condition.
        SetProgress(10);
        SetRemote("OST_inter_min_level", "0");
        controller.ready = true;
        controller.SetFillCount(1);
        controller.SetLoadedAdRevenue(0.002);
        std::optional<AdConditionModifier> modifier;
        switch (c.result) {
            case R::NoFill:
                controller.ready = false;
                break;
            case R::NoFillFirstRequest:
                controller.ready = false;
                // With no earlier fill the same missing ad is reported as a first request still
                // open.
                controller.SetFillCount(0);
                break;
            case R::NoConnection:
                controller.ready = false;
                break;
            case R::Cooldown:
                // Puts the elapsed time at 0, below the configured cooldown.
                controller.SetLastImpressionTime(Now());
                break;
            case R::LowLevel:
                // Asks for level 11 while the progress is 10.
                modifier = Modifier(-1, 11, -1);
                break;
            case R::LowEcpm:
                // Asks for an eCPM of 5 while the loaded ad has 2.
                modifier = Modifier(5, -1, -1);
                break;
            case R::NotReady:
                controller.Deactivate();
                break;
            case R::AdsOff:
                PlayerPrefs::SetInt(SuperUser::FORCED_ADS_PREF, 0);
                break;
            // NoConnectionWithFill needs no change of its own: the baseline already has an ad, and
            // the connection is taken away below.
            default:
                break;
        }
        const bool offline = c.result == R::NoConnection || c.result == R::NoConnectionWithFill;
        ConnectionListener::SetReachableForTests(!offline);
        controller.calls.clear();
        // Make and the setup may have logged lines or recorded events, so console, analytics and
        // statistics start empty right before the show.
        _console.Clear();
        Analytics::ResetForTests();
        Analytics::StartRecordingForTests();
        SuperUser::InterStats = {};
        // The penalty totals carry over from row to row, so the checks use the change made by this
        // one show.
        const std::int32_t watchedBefore = Watched();
        const std::int32_t missedBefore = Missed();
        // A list rather than a single value, so that a callback called twice or not at all fails
        // the comparison.
        std::vector<R> answers;

        controller.Show(
            "Solo", [&](R result) { answers.push_back(result); }, modifier);

        std::vector<std::string> lines = {"Invoked show at screen: Solo"};
        lines.insert(lines.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, Lines());
        EXPECT_EQ(std::vector<R>{c.result}, answers);
        // The attempt event carries the enum value of the same result the callback gets.
        EXPECT_EQ(std::vector<std::string>{"\"Solo\" " + std::to_string(static_cast<int>(c.result))},
                  Attempts());
        const Admin::DetailedAdStats& stats = SuperUser::InterStats;
        EXPECT_EQ(c.counter == Counter::NoFill ? 1 : 0, stats.NoFillCount);
        EXPECT_EQ(c.counter == Counter::NoConnection ? 1 : 0, stats.NoConnectionCount);
        EXPECT_EQ(c.counter == Counter::Cooldown ? 1 : 0, stats.CooldownCount);
        EXPECT_EQ(c.counter == Counter::LowLevel ? 1 : 0, stats.LowLevelCount);
        EXPECT_EQ(c.counter == Counter::LowEcpm ? 1 : 0, stats.LowEcpmCount);
        EXPECT_EQ(0, stats.ImpressionCount);
        EXPECT_EQ(c.watched, Watched() - watchedBefore);
        EXPECT_EQ(c.missed, Missed() - missedBefore);
        EXPECT_EQ(c.requests ? 1 : 0, controller.CallCount("RequestInternal"));
        EXPECT_EQ(0, controller.CallCount("ShowInternal"));
        EXPECT_FALSE(AppPauseTracker::IsPaused());
        // A refused show must not keep its callback, or a later SDK event could answer it again.
        EXPECT_FALSE(controller.HasPendingCallback());
    }
}

// A show that starts is answered only when the ad closes. Starting it sends the attempt event,
// pauses the app, sets the screen name, stamps the impression time and counts for the penalty.
// Closing it answers Success, resumes the app and requests the next ad.
TEST_F(BaseInterstitialControllerTest, AStartedShowPausesAndAnswersOnceWhenTheAdCloses) {
    InterstitialTestController& controller = MakeLoaded();
    SetProgress(3);
    _console.Clear();
    Analytics::ResetForTests();
    Analytics::StartRecordingForTests();
    const std::int32_t watchedBefore = Watched();
    std::vector<R> answers;

    controller.Show("Solo", [&](R result) { answers.push_back(result); });

    EXPECT_EQ((std::vector<std::string>{"Invoked show at screen: Solo", "Will be shown: no info",
                                        "Trying to show"}),
              Lines());
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(std::vector<std::string>{"ShowInternal"}, controller.calls);
    EXPECT_EQ(std::vector<std::string>{"\"Solo\" 1"}, Attempts());
    EXPECT_EQ(PauseReason::Interstitial, AppPauseTracker::PauseReason());
    EXPECT_EQ("Solo", BaseInterstitialController::ScreenName);
    EXPECT_EQ(AdType::Inter, Ads::LastShownFullscreenAdType);
    // The time is stamped as the show starts, without waiting for the SDK to report the ad on
    // screen. That is what refuses a second show at once, while the impression counter rises only
    // with FireShown below.
    EXPECT_EQ(Now(), controller.LastImpressionTime());
    EXPECT_EQ(1, Watched() - watchedBefore);

    // A second show while this one plays meets the cooldown it just started.
    controller.Show("Solo", [&](R result) { answers.push_back(result); });
    // The refused call answers its own callback immediately and leaves the first one pending; that
    // one still gets Success when the ad is dismissed.
    EXPECT_EQ(std::vector<R>{R::Cooldown}, answers);
    answers.clear();

    // A frame lasts 1/64 s, so 64 frames make one second.
    Frames(64);
    EXPECT_NEAR(1.0f, controller.TimeSinceLastImpression(), 1e-4f);
    EXPECT_TRUE(controller.FireShown());
    EXPECT_EQ(1, SuperUser::InterStats.ImpressionCount);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(controller.FireDismissed());
    EXPECT_EQ(std::vector<R>{R::Success}, answers);
    EXPECT_FALSE(AppPauseTracker::IsPaused());
    EXPECT_EQ(1, controller.CallCount("RequestInternal"));
    // The closing line is the last but one because the request that follows the close logs a line
    // after it.
    EXPECT_EQ("Closed: closed", Lines().at(Lines().size() - 2));
    // A later event of the same ad answers nobody again.
    EXPECT_TRUE(controller.FireDismissed());
    EXPECT_EQ(std::vector<R>{R::Success}, answers);
}

// A refusal calls back straight from Show, so an exception reaches the caller. The callback of a
// started show runs inside an SDK event, where an exception is caught and the app is still
// resumed.
TEST_F(BaseInterstitialControllerTest, RefusalCallbacksArePlainCallsAndShowCallbacksAreGuarded) {
    InterstitialTestController& controller = MakeLoaded();
    // An inactive controller refuses the show, which gives the plain call path.
    controller.Deactivate();
    EXPECT_THROW(controller.Show("Solo", [](R) { throw System::InvalidOperationException("refusal"); }),
                 System::InvalidOperationException);

    controller.Activate();
    controller.ready = true;
    controller.Show("Solo", [](R) { throw System::InvalidOperationException("closing"); });
    EXPECT_NO_THROW(controller.FireDismissed());
    EXPECT_FALSE(AppPauseTracker::IsPaused());
}

// When an ad fails to play and one is still ready, the controller requests a new ad and shows once
// more without telling the caller. A second failure answers FailedToPlay and resumes the app. The
// caller therefore hears one answer for the whole sequence.
TEST_F(BaseInterstitialControllerTest, FailedToPlayRetriesOnceThenAnswersAndResumes) {
    InterstitialTestController& controller = MakeLoaded();
    std::vector<R> answers;
    controller.Show("Solo", [&](R result) { answers.push_back(result); });
    Analytics::ResetForTests();
    Analytics::StartRecordingForTests();
    controller.calls.clear();

    // The ad is still ready: the new request goes out first, then the one retry.
    EXPECT_TRUE(controller.FireFailedToPlay());
    EXPECT_EQ((std::vector<std::string>{"RequestInternal", "ShowInternal"}), controller.calls);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(controller.RetriedAfterFailedToPlay());
    // The pause is held across the retry, so the app does not resume for a moment between the two
    // tries.
    EXPECT_EQ(PauseReason::Interstitial, AppPauseTracker::PauseReason());
    // The retry belongs to the same attempt, so nothing is recorded until the final failure below
    // sends -80.
    EXPECT_TRUE(Attempts().empty());

    EXPECT_TRUE(controller.FireFailedToPlay("ad-1", "still broken"));
    EXPECT_EQ(std::vector<R>{R::FailedToPlay}, answers);
    // The count is still the one retry, although the ad is reported ready at the second failure
    // too.
    EXPECT_EQ(1, controller.CallCount("ShowInternal"));
    EXPECT_FALSE(controller.RetriedAfterFailedToPlay());
    EXPECT_FALSE(AppPauseTracker::IsPaused());
    EXPECT_EQ(std::vector<std::string>{"\"Solo\" -80"}, Attempts());
    EXPECT_EQ("Failed to play: still broken", Lines().back());

    // Kept as designed: the flag is cleared only on the failure path, so after a retried show that then
    // played, the next failure to play is answered without a retry.
    EXPECT_TRUE(controller.FireLoaded());
    // The cooldown is lifted because the earlier show stamped the impression time a moment ago and
    // the configured wait has not passed.
    controller.Show(
        "Level", [&](R result) { answers.push_back(result); }, Modifier(-1, -1, 0));
    EXPECT_TRUE(controller.FireFailedToPlay());
    EXPECT_TRUE(controller.RetriedAfterFailedToPlay());
    EXPECT_TRUE(controller.FireDismissed());
    EXPECT_EQ((std::vector<R>{R::FailedToPlay, R::Success}), answers);
    // Success leaves the flag set, which is the condition for the unretried failure checked next.
    EXPECT_TRUE(controller.RetriedAfterFailedToPlay());

    EXPECT_TRUE(controller.FireLoaded());
    controller.Show(
        "Level", [&](R result) { answers.push_back(result); }, Modifier(-1, -1, 0));
    // Taken after Show so that the show's own call is included; the failure must not add another.
    const int showsBefore = controller.CallCount("ShowInternal");
    EXPECT_TRUE(controller.FireFailedToPlay());
    EXPECT_EQ(showsBefore, controller.CallCount("ShowInternal"));
    EXPECT_EQ((std::vector<R>{R::FailedToPlay, R::Success, R::FailedToPlay}), answers);
    EXPECT_FALSE(AppPauseTracker::IsPaused());
}

// The retry depends on a ready ad. Without one the first failure is the final answer, and the flag
// for a used retry stays clear.
TEST_F(BaseInterstitialControllerTest, FailedToPlayWithoutAReadyAdAnswersAtOnce) {
    InterstitialTestController& controller = MakeLoaded();
    std::vector<R> answers;
    controller.Show("Solo", [&](R result) { answers.push_back(result); });
    controller.ready = false;
    EXPECT_TRUE(controller.FireFailedToPlay());
    EXPECT_EQ(std::vector<R>{R::FailedToPlay}, answers);
    // This is the call from the original Show.
    EXPECT_EQ(1, controller.CallCount("ShowInternal"));
    EXPECT_FALSE(controller.RetriedAfterFailedToPlay());
}

// Follows one ad from request to expiry and checks what each SDK event passes on: a load to
// analytics, the load listeners and the fill count, a tracked impression to analytics and the
// revenue total, a click to analytics, and an expiry to the log.
TEST_F(BaseInterstitialControllerTest, SdkEventsFeedAnalyticsRevenueCallbacksAndFlow) {
    std::vector<float> heard;
    const AdCallbacks::Listener listener([&](float revenue) { heard.push_back(revenue); });
    // The same listener goes into two lists, so a single load is heard twice, which is why two
    // values of 0.004 are expected below.
    AdCallbacks::AddPersistentInterstitialAdLoadListener(listener);
    AdCallbacks::AddRewardedInterAdLoadListener(listener);

    InterstitialTestController& controller = Make();
    const auto requests = Events("Inter_Request");
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("1000", Param(*requests[0], "ceiling"));
    EXPECT_EQ("Request is invoked", Lines().back());
    EXPECT_EQ(0.0, controller.LoadedAdEcpm());

    EXPECT_TRUE(controller.FireLoaded(0.004, "ad-7", "NetA", 320, "from NetA"));
    // A load ends the request, adds a fill and sets the request count that drives the retry delay
    // back to 0.
    EXPECT_FALSE(controller.HasActiveRequest());
    EXPECT_EQ(1, controller.FillCount());
    EXPECT_EQ(0, controller.RequestCount());
    EXPECT_EQ((std::vector<float>{0.004f, 0.004f}), heard);
    const auto loaded = Events("Inter_Loaded");
    ASSERT_EQ(1u, loaded.size());
    EXPECT_EQ("\"NetA\"", Param(*loaded[0], "network"));
    EXPECT_EQ("0.004", Param(*loaded[0], "revenue"));
    EXPECT_EQ("320", Param(*loaded[0], "latency"));
    EXPECT_EQ("Loaded: from NetA", Lines().back());
    // Revenue of 0.004 per impression times 1000.
    EXPECT_DOUBLE_EQ(4.0, controller.LoadedAdEcpm());
    EXPECT_TRUE(controller.IsReady());
    // Losing the connection hides the loaded ad without discarding it: readiness and eCPM read as
    // none while offline, and the show further down still works once the connection is back.
    ConnectionListener::SetReachableForTests(false);
    EXPECT_FALSE(controller.IsReady());
    EXPECT_EQ(0.0, controller.LoadedAdEcpm());
    ConnectionListener::SetReachableForTests(true);

    controller.Show("Solo");
    // The event reports a price per thousand impressions, so this one impression adds 4 / 1000 =
    // 0.004 to the revenue total.
    EXPECT_TRUE(controller.FireImpressionTracked(4.0f));
    const auto impressions = Events("Inter_Impression");
    ASSERT_EQ(1u, impressions.size());
    EXPECT_EQ("4", Param(*impressions[0], "cpm"));
    EXPECT_EQ("\"Solo\"", Param(*impressions[0], "screen"));
    EXPECT_FLOAT_EQ(0.004f, GameData::RevenueTracker::GetTotalAdRevenue());

    EXPECT_TRUE(controller.FireClicked("NetA", "inter_main", "cr-9", 0.004));
    const auto clicks = Events("Inter_Clicked");
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ("\"inter_main\"", Param(*clicks[0], "placement"));
    EXPECT_EQ("\"cr-9\"", Param(*clicks[0], "creative"));
    EXPECT_EQ("Clicked on ad", Lines().back());

    EXPECT_TRUE(controller.FireExpired());
    EXPECT_EQ("Cached ad expired", Lines().back());
    AdCallbacks::RemovePersistentInterstitialAdLoadListener(listener);
}

// Two tests apply on return. The absence must be longer than 0.75 of the required time, so with
// 120 s a return after 90 s offers nothing and one after 91 s does. Then the required time serves
// as the cooldown since the last impression: 19 s before leaving plus 100 s away is 119 s and is
// refused, while 21 plus 100 is 121 s and passes.
TEST_F(BaseInterstitialControllerTest, BackgroundReturnOffersAnInterstitialByTheShareOfTheRequiredTime) {
    const struct {
        const char* what;
        double away;
        // Seconds between the last impression and the user leaving; none keeps the first-run value.
        std::optional<float> impressionBeforeLeaving;
        // An empty list means the absence was too short to count as an attempt; a refused attempt
        // still leaves an event with its status.
        std::vector<std::string> attempts;
    } cases[] = {
        {"100 s against 120 is attempted", 100.0, std::nullopt, {"\"background\" 1"}},
        {"the required 120 s is the cooldown: 119 s since the last show",
         100.0,
         19.0f,
         {"\"background\" -92"}},
        {"the required 120 s is the cooldown: 121 s since the last show", 100.0, 21.0f, {"\"background\" 1"}},
        {"exactly 0.75 of 120 is not", 90.0, std::nullopt, {}},
        {"91 s is", 91.0, std::nullopt, {"\"background\" 1"}},
    };
    // The plain cooldown is shorter than the required time, so a -92 can only come from the latter.
    SetRemote("OST_interstitial_interval", R"({"default":30,"change":0,"every_x_levels":0,"minimum":30})");
    // With no change per level the required time stays at 120 s whatever the progress, which keeps
    // the arithmetic of the rows fixed.
    SetRemote(
        "OST_background_interstitial",
        R"({"required_time":120,"required_time_change":0,"every_x_levels":0,"minimum_required_time":60,)"
        R"("minimum_level":-1})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InterstitialTestController& controller = MakeLoaded();
        _clock.AdvanceRealTime(10.0);
        if (c.impressionBeforeLeaving.has_value()) {
            controller.SetLastImpressionTime(Now() - *c.impressionBeforeLeaving);
        }
        Analytics::ResetForTests();
        Analytics::StartRecordingForTests();

        Away(c.away);

        EXPECT_EQ(c.attempts, Attempts());
        const bool shown = !c.attempts.empty() && c.attempts[0] == "\"background\" 1";
        EXPECT_EQ(shown ? 1 : 0, controller.CallCount("ShowInternal"));
        if (shown) {
            EXPECT_EQ("background", BaseInterstitialController::ScreenName);
            // Closing the ad releases the interstitial pause before the next row starts.
            EXPECT_TRUE(controller.FireDismissed());
        }
        // Stops this controller listening for pauses before the next row builds its own.
        controller.Deactivate();
    }
}

// A restricted active scene turns a long absence into a refused attempt with status -81, unlike a
// short absence, which records nothing. A user return soon after an SDK view closed, or after the
// controller's own ad, is not treated as a return from the background.
TEST_F(BaseInterstitialControllerTest, BackgroundInterstitialSkipsInternalResumesAndRestrictedScenes) {
    SetRemote(
        "OST_background_interstitial",
        R"({"required_time":120,"required_time_change":0,"every_x_levels":0,"minimum_required_time":60,)"
        R"("minimum_level":-1,"restrictions":["Game"]})");
    InterstitialTestController& controller = MakeLoaded();
    // The restriction in the record names this scene, so the test means nothing unless it is
    // active.
    ASSERT_EQ("Game", Engine::SceneManager::GetActiveScene().Name());
    Analytics::ResetForTests();
    Analytics::StartRecordingForTests();
    Away(200.0);
    EXPECT_EQ(std::vector<std::string>{"\"background\" -81"}, Attempts());
    EXPECT_EQ(0, controller.CallCount("ShowInternal"));

    // Now a scene that is not active is restricted, so returning is allowed. The settings are read
    // while a controller initializes, so the change has to come before the new Make.
    SetRemote("OST_background_interstitial", R"({"required_time":120,"restrictions":["Menu"]})");
    Make();
    // Make has released the controller behind the first reference; use only this one from here on.
    InterstitialTestController& fresh = *_controller;
    EXPECT_TRUE(fresh.FireLoaded());
    const struct {
        const char* what;
        // Seconds from the end of the SDK view to the user's return. The limit lies somewhere
        // between 2.5 and 3.5.
        double gap;
        bool attempted;
    } cases[] = {
        {"an SDK view closed 2.5 s before the return", 2.5, false},
        {"an SDK view closed 3.5 s before the return", 3.5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Analytics::ResetForTests();
        Analytics::StartRecordingForTests();
        // The user leaves while a rewarded view is open, and the view ends before the user is
        // back. Both absences exceed 200 s, far over 0.75 of 120 s, so the gap alone decides the
        // outcome.
        AppPauseTracker::NotifyPause(PauseReason::RewardedVideo);
        AppPauseTracker::NotifyPause(PauseReason::User);
        _clock.AdvanceRealTime(200.0);
        AppPauseTracker::NotifyResume(PauseReason::RewardedVideo);
        _clock.AdvanceRealTime(c.gap);
        AppPauseTracker::NotifyResume(PauseReason::User);
        EXPECT_EQ(c.attempted ? 1u : 0u, Attempts().size());
        if (c.attempted) {
            EXPECT_TRUE(fresh.FireDismissed());
        }
    }

    // Returning from the controller's own ad, however long it played, offers nothing more.
    Analytics::ResetForTests();
    Analytics::StartRecordingForTests();
    fresh.ready = true;
    // An empty callback is accepted. The cooldown is lifted because the last row has just shown an
    // ad.
    fresh.Show("Solo", {}, Modifier(-1, -1, 0));
    _clock.AdvanceRealTime(300.0);
    EXPECT_TRUE(fresh.FireDismissed());
    // The 300 s of playing time would be long enough for a background offer, yet only the direct
    // show is recorded.
    EXPECT_EQ(std::vector<std::string>{"\"Solo\" 1"}, Attempts());
}

// Deactivating detaches the controller from user pauses and activating attaches it again. Both
// absences last 500 s against a built-in required time of 120 s, so the difference comes from the
// activation alone.
TEST_F(BaseInterstitialControllerTest, BackgroundInterstitialListensOnlyWhileActive) {
    InterstitialTestController& controller = MakeLoaded();
    controller.Deactivate();
    Analytics::ResetForTests();
    Analytics::StartRecordingForTests();
    Away(500.0);
    EXPECT_TRUE(Attempts().empty());
    controller.Activate();
    Away(500.0);
    EXPECT_EQ(std::vector<std::string>{"\"background\" 1"}, Attempts());
}

// Each failed load schedules one new request after a longer wait, measured in real time. Until
// that request goes out no request counts as active.
TEST_F(BaseInterstitialControllerTest, FailedLoadsRetryWithGrowingBackOffOnTheRealClock) {
    InterstitialTestController& controller = Make();
    ASSERT_EQ(1, controller.CallCount("RequestInternal"));
    // The waits are 5 s plus a doubling part: 5 + 2 = 7, 5 + 4 = 9, 5 + 8 = 13 and so on up to 5 +
    // 128 = 133, where the growth stops.
    const double expected[] = {7, 9, 13, 21, 37, 69, 133, 133};
    for (double seconds : expected) {
        SCOPED_TRACE(seconds);
        EXPECT_TRUE(controller.FireFailedToLoad());
        EXPECT_FALSE(controller.HasActiveRequest());
        const std::optional<double> waited = SecondsUntilRequest(200.0);
        ASSERT_TRUE(waited.has_value());
        // A retry must not come early. It may come up to two frames late, since time moves in
        // steps of a quarter second.
        EXPECT_GE(*waited, seconds);
        EXPECT_LE(*waited, seconds + 2.0 * kRetryFrame);
        EXPECT_TRUE(controller.HasActiveRequest());
    }
    // Eight failures give a count of 8, although nine requests went out including the one at
    // activation.
    EXPECT_EQ(8, controller.RequestCount());
    // A fill starts the back-off over.
    EXPECT_TRUE(controller.FireLoaded());
    EXPECT_EQ(0, controller.RequestCount());
    // Showing and closing the ad brings a new request into flight, which can then fail and be
    // timed.
    controller.Show("Solo");
    EXPECT_TRUE(controller.FireDismissed());
    EXPECT_TRUE(controller.FireFailedToLoad());
    const std::optional<double> waited = SecondsUntilRequest(200.0);
    ASSERT_TRUE(waited.has_value());
    // The upper bound shows that the wait is back at 7 s instead of staying at 133 s.
    EXPECT_LE(*waited, 7.0 + 2.0 * kRetryFrame);
}

TEST_F(BaseInterstitialControllerTest, RetryingStopsWhileInactive) {
    InterstitialTestController& controller = Make();
    // A retry pending when the controller is switched off never fires.
    EXPECT_TRUE(controller.FireFailedToLoad());
    controller.Deactivate();
    // The first retry would be due after 7 s, so 200 s without a request means it was dropped.
    EXPECT_FALSE(SecondsUntilRequest(200.0).has_value());
    controller.Activate();
    // One request from the first activation and one from this one; the abandoned retry added none.
    EXPECT_EQ(2, controller.CallCount("RequestInternal"));

    // A failure that arrives while inactive schedules nothing and lets go of the load callbacks.
    controller.Deactivate();
    // The request made by the second activation is still in flight, so its callbacks outlast the
    // deactivation until the answer arrives.
    EXPECT_TRUE(controller.requestEventsSubscribed);
    EXPECT_TRUE(controller.FireFailedToLoad());
    EXPECT_FALSE(controller.requestEventsSubscribed);
    EXPECT_FALSE(SecondsUntilRequest(200.0).has_value());
}

// Load callbacks and show callbacks are subscribed separately. Deactivating drops the show
// callbacks at once but keeps the load callbacks until the pending request is answered, so a fill
// that is already on its way is still counted.
TEST_F(BaseInterstitialControllerTest, DeactivateKeepsTheLoadCallbacksWhileARequestIsInFlight) {
    InterstitialTestController& controller = Make();
    ASSERT_TRUE(controller.HasActiveRequest());
    controller.calls.clear();
    controller.Deactivate();
    EXPECT_EQ(std::vector<std::string>{"UnsetEventsInternal"}, controller.calls);
    EXPECT_TRUE(controller.requestEventsSubscribed);
    controller.Deactivate();
    // Deactivating twice must not unsubscribe a second time.
    EXPECT_EQ(1u, controller.calls.size());

    EXPECT_TRUE(controller.FireLoaded());
    // The answer has come while the controller is inactive, so nothing more is expected and the
    // load callbacks are dropped now.
    EXPECT_FALSE(controller.requestEventsSubscribed);
    EXPECT_EQ(1, controller.FillCount());

    // Re-activation keeps the loaded ad and requests again.
    controller.calls.clear();
    controller.Activate();
    // Both subscriptions come before the request, so an answer that arrives at once finds its
    // handlers in place.
    EXPECT_EQ((std::vector<std::string>{"SetRequestEventsInternal", "SetEventsInternal", "RequestInternal"}),
              controller.calls);
    EXPECT_TRUE(controller.IsReady());
    // Re-activation while a request is in flight keeps the one subscription.
    controller.Deactivate();
    controller.calls.clear();
    controller.Activate();
    // The earlier request is still open, so neither a second load subscription nor a second
    // request is made.
    EXPECT_EQ(std::vector<std::string>{"SetEventsInternal"}, controller.calls);
    controller.Activate();
    EXPECT_EQ(1u, controller.calls.size());
}

// Uses the real connection check instead of the test switch: activating offline sends nothing, and
// the change to reachable triggers the first request.
TEST_F(BaseInterstitialControllerTest, BecomingReachableRequests) {
    // With an interval of 0 the two frames below are enough for the change to be noticed.
    SetRemote(std::string(ConnectionListener::REMOTE_CONFIG_KEY), R"({"interval":0})");
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::NotReachable);
    ConnectionListener::Init();
    InterstitialTestController& controller = Make();
    EXPECT_EQ(0, controller.CallCount("RequestInternal"));
    EXPECT_EQ(R::NoConnection, controller.CanShow(std::nullopt));

    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ViaLocalNetwork);
    Frames(2);
    EXPECT_EQ(1, controller.CallCount("RequestInternal"));
    // Removes the forced reachability so that it does not carry over into other tests.
    Engine::Application::SetInternetReachability(std::nullopt);
}

// Until the SDK reports that it is ready, the controller holds only the subscription to that
// event. An activation in the meantime has no effect, a show would get NotReady, and the event
// then builds the flow controller and activates.
TEST_F(BaseInterstitialControllerTest, ActivationWaitsForTheSdkToInitialize) {
    InterstitialTestController& controller = Make(false);
    EXPECT_EQ(std::vector<std::string>{"SetInitializationEventInternal"}, controller.calls);
    // What the ad manager does when it installs the controller before the SDK is up.
    controller.Activate();
    EXPECT_FALSE(controller.IsActivated());
    EXPECT_FALSE(controller.HasFlowController());
    EXPECT_EQ(1u, controller.calls.size());
    EXPECT_EQ(R::NotReady, controller.CanShow(std::nullopt));
    EXPECT_TRUE(Events("Inter_Request").empty());

    // Stands for the SDK finishing its start; activation follows without another call from
    // outside.
    EXPECT_TRUE(controller.FireInitialized());
    EXPECT_TRUE(controller.HasFlowController());
    EXPECT_TRUE(controller.IsActivated());
    // The new flow prices the first request before it goes out.
    EXPECT_EQ(
        (std::vector<std::string>{"SetInitializationEventInternal", "SetCeilingInternal", "SetFloorInternal",
                                  "SetRequestEventsInternal", "SetEventsInternal", "RequestInternal"}),
        controller.calls);
    EXPECT_EQ(1u, Events("Inter_Request").size());
}

// Switching the controller off while an ad is on screen must not lose the end of that show, or the
// app would stay paused and the caller would get no answer. The show callbacks are therefore
// dropped when the ad closes or fails, not at the deactivation.
TEST_F(BaseInterstitialControllerTest, DeactivateDuringAShowKeepsTheCloseCallbacksUntilTheShowEnds) {
    const struct {
        const char* what;
        bool failToPlay;
    } cases[] = {{"closed", false}, {"failed to play", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InterstitialTestController& controller = MakeLoaded();
        std::vector<R> answers;
        controller.Show("Solo", [&](R result) { answers.push_back(result); });
        controller.calls.clear();

        controller.Deactivate();
        // No request is in flight after a load, so the load callbacks can go immediately.
        EXPECT_EQ(std::vector<std::string>{"UnsetRequestEventsInternal"}, controller.calls);
        EXPECT_TRUE(controller.eventsSubscribed);

        // Without a ready ad the failing row ends at once instead of retrying the show.
        controller.ready = false;
        EXPECT_TRUE(c.failToPlay ? controller.FireFailedToPlay() : controller.FireDismissed());
        EXPECT_EQ(std::vector<R>{c.failToPlay ? R::FailedToPlay : R::Success}, answers);
        EXPECT_FALSE(AppPauseTracker::IsPaused());
        EXPECT_FALSE(controller.eventsSubscribed);
        // Nobody would hear the answer of a request made now.
        EXPECT_EQ(0, controller.CallCount("RequestInternal"));

        controller.calls.clear();
        controller.Activate();
        // The delayed unsubscription has completed, so activating again sets up both groups of
        // callbacks from scratch.
        EXPECT_EQ(
            (std::vector<std::string>{"SetRequestEventsInternal", "SetEventsInternal", "RequestInternal"}),
            controller.calls);
    }
}

// The show callbacks were kept because the ad is still open, and the new activation takes them
// over. Subscribing again would deliver the close twice.
TEST_F(BaseInterstitialControllerTest, ReactivationDuringAShowSubscribesTheShowCallbacksOnce) {
    InterstitialTestController& controller = MakeLoaded();
    std::vector<R> answers;
    controller.Show("Solo", [&](R result) { answers.push_back(result); });
    controller.Deactivate();
    controller.calls.clear();
    controller.Activate();
    EXPECT_EQ(0, controller.CallCount("SetEventsInternal"));
    EXPECT_TRUE(controller.FireDismissed());
    EXPECT_EQ(std::vector<R>{R::Success}, answers);
    // The controller is active again by the time the ad closes, so the delayed unsubscription no
    // longer applies.
    EXPECT_TRUE(controller.eventsSubscribed);
}

// A remote text is laid over the built-in record member by member. Text that is not a JSON object
// leaves the whole record as it was and logs a warning. A missing or unusable member keeps its
// built-in value without one.
TEST_F(BaseInterstitialControllerTest, RemoteSettingsReadOverTheBuiltInRecords) {
    const InterConfig builtIn;
    const BGInterConfig builtInBackground;
    EXPECT_EQ(120, builtIn.defaultInterval);
    EXPECT_EQ(-1, builtIn.intervalChange);
    EXPECT_EQ(1, builtIn.intervalChangeLevelPeriod);
    EXPECT_EQ(30, builtIn.minimumInterval);
    EXPECT_EQ(120, builtInBackground.requiredTime);
    EXPECT_EQ(60, builtInBackground.minimumRequiredTime);
    EXPECT_EQ(-1, builtInBackground.minimumLevel);

    // In the last row a text, a fraction and a number beyond 32 bits are all passed over, while
    // the valid minimum of 10 beside them is still taken.
    const struct {
        const char* what;
        std::optional<std::string> text;
        InterConfig expected;
        int warnings;
    } cases[] = {
        {"no value", std::nullopt, builtIn, 0},
        {"empty text from a source that lacks the key", "", builtIn, 1},
        {"broken JSON", R"({"default": 40,)", builtIn, 1},
        {"not an object", "[1,2,3]", builtIn, 1},
        {"a number", "42", builtIn, 1},
        {"a full record",
         R"({"default":90,"change":-5,"every_x_levels":3,"minimum":20,"first_session_skip":true,)"
         R"("disable_b2b":true})",
         [] {
             InterConfig config = Pacing(90, -5, 3, 20);
             config.firstSessionSkip = true;
             config.disableB2B = true;
             return config;
         }(),
         0},
        {"members it lacks keep the built-in values", R"({"minimum":45})", Pacing(120, -1, 1, 45), 0},
        {"members of the wrong kind keep the built-in values",
         R"({"default":"abc","change":1.5,"every_x_levels":99999999999,"minimum":10})",
         Pacing(120, -1, 1, 10), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The override has to be in place before Make, since initializing is what reads it.
        SetRemote("OST_interstitial_interval", c.text);
        // Warnings are counted per row, so lines from the previous row are removed first.
        _console.Clear();
        InterstitialTestController& controller = Make();
        const InterConfig& read = controller.Config();
        EXPECT_EQ(c.expected.defaultInterval, read.defaultInterval);
        EXPECT_EQ(c.expected.intervalChange, read.intervalChange);
        EXPECT_EQ(c.expected.intervalChangeLevelPeriod, read.intervalChangeLevelPeriod);
        EXPECT_EQ(c.expected.minimumInterval, read.minimumInterval);
        EXPECT_EQ(c.expected.firstSessionSkip, read.firstSessionSkip);
        EXPECT_EQ(c.expected.disableB2B, read.disableB2B);
        EXPECT_EQ(c.warnings, Warnings("INT"));
    }

    const struct {
        const char* what;
        std::string text;
        std::int32_t requiredTime;
        // No value means the record has no restriction list. Wrong element kinds and null end up
        // the same way as leaving the member out.
        std::optional<std::vector<std::string>> restrictions;
        int warnings;
    } backgroundCases[] = {
        {"empty text", "", 120, std::nullopt, 1},
        {"broken JSON", "{", 120, std::nullopt, 1},
        {"restrictions", R"({"required_time":200,"restrictions":["Game","Menu"]})", 200,
         std::vector<std::string>{"Game", "Menu"}, 0},
        {"restrictions that are not texts", R"({"required_time":200,"restrictions":[1,2]})", 200,
         std::nullopt, 0},
        {"restrictions null", R"({"restrictions":null})", 120, std::nullopt, 0},
    };
    // The interval override left by the last row above reads without a warning, so the warnings
    // counted here come from the background record.
    for (const auto& c : backgroundCases) {
        SCOPED_TRACE(c.what);
        SetRemote("OST_background_interstitial", c.text);
        _console.Clear();
        InterstitialTestController& controller = Make();
        const BGInterConfig& read = controller.BackgroundConfig();
        EXPECT_EQ(c.requiredTime, read.requiredTime);
        // None of the rows sets this member, so it must keep its built-in 60.
        EXPECT_EQ(60, read.minimumRequiredTime);
        ASSERT_EQ(c.restrictions.has_value(), read.restrictedScenes.has_value());
        if (c.restrictions.has_value()) {
            for (const std::string& scene : *c.restrictions) EXPECT_TRUE(read.IsRestricted(scene)) << scene;
            EXPECT_FALSE(read.IsRestricted("Other"));
        }
        EXPECT_EQ(c.warnings, Warnings("INT"));
    }
}

// A controller that exists before the remote values arrive reads both records again when a fetch
// succeeds, without being rebuilt.
TEST_F(BaseInterstitialControllerTest, SettingsAreReadAgainAtTheFirstSuccessfulFetch) {
    SetRemote("OST_interstitial_interval", R"({"default":50})");
    InterstitialTestController& controller = Make();
    EXPECT_EQ(50, controller.Config().defaultInterval);
    SetRemote("OST_interstitial_interval", R"({"default":70})");
    SetRemote("OST_background_interstitial", R"({"required_time":300})");
    // Raises the fetch event by hand. The new texts were stored after Make, so the 70 and 300
    // below show a second reading.
    Tools::Internal::ListenerControlExtensions::SafeInvoke(
        GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded());
    EXPECT_EQ(70, controller.Config().defaultInterval);
    EXPECT_EQ(300, controller.BackgroundConfig().requiredTime);
}

// Both records use the same formula, but the required time has a floor of 5 s of its own. A
// minimum and base of 0 therefore give a cooldown of 0 and a required time of 5, and a base of -50
// over a minimum of -100 gives -50 and 5.
TEST_F(BaseInterstitialControllerTest, CooldownAndRequiredTimeStayInRangeForAnyRecord) {
    const struct {
        const char* what;
        // One set of inputs serves both records. The lowest progress over a period of -1 is
        // 2147483648, one more than a 32-bit integer holds, so the division needs a wider type and
        // its result is clamped to the maximum.
        std::int32_t base, change, period, minimum, progress;
        std::int32_t cooldown;
        std::int32_t requiredTime;
    } cases[] = {
        {"the 80 s example", 120, -10, 5, 30, 23, 80, 80},
        {"period 0", 120, -10, 0, 30, 23, 120, 120},
        {"the minimum wins", 120, -10, 1, 30, 100, 30, 30},
        {"the least required time is 5 s", 0, 0, 0, 0, 0, 0, 5},
        {"growth past the 32-bit range clamps", kIntMax, kIntMax, 1, 0, kIntMax, kIntMax, kIntMax},
        {"a fall past the 32-bit range meets the minimum", kIntMin, -1, 1, 30, kIntMax, 30, 30},
        {"the lowest progress over period -1", 0, 1, -1, kIntMin, kIntMin, kIntMax, kIntMax},
        {"a negative minimum with a negative base", -50, 0, 0, -100, 0, -50, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const InterConfig pacing = Pacing(c.base, c.change, c.period, c.minimum);
        EXPECT_EQ(c.cooldown, pacing.CooldownAt(c.progress));
        BGInterConfig background;
        background.requiredTime = c.base;
        background.requiredTimeChange = c.change;
        background.requiredTimeChangeLevelPeriod = c.period;
        background.minimumRequiredTime = c.minimum;
        EXPECT_EQ(c.requiredTime, background.RequiredTimeAt(c.progress));
    }
    // The same through the controller: a clamped cooldown refuses rather than wrapping to a negative one.
    InterstitialTestController& controller = MakeLoaded();
    // The clamped cooldown is far longer than the roughly 1000 s that a first-run impression time
    // allows for, so the show is refused.
    controller.SetConfigs(Pacing(kIntMax, kIntMax, 1, 0), BGInterConfig());
    SetProgress(kIntMax);
    EXPECT_EQ(R::Cooldown, controller.CanShow(std::nullopt));
}

// The controller must be able to die while its listeners are registered and a retry is pending;
// whatever fires later finds nothing and does nothing.
TEST_F(BaseInterstitialControllerTest, ListenersHoldTheControllerWeakly) {
    {
        // The inner block keeps this reference from being used after the controller is released.
        InterstitialTestController& controller = Make();
        // Leaves a retry scheduled, due 7 s from now.
        EXPECT_TRUE(controller.FireFailedToLoad());
    }
    const std::weak_ptr<InterstitialTestController> watch = _controller;
    _controller.reset();
    // Shows that the fixture held the only owning reference; a listener or the pending retry
    // holding another would keep the controller alive.
    EXPECT_TRUE(watch.expired());
    // The pause, connectivity and fetch listeners and the pending retry find the controller gone.
    Away(500.0);
    // 640 frames of 1/64 s are 10 s, long enough for the retry to come due.
    Frames(64 * 10);
    EXPECT_NO_THROW(Tools::Internal::ListenerControlExtensions::SafeInvoke(
        GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded()));
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal
