/*
 * Runs the flow through fills, failures, pauses, absences and fetches under a manual clock and
 * compares what it sends, stores and logs with worked-out values. The flow's setters append to
 * vectors in the fixture, so the number and order of prices count as well as their size. Most
 * behaviour sits in one table whose rows hold remote settings, stored preferences, steps, expected
 * prices and further checks; the loop after it resets the state before each row. Two shorter tests
 * cover the keys of each format and the log level. Unless a row sets others, the numbers rest on a
 * ceiling factor of 5, a session limit of 120 minutes and a window of 60 minutes.
 */
#include "sdk/ads/FlowController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "runtime/Clock.h"
#include "runtime/DateTime.h"
#include "runtime/Number.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/Log.h"
#include "sdk/testing/ScriptedRemoteConfig.h"
#include "sdk/testing/SdkSceneTest.h"

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

using Engine::PlayerPrefs;
using GameData::RemoteConfigManager;
using Strings = std::vector<std::string>;
using Prices = std::vector<double>;

// 2024-01-01 00:00:00 UTC.
constexpr std::int64_t kStart = 1704067200;

// The flow on a headless host whose manual clock also moves the runtime's UTC clock, so frames, time spent
// in the background and the flow's stored times agree. Remote values are set through the admin overrides;
// the first fetch and the refetches are raised through a scripted backend.
class FlowControllerTest : public Ostrel::Testing::SdkSceneTest {
protected:
    void BeforeBoot() override {
        Engine::SceneManager::RegisterScene("Game", [] {});
        ResetServices();
        // The former time source is kept so that AfterShutdown can put it back for other tests in
        // the process.
        _previousDateSource = System::Clock::SetSource(_dateClock);
        _clock.SetDateClock(_dateClock);
    }
    // Many checks read info lines, which a stricter level would suppress.
    void AfterBoot() override { Core::Log::SetLogRate(Core::LogLevel::Info); }
    void AfterShutdown() override {
        // The flow goes first, because its destructor removes listeners from the two managers that
        // are reset next.
        _flow.reset();
        // Back to the backend chosen at first use, for the tests that follow in this process.
        Core::BaseMonoManager::ResetForTests();
        RemoteConfigManager::ResetForTests();
        _remote.reset();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        // The host clock lets go of the date clock before the runtime returns to its former time
        // source.
        _clock.SetDateClock(nullptr);
        System::Clock::SetSource(_previousDateSource);
    }

public:
    // Public, since the cases' steps reach the fixture through a reference.
    void ResetServices() {
        Core::BaseMonoManager::ResetForTests();
        RemoteConfigManager::ResetForTests();
        _remote = std::make_shared<Ostrel::Testing::ScriptedRemoteConfig>();
        RemoteConfigManager::SetInstanceForTests(_remote);
        // Overrides outlive a flow, so one left here would become the settings of the next case.
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
    }

    // Every case starts from a fresh store at kStart with nothing sent yet.
    void StartCase() {
        // Destroyed before the services are reset, for its destructor still talks to them.
        _flow.reset();
        ResetServices();
        PlayerPrefs::DeleteAll();
        // The hub is up and started, as it is long before any ad controller exists: its first frame
        // would relay a resume of its own.
        Core::BaseMonoManager::CreateInstance();
        Frames(1);
        // Set after the frame, so that time spent in it does not count and stored times equal
        // kStart exactly. The date here and kStart name the same instant and must change together.
        _dateClock->SetNow(System::DateTime(2024, 1, 1, 0, 0, 0, System::DateTimeKind::Utc));
        // Cleared last, so that nothing from the set-up above shows up in a case's results.
        _ceilings.clear();
        _floors.clear();
        _manualFlows.clear();
        _console.Clear();
    }

