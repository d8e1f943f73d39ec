/*
 * Exercises DateTime from construction and calendar arithmetic through zone conversion, the 64-bit
 * binary form, formatting and parsing. A fixture pins the local zone to UTC+3, so expected local
 * results do not depend on the machine; a test that needs another zone installs a nested
 * ScopedTimeZone, and the one whose results depend on today's date installs a ScopedClock. Results
 * whose kind matters go through ExpectSame, because DateTime equality looks at ticks alone. The
 * larger tests are tables of input and expected output, and the parsing tables run the throwing
 * and the Try form over the same rows so that the two cannot drift apart. Binary values and texts
 * are mostly written out as literals, which fixes the stored layout and the format language
 * independently of the code that produces them.
 */
#include "runtime/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_set>

#include "runtime/Clock.h"
#include "runtime/Exception.h"

namespace System {
namespace {

// Every test here runs at UTC+3 unless it installs another zone.
class DateTimeTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the zone is installed before the
    // body starts and released after it ends. A ScopedTimeZone declared inside a body is destroyed
    // before this one, which keeps the two properly nested.
    ScopedTimeZone _zone{TimeSpan(3, 0, 0)};
};

constexpr DateTimeKind kUnspecified = DateTimeKind::Unspecified;
constexpr DateTimeKind kUtc = DateTimeKind::Utc;
constexpr DateTimeKind kLocal = DateTimeKind::Local;

// Compares ticks and kind separately because operator== ignores the kind: with EXPECT_EQ on the
// values themselves, a conversion that returned the right ticks marked Utc instead of Local would
// pass. The label identifies the row when a table-driven test fails.
void ExpectSame(DateTime actual, DateTime expected, const std::string& label = "") {
    EXPECT_EQ(actual.Ticks(), expected.Ticks()) << label << ": " << ::testing::PrintToString(actual);
    EXPECT_EQ(actual.Kind(), expected.Kind()) << label << ": " << ::testing::PrintToString(actual);
}

// ---- construction and parts

TEST_F(DateTimeTest, ConstructorsComputeTicksAndParts) {
    DateTime value(2024, 12, 31, 23, 59, 58, 999, kLocal);
    EXPECT_EQ(value.Year(), 2024);
    EXPECT_EQ(value.Month(), 12);
    EXPECT_EQ(value.Day(), 31);
    EXPECT_EQ(value.Hour(), 23);
    EXPECT_EQ(value.Minute(), 59);
    EXPECT_EQ(value.Second(), 58);
    EXPECT_EQ(value.Millisecond(), 999);
    // 2024 is a leap year, so its last day is number 366 rather than 365.
    EXPECT_EQ(value.DayOfYear(), 366);
    EXPECT_EQ(value.DayOfWeek(), DayOfWeek::Tuesday);
    EXPECT_EQ(value.Kind(), kLocal);
    // A tick is 100 ns, so a day has 864,000,000,000 of them. 2024-01-01 is 738,885 days after
    // 0001-01-01, and 738,885 * 864,000,000,000 gives this number.
    EXPECT_EQ(DateTime(2024, 1, 1).Ticks(), 638396640000000000);
    // This equality checks only the ticks; the kind of UnixEpoch does not take part in it.
    EXPECT_EQ(DateTime(1970, 1, 1, kUtc), DateTime::UnixEpoch);
    EXPECT_EQ(DateTime::MinValue.DayOfWeek(), DayOfWeek::Monday);
    EXPECT_EQ(DateTime::MaxValue.DayOfWeek(), DayOfWeek::Friday);
    // A millisecond is 10,000 ticks, so 999 ms plus 9,999 ticks is .9999999 s, the last tick of
    // year 9999. One more tick would leave the range.
    EXPECT_EQ(DateTime::MaxValue, DateTime(9999, 12, 31, 23, 59, 59, 999).AddTicks(9999));
    EXPECT_EQ(ToString(DayOfWeek::Sunday), "Sunday");
    EXPECT_EQ(ToString(DayOfWeek::Saturday), "Saturday");
    // A value outside the enumeration prints as its number instead of failing.
    EXPECT_EQ(ToString(static_cast<DayOfWeek>(9)), "9");
}

TEST_F(DateTimeTest, CalendarPartsAgreeWithDayCountsAcrossCenturies) {
    // Walking day by day through leap-rule edges (1900 common, 2000 leap) checks the part computation
    // against the constructor.
    DateTime day(1899, 12, 25);
    int expectedYear = 1899, expectedMonth = 12, expectedDay = 25;
    // 365 * 102 is 37,230 days. Counted from 1899-12-25 the walk ends in late November 2001, so
    // February 1900 (28 days) and February 2000 (29 days) both lie inside it. Shortening the count
    // by two years or more would lose the 2000 edge.
    for (int i = 0; i < 365 * 102; ++i) {
        int year, month, dayOfMonth;
        day.GetDate(year, month, dayOfMonth);
        // ASSERT rather than EXPECT: once one day is wrong the following ones are likely to be
        // wrong too, and the first mismatch is the one that tells where the calendar breaks.
        ASSERT_EQ(year, expectedYear);
        ASSERT_EQ(month, expectedMonth);
        ASSERT_EQ(dayOfMonth, expectedDay);
        day = day.AddDays(1);
        // The expected date advances by its own counters and DaysInMonth, never by ticks, so
        // GetDate and AddDays are checked against a second way of counting. The day rolls over
        // first, then the month, then the year: 1899-12-31 becomes 1900-01-01 in one pass.
        if (++expectedDay > DateTime::DaysInMonth(expectedYear, expectedMonth)) {
            expectedDay = 1;
            if (++expectedMonth > 12) {
                expectedMonth = 1;
                ++expectedYear;
            }
        }
    }
    EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    // 2100 is divisible by 100 but not by 400, so it is a common year although it is divisible by
    // 4.
    EXPECT_FALSE(DateTime::IsLeapYear(2100));
    EXPECT_THROW(DateTime::DaysInMonth(2024, 13), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::IsLeapYear(0), ArgumentOutOfRangeException);
}

TEST_F(DateTimeTest, BadPartsThrowOutOfRange) {
    EXPECT_THROW(DateTime(0, 1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(10000, 1, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 0, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 13, 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2023, 2, 29), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 4, 31), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 0), ArgumentOutOfRangeException);
    // Hour 24 is rejected even with zero minutes; midnight at the end of a day has to be written
    // as 00:00 of the next day.
    EXPECT_THROW(DateTime(2024, 1, 1, 24, 0, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 60, 0), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 0, -1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(2024, 1, 1, 0, 0, 0, 1000), ArgumentOutOfRangeException);
    // With a single integer the constructor takes ticks, not a year. The valid range is 0 to
    // MaxTicks inclusive, and these two lines step just outside each end.
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime(-1), ArgumentOutOfRangeException);
    // Kind values run from 0 to 2, so 3 is the first invalid one. It raises ArgumentException,
    // while a bad date part raises ArgumentOutOfRangeException.
    EXPECT_THROW(DateTime(0, static_cast<DateTimeKind>(3)), ArgumentException);
    try {
        // The same date is already required to throw above, so this block only has to compare the
        // message text.
        DateTime(2023, 2, 29);
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.Message(), "Year, Month, and Day parameters describe an un-representable DateTime.");
    }
}

