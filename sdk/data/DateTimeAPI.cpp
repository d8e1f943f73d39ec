/*
 * Shifts the system clock by four offsets read from the preference store. TimeTravel adds to the
 * offsets, the setters overwrite them, and Now, UtcNow and Today pass through Shift, which reads
 * them afresh, so a change takes effect at the next call. Sums and shifts are clamped rather than
 * allowed to overflow or throw.
 */
#include "sdk/data/DateTimeAPI.h"

#include <algorithm>
#include <limits>

#include "engine/PlayerPrefs.h"
#include "runtime/TimeSpan.h"

namespace {

using System::DateTime;

// The sum is made in 64 bits, where two 32-bit values cannot overflow: 2147483647 + 2147483647
// gives 4294967294, which is stored as 2147483647.
void AddToStored(std::string_view key, std::int32_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(Engine::PlayerPrefs::GetInt(key, 0)) + amount;
    const std::int64_t clamped = std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
    Engine::PlayerPrefs::SetInt(key, static_cast<std::int32_t>(clamped));
}

// `count` units of `unitTicks` added, stopping at the calendar's ends instead of failing.
DateTime AddClamped(DateTime time, std::int64_t count, std::int64_t unitTicks) {
    // One unit more than the calendar holds, 3652059 for days. That is enough to cross it from end
    // to end, yet small enough that units * unitTicks fits in 64 bits.
    const std::int64_t room = DateTime::MaxTicks / unitTicks + 1;
    const std::int64_t units = std::clamp(count, -room, room);
    // The bounds are the distances from `time` to both ends of the calendar, so AddTicks cannot
    // leave it.
    const std::int64_t delta =
        std::clamp(units * unitTicks, DateTime::MinTicks - time.Ticks(), DateTime::MaxTicks - time.Ticks());
    return time.AddTicks(delta);
}

DateTime AddMonthsClamped(DateTime time, std::int32_t months) {
    // Months counted on one scale, where 12 is January of year 1 and 119999 is December 9999.
    // January 2024 is 24288, so -24276 months lands on 12 and is still valid, while -24277 gives
    // 11 and stops at the first instant.
    const std::int64_t target = static_cast<std::int64_t>(time.Year()) * 12 + (time.Month() - 1) + months;
    if (target < 12) return time.AddTicks(DateTime::MinTicks - time.Ticks());
    if (target > 9999LL * 12 + 11) return time.AddTicks(DateTime::MaxTicks - time.Ticks());
    return time.AddMonths(months);
}

}  // namespace

std::int32_t DateTimeAPI::TimeTravelledMonthCount() {
    return Engine::PlayerPrefs::GetInt(DateExtensionMonthKey, 0);
}
void DateTimeAPI::SetTimeTravelledMonthCount(std::int32_t value) {
    Engine::PlayerPrefs::SetInt(DateExtensionMonthKey, value);
}
std::int32_t DateTimeAPI::TimeTravelledDayCount() {
    return Engine::PlayerPrefs::GetInt(DateExtensionDayKey, 0);
}
void DateTimeAPI::SetTimeTravelledDayCount(std::int32_t value) {
    Engine::PlayerPrefs::SetInt(DateExtensionDayKey, value);
}
std::int32_t DateTimeAPI::TimeTravelledHourCount() {
    return Engine::PlayerPrefs::GetInt(DateExtensionHourKey, 0);
}
void DateTimeAPI::SetTimeTravelledHourCount(std::int32_t value) {
    Engine::PlayerPrefs::SetInt(DateExtensionHourKey, value);
}
std::int32_t DateTimeAPI::TimeTravelledMinuteCount() {
    return Engine::PlayerPrefs::GetInt(DateExtensionMinuteKey, 0);
}
void DateTimeAPI::SetTimeTravelledMinuteCount(std::int32_t value) {
    Engine::PlayerPrefs::SetInt(DateExtensionMinuteKey, value);
}

DateTime DateTimeAPI::Shift(DateTime time) {
    // Months before days: 30 January + 1 month + 1 day is 1 March, not 29 February.
    time = AddMonthsClamped(time, TimeTravelledMonthCount());
    time = AddClamped(time, TimeTravelledDayCount(), System::TimeSpan::TicksPerDay);
    time = AddClamped(time, TimeTravelledHourCount(), System::TimeSpan::TicksPerHour);
    return AddClamped(time, TimeTravelledMinuteCount(), System::TimeSpan::TicksPerMinute);
}

DateTime DateTimeAPI::Now() { return Shift(DateTime::Now()); }

DateTime DateTimeAPI::UtcNow() { return Shift(DateTime::UtcNow()); }

// The date is cut after the shift, so an offset of a few hours can already move it to another day.
DateTime DateTimeAPI::Today() { return Now().Date(); }

void DateTimeAPI::TimeTravel(std::int32_t months, std::int32_t days, std::int32_t hours,
                             std::int32_t minutes) {
    AddToStored(DateExtensionMonthKey, months);
    AddToStored(DateExtensionDayKey, days);
    AddToStored(DateExtensionHourKey, hours);
    AddToStored(DateExtensionMinuteKey, minutes);
}

void DateTimeAPI::ResetTimeTravel() {
    SetTimeTravelledMonthCount(0);
    SetTimeTravelledDayCount(0);
    SetTimeTravelledHourCount(0);
    SetTimeTravelledMinuteCount(0);
}
