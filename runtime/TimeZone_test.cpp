/*
 * Pins down the offsets TimeZone reports for fixed zones, for Europe/Berlin and for the machine's
 * own zone. Each test obtains a zone from a static factory and checks its offsets, its Id or the
 * exception thrown. Berlin was at UTC+1 in winter and UTC+2 in summer in 2024, so its tests probe
 * both sides of that year's clock changes.
 */
#include "runtime/TimeZone.h"

#include <gtest/gtest.h>

#include "runtime/DateTime.h"

namespace System {
namespace {

// A bare tick count carries no zone, so one helper supplies both UTC instants for OffsetAtUtc and
// wall times for OffsetAtLocal.
int64_t Ticks(int year, int month, int day, int hour, int minute) {
    return DateTime(year, month, day, hour, minute, 0).Ticks();
}

TEST(TimeZoneTest, FixedZones) {
    EXPECT_EQ(TimeZone::Utc()->Id(), "UTC");
    EXPECT_EQ(TimeZone::Fixed(TimeSpan(3, 0, 0))->Id(), "UTC+03:00");
    EXPECT_EQ(TimeZone::Fixed(TimeSpan(-5, -30, 0))->Id(), "UTC-05:30");
    auto zone = TimeZone::Fixed(TimeSpan(-5, 0, 0));
    EXPECT_EQ(zone->OffsetAtUtc(0), TimeSpan(-5, 0, 0));
    EXPECT_EQ(zone->OffsetAtLocal(DateTime::MaxTicks, true), TimeSpan(-5, 0, 0));
    // 14:01 is whole minutes, so the range rule alone can reject it; the 30 seconds below are in
    // range and break the whole-minutes rule alone.
    EXPECT_THROW(TimeZone::Fixed(TimeSpan(14, 1, 0)), ArgumentOutOfRangeException);
    EXPECT_THROW(TimeZone::Fixed(TimeSpan::FromSeconds(30)), ArgumentOutOfRangeException);
}

TEST(TimeZoneTest, NamedZoneOffsetsAtUtcInstants) {
    auto berlin = TimeZone::FindById("Europe/Berlin");
    EXPECT_EQ(berlin->OffsetAtUtc(Ticks(2024, 1, 15, 12, 0)), TimeSpan(1, 0, 0));
    EXPECT_EQ(berlin->OffsetAtUtc(Ticks(2024, 7, 15, 12, 0)), TimeSpan(2, 0, 0));
    // The spring change is at 01:00 UTC.
    EXPECT_EQ(berlin->OffsetAtUtc(Ticks(2024, 3, 31, 0, 59)), TimeSpan(1, 0, 0));
    EXPECT_EQ(berlin->OffsetAtUtc(Ticks(2024, 3, 31, 1, 0)), TimeSpan(2, 0, 0));
    // Year 1 and year 9999 are answered too (local mean time and today's rules).
    EXPECT_NO_THROW(berlin->OffsetAtUtc(DateTime::MinTicks));
    EXPECT_EQ(berlin->OffsetAtUtc(DateTime::MaxTicks), TimeSpan(1, 0, 0));
}

TEST(TimeZoneTest, LocalTimesInGapsAndOverlapsTakeTheStandardOffset) {
    auto berlin = TimeZone::FindById("Europe/Berlin");
    struct Case {
        const char* label;
        int64_t local;
        bool daylight;
        TimeSpan expected;
    };
    // Clocks jumped from 02:00 to 03:00 on 31 March and fell back from 03:00 to 02:00 on 27
    // October, so 02:30 did not exist on the first date and occurred twice on the second.
    const Case cases[] = {
        {"winter", Ticks(2024, 1, 15, 12, 0), false, TimeSpan(1, 0, 0)},
        {"summer", Ticks(2024, 7, 15, 12, 0), false, TimeSpan(2, 0, 0)},
        {"summer, daylight asked", Ticks(2024, 7, 15, 12, 0), true, TimeSpan(2, 0, 0)},
        {"gap", Ticks(2024, 3, 31, 2, 30), false, TimeSpan(1, 0, 0)},
        {"gap, daylight asked", Ticks(2024, 3, 31, 2, 30), true, TimeSpan(1, 0, 0)},
        {"overlap", Ticks(2024, 10, 27, 2, 30), false, TimeSpan(1, 0, 0)},
        {"overlap, daylight asked", Ticks(2024, 10, 27, 2, 30), true, TimeSpan(2, 0, 0)},
        {"just after the gap", Ticks(2024, 3, 31, 3, 0), false, TimeSpan(2, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(berlin->OffsetAtLocal(c.local, c.daylight), c.expected) << c.label;
}

TEST(TimeZoneTest, UnknownNamesThrow) {
    for (const char* name : {"No/Such_Zone", "", "Etc/Unknown"}) {
        try {
            TimeZone::FindById(name);
            ADD_FAILURE() << name;
        } catch (const TimeZoneNotFoundException& e) {
            EXPECT_EQ(e.Message(),
                      std::string("The time zone ID '") + name + "' was not found on the local computer.");
        }
    }
    EXPECT_THROW(TimeZone::FindById(std::string(10'000, 'A')), TimeZoneNotFoundException);
}

TEST(TimeZoneTest, TheMachineZoneIsAlwaysUsable) {
    auto zone = TimeZone::System();
    ASSERT_NE(zone, nullptr);
    EXPECT_FALSE(zone->Id().empty());
    // Compares pointers, so a second call has to return the same object, not merely an equal zone.
    EXPECT_EQ(TimeZone::System(), zone);
}

}  // namespace
}  // namespace System