TEST_F(DateTimeTest, DateAndTimeOfDayKeepTheKind) {
    DateTime value(2024, 3, 5, 14, 7, 9, kUtc);
    ExpectSame(value.Date(), DateTime(2024, 3, 5, kUtc));
    EXPECT_EQ(value.TimeOfDay(), TimeSpan(14, 7, 9));
}

// ---- arithmetic

TEST_F(DateTimeTest, AddRoundsToTheNearestTickAndKeepsTheKind) {
    DateTime start(2024, 1, 1, 0, 0, 0, kLocal);
    // With 10,000 ticks in a millisecond, 0.00005 ms is half a tick and rounds up to 1, while
    // 0.00004 ms is 0.4 of a tick and rounds to 0. Truncation would give 0 for both.
    EXPECT_EQ(start.AddMilliseconds(0.00005).Ticks() - start.Ticks(), 1);
    EXPECT_EQ(start.AddMilliseconds(0.00004).Ticks() - start.Ticks(), 0);
    // 1.23456789 s is 12,345,678.9 ticks, which rounds to 12,345,679. Rounding to whole
    // milliseconds first would give 12,350,000 instead.
    EXPECT_EQ(start.AddSeconds(1.23456789).Ticks() - start.Ticks(), 12'345'679);
    ExpectSame(start.AddDays(0.5), DateTime(2024, 1, 1, 12, 0, 0, kLocal));
    ExpectSame(start.AddHours(-1.5), DateTime(2023, 12, 31, 22, 30, 0, kLocal));
    ExpectSame(start.AddMinutes(90), DateTime(2024, 1, 1, 1, 30, 0, kLocal));
    ExpectSame(start + TimeSpan(1, 0, 0, 0), DateTime(2024, 1, 2, kLocal));
    ExpectSame(start - TimeSpan(1, 0, 0, 0), DateTime(2023, 12, 31, kLocal));
    EXPECT_EQ(DateTime(2024, 1, 2) - DateTime(2024, 1, 1, 12, 0, 0), TimeSpan(12, 0, 0));
    // A large count of days stays exact to the tick.
    EXPECT_EQ(DateTime::MinValue.AddDays(3'652'058.5).Ticks(),
              3'652'058 * TimeSpan::TicksPerDay + TimeSpan::TicksPerDay / 2);
}

