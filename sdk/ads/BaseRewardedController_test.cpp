/*
 * Drives a rewarded controller through a test double whose Fire calls play the part of the
 * mediation SDK's callbacks, and checks what the caller hears, which SDK slots run and in what
 * order, and which events and log lines come out. The fixture boots the SDK with recording on and
 * the network up; a helper then hands out a controller whose first load is either filled or still
 * in flight. Time moves only when a test steps the clock, so the waits for aborts and load retries
 * are exact. The facades hold process-wide state, which is reset before the boot and again after
 * the shutdown.
 */
#include "sdk/ads/BaseRewardedController.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/AdCallbacks.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/RewardedTestController.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RevenueTracker.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/testing/SdkSceneTest.h"

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

using Core::AppPauseTracker;
using Core::ConnectionListener;
using Core::PauseReason;
using GameData::Analytics;
using Result = RewardedAttemptResult;

class BaseRewardedControllerTest : public Ostrel::Testing::SdkSceneTest {
protected:
    void BeforeBoot() override {
        Engine::SceneManager::RegisterScene("Game", [] {});
        ResetFacades();
    }
    // Runs after the reset in BeforeBoot, so recording and reachability hold for the test body.
    // The network has to be up before a controller is made, because an offline one sends no first
    // request.
    void AfterBoot() override {
        Core::Log::SetLogRate(Core::LogLevel::Info);
        Analytics::StartRecordingForTests();
        ConnectionListener::SetReachableForTests(true);
    }
    void AfterShutdown() override { ResetFacades(); }

    static void ResetFacades() {
        Core::Internal::CoroutineManager::ResetForTests();
        ConnectionListener::ResetForTests();
        Core::PeriodicUpdater::ResetForTests();
        Core::BaseMonoManager::ResetForTests();
        GameData::RemoteConfigManager::ResetForTests();
        AppPauseTracker::ResetForTests();
        AdCallbacks::ResetForTests();
        Ads::ResetForTests();
        Analytics::ResetForTests();
        GameData::RevenueTracker::ResetForTests();
        // Plain static data with no reset function of its own; the impression test expects a count
        // of exactly 1, so a leftover count would fail it.
        Admin::SuperUser::RewardedStats = {};
        BaseRewardedController::ScreenName.clear();
    }

    // Initialized and active, online, its first request answered with a fill unless `loaded` is false;
    // the calls so far forgotten.
    static std::shared_ptr<RewardedTestController> Active(bool loaded = true) {
        // Initialize sends the first request by itself. With `loaded` false that request stays in
        // flight, which the tests of failing loads and of deactivation during a load build on.
        auto controller = std::make_shared<RewardedTestController>();
        controller->Initialize();
        if (loaded) {
            EXPECT_TRUE(controller->FireLoaded());
        }
        controller->calls.clear();
        return controller;
    }

    // A callback that writes its answers into `into`.
    static IRewardedController::Callback Into(std::vector<Result>& into) {
        // The vector is captured by reference, so it has to outlive every answer the controller
        // may still give.
        return IRewardedController::Callback([&into](Result result) { into.push_back(result); });
    }

    // Rounds up to whole frames: Seconds(0.3f) steps twice and passes 0.5 s. Seconds(0) steps no
    // frame at all, which the row with the reward right at the close needs.
    void Seconds(float seconds) {
        // Quarter-second frames: binary-exact, and long waits stay quick.
        for (float passed = 0.0f; passed < seconds; passed += 0.25f) _clock.Step(0.25f);
    }

    // The "status" of every rewarded attempt event, in order.
    static std::vector<int> Attempts() {
        std::vector<int> statuses;
        for (const auto& event : Analytics::RecordedEvents()) {
            if (event.name != "Rewarded_Attempt") continue;
            for (const auto& parameter : event.parameters) {
                // A status is the number of a RewardedAttemptResult written as JSON, so stoi reads
                // negative ones such as -1 as well.
                if (parameter.Key() == "status") statuses.push_back(std::stoi(parameter.ValueJson()));
            }
        }
        return statuses;
    }
    static std::vector<std::string> AttemptScreens() {
        std::vector<std::string> screens;
        for (const auto& event : Analytics::RecordedEvents()) {
            if (event.name != "Rewarded_Attempt") continue;
            for (const auto& parameter : event.parameters) {
                // The value stays JSON text, so a screen keeps its quotes: expectations compare
                // with "\"Shop\"", not "Shop".
                if (parameter.Key() == "screen") screens.push_back(parameter.ValueJson());
            }
        }
        return screens;
    }
    static int EventCount(const std::string& name) {
        int count = 0;
        for (const auto& event : Analytics::RecordedEvents()) count += event.name == name ? 1 : 0;
        return count;
    }

