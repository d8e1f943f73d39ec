// A clock for trying date-dependent features: the current time shifted by month, day, hour and minute
// offsets that live in the preference store, so a developer can move the app's "now" and keep it moved
// across restarts. Not the server-time service of the same name in Zorv::Ostrel::Tools.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/DateTime.h"

class DateTimeAPI {
public:
    DateTimeAPI() = delete;

    static constexpr std::string_view DateExtensionMonthKey = "date_extension_time_travelled_month_count_key";
    static constexpr std::string_view DateExtensionDayKey = "date_extension_time_travelled_day_count_key";
    static constexpr std::string_view DateExtensionHourKey = "date_extension_time_travelled_hour_count_key";
    static constexpr std::string_view DateExtensionMinuteKey =
        "date_extension_time_travelled_minute_count_key";

    // The stored offsets (0 when absent); each setter writes straight to the store.
    static std::int32_t TimeTravelledMonthCount();
    static void SetTimeTravelledMonthCount(std::int32_t value);
    static std::int32_t TimeTravelledDayCount();
    static void SetTimeTravelledDayCount(std::int32_t value);
    static std::int32_t TimeTravelledHourCount();
    static void SetTimeTravelledHourCount(std::int32_t value);
    static std::int32_t TimeTravelledMinuteCount();
    static void SetTimeTravelledMinuteCount(std::int32_t value);

    // The local or UTC time shifted by calendar months first (a day the month lacks becomes its last),
    // then days, hours and minutes. A shift beyond the calendar stops at its first or last instant.
    static System::DateTime Now();
    static System::DateTime UtcNow();
    // Midnight of Now.
    static System::DateTime Today();
    static System::DateTime UnixEpoch() { return System::DateTime::UnixEpoch; }

    // Adds each argument to its stored offset, months first; a sum beyond 32 bits stops at the limit.
    static void TimeTravel(std::int32_t months, std::int32_t days, std::int32_t hours, std::int32_t minutes);
    static void ResetTimeTravel();

private:
    static System::DateTime Shift(System::DateTime time);
};
