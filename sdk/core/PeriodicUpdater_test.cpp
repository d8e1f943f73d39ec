/*
 * Drives the updater with a simulated clock and checks intervals, pause rules, replacement,
 * changes made during a pass, throwing listeners and the hook. StepFrames advances the time and
 * then raises the hub's update, which reaches the updater only while it is hooked. Listeners
 * record the elapsed time and frame number of their calls, and the tests compare these with exact
 * values.
 */
#include "sdk/core/PeriodicUpdater.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Console.h"
#include "engine/Time.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Core {
namespace {

constexpr float kFrame = 1.0f / 64.0f;  // binary-exact, so 64 frames make exactly one second

struct Listener {
    std::vector<float> calls;
    std::vector<std::int64_t> frames;
    bool removeSelf = false;
    bool throws = false;
    Listener* removeOther = nullptr;

    // Records before it acts and throws last, so a throwing call is still counted and its removals
    // are still requested.
    void OnTick(float elapsed) {
        calls.push_back(elapsed);
        frames.push_back(Engine::Time::FrameCount());
        if (removeSelf) PeriodicUpdater::RemovePeriodicUpdateListener(Tick());
        if (removeOther != nullptr) PeriodicUpdater::RemovePeriodicUpdateListener(removeOther->Tick());
        if (throws) throw System::InvalidOperationException("tick");
    }
    // Builds a new action at each call. Removal and replacement work because actions bound to the
    // same object and method compare equal.
    System::Action<float> Tick() { return RT_METHOD(this, Listener, OnTick); }
};

class PeriodicUpdaterTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Time::Reset(); }
    // The table holds actions bound to listeners local to a test body, so they must be dropped
    // before another test steps frames.
    void TearDown() override {
        PeriodicUpdater::ResetForTests();
        AppPauseTracker::SetPauseReasonForTests(PauseReason::None);
        Engine::Time::Reset();
    }

    static void StepFrames(int count) {
        for (int i = 0; i < count; ++i) {
            // The clock has to move first: the pass reads this frame's delta, and the first step
            // after a reset counts as frame 1.
            Engine::Time::BeginFrame(kFrame);
            BaseMonoManager::RaiseUpdate();
        }
    }

    Engine::Console::Capture _console;
};

TEST_F(PeriodicUpdaterTest, IntervalZeroRunsEveryFrameWithThatFramesTime) {
    Listener listener;
    PeriodicUpdater::AddPeriodicUpdateListener(listener.Tick(), 0.0f, false, PauseReason::All);
    StepFrames(3);
    EXPECT_EQ(listener.calls, (std::vector<float>{kFrame, kFrame, kFrame}));
}

TEST_F(PeriodicUpdaterTest, OneSecondIntervalFirstCalledAtFrame64ThenEvery64Frames) {
    Listener listener;
    PeriodicUpdater::AddPeriodicUpdateListener(listener.Tick(), 1.0f, false, PauseReason::All);
    StepFrames(128);
    EXPECT_EQ(listener.frames, (std::vector<std::int64_t>{64, 128}));
    EXPECT_EQ(listener.calls, (std::vector<float>{1.0f, 1.0f}));
}

TEST_F(PeriodicUpdaterTest, PauseRulesDecideWhoRunsAndWhoseTimeStandsStill) {
    // The pause is an Interstitial, value 2. All shares that bit, so its listener runs in each of
    // the 4 frames; User is 1 and shares none, so that listener stands still although it may
    // update on pause.
    const struct {
        const char* label;
        bool updateOnPause;
        PauseReason accepted;
        std::size_t callsWhilePaused;
    } cases[] = {
        {"not while paused", false, PauseReason::All, 0},
        {"while paused, all reasons", true, PauseReason::All, 4},
        {"while paused, user only", true, PauseReason::User, 0},
    };
    for (const auto& c : cases) {
        // The listener lives for one row only; an entry left from the row before would point to a
        // destroyed object.
        PeriodicUpdater::ResetForTests();
        Listener listener;
        PeriodicUpdater::AddPeriodicUpdateListener(listener.Tick(), 0.0f, c.updateOnPause, c.accepted);
        AppPauseTracker::SetPauseReasonForTests(PauseReason::Interstitial);
        StepFrames(4);
        EXPECT_EQ(listener.calls.size(), c.callsWhilePaused) << c.label;
        AppPauseTracker::SetPauseReasonForTests(PauseReason::None);
        listener.calls.clear();
        StepFrames(1);
        // A skipped entry gathers no time, so the first call after the pause carries one frame.
        EXPECT_EQ(listener.calls, std::vector<float>{kFrame}) << c.label;
    }
}

