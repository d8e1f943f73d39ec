/*
 * Checks the process-wide clock with the system source and under manual clocks and zones, mostly
 * through DateTime and the tick counter. The scoped objects change state that all tests here
 * share, so each test relies on their destructors to leave the defaults for the next.
 */
#include "runtime/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace System {
namespace {

const DateTime kNoon(2024, 6, 1, 12, 0, 0, DateTimeKind::Utc);

TEST(ClockTest, DefaultsToTheSystemClock) {
    // A manual clock left over from elsewhere would make the comparison with the real time below
    // meaningless, so the test stops here.
    ASSERT_EQ(dynamic_cast<const ManualClock*>(Clock::Source().get()), nullptr);
    int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    int64_t clockMilliseconds = DateTime::UtcNow().ToUnixTimeMilliseconds();
    EXPECT_GE(clockMilliseconds, before);
    // A wide margin of one minute, so a slow or paused machine does not fail the test.
    EXPECT_LT(clockMilliseconds - before, 60'000);
    int64_t first = Clock::TickCount64();
    EXPECT_GE(Clock::TickCount64(), first);
}

TEST(ClockTest, ScopedClockFixesNowAndRestoresTheSource) {
    std::shared_ptr<const TimeSource> system = Clock::Source();
    {
        ScopedClock clock(kNoon, 500);
        EXPECT_EQ(DateTime::UtcNow(), kNoon);
        EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
        EXPECT_EQ(Clock::TickCount(), 500);
        {
            ScopedClock inner(DateTime(2000, 1, 1, DateTimeKind::Utc));
            EXPECT_EQ(DateTime::UtcNow().Year(), 2000);
        }
        // The inner scope must bring back the outer manual clock, not the system's.
        EXPECT_EQ(DateTime::UtcNow(), kNoon);
    }
    EXPECT_EQ(Clock::Source(), system);
}

TEST(ClockTest, AdvanceMovesTimeAndTickCountTogether) {
    ScopedClock clock(kNoon, 0);
    clock.Advance(TimeSpan::FromSeconds(1.5));
    EXPECT_EQ(DateTime::UtcNow(), kNoon.AddMilliseconds(1500));
    EXPECT_EQ(Clock::TickCount(), 1500);
    // Sub-millisecond steps add up on the counter instead of being lost.
    for (int i = 0; i < 10; ++i) clock.Advance(TimeSpan(1'000));
    // Ten steps of 1'000 ticks make 10'000, which is one millisecond; rounding each step down by
    // itself would have added nothing.
    EXPECT_EQ(Clock::TickCount(), 1501);
    // Setting the wall clock does not move the counter.
    clock.SetNow(DateTime(2030, 1, 1, DateTimeKind::Utc));
    EXPECT_EQ(Clock::TickCount(), 1501);
}

TEST(ClockTest, TickCountWrapsAt32Bits) {
    ScopedClock clock(kNoon, INT32_MAX);
    EXPECT_EQ(Clock::TickCount(), INT32_MAX);
    // One step past 2^31-1 shows the difference: the 32-bit count turns negative while the 64-bit
    // one goes on to 2^31.
    clock.Advance(TimeSpan::FromMilliseconds(1));
    EXPECT_EQ(Clock::TickCount(), INT32_MIN);
    EXPECT_EQ(Clock::TickCount64(), int64_t{INT32_MAX} + 1);
}

TEST(ClockTest, AdvancePastTheRangeThrowsAndKeepsTheTime) {
    // Starts on the last representable tick, so advancing by a single tick is already out of
    // range. The counter at 7 shows that neither reading moved.
    ScopedClock clock(DateTime::SpecifyKind(DateTime::MaxValue, DateTimeKind::Utc), 7);
    EXPECT_THROW(clock.Advance(TimeSpan(1)), ArgumentOutOfRangeException);
    EXPECT_EQ(DateTime::UtcNow(), DateTime::MaxValue);
    EXPECT_EQ(Clock::TickCount(), 7);
}

TEST(ClockTest, ManualNowGivenAsLocalTimeIsConvertedWithTheCurrentZone) {
    // Must come before the clock, whose constructor converts the local time with the zone then in
    // force: 10:00 at +3 becomes 07:00 UTC.
    ScopedTimeZone zone(TimeSpan(3, 0, 0));
    ScopedClock clock(DateTime(2024, 1, 1, 10, 0, 0, DateTimeKind::Local));
    EXPECT_EQ(DateTime::UtcNow(), DateTime(2024, 1, 1, 7, 0, 0));
    EXPECT_EQ(DateTime::Now(), DateTime(2024, 1, 1, 10, 0, 0));
    EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
}

TEST(ClockTest, NowAndTodayFollowTheZone) {
    ScopedClock clock(DateTime(2024, 1, 1, 22, 30, 0, DateTimeKind::Utc));
    {
        ScopedTimeZone zone(TimeSpan(3, 0, 0));
        // 22:30 UTC plus three hours passes midnight, so Today has to give the 2nd, the zone's
        // date and not the UTC one.
        EXPECT_EQ(DateTime::Now(), DateTime(2024, 1, 2, 1, 30, 0));
        EXPECT_EQ(DateTime::Today(), DateTime(2024, 1, 2));
        EXPECT_EQ(DateTime::Today().Kind(), DateTimeKind::Local);
    }
    ScopedTimeZone zone(TimeSpan(-5, 0, 0));
    // The +3 zone ended with its block, so only -5 applies: 22:30 becomes 17:30 on the same day.
    EXPECT_EQ(DateTime::Now(), DateTime(2024, 1, 1, 17, 30, 0));
}

TEST(ClockTest, ScopedTimeZoneRestoresEvenWhenTheNameIsUnknown) {
    std::shared_ptr<const TimeZone> before = Clock::LocalZone();
    {
        ScopedTimeZone zone("Europe/Berlin");
        EXPECT_EQ(Clock::LocalZone()->Id(), "Europe/Berlin");
        {
            ScopedTimeZone inner(TimeSpan(-5, 0, 0));
            EXPECT_EQ(Clock::LocalZone()->Id(), "UTC-05:00");
        }
        EXPECT_EQ(Clock::LocalZone()->Id(), "Europe/Berlin");
        // The failed lookup happens before anything is installed, and no destructor runs for the
        // unfinished object, so Berlin stays current.
        EXPECT_THROW(ScopedTimeZone("No/Such_Zone"), TimeZoneNotFoundException);
        EXPECT_EQ(Clock::LocalZone()->Id(), "Europe/Berlin");
    }
    EXPECT_EQ(Clock::LocalZone(), before);
}

}  // namespace
}  // namespace System
