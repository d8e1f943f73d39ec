/*
 * Checks that the registered value types can be found by name, and that text conversion,
 * formatting and enum parsing give the expected results. The first test goes both ways between
 * type and name; the second pins exact output for fixed values.
 */
#include <gtest/gtest.h>

#include "runtime/DateTime.h"
#include "runtime/DayOfWeek.h"
#include "runtime/Enum.h"
#include "runtime/Format.h"
#include "runtime/Guid.h"
#include "runtime/Text.h"
#include "runtime/TimeSpan.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"

namespace System {
namespace {

TEST(RuntimeTypesTest, ValueTypesAreKnownByTheirPlatformNames) {
    const struct {
        const TypeInfo& type;
        const char* name;
    } cases[] = {
        {TypeOf<DateTime>(), "System.DateTime"},   {TypeOf<TimeSpan>(), "System.TimeSpan"},
        {TypeOf<Guid>(), "System.Guid"},           {TypeOf<DateTimeKind>(), "System.DateTimeKind"},
        {TypeOf<DayOfWeek>(), "System.DayOfWeek"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type.FullName(), c.name);
        // Compares addresses, so the lookup must give back the very TypeInfo object that TypeOf
        // returns, not an equal copy.
        EXPECT_EQ(TypeInfo::GetType(c.name), &c.type) << c.name;
        EXPECT_TRUE(c.type.IsValueType()) << c.name;
    }
}

TEST(RuntimeTypesTest, TextAndFormatsUseTheirOwnForms) {
    EXPECT_EQ(ToText(DayOfWeek::Monday), "Monday");
    EXPECT_EQ(ToText(DateTimeKind::Utc), "Utc");
    const DateTime date(2024, 2, 29, 7, 5, 9, DateTimeKind::Utc);
    EXPECT_EQ(ToText(date), "02/29/2024 07:05:09");
    EXPECT_EQ(Format("{0:yyyyMMdd_HHmmss} {1} {2}", date, date.DayOfWeek(), TimeSpan(1, 2, 3)),
              "20240229_070509 Thursday 01:02:03");
    // With the true argument, lower-case "friday" matches the member Friday.
    EXPECT_EQ(Enum::Parse<DayOfWeek>("friday", true), DayOfWeek::Friday);
}

}  // namespace
}  // namespace System