TEST_F(DateTimeTest, AddBeyondTheRangeThrows) {
    EXPECT_THROW(DateTime::MaxValue.AddTicks(1), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue.AddTicks(-1), ArgumentOutOfRangeException);
    // The extreme arguments check that the range test holds where plain 64-bit arithmetic would
    // not. MaxTicks plus the largest TimeSpan exceeds INT64_MAX, and subtracting the smallest
    // TimeSpan from zero has no int64_t result, so a check made on an already overflowed sum could
    // miss them.
    EXPECT_THROW(DateTime::MinValue.AddTicks(INT64_MIN), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MaxValue + TimeSpan::MaxValue, ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue - TimeSpan::MinValue, ArgumentOutOfRangeException);
    // A double this large has no int64_t equivalent, so the range has to be tested before the
    // conversion. NaN needs care of its own: each ordered comparison with it is false, so a test
    // of the form "too small or too large" would let it through.
    EXPECT_THROW(DateTime::MinValue.AddDays(1e300), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue.AddDays(std::nan("")), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue.AddMilliseconds(-INFINITY), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue.AddYears(10'000), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue.AddMonths(-1), ArgumentOutOfRangeException);
    // 120,001 months are 10,000 years and one month, which would lead from January of year 1 to
    // February of year 10001.
    EXPECT_THROW(DateTime::MinValue.AddMonths(120'001), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::MinValue.AddYears(-10'001), ArgumentOutOfRangeException);
}

TEST_F(DateTimeTest, AddMonthsAndYearsClampTheDay) {
    struct Case {
        DateTime start;
        int months;
        DateTime expected;
    };
    // The day is kept where the target month has it and otherwise becomes that month's last day:
    // January 31 plus 13 months is 2025-02-28. Minus 13 months from January 2024 has to borrow two
    // years, giving December 2022. The last row moves within year 9999 and must not be mistaken
    // for an overflow.
    const Case cases[] = {
        {DateTime(2024, 1, 31, 10, 15, 0, kUtc), 1, DateTime(2024, 2, 29, 10, 15, 0, kUtc)},  // leap year
        {DateTime(2023, 1, 31, 10, 15, 0, kUtc), 1, DateTime(2023, 2, 28, 10, 15, 0, kUtc)},  // common year
        {DateTime(2024, 1, 31), 3, DateTime(2024, 4, 30)},
        {DateTime(2024, 1, 31), 13, DateTime(2025, 2, 28)},
        {DateTime(2024, 3, 31), -1, DateTime(2024, 2, 29)},
        {DateTime(2024, 1, 15), -13, DateTime(2022, 12, 15)},
        {DateTime(2024, 1, 15), 0, DateTime(2024, 1, 15)},
        {DateTime(9999, 11, 30), 1, DateTime(9999, 12, 30)},
    };
    for (const auto& c : cases) {
        ExpectSame(c.start.AddMonths(c.months), c.expected, std::to_string(c.months));
    }
    // February 29 falls back to the 28th in a common year, but four years earlier, in 2020, the
    // 29th exists and stays.
    ExpectSame(DateTime(2024, 2, 29, kLocal).AddYears(1), DateTime(2025, 2, 28, kLocal));
    ExpectSame(DateTime(2024, 2, 29).AddYears(-4), DateTime(2020, 2, 29));
}

TEST_F(DateTimeTest, EqualityAndOrderIgnoreTheKind) {
    int64_t ticks = DateTime(2024, 1, 1).Ticks();
    // Three values with the same ticks and different kinds. They have to compare equal and also
    // hash equally: if the hash mixed in the kind, the set below could hold up to three elements
    // although operator== calls them one.
    DateTime utc(ticks, kUtc), local(ticks, kLocal), unspecified(ticks);
    EXPECT_EQ(utc, local);
    EXPECT_EQ(local, unspecified);
    EXPECT_FALSE(utc < local || utc > local);
    EXPECT_LT(DateTime(ticks - 1, kLocal), utc);
    std::unordered_set<DateTime> set{utc, local, unspecified};
    EXPECT_EQ(set.size(), 1u);
}

// ---- conversions

TEST_F(DateTimeTest, ConversionsBetweenUtcAndLocal) {
    // Noon at UTC+3 is 09:00 UTC, and noon UTC is 15:00 local, so a conversion applied the wrong
    // way round is off by six hours and cannot pass unnoticed.
    DateTime wall(2024, 1, 1, 12, 0, 0);
    ExpectSame(DateTime::SpecifyKind(wall, kLocal).ToUniversalTime(), DateTime(2024, 1, 1, 9, 0, 0, kUtc));
    ExpectSame(DateTime::SpecifyKind(wall, kUtc).ToLocalTime(), DateTime(2024, 1, 1, 15, 0, 0, kLocal));
    // Unspecified counts as local one way and as UTC the other.
    ExpectSame(wall.ToUniversalTime(), DateTime(2024, 1, 1, 9, 0, 0, kUtc));
    ExpectSame(wall.ToLocalTime(), DateTime(2024, 1, 1, 15, 0, 0, kLocal));
    // Already converted values stay as they are.
    ExpectSame(DateTime::SpecifyKind(wall, kUtc).ToUniversalTime(), DateTime::SpecifyKind(wall, kUtc));
    ExpectSame(DateTime::SpecifyKind(wall, kLocal).ToLocalTime(), DateTime::SpecifyKind(wall, kLocal));
    // Beyond the range the result clamps.
    ExpectSame(DateTime::SpecifyKind(DateTime::MinValue, kLocal).ToUniversalTime(), DateTime(0, kUtc));
    // Three hours past the last UTC tick would fall in year 10000. The ticks stop at MaxTicks, but
    // the kind still changes to Local.
    ExpectSame(DateTime::SpecifyKind(DateTime::MaxValue, kUtc).ToLocalTime(),
               DateTime(DateTime::MaxTicks, kLocal));
    ExpectSame(DateTime::SpecifyKind(wall, kUtc), DateTime(wall.Ticks(), kUtc));
}

TEST_F(DateTimeTest, UnixTimes) {
    DateTime newYear(2024, 1, 1, 0, 0, 0, kUtc);
    // 2024-01-01 is 19,723 days after 1970-01-01, and 19,723 * 86,400 is 1,704,067,200.
    EXPECT_EQ(newYear.ToUnixTimeSeconds(), 1'704'067'200);
    EXPECT_EQ(newYear.ToUnixTimeMilliseconds(), 1'704'067'200'000);
    // 03:00 at UTC+3 is the same instant as midnight UTC, so a local value has to be converted
    // before the seconds are counted.
    EXPECT_EQ(DateTime(2024, 1, 1, 3, 0, 0, kLocal).ToUnixTimeSeconds(), 1'704'067'200);
    // Before 1970 the values round down, not towards zero.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500, kUtc).ToUnixTimeSeconds(), -1);
    // One tick after -500 ms is -499.9999 ms. Rounding down gives -500, where truncation towards
    // zero would give -499.
    EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 500, kUtc).AddTicks(1).ToUnixTimeMilliseconds(), -500);
    ExpectSame(DateTime::FromUnixTimeSeconds(1'704'067'200), newYear);
    ExpectSame(DateTime::FromUnixTimeMilliseconds(1'704'067'200'123), newYear.AddMilliseconds(123));
    // The first and last whole seconds of the range, 0001-01-01 00:00:00 and 9999-12-31 23:59:59.
    // The throwing calls below start one second beyond each of them.
    ExpectSame(DateTime::FromUnixTimeSeconds(-62'135'596'800), DateTime(0, kUtc));
    ExpectSame(DateTime::FromUnixTimeSeconds(253'402'300'799), DateTime(9999, 12, 31, 23, 59, 59, kUtc));
    EXPECT_THROW(DateTime::FromUnixTimeSeconds(253'402'300'800), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::FromUnixTimeSeconds(-62'135'596'801), ArgumentOutOfRangeException);
    // INT64_MIN milliseconds cannot be multiplied by 10,000 ticks in 64 bits, so the limit has to
    // be tested before scaling; a wrapped product could land inside the valid range.
    EXPECT_THROW(DateTime::FromUnixTimeMilliseconds(INT64_MIN), ArgumentOutOfRangeException);
    EXPECT_THROW(DateTime::FromUnixTimeMilliseconds(253'402'300'800'000), ArgumentOutOfRangeException);
}

// ---- the binary value

TEST_F(DateTimeTest, BinaryOfUtcAndLocalTimes) {
    // Bit 62 marks UTC and the ticks sit below it: 4611686018427387904 (2^62) + 638396640000000000
    // = 5250082658427387904.
    EXPECT_EQ(DateTime(2024, 1, 1, 0, 0, 0, kUtc).ToBinary(), 5250082658427387904);
    int64_t local = DateTime(2024, 1, 1, 0, 0, 0, kLocal).ToBinary();
    // A local time is stored as its UTC instant with bit 63 set, not as wall-clock ticks. Midnight
    // at UTC+3 is 638396532000000000 UTC ticks, and adding that to INT64_MIN gives this value.
    EXPECT_EQ(local, -8584975504854775808);
    EXPECT_EQ(DateTime(2024, 1, 1).ToBinary(), DateTime(2024, 1, 1).Ticks());
    ExpectSame(DateTime::FromBinary(5250082658427387904), DateTime(2024, 1, 1, 0, 0, 0, kUtc));
    ExpectSame(DateTime::FromBinary(local), DateTime(2024, 1, 1, 0, 0, 0, kLocal));

    // The stored instant is 2023-12-31 21:00 UTC, so at UTC-5 the same number reads as 16:00. A
    // local binary value keeps the instant, not the wall time, when it moves between zones.
    ScopedTimeZone newYork(TimeSpan(-5, 0, 0));
    ExpectSame(DateTime::FromBinary(local), DateTime(2023, 12, 31, 16, 0, 0, kLocal));
}

TEST_F(DateTimeTest, BinaryOfLocalMinValueWrapsAndReadsBack) {
    DateTime localMin = DateTime::SpecifyKind(DateTime::MinValue, kLocal);
    // At UTC+3 the UTC instant of local 0001-01-01 00:00 lies 108,000,000,000 ticks below zero. It
    // is stored modulo 2^62, as 2^62 - 108,000,000,000, under bit 63. The reader has to recognise
    // values just below 2^62 as negative, or this would look like a date far past year 9999.
    EXPECT_EQ(localMin.ToBinary(), -4611686126427387904);
    ExpectSame(DateTime::FromBinary(-4611686126427387904), localMin);

    ScopedTimeZone minusFive(TimeSpan(-5, 0, 0));
    // At UTC-5 the instant is five hours after the start of the range, so nothing wraps: the value
    // is INT64_MIN plus 180,000,000,000 ticks.
    EXPECT_EQ(localMin.ToBinary(), -9223371856854775808);
    ExpectSame(DateTime::FromBinary(-9223371856854775808), localMin);
}

TEST_F(DateTimeTest, BinaryZeroIsTheEarliestUnspecifiedDate) {
    // Zero has neither kind bit set and holds zero ticks, so it reads as an unspecified 0001-01-01
    // without any zone conversion.
    DateTime value = DateTime::FromBinary(std::stoll("0"));
    ExpectSame(value, DateTime(1, 1, 1));
}

TEST_F(DateTimeTest, BinaryRoundTripsInEveryZone) {
    // The values crowd both ends of the range because a local time there can have a UTC instant
    // outside it: below zero east of Greenwich, above MaxTicks west of it. Such an instant must
    // survive storage unclamped, or the wall time read back would shift by the offset.
    const DateTime values[] = {
        DateTime::SpecifyKind(DateTime::MinValue, kLocal),
        DateTime::SpecifyKind(DateTime::MaxValue, kLocal),
        DateTime(1, 1, 1, 1, 0, 0, kLocal),
        DateTime(2024, 7, 1, 12, 0, 0, kLocal),
        DateTime(9999, 12, 31, 22, 0, 0, kLocal),
        DateTime::SpecifyKind(DateTime::MaxValue, kUtc),
        DateTime::MaxValue,
    };
    // The first two names are only labels for fixed offsets built below; the other two are looked
    // up as zone identifiers. Kiritimati is 14 hours ahead of UTC and St. John's has a half-hour
    // offset, so neither an extreme nor a fractional offset may lose ticks.
    for (const char* zoneId : {"UTC+3", "UTC-5", "Pacific/Kiritimati", "America/St_Johns"}) {
        std::string id = zoneId;
        auto zone = id == "UTC+3"   ? TimeZone::Fixed(TimeSpan(3, 0, 0))
                    : id == "UTC-5" ? TimeZone::Fixed(TimeSpan(-5, 0, 0))
                                    : TimeZone::FindById(zoneId);
        // Installed afresh for each pass, so that writing and reading happen in the same zone. A
        // local value written in one zone and read in another keeps its instant but not its ticks,
        // and ExpectSame would fail.
        ScopedTimeZone scoped(zone);
        for (DateTime value : values) ExpectSame(DateTime::FromBinary(value.ToBinary()), value, id);
    }
}

TEST_F(DateTimeTest, BinaryWithBothKindBitsReadsAsLocal) {
    int64_t utcTicks = DateTime(2024, 1, 1).Ticks();
    // Bit 63 takes precedence over bit 62: the value is treated as a local time whose low 62 bits
    // are the UTC instant. Midnight UTC therefore reads as 03:00 local rather than as a UTC
    // midnight.
    int64_t bothBits = static_cast<int64_t>(0xC000000000000000 | static_cast<uint64_t>(utcTicks));
    ExpectSame(DateTime::FromBinary(bothBits), DateTime(2024, 1, 1, 3, 0, 0, kLocal));
}

TEST_F(DateTimeTest, BadBinaryDataThrowsArgumentException) {
    // Each kind is checked with ticks past its limit. 0x7FFFFFFFFFFFFFFF has bit 62 set and bit 63
    // clear, so it claims to be UTC, and its low 62 bits are all ones, far above MaxTicks.
    const int64_t bad[] = {
        DateTime::MaxTicks + 1,                                                       // unspecified
        static_cast<int64_t>(0x4000000000000000 | uint64_t{DateTime::MaxTicks + 1}),  // UTC
        static_cast<int64_t>(0x7FFFFFFFFFFFFFFF),
        // Local: a UTC instant a day past the end is still past it after any offset.
        static_cast<int64_t>(0x8000000000000000 | uint64_t{DateTime::MaxTicks + TimeSpan::TicksPerDay}),
        // Local: bits 0 to 61 just below the wrap point are far past MaxValue.
        static_cast<int64_t>(0x8000000000000000 | (0x4000000000000000 - uint64_t{TimeSpan::TicksPerDay} - 1)),
    };
    for (int64_t data : bad) {
        try {
            DateTime::FromBinary(data);
            // Reached only when nothing was thrown. The explicit try block is needed because the
            // parameter name is checked too, which EXPECT_THROW cannot do.
            ADD_FAILURE() << data;
        } catch (const ArgumentException& e) {
            EXPECT_EQ(e.ParamName(), "dateData");
        }
    }
}

// ---- daylight saving time in a named zone

TEST_F(DateTimeTest, LocalTimeInTheSpringGapTakesStandardTime) {
    ScopedTimeZone berlin("Europe/Berlin");
    DateTime inGap(2024, 3, 31, 2, 30, 0, kLocal);  // clocks jump from 02:00 to 03:00
    // Standard time is UTC+1, so the nonexistent 02:30 maps to 01:30 UTC. At that instant summer
    // time (UTC+2) is already in force, which is why the trip back through UTC gives 03:30 rather
    // than 02:30.
    ExpectSame(inGap.ToUniversalTime(), DateTime(2024, 3, 31, 1, 30, 0, kUtc));
    EXPECT_EQ(inGap.ToString("o"), "2024-03-31T02:30:00.0000000+01:00");
    // It reads back as the wall time that instant really had.
    ExpectSame(DateTime::FromBinary(inGap.ToBinary()), DateTime(2024, 3, 31, 3, 30, 0, kLocal));
    ExpectSame(DateTime(2024, 3, 31, 1, 30, 0, kUtc).ToLocalTime(), DateTime(2024, 3, 31, 3, 30, 0, kLocal));
}

TEST_F(DateTimeTest, RepeatedHourRemembersWhichOccurrenceItCameFrom) {
    ScopedTimeZone berlin("Europe/Berlin");
    // Both instants show as 02:30 on the wall, one at UTC+2 and one at UTC+1, so their ticks and
    // Kind() are identical and ExpectSame cannot tell them apart. The difference shows only in
    // what is derived from the value: the UTC time, the binary form and the printed offset.
    DateTime first = DateTime(2024, 10, 27, 0, 30, 0, kUtc).ToLocalTime();   // 02:30 summer time
    DateTime second = DateTime(2024, 10, 27, 1, 30, 0, kUtc).ToLocalTime();  // 02:30 winter time
    ExpectSame(first, DateTime(2024, 10, 27, 2, 30, 0, kLocal));
    ExpectSame(second, DateTime(2024, 10, 27, 2, 30, 0, kLocal));
    ExpectSame(first.ToUniversalTime(), DateTime(2024, 10, 27, 0, 30, 0, kUtc));
    ExpectSame(second.ToUniversalTime(), DateTime(2024, 10, 27, 1, 30, 0, kUtc));
    // The binary form stores the UTC instant, so the two occurrences are an hour apart there, and
    // reading the first one back has to restore which occurrence it was.
    EXPECT_NE(first.ToBinary(), second.ToBinary());
    ExpectSame(DateTime::FromBinary(first.ToBinary()).ToUniversalTime(),
               DateTime(2024, 10, 27, 0, 30, 0, kUtc));
    EXPECT_EQ(first.ToString("zzz"), "+02:00");
    EXPECT_EQ(second.ToString("zzz"), "+01:00");
    // A wall time written without that knowledge takes standard time.
    ExpectSame(DateTime(2024, 10, 27, 2, 30, 0, kLocal).ToUniversalTime(),
               DateTime(2024, 10, 27, 1, 30, 0, kUtc));
    // The +02:00 in the text picks the summer occurrence. The parser has to carry that choice into
    // the result, since the wall time alone would convert as standard time and come out an hour
    // later in UTC.
    DateTime parsed = DateTime::ParseExact("2024-10-27T02:30:00.0000000+02:00", "o");
    ExpectSame(parsed.ToUniversalTime(), DateTime(2024, 10, 27, 0, 30, 0, kUtc));
}

// ---- formatting

const DateTime kSample = DateTime(2024, 3, 5, 14, 7, 9, 45, kLocal).AddTicks(678);  // a Tuesday

// kSample has 45 ms plus 678 ticks, so its full fraction is .0450678. The leading zero shows up
// padding errors, and the single-digit month, day, minute and second do the same for the other
// fields.
TEST_F(DateTimeTest, FormatTable) {
    struct Case {
        DateTime value;
        const char* format;
        const char* expected;
    };
    // The same ticks under the other kinds separate the zone specifiers. K prints "Z" for UTC and
    // nothing for an unspecified time, whereas zzz prints +00:00 for UTC and the local offset for
    // an unspecified one.
    DateTime utc = DateTime::SpecifyKind(kSample, kUtc);
    DateTime unspecified = DateTime::SpecifyKind(kSample, kUnspecified);
    // Points that are easy to break: "R" and "u" append "GMT" or "Z" without converting, while "U"
    // converts and so prints 11:07:09 for 14:07:09 at UTC+3. An empty format means "G". "d" is a
    // standard format but "%d" is the day number. When all F digits are zero the '.' before them
    // goes too, even if it was quoted, as in "09x". "'it''s'" is two adjacent quoted literals, not
    // an escaped quote, hence "its"; a quote inside a literal needs a backslash.
    const Case cases[] = {
        {kSample, "MM/dd/yyyy HH:mm:ss", "03/05/2024 14:07:09"},
        {kSample, "HH:mm:ss.fff", "14:07:09.045"},
        {kSample, "yyyyMMdd", "20240305"},
        {kSample, "yyyyMMdd_HHmmss", "20240305_140709"},
        {kSample, "o", "2024-03-05T14:07:09.0450678+03:00"},
        {utc, "o", "2024-03-05T14:07:09.0450678Z"},
        {unspecified, "o", "2024-03-05T14:07:09.0450678"},
        {kSample, "O", "2024-03-05T14:07:09.0450678+03:00"},
        {kSample, "d", "03/05/2024"},
        {kSample, "D", "Tuesday, 05 March 2024"},
        {kSample, "f", "Tuesday, 05 March 2024 14:07"},
        {kSample, "F", "Tuesday, 05 March 2024 14:07:09"},
        {kSample, "g", "03/05/2024 14:07"},
        {kSample, "G", "03/05/2024 14:07:09"},
        {kSample, "", "03/05/2024 14:07:09"},
        {kSample, "m", "March 05"},
        {kSample, "R", "Tue, 05 Mar 2024 14:07:09 GMT"},
        {kSample, "s", "2024-03-05T14:07:09"},
        {kSample, "t", "14:07"},
        {kSample, "T", "14:07:09"},
        {kSample, "u", "2024-03-05 14:07:09Z"},
        {kSample, "U", "Tuesday, 05 March 2024 11:07:09"},
        {kSample, "y", "2024 March"},
        {kSample, "%d", "5"},
        {kSample, "%M", "3"},
        {kSample, "%y", "24"},
        {kSample, "%h", "2"},
        {kSample, "%H", "14"},
        {kSample, "%t", "P"},
        {kSample, "h tt", "2 PM"},
        {DateTime(2024, 1, 1, 0, 5, 0), "hh:mm tt", "12:05 AM"},
        {DateTime(2024, 1, 1, 12, 5, 0), "hh:mm t", "12:05 P"},
        {kSample, "d/M/yy", "5/3/24"},
        {DateTime(9, 1, 1), "yy yyy yyyyy", "09 009 00009"},
        {kSample, "ddd MMM", "Tue Mar"},
        {kSample, "dddd MMMM", "Tuesday March"},
        {kSample, "HH:mm:ss.fffffff", "14:07:09.0450678"},
        {kSample, "HH:mm:ss.FFFFFFF", "14:07:09.0450678"},
        {kSample, "ss.FFF", "09.045"},
        {DateTime(2024, 1, 1, 0, 0, 9), "ss.FFF", "09"},
        {DateTime(2024, 1, 1, 0, 0, 9), "ss'.'FFFx", "09x"},
        {DateTime(2024, 1, 1).AddMilliseconds(100), "ss.FFF", "00.1"},
        {kSample, "zzz", "+03:00"},
        {kSample, "zz", "+03"},
        {kSample, "%z", "+3"},
        {unspecified, "zzz", "+03:00"},
        {utc, "zzz", "+00:00"},
        {kSample, "%K", "+03:00"},
        {utc, "%K", "Z"},
        {unspecified, "[%K]", "[]"},
        {kSample, "'Day' d", "Day 5"},
        {kSample, "\"at\" HH", "at 14"},
        {kSample, "'it''s'", "its"},
        {kSample, "'a\\'b'", "a'b"},
        {kSample, "\\d\\a\\y d", "day 5"},
        {kSample, "%g", "A.D."},
        {kSample, "yyyy-MM-dd Q", "2024-03-05 Q"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.expected) << c.format;
    EXPECT_EQ(kSample.ToString(), "03/05/2024 14:07:09");
    // MaxValue prints no designator because its kind is unspecified. The fraction also shows that
    // formatting truncates and never rounds into the next second.
    EXPECT_EQ(DateTime::MaxValue.ToString("o"), "9999-12-31T23:59:59.9999999");
    EXPECT_EQ(DateTime::MinValue.ToString("G"), "01/01/0001 00:00:00");
}

TEST_F(DateTimeTest, OffsetsInOtherZones) {
    // Both parts are negative so that they add up to minus five and a half hours; a positive 30
    // would give -04:30. The z and zz forms print only the hours and drop the 30 minutes.
    ScopedTimeZone zone(TimeSpan(-5, -30, 0));
    EXPECT_EQ(kSample.ToString("zzz z zz K"), "-05:30 -5 -05 -05:30");
}

TEST_F(DateTimeTest, BadFormatsThrowAndLeaveTheOutput) {
    for (const char* format :
         {"ffffffff", "FFFFFFFF", "'open", "HH \"open", "%", "%%", "\\", "HH\\", "x", "%'"}) {
        EXPECT_THROW(kSample.ToString(format), FormatException) << format;
        // Formats such as "HH \"open" fail only after an earlier specifier has been handled, so
        // text produced up to that point must not remain in the caller's string.
        std::string output = "kept";
        EXPECT_THROW(kSample.AppendFormatted(output, format), FormatException) << format;
        EXPECT_EQ(output, "kept") << format;
    }
    try {
        kSample.ToString("'open");
    } catch (const FormatException& e) {
        EXPECT_EQ(e.Message(), "Cannot find a matching quote character for the character '''.");
    }
}

TEST_F(DateTimeTest, HugeRepeatedSpecifiersStayLinear) {
    // The extra y's pad the four-digit year with zeros on the left, which gives one character for
    // each y. A run of d beyond four still means the day name, and a run of H beyond two still
    // gives two digits.
    std::string years = kSample.ToString(std::string(100'000, 'y'));
    EXPECT_EQ(years.size(), 100'000u);
    EXPECT_EQ(years.substr(years.size() - 4), "2024");
    EXPECT_EQ(kSample.ToString(std::string(100'000, 'd')), "Tuesday");
    EXPECT_EQ(kSample.ToString(std::string(100'000, 'H')), "14");
    // Long runs of single-character tokens are read once each, not once per remaining run.
    const std::string colons(1'000'000, ':');
    EXPECT_EQ(kSample.ToString(colons), colons);
    DateTime parsed;
    // The text contains no date or time fields at all, so it also shows that a match made purely
    // of literals succeeds. NoCurrentDateDefault keeps the result from depending on today's date.
    EXPECT_TRUE(DateTime::TryParseExact(colons, colons, parsed, DateTimeStyles::NoCurrentDateDefault));
    EXPECT_FALSE(DateTime::TryParseExact("2024", std::string(1'000'000, 'K'), parsed));
    // A million is even, so the quotes pair up into 500,000 empty literals and the output is
    // empty. An odd count would leave one open and throw.
    EXPECT_EQ(kSample.ToString(std::string(1'000'000, '\'')), "");
}

TEST_F(DateTimeTest, AppendFormattedAppends) {
    std::string output = "at ";
    kSample.AppendFormatted(output, "HH:mm");
    EXPECT_EQ(output, "at 14:07");
    // The dot that "F" drops is only ever its own format's.
    output = "x.";
    DateTime(2024, 1, 1).AppendFormatted(output, "%F");
    EXPECT_EQ(output, "x.");
}

// ---- exact parsing

TEST_F(DateTimeTest, ParseExactTable) {
    // The hour is chosen so that the two calendars disagree: 22:00 UTC on June 1 is 01:00 on June
    // 2 at UTC+3. Rows without a date expect June 2, so a parser that took the UTC date would
    // fail.
    ScopedClock clock(DateTime(2024, 6, 1, 22, 0, 0, kUtc));  // local today: 2024-06-02
    struct Case {
        const char* text;
        const char* format;
        DateTimeStyles styles;
        DateTime expected;
    };
    constexpr DateTimeStyles kNone = DateTimeStyles::None;
    // With no style, a zone in the text converts the result to local time: 14:07 at -05:00 is
    // 19:07 UTC and 22:07 local, eight hours later on the clock. RoundtripKind instead keeps a "Z"
    // time as UTC, while a numeric offset still gives a local time. The Assume styles matter only
    // where the text names no zone.
    constexpr DateTimeStyles kRoundtrip = DateTimeStyles::RoundtripKind;
    // A format without any date field uses today, but once one is present the others default
    // differently: "7" as a month gives July 1 of the current year and "2024" gives January 1.
    // Two-digit years split at 49/50, into 2049 and 1950. 12 AM becomes hour 0 and 12 PM stays 12.
    // A repeated field is accepted if its values agree. In the wrapping row, 01:00 at +05:00 would
    // be 23:00 of the day before year 1, so the time of day is kept on 0001-01-01.
    const Case cases[] = {
        {"03/05/2024 14:07:09", "MM/dd/yyyy HH:mm:ss", kNone, DateTime(2024, 3, 5, 14, 7, 9)},
        {"20240305", "yyyyMMdd", kNone, DateTime(2024, 3, 5)},
        {"20240305_140709", "yyyyMMdd_HHmmss", kNone, DateTime(2024, 3, 5, 14, 7, 9)},
        {"14:07:09.045", "HH:mm:ss.fff", kNone, DateTime(2024, 6, 2, 14, 7, 9, 45)},
        {"14:07", "HH:mm", DateTimeStyles::NoCurrentDateDefault, DateTime(1, 1, 1, 14, 7, 0)},
        {"2024-03-05T14:07:09.0450678", "o", kNone, DateTime::SpecifyKind(kSample, kUnspecified)},
        {"2024-03-05T14:07:09.0450678+03:00", "o", kNone, kSample},
        {"2024-03-05T14:07:09.0450678+03:00", "o", kRoundtrip, kSample},
        {"2024-03-05T14:07:09.0450678-05:00", "o", kNone, kSample.AddHours(8)},
        {"2024-03-05T14:07:09.0450678Z", "o", kNone, kSample.AddHours(3)},
        {"2024-03-05T14:07:09.0450678Z", "o", kRoundtrip, DateTime::SpecifyKind(kSample, kUtc)},
        {"2024-03-05T14:07:09.0450678+03:00", "o", DateTimeStyles::AdjustToUniversal,
         DateTime::SpecifyKind(kSample.AddHours(-3), kUtc)},
        {"2024-03-05 14:07:09", "yyyy-MM-dd HH:mm:ss", DateTimeStyles::AssumeLocal,
         DateTime(2024, 3, 5, 14, 7, 9, kLocal)},
        {"2024-03-05 14:07:09", "yyyy-MM-dd HH:mm:ss", DateTimeStyles::AssumeUniversal,
         DateTime(2024, 3, 5, 17, 7, 9, kLocal)},
        {"2024-03-05 14:07:09", "yyyy-MM-dd HH:mm:ss",
         DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal,
         DateTime(2024, 3, 5, 14, 7, 9, kUtc)},
        {"2024-03-05 14:07:09", "yyyy-MM-dd HH:mm:ss",
         DateTimeStyles::AssumeLocal | DateTimeStyles::AdjustToUniversal,
         DateTime(2024, 3, 5, 11, 7, 9, kUtc)},
        // The sortable universal form's "Z" is a literal here.
        {"2024-03-05 14:07:09Z", "u", kNone, DateTime(2024, 3, 5, 14, 7, 9)},
        {"2024-03-05T14:07:09", "s", kNone, DateTime(2024, 3, 5, 14, 7, 9)},
        {"Tue, 05 Mar 2024 14:07:09 GMT", "R", kNone, DateTime(2024, 3, 5, 14, 7, 9)},
        {"Tuesday, 05 March 2024", "D", kNone, DateTime(2024, 3, 5)},
        {"tuesday, 05 MARCH 2024", "dddd, dd MMMM yyyy", kNone, DateTime(2024, 3, 5)},
        {"03/05/2024 14:07", "g", kNone, DateTime(2024, 3, 5, 14, 7, 0)},
        {"03/05/2024", "d", kNone, DateTime(2024, 3, 5)},
        {"5/3/24", "d/M/yy", kNone, DateTime(2024, 3, 5)},
        {"5/3/50", "d/M/yy", kNone, DateTime(1950, 3, 5)},
        {"05/03/49", "dd/MM/yy", kNone, DateTime(2049, 3, 5)},
        {"2024", "yyyy", kNone, DateTime(2024, 1, 1)},
        {"7", "%M", kNone, DateTime(2024, 7, 1)},
        {"07:15", "hh:mm", kNone, DateTime(2024, 6, 2, 7, 15, 0)},
        {"12:15 AM", "hh:mm tt", kNone, DateTime(2024, 6, 2, 0, 15, 0)},
        {"12:15 PM", "hh:mm tt", kNone, DateTime(2024, 6, 2, 12, 15, 0)},
        {"01:15 pm", "hh:mm tt", kNone, DateTime(2024, 6, 2, 13, 15, 0)},
        {"1:15 P", "h:mm t", kNone, DateTime(2024, 6, 2, 13, 15, 0)},
        {"14:07:09", "HH:mm:ss.FFF", kNone, DateTime(2024, 6, 2, 14, 7, 9)},
        {"14:07:09.5", "HH:mm:ss.FFF", kNone, DateTime(2024, 6, 2, 14, 7, 9, 500)},
        {"14:07:09.", "HH:mm:ss.FFF", kNone, DateTime(2024, 6, 2, 14, 7, 9)},
        {"2024-03-05 +05:30", "yyyy-MM-dd zzz", DateTimeStyles::AdjustToUniversal,
         DateTime(2024, 3, 4, 18, 30, 0, kUtc)},
        {"2024-03-05 +0530", "yyyy-MM-dd zzz", DateTimeStyles::AdjustToUniversal,
         DateTime(2024, 3, 4, 18, 30, 0, kUtc)},
        {"2024-03-05 -2", "yyyy-MM-dd z", DateTimeStyles::AdjustToUniversal,
         DateTime(2024, 3, 5, 2, 0, 0, kUtc)},
        {"Day 5 of 03 2024", "'Day' d 'of' MM yyyy", kNone, DateTime(2024, 3, 5)},
        {"d5", "\\d%d", kNone, DateTime(2024, 1, 5)},
        {"2024 A.D.", "yyyy g", kNone, DateTime(2024, 1, 1)},
        {"  2024-03-05  ", "yyyy-MM-dd", DateTimeStyles::AllowWhiteSpaces, DateTime(2024, 3, 5)},
        {"05   March\t2024", "dd MMMM yyyy", DateTimeStyles::AllowInnerWhite, DateTime(2024, 3, 5)},
        {"2024 2024", "yyyy yyyy", kNone, DateTime(2024, 1, 1)},
        // A local time of day near midnight shifts by the difference of offsets, wrapping into the day.
        {"0001-01-01T01:00:00.0000000+05:00", "o", kNone, DateTime(1, 1, 1, 23, 0, 0, kLocal)},
        {"0001-01-01T00:00:00.0000000+03:00", "o", kNone, DateTime::SpecifyKind(DateTime::MinValue, kLocal)},
        {"9999-12-31T23:59:59.9999999+03:00", "o", kNone, DateTime::SpecifyKind(DateTime::MaxValue, kLocal)},
    };
    for (const auto& c : cases) {
        DateTime parsed = DateTime::ParseExact(c.text, c.format, c.styles);
        ExpectSame(parsed, c.expected, std::string(c.text) + " / " + c.format);
        DateTime tried;
        // The Try form must accept each of these rows and yield the same ticks and kind as the
        // throwing one.
        EXPECT_TRUE(DateTime::TryParseExact(c.text, c.format, tried, c.styles)) << c.text;
        ExpectSame(tried, c.expected, c.text);
    }
}

TEST_F(DateTimeTest, ParseExactFailureTable) {
    struct Case {
        // A view rather than a C string, because one row ends in the middle of a longer literal
        // and has no terminator at its end.
        std::string_view text;
        const char* format;
        DateTimeStyles styles;
        const char* message;
    };
    constexpr DateTimeStyles kNone = DateTimeStyles::None;
    const std::string bad = "was not recognized as a valid DateTime.";
    // The view ends before the digit that would complete the text: the parser must not look past it.
    std::string_view truncated = std::string_view("2024-03-051", 9);
    // The rows near a limit show how strict matching is: FFF takes at most three digits, so the
    // fourth in ".0450" is left over, and "o" demands all seven. An offset may not exceed 14
    // hours. 23:00 at -03:00 on the last day is 02:00 UTC in year 10000, which has its own
    // message. An empty format is invalid here, although ToString reads it as "G".
    const Case cases[] = {
        {"2024-13-01", "yyyy-MM-dd", kNone, "String '2024-13-01' was not recognized as a valid DateTime."},
        {"2023-02-29", "yyyy-MM-dd", kNone, "String '2023-02-29' was not recognized as a valid DateTime."},
        {"2024-1-01", "yyyy-MM-dd", kNone, "String '2024-1-01' was not recognized as a valid DateTime."},
        {"2024-01-01x", "yyyy-MM-dd", kNone, "String '2024-01-01x' was not recognized as a valid DateTime."},
        {truncated, "yyyy-MM-dd", kNone, "String '2024-03-0' was not recognized as a valid DateTime."},
        {"", "yyyy", kNone, "String '' was not recognized as a valid DateTime."},
        {"20245", "yyyy", kNone, "String '20245' was not recognized as a valid DateTime."},
        {"24:00", "HH:mm", kNone, "String '24:00' was not recognized as a valid DateTime."},
        {"12:60", "HH:mm", kNone, "String '12:60' was not recognized as a valid DateTime."},
        {"13:00 PM", "hh:mm tt", kNone, "String '13:00 PM' was not recognized as a valid DateTime."},
        {"13:00", "hh:mm", kNone, "String '13:00' was not recognized as a valid DateTime."},
        {"10:00 XM", "hh:mm tt", kNone, "String '10:00 XM' was not recognized as a valid DateTime."},
        {"14:07:09.04", "HH:mm:ss.fff", kNone,
         "String '14:07:09.04' was not recognized as a valid DateTime."},
        {"14:07:09.0450", "HH:mm:ss.FFF", kNone,
         "String '14:07:09.0450' was not recognized as a valid DateTime."},
        {"2024 2025", "yyyy yyyy", kNone, "String '2024 2025' was not recognized as a valid DateTime."},
        {"05 Mars 2024", "dd MMMM yyyy", kNone,
         "String '05 Mars 2024' was not recognized as a valid DateTime."},
        {" 2024", "yyyy", kNone, "String ' 2024' was not recognized as a valid DateTime."},
        {"2024 ", "yyyy", kNone, "String '2024 ' was not recognized as a valid DateTime."},
        {"2024-03-05T14:07:09.045Z", "o", kNone,
         "String '2024-03-05T14:07:09.045Z' was not recognized as a valid DateTime."},
        {"2024-03-05 05:30", "yyyy-MM-dd zzz", kNone,
         "String '2024-03-05 05:30' was not recognized as a valid DateTime."},
        {"2024-03-05 +05:60", "yyyy-MM-dd zzz", kNone,
         "String '2024-03-05 +05:60' was not recognized as a valid DateTime."},
        {"2024-03-05 +03:00 +04:00", "yyyy-MM-dd zzz zzz", kNone,
         "String '2024-03-05 +03:00 +04:00' was not recognized as a valid DateTime."},
        {"Mon, 05 Mar 2024", "ddd, dd MMM yyyy", kNone,
         "String 'Mon, 05 Mar 2024' was not recognized as a valid DateTime because the day of week was "
         "incorrect."},
        {"2024-03-05T14:07:09.0450678+15:00", "o", kNone,
         "The time zone offset of string '2024-03-05T14:07:09.0450678+15:00' must be within +/- 14 hours."},
        {"9999-12-31T23:00:00.0000000-03:00", "o", DateTimeStyles::AdjustToUniversal,
         "The DateTime represented by the string '9999-12-31T23:00:00.0000000-03:00' is out of range."},
        {"9999-12-31T23:00:00.0000000-03:00", "o", kNone,
         "The DateTime represented by the string '9999-12-31T23:00:00.0000000-03:00' is out of range."},
        {"5", "", kNone, "Format specifier was invalid."},
        {"5", "x", kNone, "Format specifier was invalid."},
        {"5", "%", kNone, "Format specifier was invalid."},
        {"5", "d\\", kNone, "Format specifier was invalid."},
        {"5", "ffffffff", kNone, "Format specifier was invalid."},
        {"5", "'d", kNone, "Cannot find a matching quote character for the character '''."},
    };
    for (const auto& c : cases) {
        std::string label = std::string(c.text) + " / " + c.format;
        try {
            DateTime::ParseExact(c.text, c.format, c.styles);
            ADD_FAILURE() << label;
        } catch (const FormatException& e) {
            EXPECT_EQ(e.Message(), c.message) << label;
        }
        DateTime result(2000, 1, 1);
        // The rows with a malformed format also return false here rather than throw. Only bad
        // styles make the Try form throw.
        EXPECT_FALSE(DateTime::TryParseExact(c.text, c.format, result, c.styles)) << label;
    }
}

TEST_F(DateTimeTest, ContradictoryStylesThrowEvenFromTry) {
    DateTime result;
    // The first three pairs give conflicting answers for the kind of the result. 256 is the first
    // bit above RoundtripKind (128), so it stands for an unknown flag. Bad styles are a caller's
    // mistake rather than bad text, so they throw whatever the text is.
    const DateTimeStyles bad[] = {
        DateTimeStyles::AssumeLocal | DateTimeStyles::AssumeUniversal,
        DateTimeStyles::RoundtripKind | DateTimeStyles::AdjustToUniversal,
        DateTimeStyles::RoundtripKind | DateTimeStyles::AssumeLocal,
        static_cast<DateTimeStyles>(256),
    };
    for (DateTimeStyles styles : bad) {
        EXPECT_THROW(DateTime::TryParseExact("2024", "yyyy", result, styles), ArgumentException);
        EXPECT_THROW(DateTime::TryParse("03/05/2024", result, styles), ArgumentException);
    }
}

TEST_F(DateTimeTest, FormattedTextParsesBackExactly) {
    const DateTime values[] = {
        DateTime::MinValue,
        DateTime::MaxValue,
        DateTime(2024, 2, 29, 23, 59, 59, 999).AddTicks(9999),
        DateTime(1999, 12, 31).AddTicks(1),
        DateTime(1, 1, 1, 12, 0, 0),
        kSample,
    };
    // These formats write all the significant tick digits, and K records the kind as "Z", an
    // offset or nothing, so with RoundtripKind both ticks and kind must return. The 12-hour form
    // works only because tt is there to tell morning from afternoon.
    const char* fullPrecision[] = {"o", "yyyy-MM-dd'T'HH:mm:ss.FFFFFFFK", "hh:mm:ss.fffffff tt yyyy/MM/dd K"};
    const char* wholeSeconds[] = {"MM/dd/yyyy HH:mm:ss",        "yyyyMMdd_HHmmss", "s", "u", "G", "R",
                                  "dddd, dd MMMM yyyy HH:mm:ss"};
    for (DateTimeKind kind : {kUnspecified, kUtc, kLocal}) {
        for (DateTime base : values) {
            DateTime value = DateTime::SpecifyKind(base, kind);
            for (const char* format : fullPrecision) {
                std::string text = value.ToString(format);
                ExpectSame(DateTime::ParseExact(text, format, DateTimeStyles::RoundtripKind), value, text);
            }
            // The second group of formats has no fraction, so the part below a second is removed
            // first; otherwise the ticks could not match after parsing.
            DateTime whole = value.AddTicks(-(value.Ticks() % TimeSpan::TicksPerSecond));
            for (const char* format : wholeSeconds) {
                std::string text = whole.ToString(format);
                // Only ticks are compared: these formats have no K, so the kind is not in the
                // text. The "Z" of "u" and the "GMT" of "R" are literals and cause no shift.
                EXPECT_EQ(DateTime::ParseExact(text, format).Ticks(), whole.Ticks()) << text;
            }
        }
    }
}

// ---- general parsing

TEST_F(DateTimeTest, ParseTakesTheFormsTheSystemWrites) {
    struct Case {
        const char* text;
        DateTimeStyles styles;
        DateTime expected;
    };
    // The accepted forms are those of "o", "s", "u", "G", "g" and "d". A "Z" is converted to local
    // time, 14:07 to 17:07 at UTC+3, unless RoundtripKind asks to keep it as UTC.
    const Case cases[] = {
        {"2024-03-05T14:07:09.0450678", DateTimeStyles::None, DateTime::SpecifyKind(kSample, kUnspecified)},
        {"2024-03-05T14:07:09.0450678+03:00", DateTimeStyles::None, kSample},
        {"2024-03-05T14:07:09.0450678Z", DateTimeStyles::None, kSample.AddHours(3)},
        {"2024-03-05T14:07:09.0450678Z", DateTimeStyles::RoundtripKind, DateTime::SpecifyKind(kSample, kUtc)},
        {"2024-03-05T14:07:09", DateTimeStyles::None, DateTime(2024, 3, 5, 14, 7, 9)},
        // Unlike ParseExact with "u", the general parser reads its "Z" as UTC.
        {"2024-03-05 14:07:09Z", DateTimeStyles::None, DateTime(2024, 3, 5, 17, 7, 9, kLocal)},
        {"2024-03-05 14:07:09Z", DateTimeStyles::RoundtripKind, DateTime(2024, 3, 5, 14, 7, 9, kUtc)},
        {"03/05/2024 14:07:09", DateTimeStyles::None, DateTime(2024, 3, 5, 14, 7, 9)},
        {"03/05/2024 14:07:09", DateTimeStyles::AssumeUniversal | DateTimeStyles::AdjustToUniversal,
         DateTime(2024, 3, 5, 14, 7, 9, kUtc)},
        {"03/05/2024 14:07", DateTimeStyles::None, DateTime(2024, 3, 5, 14, 7, 0)},
        {"03/05/2024", DateTimeStyles::None, DateTime(2024, 3, 5)},
    };
    for (const auto& c : cases) {
        ExpectSame(DateTime::Parse(c.text, c.styles), c.expected, c.text);
        DateTime tried;
        EXPECT_TRUE(DateTime::TryParse(c.text, tried, c.styles)) << c.text;
    }
    // What the system writes with ToString() reads back.
    EXPECT_EQ(DateTime::Parse(kSample.ToString()),
              kSample.AddTicks(-kSample.Ticks() % TimeSpan::TicksPerSecond));
}

TEST_F(DateTimeTest, ParseRejectsEverythingElse) {
    // Many of these are near misses of an accepted form: a single-digit month, three fraction
    // digits instead of seven, an offset without minutes, or surrounding blanks with no
    // white-space style. "13/05/2024" fails because the month always comes first; it is not
    // retried as day first. The "R" text is rejected too, although ParseExact reads it when given
    // that format.
    for (const char* text : {"2024-03-05", "3/5/2024", "March 5, 2024", " 03/05/2024", "03/05/2024 ",
                             "2024-03-05T14:07:09.045Z", "Tue, 05 Mar 2024 14:07:09 GMT", "", "13/05/2024",
                             "03/05/2024 14", "2024-03-05T14:07:09.0450678+3", "1709647629", "now"}) {
        try {
            DateTime::Parse(text);
            ADD_FAILURE() << text;
        } catch (const FormatException& e) {
            // The general parser tries several forms, so the message names the text alone and not
            // why a particular form failed.
            EXPECT_EQ(e.Message(),
                      std::string("String '") + text + "' was not recognized as a valid DateTime.");
        }
        DateTime result;
        EXPECT_FALSE(DateTime::TryParse(text, result)) << text;
    }
}

}  // namespace
}  // namespace System