    // Log lines under "RWD", message only.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/RWD: ";
        for (const auto& entry : _console.Entries()) {
            // rfind with position 0 can match only at the very start, so this is a starts-with
            // test that does not search the rest of the text.
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            // Keeps the first line only. Without a newline find returns npos, and substr then
            // takes the whole message.
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }
    // Compares whole lines, so "Loaded" would not match "Loaded: filled".
    bool Logged(const std::string& line) const {
        for (const auto& logged : Lines()) {
            if (logged == line) return true;
        }
        return false;
    }
    static bool PausedForTheAd() {
        // Looks for this one reason only; the app being paused for something else does not count.
        return HasAny(AppPauseTracker::PauseReason(), PauseReason::RewardedVideo);
    }
};

// The mediation may report the reward and the close in either order, the reward up to a second late.
TEST_F(BaseRewardedControllerTest, RewardAndCloseInEitherOrderSucceedOnce) {
    // The 0.5 s delay lies inside the one second in which a reward may still follow the close.
    const struct {
        const char* label;
        bool closeFirst;
        float rewardDelay;  // seconds between the two reports
    } rows[] = {
        {"reward 0.5 s after the close", true, 0.5f},
        {"reward at the close", true, 0.0f},
        {"reward before the close", false, 0.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Recording starts afresh for each row, so Attempts sees this row's events alone.
        Analytics::StartRecordingForTests();
        auto controller = Active();
        std::vector<Result> answers;
        controller->Show("Shop", Into(answers));
        ASSERT_EQ(1, controller->CallCount("ShowInternal"));
        EXPECT_TRUE(PausedForTheAd());
        EXPECT_EQ(AdType::Rewarded, Ads::LastShownFullscreenAdType);
        EXPECT_EQ("Shop", BaseRewardedController::ScreenName);

        if (row.closeFirst) {
            controller->FireClosed();
            // The pause ends with the close itself and does not wait for the reward.
            EXPECT_FALSE(PausedForTheAd());
            Seconds(row.rewardDelay);
            EXPECT_TRUE(answers.empty());
            controller->FireReceivedReward();
        } else {
            controller->FireReceivedReward();
            EXPECT_TRUE(answers.empty()) << "no answer before the ad closed";
            controller->FireClosed();
        }
        // The answer comes inside the second of the two reports, whichever that is; no frame has
        // to pass.
        EXPECT_EQ(std::vector<Result>{Result::Success}, answers);
        // The abort timer is gone: nothing more arrives, and no aborted attempt is sent.
        Seconds(2.0f);
        EXPECT_EQ(std::vector<Result>{Result::Success}, answers);
        // Status 1 is sent when the show starts and a success adds no further attempt. An aborted
        // show therefore records 1 and then -1.
        EXPECT_EQ(std::vector<int>{1}, Attempts());
        EXPECT_TRUE(Logged("Received reward"));
        EXPECT_FALSE(Logged("Aborted"));
        // The close asks for the next ad.
        EXPECT_EQ(1, controller->CallCount("RequestInternal"));
        // Takes this row's controller out of the shared lists before the next row makes its own.
        // The console is emptied too, because the check that nothing was aborted reads every line
        // in it.
        controller->Deactivate();
        _console.Clear();
    }
}

TEST_F(BaseRewardedControllerTest, ACloseWithoutARewardWithinASecondAborts) {
    auto controller = Active();
    std::vector<Result> answers;
    controller->Show("Shop", Into(answers));
    controller->FireClosed();
    // The two checks stand one frame either side of the one-second limit, at 0.75 s and at 1.25 s
    // after the close.
    Seconds(0.75f);
    EXPECT_TRUE(answers.empty());
    Seconds(0.5f);
    EXPECT_EQ(std::vector<Result>{Result::Aborted}, answers);
    EXPECT_EQ((std::vector<int>{1, -1}), Attempts());
    // The abort is reported long after Show returned, yet it still carries the screen name, which
    // is kept for the running show.
    EXPECT_EQ((std::vector<std::string>{"\"Shop\"", "\"Shop\""}), AttemptScreens());
    EXPECT_TRUE(Logged("Aborted"));

    // A reward that arrives after the abort answers nobody a second time.
    controller->FireReceivedReward();
    Seconds(2.0f);
    EXPECT_EQ(std::vector<Result>{Result::Aborted}, answers);
}

// Refusals answer at once, send their attempt and show nothing.
TEST_F(BaseRewardedControllerTest, RefusalsAnswerAtOnce) {
    // Each row sets up one reason to refuse. Offline, `ready` picks between the two connection
    // results; online without an ad, `loadedBefore` picks between NoFillFirstRequest and NoFill.
    // The connection is judged before the fill: offline with no ad gives NoConnection, not NoFill.
    const struct {
        const char* label;
        bool active;
        bool reachable;
        bool loadedBefore;  // a fill arrived earlier in the run
        bool ready;         // the SDK has an ad now
        bool loadInFlight;
        Result expected;
        const char* line;
        int newRequests;
    } rows[] = {
        {"not active", false, true, true, true, false, Result::NotReady, "Component is not ready", 0},
        {"offline with a fill", true, false, true, true, false, Result::NoConnectionWithFill,
         "No internet connection", 0},
        {"offline without a fill", true, false, true, false, false, Result::NoConnection,
         "No internet connection", 0},
        {"never filled", true, true, false, false, false, Result::NoFillFirstRequest,
         "Ad is not ready. Trying to send request", 1},
        {"never filled, a load in flight", true, true, false, false, true, Result::NoFillFirstRequest,
         "Ad is not ready. Trying to send request", 0},
        {"filled before, none now", true, true, true, false, false, Result::NoFill,
         "Ad is not ready. Trying to send request", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Analytics::StartRecordingForTests();
        _console.Clear();
        auto controller = Active(row.loadedBefore);
        // Active(false) leaves its request in flight. Failing it here ends that load; otherwise
        // the request that the "never filled" row expects from the refused show would be skipped
        // as a duplicate.
        if (!row.loadInFlight && !row.loadedBefore) controller->FireFailedToLoad();
        // Set apart from the fill, so a row can have had an ad earlier and have none now.
        controller->ready = row.ready;
        if (!row.active) controller->Deactivate();
        ConnectionListener::SetReachableForTests(row.reachable);
        // Cleared last, so that only calls made by the refused show are counted, not those of the
        // setup.
        controller->calls.clear();

        std::vector<Result> answers;
        controller->Show("Shop", Into(answers));
        EXPECT_EQ(std::vector<Result>{row.expected}, answers);
        // A refused show sends its own result as the single attempt; the 1 of a started show is
        // missing.
        EXPECT_EQ(std::vector<int>{static_cast<int>(row.expected)}, Attempts());
        EXPECT_TRUE(Logged(row.line));
        EXPECT_EQ(0, controller->CallCount("ShowInternal"));
        EXPECT_EQ(row.newRequests, controller->CallCount("RequestInternal"));
        EXPECT_FALSE(PausedForTheAd());
        EXPECT_NE(AdType::Rewarded, Ads::LastShownFullscreenAdType);
        // An empty callback is fine too.
        controller->Show("Shop");
        // Deactivating first takes the connection listener out, so that restoring the network
        // below finds no controller of this row to wake.
        controller->Deactivate();
        ConnectionListener::SetReachableForTests(true);
    }
}

TEST_F(BaseRewardedControllerTest, AFailureToPlayIsRetriedOnceThenAnswersFailedToPlay) {
    auto controller = Active();
    std::vector<Result> answers;
    controller->Show("Shop", Into(answers));
    controller->FireFailedToPlay();
    // The retry runs inside the failure report. The caller hears nothing of it and the app stays
    // paused across both tries.
    EXPECT_EQ(2, controller->CallCount("ShowInternal")) << "one retry while an ad is ready";
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(PausedForTheAd());

    controller->FireFailedToPlay();
    EXPECT_EQ(2, controller->CallCount("ShowInternal"));
    EXPECT_EQ(std::vector<Result>{Result::FailedToPlay}, answers);
    // The retry belongs to the same attempt: it sends no second 1, only the final -80 once the
    // failure is reported.
    EXPECT_EQ((std::vector<int>{1, -80}), Attempts());
    EXPECT_FALSE(PausedForTheAd());
    EXPECT_TRUE(Logged("Failed to play: broken"));

    // Without an ad ready there is no retry at all.
    controller->Show("Shop", Into(answers));
    // Withdrawn only after Show, which would otherwise have refused for lack of an ad and never
    // reached the SDK.
    controller->ready = false;
    controller->FireFailedToPlay();
    // Two calls from the first show and its retry, plus one for this show. The failure just before
    // had cleared the retry flag, so it is the missing ad alone that prevents a fourth.
    EXPECT_EQ(3, controller->CallCount("ShowInternal"));
    EXPECT_EQ((std::vector<Result>{Result::FailedToPlay, Result::FailedToPlay}), answers);
}

// The retry flag is cleared only when a failure is reported: after a retried show that then played, the
// next failure to play is reported without a retry.
TEST_F(BaseRewardedControllerTest, TheRetryFlagStaysSetAfterARetriedShowThatPlayed) {
    auto controller = Active();
    std::vector<Result> answers;
    controller->Show("Shop", Into(answers));
    controller->FireFailedToPlay();
    controller->FireReceivedReward();
    controller->FireClosed();
    EXPECT_EQ(std::vector<Result>{Result::Success}, answers);

    controller->Show("Shop", Into(answers));
    controller->FireFailedToPlay();
    // The first show, its retry and the second show make three; a retry of the second show would
    // make four.
    EXPECT_EQ(3, controller->CallCount("ShowInternal"));
    EXPECT_EQ((std::vector<Result>{Result::Success, Result::FailedToPlay}), answers);
}

TEST_F(BaseRewardedControllerTest, FailedLoadsRetryWithBackOff) {
    auto controller = Active(false);
    ASSERT_TRUE(controller->HasActiveRequest());
    // The waits follow 2^min(failures, 7) + 5: the first failure gives 2 + 5 = 7 and the seventh
    // 128 + 5 = 133. The eighth pass shows the cap, again 133 instead of 261. Each pass ends with
    // a retry in flight, which the next pass fails.
    for (const float interval : {7.0f, 9.0f, 13.0f, 21.0f, 37.0f, 69.0f, 133.0f, 133.0f}) {
        SCOPED_TRACE(interval);
        controller->calls.clear();
        ASSERT_TRUE(controller->FireFailedToLoad());
        EXPECT_EQ(interval, controller->RetryInterval());
        // Checks half a second before the retry is due and then a quarter second after it, so for
        // 7 s the clock stands at 6.5 s and at 7.25 s.
        Seconds(interval - 0.5f);
        EXPECT_EQ(0, controller->CallCount("RequestInternal"));
        Seconds(0.75f);
        EXPECT_EQ(1, controller->CallCount("RequestInternal"));
    }
    // A fill starts the count again.
    ASSERT_TRUE(controller->FireLoaded());
    EXPECT_EQ(0, controller->RequestCount());
    // After the fill no load is in flight that could fail. A show without a ready ad is refused
    // but sends a request, and that one fails next, giving 2^1 + 5 = 7 again.
    controller->ready = false;
    controller->Show("Shop");
    ASSERT_TRUE(controller->FireFailedToLoad());
    EXPECT_EQ(7.0f, controller->RetryInterval());
}

// A mediation adapter may pace its retries itself.
TEST_F(BaseRewardedControllerTest, TheAdaptersRetryIntervalIsTheOneWaited) {
    auto controller = Active(false);
    // Shorter than 7 s, the smallest wait the base formula gives, so a request seen at 3.25 s can
    // only come from the adapter's own value.
    controller->retryInterval = 3.0f;
    controller->calls.clear();
    ASSERT_TRUE(controller->FireFailedToLoad());
    Seconds(2.75f);
    EXPECT_EQ(0, controller->CallCount("RequestInternal"));
    Seconds(0.5f);
    EXPECT_EQ(1, controller->CallCount("RequestInternal"));
}

TEST_F(BaseRewardedControllerTest, RetryingStopsWhileInactive) {
    // A failure that arrives while inactive schedules nothing and lets go of the load callbacks.
    auto controller = Active(false);
    controller->Deactivate();
    EXPECT_EQ(0, controller->CallCount("UnsetRequestEventsInternal")) << "kept while the load is in flight";
    ASSERT_TRUE(controller->FireFailedToLoad());
    EXPECT_EQ(1, controller->CallCount("UnsetRequestEventsInternal"));
    // Longer than the 7 s that a first failure waits, so a scheduled retry would have shown up by
    // now.
    Seconds(10.0f);
    EXPECT_EQ(0, controller->CallCount("RequestInternal"));

    // A retry that falls due after a deactivation starts no load nobody would hear.
    auto second = Active(false);
    ASSERT_TRUE(second->FireFailedToLoad());
    second->Deactivate();
    // The retry falls due at 7 s, after the deactivation.
    Seconds(8.0f);
    EXPECT_EQ(0, second->CallCount("RequestInternal"));
    // Were the flag left set by the retry that did not run, the request of the activation below
    // would be dropped as already in flight.
    EXPECT_FALSE(second->HasActiveRequest());
    second->Activate();
    EXPECT_EQ(1, second->CallCount("RequestInternal"));
    EXPECT_TRUE(second->requestEventsSet);
}

TEST_F(BaseRewardedControllerTest, DeactivateKeepsTheLoadCallbacksWhileALoadIsInFlight) {
    auto controller = Active(false);
    controller->Deactivate();
    // Only the show callbacks go at once. The load callbacks have to stay, or the answer to the
    // running load would be lost.
    EXPECT_EQ((std::vector<std::string>{"UnsetEventsInternal"}), controller->calls);
    ASSERT_TRUE(controller->FireLoaded(0.004));
    // The flow hears the fill and prices the next request.
    EXPECT_EQ((std::vector<std::string>{"UnsetEventsInternal", "SetFloorInternal", "SetCeilingInternal",
                                        "UnsetRequestEventsInternal"}),
              controller->calls);
    EXPECT_FALSE(controller->IsReady()) << "inactive";
    // The fill of 0.004 is worth an eCPM of 4, but an ad that cannot be shown counts as 0.
    EXPECT_EQ(0.0, controller->LoadedAdEcpm());

    // Re-activation keeps the ad, subscribes again and asks for the next one.
    controller->calls.clear();
    controller->Activate();
    // No prices are set here: those set after the fill above still stand for this request.
    EXPECT_EQ((std::vector<std::string>{"SetRequestEventsInternal", "SetEventsInternal", "RequestInternal"}),
              controller->calls);
}

TEST_F(BaseRewardedControllerTest, ActivationAndDeactivationAreIdempotent) {
    auto controller = Active();
    controller->Activate();
    // The second activation returns before it touches the SDK; subscribing again or sending
    // another request would show in the calls.
    EXPECT_TRUE(controller->calls.empty());
    controller->Deactivate();
    controller->Deactivate();
    // With no load in flight and no show running both sets of callbacks go at once, and two
    // deactivations release each of them only once.
    EXPECT_EQ((std::vector<std::string>{"UnsetRequestEventsInternal", "UnsetEventsInternal"}),
              controller->calls);
}

// Before the SDK is initialized there is no flow: an activation (the ad manager re-picking its component)
// waits for the SDK instead of requesting.
TEST_F(BaseRewardedControllerTest, ActivateDoesNothingBeforeTheSdkIsInitialized) {
    auto controller = std::make_shared<RewardedTestController>();
    // Must be set before Initialize, which reads it to choose between activating at once and
    // registering for the SDK's callback.
    controller->initialized = false;
    controller->Initialize();
    EXPECT_EQ((std::vector<std::string>{"SetInitializationEventInternal"}), controller->calls);
    controller->Activate();
    EXPECT_FALSE(controller->IsActivated());
    // Still the one registration from Initialize, so the early activation reached no SDK slot.
    EXPECT_EQ(1u, controller->calls.size());

    controller->FireInitialized();
    EXPECT_TRUE(controller->IsActivated());
    EXPECT_TRUE(controller->HasFlowController());
    // The order matters: the ceiling and the floor are in place and the callbacks subscribed
    // before the request goes out, so that it is priced and its answer is heard.
    EXPECT_EQ(
        (std::vector<std::string>{"SetInitializationEventInternal", "SetCeilingInternal", "SetFloorInternal",
                                  "SetRequestEventsInternal", "SetEventsInternal", "RequestInternal"}),
        controller->calls);
    EXPECT_EQ(1, EventCount("Rewarded_Request"));
}

TEST_F(BaseRewardedControllerTest, AnInitializedSdkActivatesAtOnce) {
    auto controller = std::make_shared<RewardedTestController>();
    controller->Initialize();
    EXPECT_TRUE(controller->IsActivated());
    // No initialization callback is registered on this path; the flow and the activation follow
    // directly.
    EXPECT_EQ((std::vector<std::string>{"SetCeilingInternal", "SetFloorInternal", "SetRequestEventsInternal",
                                        "SetEventsInternal", "RequestInternal"}),
              controller->calls);
    // The flow's first run prices the first request: the reset reference 1000 x 5, and no floor.
    EXPECT_EQ(5000.0, controller->lastCeiling);
    EXPECT_EQ(0.0, controller->lastFloor);
}

// A deactivation while an ad plays (the component switched by the admin) must not unsubscribe the close
// and reward callbacks: the caller would never hear and the app would stay paused.
TEST_F(BaseRewardedControllerTest, DeactivateDuringAShowKeepsTheShowCallbacksUntilItAnswers) {
    const struct {
        const char* label;
        bool rewarded;
        Result expected;
    } rows[] = {{"rewarded", true, Result::Success}, {"closed without a reward", false, Result::Aborted}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        auto controller = Active();
        std::vector<Result> answers;
        controller->Show("Shop", Into(answers));
        // Comes before the reward and the close, so both reports reach a controller that is
        // already inactive.
        controller->Deactivate();
        EXPECT_EQ(0, controller->CallCount("UnsetEventsInternal"));
        if (row.rewarded) {
            ASSERT_TRUE(controller->FireReceivedReward());
        }
        ASSERT_TRUE(controller->FireClosed());
        EXPECT_FALSE(PausedForTheAd());
        // Outlasts the one-second wait. The unrewarded row gets its answer only during this time,
        // while the rewarded one was answered at the close and must not hear anything more.
        Seconds(1.5f);
        EXPECT_EQ(std::vector<Result>{row.expected}, answers);
        EXPECT_EQ(1, controller->CallCount("UnsetEventsInternal")) << "let go once the show answered";
        EXPECT_FALSE(controller->eventsSet);
        EXPECT_EQ(0, controller->CallCount("RequestInternal")) << "an inactive controller loads nothing";
    }
}

TEST_F(BaseRewardedControllerTest, ReactivationDuringAShowSubscribesNothingTwice) {
    auto controller = Active();
    std::vector<Result> answers;
    controller->Show("Shop", Into(answers));
    controller->Deactivate();
    controller->Activate();
    // The running show kept its callbacks through the deactivation, so activating must not add
    // them again. A doubled subscription could deliver one failure twice, using up the retry and
    // answering the caller on a single report.
    EXPECT_EQ(0, controller->CallCount("SetEventsInternal"));
    controller->FireFailedToPlay();
    // The first failure is retried, the second is answered. By then the controller is active
    // again, so the end of the show leaves the callbacks in place.
    controller->FireFailedToPlay();
    EXPECT_EQ(std::vector<Result>{Result::FailedToPlay}, answers);
    EXPECT_TRUE(controller->eventsSet) << "active again: the show callbacks stay";
    EXPECT_EQ(0, controller->CallCount("UnsetEventsInternal"));
}

// A new show while the previous one still waits out its second answers the previous caller first.
TEST_F(BaseRewardedControllerTest, ANewShowRunsAPendingAbortAtOnce) {
    auto controller = Active();
    std::vector<Result> first;
    std::vector<Result> second;
    controller->Show("Shop", Into(first));
    controller->FireClosed();
    // Half of the waiting second is left when the next show starts.
    Seconds(0.5f);
    controller->Show("Wheel", Into(second));
    EXPECT_EQ(std::vector<Result>{Result::Aborted}, first);
    EXPECT_TRUE(second.empty());
    // The -1 of the first show stands before the second 1, so the abort is finished before the new
    // show is under way.
    EXPECT_EQ((std::vector<int>{1, -1, 1}), Attempts());
    // The abort has to run before the stored screen name changes to "Wheel", or the first show's
    // -1 would be filed under the wrong screen.
    EXPECT_EQ((std::vector<std::string>{"\"Shop\"", "\"Shop\"", "\"Wheel\""}), AttemptScreens());
    EXPECT_EQ(2, controller->CallCount("ShowInternal"));

    // The stopped timer never fires into the second show.
    Seconds(1.5f);
    // The old timer had 0.5 s left, so it would have fired by now and aborted a show that is still
    // open.
    EXPECT_TRUE(second.empty());
    controller->FireReceivedReward();
    controller->FireClosed();
    EXPECT_EQ(std::vector<Result>{Result::Success}, second);
    EXPECT_EQ(std::vector<Result>{Result::Aborted}, first);
}

// A reward that comes after its show was aborted does not make the next show succeed without one.
TEST_F(BaseRewardedControllerTest, ALateRewardDoesNotCountForTheNextShow) {
    auto controller = Active();
    std::vector<Result> first;
    std::vector<Result> second;
    controller->Show("Shop", Into(first));
    controller->FireClosed();
    // Past the one-second limit, so the first show is answered before its reward arrives.
    Seconds(1.5f);
    ASSERT_EQ(std::vector<Result>{Result::Aborted}, first);
    controller->FireReceivedReward();

    controller->Show("Shop", Into(second));
    // If the late reward were still remembered, this close would complete the pair and answer
    // Success at once.
    controller->FireClosed();
    EXPECT_TRUE(second.empty()) << "no reward for this show yet";
    Seconds(1.5f);
    EXPECT_EQ(std::vector<Result>{Result::Aborted}, second);
}

TEST_F(BaseRewardedControllerTest, ACallbackThatThrowsDoesNotBreakTheShow) {
    auto controller = Active();
    controller->Show("Shop",
                     IRewardedController::Callback([](Result) { throw std::runtime_error("caller"); }));
    // With the reward already in, the close is the call that runs the caller's callback, so that
    // is where the exception would escape.
    controller->FireReceivedReward();
    EXPECT_NO_THROW(controller->FireClosed());
    EXPECT_TRUE(Logged("Received reward"));
    EXPECT_FALSE(PausedForTheAd());

    // A refusal's callback is guarded the same way.
    controller->Deactivate();
    EXPECT_NO_THROW(controller->Show(
        "Shop", IRewardedController::Callback([](Result) { throw std::runtime_error("x"); })));
}

TEST_F(BaseRewardedControllerTest, ALoadReportsItsRevenueToTheLoadedListsAndEvents) {
    std::vector<float> heard;
    AdCallbacks::AddRewardedAdLoadListener(
        AdCallbacks::Listener([&heard](float value) { heard.push_back(value); }));
    // Writes -1 as a marker: if a rewarded load reached the interstitial list, the marker would
    // turn up next to the revenue.
    AdCallbacks::AddPersistentInterstitialAdLoadListener(
        AdCallbacks::Listener([&heard](float) { heard.push_back(-1.0f); }));
    auto controller = Active(false);
    ASSERT_TRUE(controller->FireLoaded(0.02));
    EXPECT_EQ(std::vector<float>{0.02f}, heard) << "the revenue, not the eCPM, and no interstitial list";
    EXPECT_EQ(1, EventCount("Rewarded_Loaded"));
    // Still only the request sent by Initialize; a fill does not ask for another ad.
    EXPECT_EQ(1, EventCount("Rewarded_Request"));
    EXPECT_EQ(1, controller->FillCount());
    EXPECT_TRUE(Logged("Loaded: filled"));

    EXPECT_TRUE(controller->IsReady());
    // The eCPM is the revenue times 1000: 0.02 gives 20. Below, losing the network and losing the
    // ad are each enough to bring it to 0.
    EXPECT_DOUBLE_EQ(20.0, controller->LoadedAdEcpm());
    ConnectionListener::SetReachableForTests(false);
    EXPECT_FALSE(controller->IsReady());
    EXPECT_EQ(0.0, controller->LoadedAdEcpm());
    ConnectionListener::SetReachableForTests(true);
    controller->ready = false;
    EXPECT_FALSE(controller->IsReady());
    EXPECT_EQ(0.0, controller->LoadedAdEcpm());
}

TEST_F(BaseRewardedControllerTest, ShownImpressionAndClickFeedTheCountersAndRevenue) {
    auto controller = Active();
    controller->Show("Shop");
    ASSERT_TRUE(controller->FireShown());
    ASSERT_TRUE(controller->FireImpressionTracked(12.0f));
    ASSERT_TRUE(controller->FireClicked());
    EXPECT_EQ(1, Admin::SuperUser::RewardedStats.ImpressionCount);
    EXPECT_EQ(0, Admin::SuperUser::InterStats.ImpressionCount);
    EXPECT_EQ(1, EventCount("Rewarded_Impression"));
    EXPECT_EQ(1, EventCount("Rewarded_Clicked"));
    // The impression reports an eCPM, the price of a thousand, so 12 adds 12 / 1000 = 0.012 to the
    // total.
    EXPECT_FLOAT_EQ(0.012f, GameData::RevenueTracker::GetTotalAdRevenue());
    EXPECT_TRUE(Logged("Shown: shown"));
    EXPECT_TRUE(Logged("Clicked on ad"));
    ASSERT_TRUE(controller->FireLeavingApplication());
    ASSERT_TRUE(controller->FireExpired());
    EXPECT_TRUE(Logged("Left application during ad"));
    EXPECT_TRUE(Logged("Cached ad expired"));
}

TEST_F(BaseRewardedControllerTest, TimeSinceLastImpressionCountsFromTheShow) {
    auto controller = Active();
    const float start = static_cast<float>(Engine::Time::RealtimeSinceStartup());
    // Before any show the last impression counts as time -1000, so the result is start - (-1000).
    // A fresh controller thus looks as if its last ad were long past.
    EXPECT_FLOAT_EQ(start + 1000.0f, controller->TimeSinceLastImpression());
    controller->Show("Shop");
    // No shown report is fired here: the time is taken in Show itself, and without a clock step
    // the difference is 0.
    EXPECT_FLOAT_EQ(0.0f, controller->TimeSinceLastImpression());
    Seconds(3.0f);
    EXPECT_FLOAT_EQ(3.0f, controller->TimeSinceLastImpression());
}

TEST_F(BaseRewardedControllerTest, BecomingReachableRequestsWhileActive) {
    auto controller = std::make_shared<RewardedTestController>();
    // Set before Initialize, so that the controller activates offline and its first request is
    // left to the connection listener.
    ConnectionListener::SetReachableForTests(false);
    controller->Initialize();
    EXPECT_EQ(0, controller->CallCount("RequestInternal")) << "offline: no request";
    Engine::Application::SetInternetReachability(Engine::NetworkReachability::ViaLocalNetwork);
    ConnectionListener::Init();  // tells its listeners the answer
    EXPECT_EQ(1, controller->CallCount("RequestInternal"));

    // Ends the load in flight. Otherwise the missing request below could be explained by that load
    // instead of by the removed listener.
    controller->FireFailedToLoad();
    controller->Deactivate();
    controller->calls.clear();
    ConnectionListener::Init();
    EXPECT_EQ(0, controller->CallCount("RequestInternal")) << "inactive: the listener is gone";
    // This override lies in the engine and ResetFacades does not touch it, so the test takes it
    // back itself.
    Engine::Application::SetInternetReachability(std::nullopt);
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal
