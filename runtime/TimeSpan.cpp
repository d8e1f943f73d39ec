/*
 * Turns calendar-style parts, fractional units and arithmetic results into a single int64 tick
 * count, and throws instead of wrapping when a result does not fit. The From... factories share
 * FromUnits, which keeps whole units in integers, while scaling by a double goes through
 * FromDoubleTicks. Text output is handed to DateTimeFormat.
 */
#include "runtime/TimeSpan.h"

#include <cmath>
#include <ostream>

#include "runtime/DateTimeFormat.h"
#include "runtime/Exception.h"

namespace System {
namespace {

constexpr const char* kOverflowMessage = "TimeSpan overflowed because the duration is too long.";
constexpr const char* kNaNMessage = "TimeSpan does not accept floating point Not-a-Number values.";

// 2^63 as a double: the first value that does not fit in int64.
constexpr double kTicksLimit = 9223372036854775808.0;

// Rounds halves away from zero, so 2.5 ticks become 3. The range is lopsided: -2^63 is a valid
// tick count, 2^63 is not.
TimeSpan FromDoubleTicks(double ticks) {
    if (std::isnan(ticks)) throw ArgumentException(kNaNMessage);
    double rounded = std::round(ticks);
    if (!(rounded >= -kTicksLimit && rounded < kTicksLimit)) throw OverflowException(kOverflowMessage);
    return TimeSpan(static_cast<int64_t>(rounded));
}

TimeSpan FromUnits(double value, int64_t ticksPerUnit) {
    if (std::isnan(value)) throw ArgumentException(kNaNMessage);
    // The whole units are exact in integers; only the fraction goes through a rounding multiply, so
    // large values keep every tick a double product would lose.
    double whole = std::trunc(value);
    // A coarse bound that makes the cast to int64_t below well defined; written as a negated "<",
    // it also stops infinity. The extra 1.0 leaves borderline values to the exact integer check:
    // -10,675,200 days passes here and overflows in the multiplication.
    if (!(std::fabs(whole) < kTicksLimit / static_cast<double>(ticksPerUnit) + 1.0))
        throw OverflowException(kOverflowMessage);
    int64_t wholeTicks;
    if (__builtin_mul_overflow(static_cast<int64_t>(whole), ticksPerUnit, &wholeTicks))
        throw OverflowException(kOverflowMessage);
    // For 1.23456789 seconds the whole part gives 10,000,000 ticks and the fraction 2,345,678.9,
    // rounded to 2,345,679, which totals 12,345,679.
    int64_t fractionTicks = std::llround((value - whole) * static_cast<double>(ticksPerUnit));
    int64_t total;
    // The sum can overflow although the whole part fits: 10,675,199 days leave room for about 2.8
    // more hours, so 10,675,199.5 days throws here.
    if (__builtin_add_overflow(wholeTicks, fractionTicks, &total)) throw OverflowException(kOverflowMessage);
    return TimeSpan(total);
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds) {
    // Widening before the multiplication matters: hours * 3600 would overflow a 32-bit int above
    // 596,523 hours.
    int64_t totalSeconds = int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds;
    // Compares against the limit divided by the unit, so the multiplication below cannot overflow.
    if (totalSeconds > INT64_MAX / TicksPerSecond || totalSeconds < INT64_MIN / TicksPerSecond)
        throw ArgumentOutOfRangeException("", kOverflowMessage);
    _ticks = totalSeconds * TicksPerSecond;
}

// Parts may have mixed signs because only their sum counts: 1 day and -1 hour make 23 hours.
TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds) {
    // Each product fits in int64 for int arguments; only the sum can leave the tick range.
    int64_t totalMilliseconds =
        (int64_t{days} * 86400 + int64_t{hours} * 3600 + int64_t{minutes} * 60 + seconds) * 1000 +
        milliseconds;
    if (totalMilliseconds > INT64_MAX / TicksPerMillisecond ||
        totalMilliseconds < INT64_MIN / TicksPerMillisecond)
        throw ArgumentOutOfRangeException("", kOverflowMessage);
    _ticks = totalMilliseconds * TicksPerMillisecond;
}

TimeSpan TimeSpan::FromDays(double value) { return FromUnits(value, TicksPerDay); }
TimeSpan TimeSpan::FromHours(double value) { return FromUnits(value, TicksPerHour); }
TimeSpan TimeSpan::FromMinutes(double value) { return FromUnits(value, TicksPerMinute); }
TimeSpan TimeSpan::FromSeconds(double value) { return FromUnits(value, TicksPerSecond); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return FromUnits(value, TicksPerMillisecond); }

TimeSpan TimeSpan::Add(TimeSpan other) const {
    int64_t result;
    if (__builtin_add_overflow(_ticks, other._ticks, &result)) throw OverflowException(kOverflowMessage);
    return TimeSpan(result);
}

TimeSpan TimeSpan::Subtract(TimeSpan other) const {
    int64_t result;
    if (__builtin_sub_overflow(_ticks, other._ticks, &result)) throw OverflowException(kOverflowMessage);
    return TimeSpan(result);
}

// The lowest tick count has no positive counterpart in int64_t, so it must be rejected before the
// sign is flipped.
TimeSpan TimeSpan::Negate() const {
    if (_ticks == INT64_MIN)
        throw OverflowException("Negating the minimum value of a twos complement number is invalid.");
    return TimeSpan(-_ticks);
}

TimeSpan TimeSpan::Duration() const {
    if (_ticks == INT64_MIN)
        throw OverflowException(
            "The duration cannot be returned for TimeSpan.MinValue because the absolute value of "
            "TimeSpan.MinValue exceeds the value of TimeSpan.MaxValue.");
    return TimeSpan(_ticks < 0 ? -_ticks : _ticks);
}

// Checking the factor first lets the exception name the argument. Zero times infinity also gives
// NaN, which FromDoubleTicks catches.
TimeSpan TimeSpan::operator*(double factor) const {
    if (std::isnan(factor)) throw ArgumentException(kNaNMessage, "factor");
    return FromDoubleTicks(static_cast<double>(_ticks) * factor);
}

TimeSpan TimeSpan::operator/(double divisor) const {
    if (std::isnan(divisor)) throw ArgumentException(kNaNMessage, "divisor");
    return FromDoubleTicks(static_cast<double>(_ticks) / divisor);
}

std::string TimeSpan::ToString() const {
    std::string text;
    DateTimeFormat::AppendTimeSpan(text, *this, "c");
    return text;
}

std::string TimeSpan::ToString(std::string_view format) const {
    std::string text;
    DateTimeFormat::AppendTimeSpan(text, *this, format);
    return text;
}

// Writes straight into the caller's string, so keeping it unchanged on a bad format depends on
// AppendTimeSpan.
void TimeSpan::AppendFormatted(std::string& output, std::string_view format) const {
    DateTimeFormat::AppendTimeSpan(output, *this, format);
}

// GoogleTest finds this overload by argument-dependent lookup and uses it to print durations in
// failure messages.
void PrintTo(const TimeSpan& value, std::ostream* os) { *os << value.ToString(); }

}  // namespace System
