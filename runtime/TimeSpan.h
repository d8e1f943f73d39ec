// A signed duration in 100-nanosecond ticks, as the platform's TimeSpan: parts, totals, conversions from
// fractional units (rounded to the nearest tick), checked arithmetic and the invariant text forms.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "runtime/TypeRegistration.h"

namespace System {

class TimeSpan {
    RT_STRUCT(TimeSpan);

public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = 600'000'000;
    static constexpr int64_t TicksPerHour = 36'000'000'000;
    static constexpr int64_t TicksPerDay = 864'000'000'000;

    static const TimeSpan Zero;
    static const TimeSpan MinValue;
    static const TimeSpan MaxValue;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    // ArgumentOutOfRangeException when the total does not fit.
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    // From fractional units, rounded to the nearest tick. OverflowException beyond the range,
    // ArgumentException for NaN.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }

    constexpr int64_t Ticks() const { return _ticks; }
    // Whole parts; each carries the sign of the whole value.
    constexpr int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(_ticks / TicksPerMillisecond % 1000); }

    constexpr double TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(_ticks) / TicksPerMillisecond; }

    // Checked: OverflowException when the result leaves the range.
    TimeSpan Add(TimeSpan other) const;
    TimeSpan Subtract(TimeSpan other) const;
    TimeSpan Negate() const;
    TimeSpan Duration() const;

    TimeSpan operator+(TimeSpan other) const { return Add(other); }
    TimeSpan operator-(TimeSpan other) const { return Subtract(other); }
    TimeSpan operator-() const { return Negate(); }
    TimeSpan& operator+=(TimeSpan other) { return *this = Add(other); }
    TimeSpan& operator-=(TimeSpan other) { return *this = Subtract(other); }
    // Scaling rounds to the nearest tick; OverflowException beyond the range, ArgumentException for NaN.
    TimeSpan operator*(double factor) const;
    TimeSpan operator/(double divisor) const;
    double operator/(TimeSpan divisor) const { return static_cast<double>(_ticks) / divisor._ticks; }

    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "[-][d.]hh:mm:ss[.fffffff]".
    std::string ToString() const;
    // Standard "c" (also "t", "T", empty), "g" ("[-][d:]h:mm:ss[.FFFFFFF]") and "G"
    // ("[-]d:hh:mm:ss.fffffff"), or a custom format of d, h, hh, m, mm, s, ss, f.., F.., quoted
    // literals, "\" escapes and "%"; custom formats write the magnitude without a sign.
    // FormatException for anything else.
    std::string ToString(std::string_view format) const;
    // Appends ToString(format) to output; on FormatException output is left as it was.
    void AppendFormatted(std::string& output, std::string_view format) const;

    friend void PrintTo(const TimeSpan& value, std::ostream* os);

private:
    int64_t _ticks = 0;
};

inline constexpr TimeSpan TimeSpan::Zero{0};
inline constexpr TimeSpan TimeSpan::MinValue{INT64_MIN};
inline constexpr TimeSpan TimeSpan::MaxValue{INT64_MAX};

inline TimeSpan operator*(double factor, TimeSpan value) { return value * factor; }

}  // namespace System

template <>
struct std::hash<System::TimeSpan> {
    size_t operator()(const System::TimeSpan& value) const noexcept {
        return std::hash<int64_t>{}(value.Ticks());
    }
};
