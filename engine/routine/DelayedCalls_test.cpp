/*
 * Exercises the queue through real frames of a headless host, with a manual clock that makes
 * delays exact to the frame. Tests post calls that record their effect in locals, step some
 * frames, then check both the effect and the number still pending. Since those closures refer to
 * locals, none may stay queued after its test, and the fixture resets the queue before and after
 * each one.
 */
#include "engine/routine/DelayedCalls.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "runtime/TypeInfo.h"

namespace Engine {
namespace {

constexpr float kFrame = 0.1f;

class DelayedCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        DelayedCalls::Reset();
        SceneManager::RegisterScene("Empty", [] {});
        SceneManager::RegisterScene("Other", [] {});
        _host.Boot();
    }
    void TearDown() override {
        DelayedCalls::Reset();
        _host.Shutdown();
        World::Reset();
        Time::Reset();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }

    ManualClock _clock{kFrame};
    HeadlessHost _host{_clock};
    // Collects console output, so the test of throwing calls can count the errors logged.
    Console::Capture _console;
};

TEST_F(DelayedCallsTest, RunsInTheFirstUpdateAtOrAfterItsDelayNeverInsidePost) {
    struct Case {
        double delaySeconds;
        int framesBeforeRun;  // frames of 0.1 s that pass without the call running
    };
    // With frames of 0.1 s, a delay of 0.25 outlasts the frames at 0.1 and 0.2 and runs at 0.3,
    // hence 2. A delay of 0.1 runs in the first frame because reaching the due time is enough.
    // 0.95 lies between two frames, so it waits for the tenth.
    for (const Case& c : {Case{0.0, 0}, Case{0.1, 0}, Case{0.25, 2}, Case{0.95, 9}}) {
        SCOPED_TRACE(c.delaySeconds);
        int ran = 0;
        DelayedCalls::Post([&ran] { ++ran; }, c.delaySeconds);
        EXPECT_EQ(ran, 0);
        EXPECT_EQ(DelayedCalls::PendingCount(), 1);
        Frames(c.framesBeforeRun);
        EXPECT_EQ(ran, 0);
        Frames(1);
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(DelayedCalls::PendingCount(), 0);
    }
}

TEST_F(DelayedCallsTest, WaitsForReadyAndKeepsPostingOrder) {
    bool open = false;
    std::vector<std::string> order;
    DelayedCalls::Post([&order] { order.push_back("gated"); }, 0.0, [&open] { return open; });
    DelayedCalls::Post([&order] { order.push_back("first"); });
    DelayedCalls::Post([&order] { order.push_back("second"); });
    // Three frames show that a call held back by its `ready` does not block those posted after it.
    Frames(3);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(DelayedCalls::PendingCount(), 1);
    open = true;
    Frames(1);
    // Posting order holds among calls that run in the same Update; the gated call was posted first
    // but became ready last.
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "gated"}));
}

TEST_F(DelayedCallsTest, ACallPostedByACallWaitsAFrame) {
    int inner = 0;
    // The inner call has no delay and is due at once, so only the rule that an Update runs what
    // was queued before it can hold it back.
    DelayedCalls::Post([&inner] { DelayedCalls::Post([&inner] { ++inner; }); });
    Frames(1);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(DelayedCalls::PendingCount(), 1);
    Frames(1);
    EXPECT_EQ(inner, 1);
}

TEST_F(DelayedCallsTest, ThrowingCallsAreLoggedAndTheOthersStillRun) {
    int ran = 0;
    DelayedCalls::Post([] { throw std::runtime_error("call failed"); });
    DelayedCalls::Post([&ran] { ++ran; }, 0.0, []() -> bool { throw std::runtime_error("ready failed"); });
    DelayedCalls::Post([&ran] { ++ran; });
    Frames(1);
    // Two completions ran: the one whose `ready` threw and the plain one.
    EXPECT_EQ(ran, 2) << "a throwing ready counts as ready";
    // One error comes from the throwing completion and one from the throwing `ready`.
    EXPECT_EQ(_console.ErrorLines().size(), 2u);
    EXPECT_EQ(DelayedCalls::PendingCount(), 0);
}

TEST_F(DelayedCallsTest, HiddenAndKeptAcrossSceneLoadsAndRemadeAfterReset) {
    int ran = 0;
    DelayedCalls::Post([&ran] { ++ran; }, 0.5);
    EXPECT_FALSE(Object::FindObject<DelayedCalls>()) << "the object is hidden";
    SceneManager::LoadScene("Other");
    // Six frames make 0.6 s, enough to pass the 0.5 s delay, with the scene change falling in
    // between.
    Frames(6);
    EXPECT_EQ(ran, 1) << "the pending call survived the load";

    DelayedCalls::Post([&ran] { ++ran; }, 0.5);
    DelayedCalls::Reset();
    EXPECT_EQ(DelayedCalls::PendingCount(), 0);
    // Runs past the dropped call's due time, so a call that had survived the reset would show up
    // in `ran`.
    Frames(6);
    EXPECT_EQ(ran, 1) << "Reset dropped the call";
    DelayedCalls::Post([&ran] { ++ran; });
    Frames(1);
    EXPECT_EQ(ran, 2) << "the object is made again at the next post";
}

TEST_F(DelayedCallsTest, RegisteredUnderTheEngineName) {
    // The lookup takes the type name and then the module, matching the two names given at
    // registration.
    EXPECT_NE(System::TypeInfo::GetType("Engine.DelayedCalls, Engine"), nullptr);
}

}  // namespace
}  // namespace Engine
