/*
 * Tests the shifted clock against a frozen time in a fixed zone, so expected dates can be written
 * out exactly. Each test has its own preference folder, and offsets are set through TimeTravel or
 * the setters before the clock is read. The cases cover the order of the units, persistence and
 * the limits of the calendar and of 32-bit offsets.
 */
#include "sdk/data/DateTimeAPI.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>

#include "engine/PlayerPrefs.h"
#include "runtime/Clock.h"
#include "runtime/TimeSpan.h"

namespace {

namespace fs = std::filesystem;
using System::DateTime;
using System::DateTimeKind;

class DateTimeAPITest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder =
            fs::temp_directory_path() / ("date_time_api_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
    }
    void TearDown() override {
        // Closed before the folder that holds its data is removed.
        Engine::PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    fs::path _folder;
    // Local time is three hours ahead of UTC.
    System::ScopedTimeZone _zone{System::TimeSpan(3, 0, 0)};
    // The clock stands at 10:00 UTC, which is 13:00 local. 30 January is chosen because February
    // has no such day, so adding a month has to fall back to the month's end.
    System::ScopedClock _clock{DateTime(2024, 1, 30, 10, 0, 0, DateTimeKind::Utc)};
};

TEST_F(DateTimeAPITest, WithoutOffsetsTheClockIsTheDevicesOwn) {
    EXPECT_EQ(DateTimeAPI::UtcNow(), DateTime(2024, 1, 30, 10, 0, 0));
    EXPECT_EQ(DateTimeAPI::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTimeAPI::Now(), DateTime(2024, 1, 30, 13, 0, 0));
    EXPECT_EQ(DateTimeAPI::Now().Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTimeAPI::Today(), DateTime(2024, 1, 30));
    EXPECT_EQ(DateTimeAPI::UnixEpoch(), DateTime(1970, 1, 1));
}

TEST_F(DateTimeAPITest, MonthsMoveBeforeDays) {
    DateTimeAPI::TimeTravel(1, 1, 0, 0);
    // 30 January plus a month is 29 February in the leap year 2024, and the extra day gives 1
    // March.
    EXPECT_EQ(DateTimeAPI::UtcNow(), DateTime(2024, 3, 1, 10, 0, 0));
    DateTimeAPI::ResetTimeTravel();
    DateTimeAPI::TimeTravel(1, 0, 0, 0);
    EXPECT_EQ(DateTimeAPI::UtcNow(), DateTime(2024, 2, 29, 10, 0, 0));  // the month's last day
    DateTimeAPI::TimeTravel(0, 0, 15, 30);
    // The month offset is still stored, so 15:30 is added to 29 February 10:00 and passes
    // midnight.
    EXPECT_EQ(DateTimeAPI::UtcNow(), DateTime(2024, 3, 1, 1, 30, 0));
    EXPECT_EQ(DateTimeAPI::Today(), DateTime(2024, 3, 1));  // local 04:30
}

TEST_F(DateTimeAPITest, TravelsAddUpSurviveARestartAndReset) {
    DateTimeAPI::TimeTravel(0, -1, 0, 0);
    DateTimeAPI::TimeTravel(0, -1, 0, 0);
    EXPECT_EQ(DateTimeAPI::TimeTravelledDayCount(), -2);
    // Closing and reopening the store stands for a restart: the two travels of -1 day must come
    // back as -2.
    Engine::PlayerPrefs::Close();
    Engine::PlayerPrefs::Open(_folder.string());
    EXPECT_EQ(Engine::PlayerPrefs::GetInt(DateTimeAPI::DateExtensionDayKey), -2);
    EXPECT_EQ(DateTimeAPI::UtcNow(), DateTime(2024, 1, 28, 10, 0, 0));
    DateTimeAPI::SetTimeTravelledMinuteCount(5);
    EXPECT_EQ(DateTimeAPI::UtcNow(), DateTime(2024, 1, 28, 10, 5, 0));
    DateTimeAPI::ResetTimeTravel();
    EXPECT_EQ(DateTimeAPI::UtcNow(), DateTime(2024, 1, 30, 10, 0, 0));
}

TEST_F(DateTimeAPITest, OffsetsBeyondTheCalendarStopAtItsEnds) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        std::int32_t months, days, hours, minutes;
        DateTime expected;
    } cases[] = {
        {kMax, 0, 0, 0, DateTime::MaxValue},
        {kMin, 0, 0, 0, DateTime::MinValue},
        {0, kMax, 0, 0, DateTime::MaxValue},
        {0, kMin, 0, 0, DateTime::MinValue},
        {0, 0, kMax, 0, DateTime::MaxValue},
        {0, 0, 0, kMin, DateTime::MinValue},
        {-24277, 0, 0, 0, DateTime::MinValue},  // one month before year 1
        {-24276, 0, 0, 0, DateTime(1, 1, 30, 10, 0, 0)},
        {kMin, kMax, 0, 0, DateTime::MaxValue},  // each step stops at an end, the next moves on from it
        {0, 0, 1000000, -60000000, DateTime(2024, 1, 30, 10, 0, 0).AddHours(1000000).AddMinutes(-60000000)},
    };
    // January 2024 is month 24288 counted from year 0, so -24276 reaches January of year 1 and one
    // month more falls off the calendar. In the row with kMin and kMax, the months stop at the
    // first instant and the days then run to the last. In the last row 1000000 hours equal
    // 60000000 minutes, so the two cancel out, provided neither step is clamped.
    for (const auto& c : cases) {
        DateTimeAPI::ResetTimeTravel();
        DateTimeAPI::SetTimeTravelledMonthCount(c.months);
        DateTimeAPI::SetTimeTravelledDayCount(c.days);
        DateTimeAPI::SetTimeTravelledHourCount(c.hours);
        DateTimeAPI::SetTimeTravelledMinuteCount(c.minutes);
        EXPECT_EQ(DateTimeAPI::UtcNow(), c.expected)
            << c.months << " " << c.days << " " << c.hours << " " << c.minutes;
        // Local time starts three hours later than UTC, so the ends of the calendar are tried from
        // a second starting point.
        EXPECT_NO_THROW(DateTimeAPI::Now());
        EXPECT_NO_THROW(DateTimeAPI::Today());
    }
    DateTimeAPI::ResetTimeTravel();
    DateTimeAPI::TimeTravel(kMax, 0, 0, 0);
    // The second travel would bring the sum to 4294967294, so the stored offset has to stay at the
    // 32-bit limit.
    DateTimeAPI::TimeTravel(kMax, 0, 0, 0);
    EXPECT_EQ(DateTimeAPI::TimeTravelledMonthCount(), kMax);
}

}  // namespace
