// A date and time as the platform's DateTime: 100-nanosecond ticks since 0001-01-01 plus a kind (UTC,
// local or unspecified), with calendar parts, arithmetic, local/UTC conversion through the replaceable
// clock and zone (runtime/Clock.h), the 64-bit binary value the system stores, and invariant text.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "runtime/DateTimeKind.h"
#include "runtime/DateTimeStyles.h"
#include "runtime/DayOfWeek.h"
#include "runtime/TimeSpan.h"
#include "runtime/TypeRegistration.h"

namespace System {

class DateTime {
    RT_STRUCT(DateTime);

public:
    static constexpr int64_t MinTicks = 0;
    static constexpr int64_t MaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621355968000000000;

    static const DateTime MinValue;
    static const DateTime MaxValue;
    static const DateTime UnixEpoch;  // 1970-01-01 00:00:00 UTC

    constexpr DateTime() = default;
    // ArgumentOutOfRangeException for ticks outside MinTicks..MaxTicks, ArgumentException for a kind
    // outside the enumeration.
    explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // ArgumentOutOfRangeException for a part outside its range (year 1 to 9999, a day the month has,
    // hour 0 to 23, minute and second 0 to 59, millisecond 0 to 999).
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    // Read the clock of runtime/Clock.h.
    static DateTime Now();     // local
    static DateTime UtcNow();  // UTC
    static DateTime Today();   // local, at midnight