    // The setters only record. Formats other than the banner get an empty manual-flow setter,
    // which the flow has to leave uncalled.
    void Make(AdType type = AdType::Banner) {
        _flow = std::make_unique<FlowController>(
            type, FlowController::PriceSetter([this](double ecpm) { _ceilings.push_back(ecpm); }),
            FlowController::PriceSetter([this](double ecpm) { _floors.push_back(ecpm); }),
            type == AdType::Banner
                ? FlowController::ManualFlowSetter([this](bool on) { _manualFlows.push_back(on); })
                : FlowController::ManualFlowSetter());
    }
    // Revenue is per impression, so 0.01 is an eCPM of 10 and, with the default factor, a ceiling
    // of 50.
    void Fill(const std::string& id, double revenue, const std::string& network = "TestNetwork") {
        _flow->OnAdLoaded(id, network, revenue);
    }
    void Pause() {
        _host.SimulatePause(true);
        Frames(1);
    }
    void Resume() {
        _host.SimulatePause(false);
        Frames(1);
    }
    // Time in the background, with no frame.
    void Away(double minutes) { _clock.AdvanceRealTime(minutes * 60.0); }
    // The flow sees the new text when it next builds its settings, so this has to come before Make
    // or be followed by a fetch.
    static void SetRemote(const std::string& key, const std::string& text) {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(key, text);
    }

    // The flow's lines on one channel, without the prefix and the time the log adds.
    static Strings FlowLines(const Strings& channel) {
        Strings lines;
        for (const std::string& line : channel) {
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // prefix test.
            if (line.rfind("OSTREL/ADS_FLOW_", 0) != 0) continue;
            // The first ": " ends the prefix and the line break ends the message, so
            // "OSTREL/ADS_FLOW_Banner: ECPM floor is set to 0" gives "ECPM floor is set to 0".
            // Without a line break the rest of the line is taken.
            const std::size_t start = line.find(": ") + 2;
            lines.push_back(line.substr(start, line.find('\n') - start));
        }
        return lines;
    }
    Strings InfoLines() const { return FlowLines(_console.InfoLines()); }
    Strings WarningLines() const { return FlowLines(_console.WarningLines()); }
    Strings ErrorLines() const { return FlowLines(_console.ErrorLines()); }
    // Compares whole messages, so a text with a longer number after it does not match.
    bool Logged(const std::string& text) const {
        for (const std::string& line : InfoLines()) {
            if (line == text) return true;
        }
        return false;
    }
    // Returns what follows the given start, in log order, so a case can check values and count the
    // lines at once.
    Strings LinesStartingWith(const std::string& start) const {
        Strings lines;
        for (const std::string& line : InfoLines()) {
            if (line.rfind(start, 0) == 0) lines.push_back(line.substr(start.size()));
        }
        return lines;
    }
    // The default text tells a key that was never written from one that holds an empty value.
    static std::string Stored(const std::string& key) { return PlayerPrefs::GetString(key, "<none>"); }
    static std::string Seconds(std::int64_t seconds) { return System::Number::ToString(seconds); }

    std::shared_ptr<System::ManualClock> _dateClock = std::make_shared<System::ManualClock>();
    std::shared_ptr<const System::TimeSource> _previousDateSource;
    std::shared_ptr<Ostrel::Testing::ScriptedRemoteConfig> _remote;
    std::unique_ptr<FlowController> _flow;
    // Prices in the order the flow sent them, starting with those from its constructor.
    Prices _ceilings;
    Prices _floors;
    std::vector<bool> _manualFlows;
};

void ExpectPrices(const Prices& expected, const Prices& actual, const char* what) {
    // A wrong count leaves this function at once, which keeps the loop from indexing past the
    // shorter list. The calling test carries on.
    ASSERT_EQ(expected.size(), actual.size()) << what << ": " << ::testing::PrintToString(actual);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Factors are floats, as remote numbers are read: 10 x 1.2f is 12.0000005.
        EXPECT_NEAR(expected[i], actual[i], 1e-5 * std::max(1.0, std::abs(expected[i])))
            << what << " #" << i << ": " << ::testing::PrintToString(actual);
    }
}