TEST_F(PeriodicUpdaterTest, RegisteringAgainReplacesAndResets) {
    Listener listener;
    PeriodicUpdater::AddPeriodicUpdateListener(listener.Tick(), 1.0f, false, PauseReason::All);
    // Gathers 32/64 = 0.5 seconds. If adding again kept that time, the new half-second interval
    // would be reached at frame 33; starting from zero it is reached at frame 64.
    StepFrames(32);
    PeriodicUpdater::AddPeriodicUpdateListener(listener.Tick(), 0.5f, false, PauseReason::All);
    EXPECT_EQ(PeriodicUpdater::ListenerCount(), 1);
    StepFrames(32);
    EXPECT_EQ(listener.frames, std::vector<std::int64_t>{64});
}

TEST_F(PeriodicUpdaterTest, RemovalsDuringAPassTakeEffectWhenItEnds) {
    Listener first;
    Listener second;
    first.removeSelf = true;
    first.removeOther = &second;
    PeriodicUpdater::AddPeriodicUpdateListener(first.Tick(), 0.0f, false, PauseReason::All);
    PeriodicUpdater::AddPeriodicUpdateListener(second.Tick(), 0.0f, false, PauseReason::All);
    // The first frame's pass queues both removals and then unhooks, so frames two and three call
    // nobody.
    StepFrames(3);
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 1u);  // removed by the earlier one, still called in that pass
    EXPECT_EQ(PeriodicUpdater::ListenerCount(), 0);
    EXPECT_FALSE(PeriodicUpdater::IsHooked());
}

// Listener that takes itself out and puts itself back within one call.
struct Rejoiner {
    std::vector<float> calls;
    void OnTick(float elapsed) {
        calls.push_back(elapsed);
        if (calls.size() == 1) {
            PeriodicUpdater::RemovePeriodicUpdateListener(RT_METHOD(this, Rejoiner, OnTick));
            PeriodicUpdater::AddPeriodicUpdateListener(RT_METHOD(this, Rejoiner, OnTick), 2.0f * kFrame,
                                                       false, PauseReason::All);
        }
    }
};

TEST_F(PeriodicUpdaterTest, RemoveAndAddAgainInOnePassKeepsTheNewEntry) {
    Rejoiner rejoiner;
    PeriodicUpdater::AddPeriodicUpdateListener(RT_METHOD(&rejoiner, Rejoiner, OnTick), 0.0f, false,
                                               PauseReason::All);
    StepFrames(3);
    // Called in frame 1; the new entry starts at 0 and reaches its two-frame interval in frame 3.
    EXPECT_EQ(rejoiner.calls, (std::vector<float>{kFrame, 2.0f * kFrame}));
    EXPECT_EQ(PeriodicUpdater::ListenerCount(), 1);
}

TEST_F(PeriodicUpdaterTest, ThrowingListenerIsLoggedResetAndKept) {
    const LogLevel level = Log::Level();
    // Errors must pass the log level for the console lines to be counted; the old level is put
    // back after the frames.
    Log::SetLogRate(LogLevel::Error);
    Listener listener;
    listener.throws = true;
    PeriodicUpdater::AddPeriodicUpdateListener(listener.Tick(), 2.0f * kFrame, false, PauseReason::All);
    StepFrames(4);
    Log::SetLogRate(level);
    // The gathered time is cleared before the listener runs, so a throw does not bring the next
    // call forward to frame 3; it waits the full two frames again.
    EXPECT_EQ(listener.frames, (std::vector<std::int64_t>{2, 4}));
    EXPECT_EQ(_console.ErrorLines().size(), 2u);
}

TEST_F(PeriodicUpdaterTest, HookedExactlyWhileTheTableHasEntries) {
    Listener listener;
    EXPECT_FALSE(PeriodicUpdater::IsHooked());
    PeriodicUpdater::AddPeriodicUpdateListener(listener.Tick(), 0.0f, false, PauseReason::All);
    EXPECT_TRUE(PeriodicUpdater::IsHooked());
    PeriodicUpdater::RemovePeriodicUpdateListener(listener.Tick());
    EXPECT_FALSE(PeriodicUpdater::IsHooked());
    StepFrames(1);
    EXPECT_TRUE(listener.calls.empty());
    PeriodicUpdater::AddPeriodicUpdateListener(listener.Tick(), 0.0f, false, PauseReason::All);
    // An empty action is ignored, so the count below stays at 1.
    PeriodicUpdater::AddPeriodicUpdateListener(System::Action<float>(), 0.0f, false, PauseReason::All);
    StepFrames(1);
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(PeriodicUpdater::ListenerCount(), 1);
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
