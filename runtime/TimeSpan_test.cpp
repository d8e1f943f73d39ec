/*
 * Pins down the numeric edges and text forms of TimeSpan: signs of the parts, rounding to ticks,
 * the limits of the range, and which exception each bad input raises. Conversions and formats are
 * checked through tables of cases, and expected values are written as tick counts or literal text
 * so that they do not rely on the code under test.
 */
#include "runtime/TimeSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

#include "runtime/Exception.h"

namespace System {
namespace {

TEST(TimeSpanTest, PartsCarryTheSignAndTotalsAreFractional) {
    // The total is -93,784.005 seconds. Division and remainder truncate towards zero in C++, so
    // each part keeps the minus sign: -93,784 % 60 is -4.
    TimeSpan span(-1, -2, -3, -4, -5);
    EXPECT_EQ(span.Days(), -1);
    EXPECT_EQ(span.Hours(), -2);
    EXPECT_EQ(span.Minutes(), -3);
    EXPECT_EQ(span.Seconds(), -4);
    EXPECT_EQ(span.Milliseconds(), -5);
    EXPECT_DOUBLE_EQ(TimeSpan(0, 1, 30, 0).TotalHours(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan(1, 12, 0, 0).TotalDays(), 1.5);
    // A single argument is a tick count, so 15,000 ticks are 1.5 milliseconds.
    EXPECT_DOUBLE_EQ(TimeSpan(15'000).TotalMilliseconds(), 1.5);
    EXPECT_EQ(TimeSpan(2, 3, 4).Ticks(), (2 * 3600 + 3 * 60 + 4) * TimeSpan::TicksPerSecond);
}

TEST(TimeSpanTest, ConstructorsRejectTotalsBeyondTheRange) {
    // Four arguments select the overload that starts with days. The largest whole number of days
    // that fits is 10,675,199, used in the next check.
    EXPECT_THROW(TimeSpan(std::numeric_limits<int>::max(), 0, 0, 0), ArgumentOutOfRangeException);
    EXPECT_NO_THROW(TimeSpan(10'675'199, 0, 0, 0));
}

TEST(TimeSpanTest, FromUnitsRoundsToTheNearestTick) {
    struct Case {
        TimeSpan actual;
        int64_t ticks;
    };
    // The last row needs the integer path: its tick count lies where neighbouring doubles are
    // 1,024 apart and is not itself a double. In the row for -1.5 hours, whole part and fraction
    // are both negative, -36,000,000,000 and -18,000,000,000 ticks, so they add up without a
    // correction.
    const Case cases[] = {
        {TimeSpan::FromMilliseconds(0.00005), 1},  // half a tick rounds away from zero
        {TimeSpan::FromMilliseconds(-0.00005), -1},
        {TimeSpan::FromMilliseconds(0.00004), 0},
        {TimeSpan::FromSeconds(1.23456789), 12'345'679},
        {TimeSpan::FromMinutes(0.1), 60'000'000},
        {TimeSpan::FromHours(-1.5), -54'000'000'000},
        // Whole units stay exact where one double product would lose ticks.
        {TimeSpan::FromDays(10'675'199), 10'675'199 * TimeSpan::TicksPerDay},
        {TimeSpan::FromMilliseconds(922'337'203'685'477.0), 9'223'372'036'854'770'000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual.Ticks(), c.ticks) << c.ticks;
}

TEST(TimeSpanTest, FromUnitsRejectOverflowAndNaN) {
    // 1e300 and infinity are stopped by the magnitude check before the cast to an integer. The day
    // count on the next line gets past that check and is caught by the overflow-checked
    // multiplication.
    EXPECT_THROW(TimeSpan::FromDays(1e300), OverflowException);
    EXPECT_THROW(TimeSpan::FromDays(-10'675'200), OverflowException);
    EXPECT_THROW(TimeSpan::FromSeconds(std::numeric_limits<double>::infinity()), OverflowException);
    EXPECT_THROW(TimeSpan::FromMilliseconds(std::nan("")), ArgumentException);
    // EXPECT_THROW checks only the type, so the message needs a handler of its own; FAIL() covers
    // the case where nothing is thrown.
    try {
        TimeSpan::FromHours(1e20);
        FAIL();
    } catch (const OverflowException& e) {
        EXPECT_EQ(e.Message(), "TimeSpan overflowed because the duration is too long.");
    }
}

TEST(TimeSpanTest, ArithmeticIsChecked) {
    EXPECT_EQ((TimeSpan(5) + TimeSpan(7)).Ticks(), 12);
    EXPECT_EQ((TimeSpan(5) - TimeSpan(7)).Ticks(), -2);
    EXPECT_EQ((-TimeSpan(5)).Ticks(), -5);
    EXPECT_EQ(TimeSpan(-5).Duration().Ticks(), 5);
    // Three seconds are 30,000,000 ticks, so half is 15,000,000 and a quarter 7,500,000.
    EXPECT_EQ((TimeSpan::FromSeconds(3) * 0.5).Ticks(), 15'000'000);
    EXPECT_EQ((TimeSpan::FromSeconds(3) / 4.0).Ticks(), 7'500'000);
    // Dividing by another TimeSpan picks the overload that returns a plain ratio, not a duration.
    EXPECT_DOUBLE_EQ(TimeSpan::FromSeconds(3) / TimeSpan::FromSeconds(2), 1.5);
    EXPECT_THROW(TimeSpan::MaxValue + TimeSpan(1), OverflowException);
    EXPECT_THROW(TimeSpan::MinValue - TimeSpan(1), OverflowException);
    EXPECT_THROW(TimeSpan::MinValue.Negate(), OverflowException);
    EXPECT_THROW(TimeSpan::MinValue.Duration(), OverflowException);
    EXPECT_THROW(TimeSpan::MaxValue * 2.0, OverflowException);
    // One tick divided by 0.0 is infinity, which fails the range check; only NaN leads to
    // ArgumentException.
    EXPECT_THROW(TimeSpan(1) / 0.0, OverflowException);
    EXPECT_THROW(TimeSpan(1) * std::nan(""), ArgumentException);
}

TEST(TimeSpanTest, OrderAndHash) {
    EXPECT_LT(TimeSpan(-1), TimeSpan::Zero);
    EXPECT_GT(TimeSpan::MaxValue, TimeSpan(1));
    EXPECT_EQ(TimeSpan::FromSeconds(1), TimeSpan(TimeSpan::TicksPerSecond));
    // Dropping the duplicate needs both the std::hash specialization and the defaulted equality:
    // three values go in, two remain.
    std::unordered_set<TimeSpan> set{TimeSpan(1), TimeSpan(1), TimeSpan(2)};
    EXPECT_EQ(set.size(), 2u);
}

TEST(TimeSpanTest, TextForms) {
    struct Case {
        TimeSpan value;
        const char* format;
        const char* expected;
    };
    // The rows show when parts appear. "c" writes days and the seven-digit fraction only if they
    // are not zero, "g" trims trailing zeros from the fraction, and "G" writes everything. "FFF"
    // drops trailing zeros but leaves the escaped point, hence "03.". The MinValue row matters
    // because its magnitude, 2^63 ticks, does not fit in int64_t.
    const Case cases[] = {
        {TimeSpan::Zero, "", "00:00:00"},
        {TimeSpan::FromSeconds(1.5), "", "00:00:01.5000000"},
        {TimeSpan(1, 2, 3, 4, 5), "c", "1.02:03:04.0050000"},
        {TimeSpan::FromSeconds(-30), "c", "-00:00:30"},
        {TimeSpan::MaxValue, "c", "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue, "c", "-10675199.02:48:05.4775808"},
        {TimeSpan(1, 2, 3, 4, 5), "g", "1:2:03:04.005"},
        {TimeSpan(0, 2, 3, 4), "g", "2:03:04"},
        {TimeSpan::FromSeconds(-1.25), "g", "-0:00:01.25"},
        {TimeSpan(1, 2, 3, 4, 5), "G", "1:02:03:04.0050000"},
        {TimeSpan(0, 0, 2, 5), "mm\\:ss", "02:05"},
        {TimeSpan(0, 0, 2, 5), "m\\:ss", "2:05"},
        {TimeSpan(0, 1, 2, 3, 45), "hh\\:mm\\:ss\\.fff", "01:02:03.045"},
        {TimeSpan(0, 1, 2, 3, 40), "ss\\.FFF", "03.04"},
        {TimeSpan(0, 1, 2, 3), "ss\\.FFF", "03."},
        {TimeSpan(3, 1, 2, 3), "%d", "3"},
        {TimeSpan(3, 1, 2, 3), "ddd' days'", "003 days"},
        // Custom formats write magnitudes only.
        {TimeSpan(0, 0, -2, -5), "mm\\:ss", "02:05"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.expected) << c.format;
    EXPECT_EQ(TimeSpan(1, 2, 3).ToString(), "01:02:03");
    // A long run of empty literals is read in one pass.
    EXPECT_EQ(TimeSpan(1).ToString(std::string(1'000'000, '\'')), "");
}

TEST(TimeSpanTest, BadFormatsThrowAndLeaveTheOutput) {
    // Covers an unescaped separator, runs that are too long (three h, eight f, nine d), an
    // unclosed quote, a "%" or backslash with nothing after it, an unknown letter and a doubled
    // "%".
    for (const char* format : {"mm:ss", "hhh", "ffffffff", "'open", "%", "\\", "x", "ddddddddd", "%%"}) {
        EXPECT_THROW(TimeSpan(1).ToString(format), FormatException) << format;
        // Text already in the string reveals a formatter that appends part of its result or clears
        // the output before it throws.
        std::string output = "kept";
        EXPECT_THROW(TimeSpan(1).AppendFormatted(output, format), FormatException) << format;
        EXPECT_EQ(output, "kept") << format;
    }
}

}  // namespace
}  // namespace System