TEST_F(FlowControllerTest, CeilingsFloorsAndStoredStateFollowFillsFailuresPausesAndSettings) {
    using Self = FlowControllerTest;
    // Both price lists are complete: a price that is sent once too often or not at all fails the
    // row, even when the last value is right.
    const struct {
        const char* what;
        // The remote "OST_flow_banner" text, or none.
        const char* settings;
        std::vector<std::pair<std::string, std::string>> stored;
        std::function<void(Self&)> act;
        Prices ceilings;
        Prices floors;
        std::function<void(Self&)> check;
    } cases[] = {
        {"a first run starts a new session from the reset value",
         nullptr,
         {},
         [](Self& t) { t.Make(); },
         {5000},
         {0},
         [](Self& t) {
             // One call from the constructor, with false because the built-in settings have no
             // floor factors.
             EXPECT_EQ(t._manualFlows, std::vector<bool>{false});
             EXPECT_FALSE(t._flow->FloorStepIsActive());
             EXPECT_EQ(t._flow->GetCeilingReferenceECPM(), 1000.0);
             // No time is stored, so the flow counts from the epoch: 1704067200 / 60 = 28401120
             // minutes.
             EXPECT_TRUE(t.Logged("Time passed after last impression: " + Seconds(kStart / 60) + "mins"));
             // The stored text is empty, and the average is still its starting value.
             EXPECT_TRUE(t.Logged("Max fill ecpms loaded: (avg=1000)"));
             EXPECT_TRUE(t.Logged("Highest fill ecpm loaded: 1000"));
             EXPECT_TRUE(t.Logged("ECPM ceiling is set to 5000"));
             EXPECT_TRUE(t.Logged("ECPM floor is set to 0"));
             EXPECT_TRUE(t.WarningLines().empty()) << ::testing::PrintToString(t.WarningLines());
         }},
        {"a fill, a pause, and a resume 30 min later: a reference below the reset value stays, with its "
         "window",
         nullptr,
         {},
         [](Self& t) {
             t.Make();
             // The eCPM of 10 takes the reference below 999, so the resume after 30 minutes sends
             // nothing.
             t.Fill("ad-1", 0.01);
             t._flow->OnAdShown("ad-1");
             t.Pause();
             t.Away(30);
             t.Resume();
             // Still the window that opened at the start: 61 min after it the next fill resets.
             t.Away(31);
             t.Fill("ad-2", 0.01);
         },
         {5000, 50, 5000},
         {0, 0, 0},
         [](Self& t) {
             // The time of the fill, not of the pause or of the second fill, which no pause has
             // saved.
             EXPECT_EQ(Stored("OST.FlowTime.Banner"), Seconds(kStart));
             // Written by the pause. The later reset to 1000 is in memory alone.
             EXPECT_EQ(Stored("OST.FlowECPM.Banner"), "10");
             EXPECT_EQ(Stored("OST.FlowFillData.Banner"), "10");
             EXPECT_TRUE(t.Logged("Reset max ecpm limits due to in session time limit."));
             EXPECT_TRUE(t.Logged("Latest impression data is saved."));
         }},
        {"a resume 30 min after a pause restores the stored reference while the reference is above 999",
         nullptr,
         {},
         [](Self& t) {
             t.Make();
             t.Fill("ad-1", 0.01);
             t._flow->OnAdShown("ad-1");
             // Without a floor in force the failure lifts the reference back to 1000.
             t._flow->OnAdFailedToLoad(1);
             // Saves the lifted reference of 1000, so the resume reads it back and sends 5000 once
             // more. The fill after it brings 50.
             t.Pause();
             t.Away(30);
             t.Resume();
             // The restore opened a new window: 61 min after the start is 31 min into it.
             t.Away(31);
             t.Fill("ad-2", 0.01);
         },
         {5000, 50, 5000, 5000, 50},
         {0, 0, 0, 0, 0},
         [](Self& t) {
             EXPECT_FALSE(t.Logged("Reset max ecpm limits due to in session time limit."));
             EXPECT_EQ(t.LinesStartingWith("Filled max ecpm is: "),
                       (Strings{"10 (TestNetwork)", "10 (TestNetwork)"}));
         }},
        {"a start 30 min after the last run's fill restores that run's reference",
         nullptr,
         {{"OST.FlowTime.Banner", Seconds(kStart - 30 * 60)},
          {"OST.FlowECPM.Banner", "12.5"},
          {"OST.FlowFillData.Banner", "4,12.5"}},
         [](Self& t) { t.Make(); },
         {62.5},
         {0},
         [](Self& t) { EXPECT_EQ(t._flow->GetCeilingReferenceECPM(), 12.5); }},
        {"a pause before any fill keeps the stored time of the last real fill",
         nullptr,
         {{"OST.FlowTime.Banner", Seconds(kStart - 30 * 60)},
          {"OST.FlowECPM.Banner", "10"},
          {"OST.FlowFillData.Banner", "10"}},
         [](Self& t) {
             // The stored fill is 30 minutes old, so the reference of 10 is restored and gives the
             // single ceiling of 50.
             t.Make();
             // No fill has arrived in this run, so the pause must not write a time.
             t.Pause();
             t.Away(30);
             // An hour after that fill: the same session, so nothing is sent again.
             t.Resume();
         },
         {50},
         {0},
         [](Self&) {
             // Had the pause stored its own time or 0, the age of the session would be wrong at
             // the next resume.
             EXPECT_EQ(Stored("OST.FlowTime.Banner"), Seconds(kStart - 30 * 60));
             EXPECT_EQ(Stored("OST.FlowECPM.Banner"), "10");
             EXPECT_EQ(Stored("OST.FlowFillData.Banner"), "10");
         }},
        {"twelve sessions with one fill each leave the last 11 bests, and a new session starts from their "
         "mean",
         nullptr,
         {},
         [](Self& t) {
             t.Make();
             for (int session = 1; session <= 12; ++session) {
                 // Session n fills at an eCPM of n, which makes the means easy to follow: after
                 // two sessions the mean is 1.5 and the next start is 7.5.
                 t.Fill("ad-" + std::to_string(session), session / 1000.0);
                 t._flow->OnAdShown("ad-" + std::to_string(session));
                 t.Pause();
                 // One minute more than the session limit, so each resume starts a new session. It
                 // also opens a new window, so no fill here meets the in-session reset.
                 t.Away(121);
                 t.Resume();
             }
         },
         // Each resume starts a session at 5 x the mean of the bests so far; each fill sets 5 x its eCPM.
         {5000, 5,  5,  10,   7.5, 15, 10, 20,   12.5, 25, 15, 30, 17.5,
          35,   20, 40, 22.5, 45,  25, 50, 27.5, 55,   30, 60, 35},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         [](Self& t) {
             // The twelfth best pushed out the first. The mean of 2 to 12 is 7, which explains the
             // last ceiling of 35.
             EXPECT_EQ(Stored("OST.FlowFillData.Banner"), "2,3,4,5,6,7,8,9,10,11,12");
             EXPECT_TRUE(t.Logged("New max fill ecpm array length: 11"));
             EXPECT_FALSE(t.Logged("New max fill ecpm array length: 12"));
         }},
        {"a better fill in the same session replaces the session's best, a worse one does not",
         nullptr,
         {},
         [](Self& t) {
             t.Make();
             t.Fill("ad-1", 0.01);
             t._flow->OnAdShown("ad-1");
             // The first fill has been shown and no longer counts, so the ceiling follows this one
             // down to 20 while the history keeps 10.
             t.Fill("ad-2", 0.004);
             t._flow->OnAdShown("ad-2");
             // Higher than the session's 10, so it takes that entry's place instead of adding a
             // second.
             t.Fill("ad-3", 0.03);
             t._flow->OnAdShown("ad-3");
             t.Pause();
         },
         {5000, 50, 20, 150},
         {0, 0, 0, 0},
         [](Self& t) {
             // A single value, since all three fills fall into one session.
             EXPECT_EQ(Stored("OST.FlowFillData.Banner"), "30");
             EXPECT_TRUE(t.Logged("Updated latest max fill ecpm: 30 vs 10"));
             EXPECT_TRUE(t.Logged("New average ecpm of max fills: 30"));
         }},
        {"equal fills waiting for a show: the first in the map's order is the best",
         nullptr,
         {},
         [](Self& t) {
             t.Make(AdType::Inter);
             t.Fill("unit-a", 0.01, "NetA");
             // Equal to the fill that waits, so NetA stays the best and the same ceiling of 50 is
             // sent again.
             t.Fill("unit-b", 0.01, "NetB");
             t._flow->OnAdShown("unit-a");
             // The shown fill's freed slot takes the next one, so it comes first in the map's order.
             t.Fill("unit-c", 0.01, "NetC");
             // Strictly higher than the two fills of 10, so it wins whatever its place in the map
             // and gives 100.
             t.Fill("unit-d", 0.02, "NetD");
         },
         {5000, 50, 50, 50, 100},
         {0, 0, 0, 0, 0},
         [](Self& t) {
             // The networks show the choice among equal fills, which the three ceilings of 50
             // cannot.
             EXPECT_EQ(t.LinesStartingWith("Filled max ecpm is: "),
                       (Strings{"10 (NetA)", "10 (NetA)", "10 (NetC)", "20 (NetD)"}));
             // The interstitial has no manual-flow setter, so nothing may be recorded.
             EXPECT_TRUE(t._manualFlows.empty());
         }},
        {"a show of an id that was never filled is logged with the fills that wait",
         nullptr,
         {},
         [](Self& t) {
             t.Make(AdType::Rewarded);
             t.Fill("unit-a", 0.01, "NetA");
             // This id is not in the map, so nothing is removed and unit-a appears in the message.
             t._flow->OnAdShown("ghost");
             t._flow->OnAdShown("unit-a");
             // The second show of an id fails like an unknown one, because the first show removed
             // it. The map is empty by now, hence the {} in the message.
             t._flow->OnAdShown("unit-a");
         },
         {5000, 50},
         {0, 0},
         [](Self& t) {
             EXPECT_EQ(
                 t.ErrorLines(),
                 (Strings{"An ad with unregistered ID is being shown: ghost. Registered ad data: "
                          R"({"unit-a":{"ID":"unit-a","Network":"NetA","ECPM":10}})",
                          "An ad with unregistered ID is being shown: unit-a. Registered ad data: {}"}));
         }},
        {"without floor factors every failure lifts the ceiling to the reset value and the floor stays 0",
         nullptr,
         {},
         [](Self& t) {
             t.Make();
             t.Fill("ad-1", 0.01);
             t._flow->OnAdShown("ad-1");
             // With no factors each failure finds factor 0, so 5000 is sent three times and the
             // growing count makes no difference.
             t._flow->OnAdFailedToLoad(1);
             t._flow->OnAdFailedToLoad(2);
             t._flow->OnAdFailedToLoad(3);
         },
         {5000, 50, 5000, 5000, 5000},
         {0, 0, 0, 0, 0},
         [](Self& t) {
             EXPECT_FALSE(t._flow->FloorStepIsActive());
             EXPECT_EQ(t._manualFlows, std::vector<bool>{false});
         }},
        {"floor factors [1.2, 0.8, 0.5] after a fill of 10: 12, 8, 5, 0, then the ceiling lifts",
         R"({"floor_factors":[1.2,0.8,0.5]})",
         {},
         [](Self& t) {
             // The constructor's floor is 0 although the factor is 1.2, because no fill has given
             // it a price to multiply.
             t.Make();
             t.Fill("ad-1", 0.01);
             t._flow->OnAdShown("ad-1");
             // The third failure runs past the last factor and sends 0, but the factor before it
             // was 0.5, so the ceiling stays. The fourth finds 0 in force and lifts it.
             for (int failures = 1; failures <= 4; ++failures) t._flow->OnAdFailedToLoad(failures);
         },
         {5000, 50, 5000},
         {0, 12, 8, 5, 0, 0},
         [](Self& t) {
             EXPECT_TRUE(t._flow->FloorStepIsActive());
             EXPECT_EQ(t._manualFlows, std::vector<bool>{true});
             EXPECT_EQ(t._flow->GetCeilingReferenceECPM(), 1000.0);
         }},
        {"a fill 61 min into the window resets the ceiling with its line, and opens a new window",
         nullptr,
         {},
         [](Self& t) {
             t.Make();
             // 3660 seconds are over the limit of 3600, so the fill is answered with 5000 instead
             // of 50.
             t.Away(61);
             t.Fill("ad-1", 0.01);
             t._flow->OnAdShown("ad-1");
             // Falls into the window the reset opened, so it sets the ceiling from its own price
             // again.
             t.Fill("ad-2", 0.01);
         },
         {5000, 5000, 50},
         {0, 0, 0},
         [](Self& t) {
             EXPECT_EQ(t.LinesStartingWith("Reset max ecpm limits"),
                       Strings{" due to in session time limit."});
             // One line for two fills, since the one that resets logs the reset line instead.
             EXPECT_EQ(t.LinesStartingWith("Filled max ecpm is: "), Strings{"10 (TestNetwork)"});
         }},
        {"a fill exactly at the window's end keeps the window",
         nullptr,
         {},
         [](Self& t) {
             t.Make();
             // Exactly 3600 seconds, as no frame runs between Make and the fill. The limit has to
             // be exceeded, not just reached.
             t.Away(60);
             t.Fill("ad-1", 0.01);
         },
         {5000, 50},
         {0, 0},
         [](Self& t) { EXPECT_TRUE(t.LinesStartingWith("Reset max ecpm limits").empty()); }},
        {"a member that is absent, null or no finite number takes its own default",
         R"({"ceiling_factor":2,"minimum_ceiling":null,"in_session_time_limit":"1e99","floor_factors":"1.5"})",
         {},
         [](Self& t) {
             // The valid factor of 2 is used although its neighbours are bad, giving 2000 at the
             // start and 20 for the last fill.
             t.Make();
             // Below the default minimum ceiling of 0.25.
             t.Fill("ad-1", 0.00001);
             t._flow->OnAdShown("ad-1");
             // Within the default 60 min window.
             t.Away(59);
             t.Fill("ad-2", 0.01);
         },
         {2000, 0.25, 20},
         {0, 0, 0},
         [](Self& t) {
             EXPECT_FALSE(t._flow->FloorStepIsActive());
             // One each for the null minimum ceiling, the oversized window and the text in place
             // of the factor array. The absent session limit gives none.
             EXPECT_EQ(t.WarningLines().size(), 3u) << ::testing::PrintToString(t.WarningLines());
         }},
        {"short session limits: a gap of 10 min starts a new session, a window of 1 min resets",
         R"({"ceiling_factor":3,"minimum_ceiling":1,"out_session_time_limit":5,"in_session_time_limit":1.01,)"
         R"("network_hard_caps":{"NetA":2},"floor_factors":[0.5]})",
         {},
         [](Self& t) {
             t.Make();
             // An eCPM of 4 with factor 3 gives a ceiling of 12, and half of it a floor of 2.
             t.Fill("ad-1", 0.004);
             t._flow->OnAdShown("ad-1");
             t.Pause();
             // Longer than the session limit of 5 minutes, so the resume starts from the mean of
             // 4, which is 12 again, and the floor returns to 0.
             t.Away(10);
             t.Resume();
             // Past the window of 60 seconds, so the fill resets the ceiling to 3 x 1000. Its
             // floor is still 2, half the best fill.
             t.Away(2);
             t.Fill("ad-2", 0.004);
         },
         {3000, 12, 12, 3000},
         {0, 2, 0, 2},
         [](Self& t) {
             EXPECT_TRUE(t.Logged("Reset max ecpm limits due to in session time limit."));
             // Minutes are kept as seconds; the window is used in whole seconds. The caps are only kept.
             const FlowConfig config(AdType::Banner);
             EXPECT_EQ(config.GetOutSessionTimeLimit(), 300.0f);
             // 1.01 minutes are 60.6 seconds, cut to whole seconds.
             EXPECT_EQ(config.GetInSessionTimeLimit(), 60);
             EXPECT_EQ(config.GetNetworkHardCapForNetwork("NetA"), 2);
             EXPECT_EQ(config.GetNetworkHardCapForNetwork("NetB"), 0);
             EXPECT_EQ(config.GetNetworkHardCaps().Count(), 1);
             // The list has one factor, so the indexes on either side of it give 0.
             EXPECT_EQ(config.GetMinimumFloorFactorForIndex(-1), 0.0f);
             EXPECT_EQ(config.GetMinimumFloorFactorForIndex(1), 0.0f);
         }},
        {"a value that is no object takes the whole default",
         "[1,2,3]",
         {},
         [](Self& t) { t.Make(); },
         {5000},
         {0},
         [](Self& t) { EXPECT_FALSE(t._flow->FloorStepIsActive()); }},
        {"a negative ceiling factor and unusable floor factors are refused",
         R"({"ceiling_factor":-3,"floor_factors":[-1,"x",1e99,0.5]})",
         {},
         [](Self& t) {
             t.Make();
             t.Fill("ad-1", 0.01);
             t._flow->OnAdShown("ad-1");
             // The factors are kept as 0, 0, 0 and 0.5, so the third failure is the first to reach
             // a usable one: 10 x 0.5 = 5. The ceiling is still lifted before it, because the
             // factor in force until then was 0.
             for (int failures = 1; failures <= 3; ++failures) t._flow->OnAdFailedToLoad(failures);
         },
         // The floor factor 0 after the fill lifts the ceiling at every failure.
         {5000, 50, 5000, 5000, 5000},
         {0, 0, 0, 0, 5},
         [](Self& t) { EXPECT_FALSE(t._flow->FloorStepIsActive()); }},
        {"garbage in storage: unreadable history values are skipped, a bad time reads as 0",
         nullptr,
         {{"OST.FlowFillData.Banner", "abc,,12,NaN,-4,1e999,8,"},
          {"OST.FlowTime.Banner", "soon"},
          {"OST.FlowECPM.Banner", "lots"}},
         [](Self& t) { t.Make(); },
         {50},
         {0},
         [](Self& t) {
             // The readable values are 12 and 8, whose mean of 10 gives the ceiling of 50. The bad
             // history values share one warning and the time gives the other. The bad reference is
             // not read, because time 0 starts a new session.
             EXPECT_EQ(t.WarningLines().size(), 2u) << ::testing::PrintToString(t.WarningLines());
         }},
        {"garbage in storage: a bad reference reads as the reset value, and a long history keeps its last 11",
         nullptr,
         {{"OST.FlowFillData.Banner", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"},
          {"OST.FlowTime.Banner", Seconds(kStart - 60)},
          {"OST.FlowECPM.Banner", "Infinity"}},
         [](Self& t) {
             // The stored time is a minute old, so this start does read the reference, which is
             // not finite and becomes 1000.
             t.Make();
             t.Pause();
         },
         {5000},
         {0},
         [](Self& t) {
             // The pause writes back the shortened history, so the first four values are gone from
             // the store as well.
             EXPECT_EQ(Stored("OST.FlowFillData.Banner"), "5,6,7,8,9,10,11,12,13,14,15");
             EXPECT_EQ(Stored("OST.FlowECPM.Banner"), "1000");
             EXPECT_EQ(t.WarningLines().size(), 2u) << ::testing::PrintToString(t.WarningLines());
         }},
        {"revenue that is no price counts as 0",
         nullptr,
         {},
         [](Self& t) {
             t.Make();
             t.Fill("ad-1", std::nan(""));
             t.Fill("ad-2", -1.0);
             // Finite as revenue, but infinite once multiplied by 1000. Like the two before it, it
             // counts as 0 and gives the minimum ceiling of 0.25.
             t.Fill("ad-3", 1e308);
         },
         {5000, 0.25, 0.25, 0.25},
         {0, 0, 0, 0},
         [](Self& t) { EXPECT_EQ(t.WarningLines().size(), 3u); }},
        {"the first fetch and every refetch rebuild the settings and tell the banner",
         nullptr,
         {},
         [](Self& t) {
             t.Make();
             SetRemote("OST_flow_banner", R"({"floor_factors":[2]})");
             // Rebuilding the settings tells the banner about the floor step but sends no price,
             // so the constructor's ceiling and floor are the only ones before the fill.
             t._remote->FetchSucceeds();
             SetRemote("OST_flow_banner", R"({"floor_factors":[]})");
             t._remote->InvokePeriodicFetchCallbacks();
             SetRemote("OST_flow_banner", R"({"floor_factors":[1]})");
             t._remote->InvokePeriodicFetchCallbacks();
             // Values already sent stay; the next fill uses the new factor.
             t.Fill("ad-1", 0.01);
         },
         {5000, 50},
         {0, 10},
         [](Self& t) {
             // The first value comes from the constructor; the other three follow the fetch and
             // the two refetches.
             EXPECT_EQ(t._manualFlows, (std::vector<bool>{false, true, false, true}));
         }},
        {"a destroyed flow hears no pause, resume, fetch or refetch",
         nullptr,
         {},
         [](Self& t) {
             t.Make();
             t.Fill("ad-1", 0.01);
             // From here on the lists must not grow, though the events below would reach a living
             // flow.
             t._flow.reset();
             SetRemote("OST_flow_banner", R"({"floor_factors":[2]})");
             t._remote->FetchSucceeds();
             t._remote->InvokePeriodicFetchCallbacks();
             t.Pause();
             t.Away(200);
             t.Resume();
         },
         {5000, 50},
         {0, 0},
         [](Self& t) {
             EXPECT_EQ(t._manualFlows, std::vector<bool>{false});
             // Saving happens on pause, not on destruction, so the fill's time was never written.
             EXPECT_EQ(Stored("OST.FlowTime.Banner"), "<none>");
         }},
    };
    for (const auto& c : cases) {
        // Names the row in each failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.what);
        StartCase();
        // Settings and stored values have to be in place before the steps run, because the flow
        // reads both in its constructor.
        if (c.settings != nullptr) SetRemote("OST_flow_banner", c.settings);
        for (const auto& [key, value] : c.stored) PlayerPrefs::SetString(key, value);
        c.act(*this);
        ExpectPrices(c.ceilings, _ceilings, "ceilings");
        ExpectPrices(c.floors, _floors, "floors");
        c.check(*this);
    }
}

// Each format reads its own remote key and keeps its own stored keys and log tag.
TEST_F(FlowControllerTest, EachFormatHasItsOwnKeysAndTag) {
    const struct {
        AdType type;
        const char* remoteKey;
        const char* suffix;
    } cases[] = {
        {AdType::Banner, "OST_flow_banner", "Banner"},
        {AdType::Inter, "OST_flow_inter", "Inter"},
        {AdType::Rewarded, "OST_flow_rewarded", "Rewarded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        StartCase();
        EXPECT_EQ(FlowConfig::RemoteKey(c.type), c.remoteKey);
        // A factor other than the default proves that the key was read: under a wrong key the
        // ceilings would be 5000 and 50.
        SetRemote(c.remoteKey, R"({"ceiling_factor":2})");
        Make(c.type);
        Fill("ad-1", 0.01);
        // The stored keys are written by the pause, so the checks below need it.
        Pause();
        ExpectPrices({2000, 20}, _ceilings, "ceilings");
        const std::string suffix = c.suffix;
        EXPECT_EQ(Stored("OST.FlowECPM." + suffix), "10");
        EXPECT_EQ(Stored("OST.FlowTime." + suffix), Seconds(kStart));
        EXPECT_EQ(Stored("OST.FlowFillData." + suffix), "10");
        bool tagged = false;
        // Reads the raw console lines, because InfoLines cuts off the tag that is checked here.
        // Matching the start is enough, as other text may follow the message.
        for (const std::string& line : _console.InfoLines()) {
            tagged =
                tagged || line.rfind("OSTREL/ADS_FLOW_" + suffix + ": ECPM ceiling is set to 2000", 0) == 0;
        }
        EXPECT_TRUE(tagged);
    }
}

// The three loaded-state lines are built only when they would be written.
TEST_F(FlowControllerTest, TheLoadedStateLinesAreWrittenOnlyAtInfo) {
    StartCase();
    // Set before the flow is built, since its constructor writes the lines in question.
    Core::Log::SetLogRate(Core::LogLevel::Warning);
    Make();
    Core::Log::SetLogRate(Core::LogLevel::Info);
    EXPECT_TRUE(InfoLines().empty()) << ::testing::PrintToString(InfoLines());
    // The ceiling is sent all the same, so the log level affects the lines alone.
    ExpectPrices({5000}, _ceilings, "ceilings");
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal
