/*
 * Checks that groups sharing the one DelayedCalls queue count and drop their calls independently.
 * Each test posts through a group, steps a manual clock so that the queue's Update runs, then
 * compares the group's count with the queue's own. The queue is static and outlives a test, so the
 * fixture empties it on both sides.
 */
#include "engine/routine/DelayedCallGroup.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/routine/DelayedCalls.h"

namespace Engine {
namespace {

constexpr float kFrame = 0.1f;

class DelayedCallGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        DelayedCalls::Reset();
        SceneManager::RegisterScene("Empty", [] {});
        _host.Boot();
    }
    // The queue goes first because its Reset destroys an object that lives in the world being shut
    // down.
    void TearDown() override {
        DelayedCalls::Reset();
        _host.Shutdown();
        World::Reset();
        Time::Reset();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }

    // Declared before the host, which is constructed from it.
    ManualClock _clock{kFrame};
    HeadlessHost _host{_clock};
};

TEST_F(DelayedCallGroupTest, ResettingOneGroupLeavesTheOthersCallsAndCounts) {
    DelayedCallGroup first;
    DelayedCallGroup second;
    int firstRan = 0;
    int secondRan = 0;
    first.Post([&firstRan] { ++firstRan; }, 0.25);
    first.Post([&firstRan] { ++firstRan; }, 0.0, [] { return true; });
    second.Post([&secondRan] { ++secondRan; }, 0.25);
    EXPECT_EQ(first.PendingCount(), 2);
    EXPECT_EQ(second.PendingCount(), 1);
    EXPECT_EQ(DelayedCalls::PendingCount(), 3);

    first.Reset();
    EXPECT_EQ(first.PendingCount(), 0);
    EXPECT_EQ(second.PendingCount(), 1);
    // Adds 10 where the dropped calls add 1, so the total shows which of them ran.
    first.Post([&firstRan] { firstRan += 10; }, 0.25);
    // Frames end at 0.1, 0.2 and 0.3 s, so the third is the first past 0.25. The dropped call
    // without a `ready` also stays queued until then.
    Frames(3);
    EXPECT_EQ(firstRan, 10) << "only the call posted after the reset ran";
    EXPECT_EQ(secondRan, 1);
    EXPECT_EQ(first.PendingCount(), 0);
    EXPECT_EQ(second.PendingCount(), 0);
    EXPECT_EQ(DelayedCalls::PendingCount(), 0) << "dropped calls leave the queue";
}

TEST_F(DelayedCallGroupTest, ADroppedCallNeverAsksItsReadyAgainAndLeavesTheQueue) {
    DelayedCallGroup group;
    int asked = 0;
    bool ran = false;
    group.Post([&ran] { ran = true; }, 0.0,
               [&asked] {
                   ++asked;
                   return false;
               });
    Frames(2);
    // The call is due at once, so its `ready` is asked once per frame.
    EXPECT_EQ(asked, 2);
    group.Reset();
    Frames(1);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(ran);
    EXPECT_EQ(DelayedCalls::PendingCount(), 0);
}

TEST_F(DelayedCallGroupTest, TheEnginesResetReleasesTheCountAndAGroupMayGoFirst) {
    DelayedCallGroup group;
    group.Post([] {}, 5.0);
    group.Post([] {}, 5.0);
    ASSERT_EQ(group.PendingCount(), 2);
    // Clearing the queue destroys the closures, and with them the last hold on each ticket, whose
    // destructor lowers the count.
    DelayedCalls::Reset();
    EXPECT_EQ(group.PendingCount(), 0) << "the queue dropped them";

    // Counted calls whose group is gone still run safely.
    auto shortLived = std::make_unique<DelayedCallGroup>();
    int ran = 0;
    shortLived->Post([&ran] { ++ran; });
    // The posted closure shares ownership of the counters, so they outlast the group.
    shortLived.reset();
    Frames(1);
    EXPECT_EQ(ran, 1);
}

TEST_F(DelayedCallGroupTest, ACountIsReleasedBeforeTheCallRuns) {
    DelayedCallGroup group;
    std::optional<int> seen;
    // Reads the count from inside the call: two were posted and the running one is already
    // released, which leaves 1.
    group.Post([&group, &seen] { seen = group.PendingCount(); });
    group.Post([] {}, 1.0);
    Frames(1);
    EXPECT_EQ(seen, 1) << "the running call no longer counts, the later one still does";
}

}  // namespace
}  // namespace Engine