    int64_t Ticks() const { return static_cast<int64_t>(_data & kTicksMask); }
    DateTimeKind Kind() const;

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(Ticks() / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(Ticks() / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(Ticks() / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(Ticks() / TimeSpan::TicksPerMillisecond % 1000); }
    System::DayOfWeek DayOfWeek() const {
        return static_cast<System::DayOfWeek>((Ticks() / TimeSpan::TicksPerDay + 1) % 7);
    }
    int DayOfYear() const;
    // Year, month and day in one calendar computation.
    void GetDate(int& year, int& month, int& day) const;
    // Midnight of the same day, same kind.
    DateTime Date() const { return WithTicks(Ticks() - Ticks() % TimeSpan::TicksPerDay); }
    TimeSpan TimeOfDay() const { return TimeSpan(Ticks() % TimeSpan::TicksPerDay); }

    // Arithmetic keeps the kind; ArgumentOutOfRangeException when the result leaves the range. The
    // fractional Add* round to the nearest tick.
    DateTime Add(TimeSpan value) const { return AddTicks(value.Ticks()); }
    DateTime AddTicks(int64_t value) const;
    DateTime AddDays(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMilliseconds(double value) const;
    // The day is clamped to the length of the target month (Jan 31 + 1 month is Feb 28 or 29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    TimeSpan Subtract(DateTime other) const { return TimeSpan(Ticks() - other.Ticks()); }
    DateTime Subtract(TimeSpan value) const;

    DateTime operator+(TimeSpan value) const { return Add(value); }
    DateTime operator-(TimeSpan value) const { return Subtract(value); }
    TimeSpan operator-(DateTime other) const { return Subtract(other); }
    DateTime& operator+=(TimeSpan value) { return *this = Add(value); }
    DateTime& operator-=(TimeSpan value) { return *this = Subtract(value); }

    // Equality and order look at the ticks only: a UTC and a local value with equal ticks are equal.
    bool operator==(const DateTime& other) const { return Ticks() == other.Ticks(); }
    std::strong_ordering operator<=>(const DateTime& other) const { return Ticks() <=> other.Ticks(); }

    // An unspecified time counts as local for ToUniversalTime and as UTC for ToLocalTime, as on the
    // platform; results beyond the range are clamped to MinValue or MaxValue.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind);

    // Seconds and milliseconds since 1970-01-01 UTC, rounded down; a local or unspecified time is
    // converted from local time first.
    int64_t ToUnixTimeSeconds() const;
    int64_t ToUnixTimeMilliseconds() const;
    // UTC results; ArgumentOutOfRangeException outside 0001-01-01 to 9999-12-31.
    static DateTime FromUnixTimeSeconds(int64_t seconds);
    static DateTime FromUnixTimeMilliseconds(int64_t milliseconds);

    // The 64-bit binary value: ticks in bits 0 to 61, bit 62 for UTC, bit 63 for local. A local time is
    // stored as its UTC ticks (2^62 added when negative), so it reads back as the same instant in
    // whatever zone is current then.
    int64_t ToBinary() const;
    // ArgumentException for a value that names no representable time.
    static DateTime FromBinary(int64_t dateData);

    static int DaysInMonth(int year, int month);
    static bool IsLeapYear(int year);

    // Invariant "G": "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;
    // A standard format (one letter: d D f F g G m M o O r R s t T u U y Y) or a custom one; see
    // runtime/DateTimeFormat.h. Empty means "G". FormatException for a bad format.
    std::string ToString(std::string_view format) const;
    // Appends ToString(format) to output; on FormatException output is left as it was.
    void AppendFormatted(std::string& output, std::string_view format) const;

    // Exactly the standard forms the system writes: "o", "s", "u", "G", "g" and "d" of the invariant
    // culture. FormatException ("String '...' was not recognized as a valid DateTime.") for anything
    // else; a zone designator converts the result as the styles say (by default to local time).
    static DateTime Parse(std::string_view text, DateTimeStyles styles = DateTimeStyles::None);
    static bool TryParse(std::string_view text, DateTime& result,
                         DateTimeStyles styles = DateTimeStyles::None);
    // Text that matches format exactly. FormatException for text that does not match or a bad format;
    // ArgumentException for a contradictory styles value (also from TryParseExact).
    static DateTime ParseExact(std::string_view text, std::string_view format,
                               DateTimeStyles styles = DateTimeStyles::None);
    static bool TryParseExact(std::string_view text, std::string_view format, DateTime& result,
                              DateTimeStyles styles = DateTimeStyles::None);

    friend void PrintTo(const DateTime& value, std::ostream* os);

private:
    friend class DateTimeFormat;

    static constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFF;
    static constexpr uint64_t kKindMask = 0xC000000000000000;
    static constexpr uint64_t kKindUtc = 0x4000000000000000;
    static constexpr uint64_t kKindLocal = 0x8000000000000000;
    // A local time in a repeated hour that is its first, daylight-saving occurrence; kept so that
    // converting it back to UTC gives the instant it came from.
    static constexpr uint64_t kKindLocalAmbiguousDst = 0xC000000000000000;

    struct Raw {};
    constexpr DateTime(Raw, uint64_t data) : _data(data) {}
    static DateTime LocalFromTicks(int64_t ticks, bool ambiguousDst) {
        return DateTime(Raw{},
                        static_cast<uint64_t>(ticks) | (ambiguousDst ? kKindLocalAmbiguousDst : kKindLocal));
    }
    bool IsAmbiguousDaylightSavingTime() const { return (_data & kKindMask) == kKindLocalAmbiguousDst; }
    // The current zone's offset for this value read as a local wall time.
    int64_t LocalOffsetTicks() const;
    DateTime WithTicks(int64_t ticks) const {
        return DateTime(Raw{}, static_cast<uint64_t>(ticks) | (_data & kKindMask));
    }
    DateTime AddUnits(double value, int64_t ticksPerUnit) const;
    DateTime AddMonthsChecked(int months, const char* paramName) const;

    uint64_t _data = 0;
};

inline constexpr DateTime DateTime::MinValue{DateTime::Raw{}, 0};
inline constexpr DateTime DateTime::MaxValue{DateTime::Raw{}, DateTime::MaxTicks};
inline constexpr DateTime DateTime::UnixEpoch{DateTime::Raw{}, DateTime::UnixEpochTicks | DateTime::kKindUtc};

}  // namespace System

template <>
struct std::hash<System::DateTime> {
    size_t operator()(const System::DateTime& value) const noexcept {
        return std::hash<int64_t>{}(value.Ticks());
    }
};
