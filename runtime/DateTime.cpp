/*
 * Implements the calendar, arithmetic and zone logic over the single 64-bit word of a DateTime,
 * whose low 62 bits hold ticks and whose top two hold the kind. Calendar reads split the ticks
 * through PartsFromTicks, and calendar writes go back through DaysFromDate; both rest on the same
 * cumulative month tables. Public entry points check ranges before they reach the raw constructor,
 * which stores its word unchecked, so code that uses it must bring ticks already in range.
 * Conversions between UTC and local time ask the current zone for an offset and mark repeated
 * hours in the kind bits. Text goes to DateTimeFormat.
 */
#include "runtime/DateTime.h"

#include <cmath>
#include <ostream>

#include "runtime/Clock.h"
#include "runtime/DateTimeFormat.h"
#include "runtime/Exception.h"

namespace System {
namespace {

// The cycle lengths come to 365, 1461, 36524 and 146097 days. A century normally loses one leap
// day, hence the -1, and every fourth century gets it back, hence the last +1.
constexpr int kDaysPerYear = 365;
constexpr int kDaysPer4Years = kDaysPerYear * 4 + 1;
constexpr int kDaysPer100Years = kDaysPer4Years * 25 - 1;
constexpr int kDaysPer400Years = kDaysPer100Years * 4 + 1;

// Entry m is the number of days before the zero-based month m. The 13th entry is the whole year,
// so that reading month + 1 stays inside the table for December.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr const char* kAddedValueMessage =
    "The added or subtracted value results in an un-representable DateTime.";

// 2000 is a leap year, 1900 is not. There is no range check here; callers make their own.
bool IsLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Days from 0001-01-01 to the given date, which must be valid.
int64_t DaysFromDate(int year, int month, int day) {
    const int* daysToMonth = IsLeap(year) ? kDaysToMonth366 : kDaysToMonth365;
    int y = year - 1;
    // For 1970-01-01, y is 1969, and 718685 + 492 - 19 + 4 gives 719162 days. Times the ticks in a
    // day, that is UnixEpochTicks.
    return int64_t{y} * 365 + y / 4 - y / 100 + y / 400 + daysToMonth[month - 1] + day - 1;
}

struct DateParts {
    int year;
    int month;
    int day;
    int dayOfYear;  // 1-based
};

// Peels off whole 400-year, 100-year, 4-year and 1-year cycles and keeps the remaining days in n.
// 2000-12-31 is day 730484: y400 is 4, y100 comes out as 4 and is cut to 3, y4 is 24, y1 is again
// cut from 4 to 3, and n ends at 365, the 366th day of 2000.
DateParts PartsFromTicks(int64_t ticks) {
    // The largest valid ticks give day 3652058, so the quotient fits an int.
    int n = static_cast<int>(ticks / TimeSpan::TicksPerDay);
    int y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    int y100 = n / kDaysPer100Years;
    // Without the cut, 2000-12-31 would come out as 2001-01-01, because four centuries of 36524
    // days are one day short of the full cycle.
    if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
    n -= y100 * kDaysPer100Years;
    int y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int y1 = n / kDaysPerYear;
    if (y1 == 4) y1 = 3;  // the last day of a leap year
    n -= y1 * kDaysPerYear;
    DateParts parts{};
    parts.year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    parts.dayOfYear = n + 1;
    const int* daysToMonth = IsLeap(parts.year) ? kDaysToMonth366 : kDaysToMonth365;
    // March 1 of a common year has n = 59: the shift gives 1, and as 59 >= daysToMonth[2] the loop
    // steps on to 2, which is March, day 1. The loop stops inside the table because n is below its
    // last entry.
    int month = n >> 5;  // a lower bound, as no month is longer than 32 days
    while (n >= daysToMonth[month + 1]) ++month;
    parts.month = month + 1;
    parts.day = n - daysToMonth[month] + 1;
    return parts;
}

int64_t DateToTicks(int year, int month, int day) {
    // Year and month are tested before the day, because DaysInMonth throws its own, different
    // exceptions for a bad year or month.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DateTime::DaysInMonth(year, month))
        throw ArgumentOutOfRangeException(
            "", "Year, Month, and Day parameters describe an un-representable DateTime.");
    return DaysFromDate(year, month, day) * TimeSpan::TicksPerDay;
}

int64_t TimeToTicks(int hour, int minute, int second) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw ArgumentOutOfRangeException(
            "", "Hour, Minute, and Second parameters describe an un-representable DateTime.");
    // The sum stays below one day, so adding it to the ticks of a date cannot move the date.
    return hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond;
}

// Gives the same bits as kKindUtc and kKindLocal in the class, and never both at once; that
// pattern is reserved for the ambiguous local state. A value cast from outside the enumeration
// matches no case and reaches the throw.
uint64_t KindBits(DateTimeKind kind) {
    switch (kind) {
        case DateTimeKind::Unspecified:
            return 0;
        case DateTimeKind::Utc:
            return 0x4000000000000000;
        case DateTimeKind::Local:
            return 0x8000000000000000;
    }
    throw ArgumentException("Invalid DateTimeKind value.", "kind");
}

// Used by the conversions that pin a result to the ends of the range instead of throwing.
int64_t Clamp(int64_t ticks) {
    return ticks < DateTime::MinTicks   ? DateTime::MinTicks
           : ticks > DateTime::MaxTicks ? DateTime::MaxTicks
                                        : ticks;
}

}  // namespace

DateTime::DateTime(int64_t ticks, DateTimeKind kind) {
    // The check comes before the OR because negative or oversized ticks would spill into the two
    // kind bits. MaxTicks is below 2^62, so checked ticks leave those bits clear.
    if (ticks < MinTicks || ticks > MaxTicks)
        throw ArgumentOutOfRangeException(
            "ticks", "Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    _data = static_cast<uint64_t>(ticks) | KindBits(kind);
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : _data(static_cast<uint64_t>(DateToTicks(year, month, day)) | KindBits(kind)) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : _data(static_cast<uint64_t>(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second)) |
            KindBits(kind)) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind) {
    // Date and time are checked first, so when several parts are bad, the exception names those
    // before the millisecond.
    int64_t ticks = DateToTicks(year, month, day) + TimeToTicks(hour, minute, second);
    if (millisecond < 0 || millisecond > 999)
        throw ArgumentOutOfRangeException("millisecond", "Valid values are between 0 and 999, inclusive.");
    _data = static_cast<uint64_t>(ticks + millisecond * TimeSpan::TicksPerMillisecond) | KindBits(kind);
}

DateTime DateTime::UtcNow() {
    // The clock's ticks are clamped because the raw constructor does not check them.
    return DateTime(Raw{}, static_cast<uint64_t>(Clamp(Clock::UtcNowTicks())) | kKindUtc);
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::Today() { return Now().Date(); }

DateTimeKind DateTime::Kind() const {
    // The default case covers two bit patterns, plain local and ambiguous daylight-saving local.
    // Callers see both as Local.
    switch (_data & kKindMask) {
        case 0:
            return DateTimeKind::Unspecified;
        case kKindUtc:
            return DateTimeKind::Utc;
        default:
            return DateTimeKind::Local;
    }
}

int DateTime::Year() const { return PartsFromTicks(Ticks()).year; }
int DateTime::Month() const { return PartsFromTicks(Ticks()).month; }
int DateTime::Day() const { return PartsFromTicks(Ticks()).day; }
int DateTime::DayOfYear() const { return PartsFromTicks(Ticks()).dayOfYear; }

void DateTime::GetDate(int& year, int& month, int& day) const {
    DateParts parts = PartsFromTicks(Ticks());
    year = parts.year;
    month = parts.month;
    day = parts.day;
}

DateTime DateTime::AddTicks(int64_t value) const {
    int64_t ticks;
    // The builtin reports int64_t overflow instead of wrapping silently, and it is tested first,
    // so the range tests only see a true sum.
    if (__builtin_add_overflow(Ticks(), value, &ticks) || ticks < MinTicks || ticks > MaxTicks)
        throw ArgumentOutOfRangeException("value", kAddedValueMessage);
    return WithTicks(ticks);
}

DateTime DateTime::Subtract(TimeSpan value) const {
    int64_t ticks;
    // Subtracts directly rather than adding the negated value, since the smallest int64_t has no
    // positive counterpart.
    if (__builtin_sub_overflow(Ticks(), value.Ticks(), &ticks) || ticks < MinTicks || ticks > MaxTicks)
        throw ArgumentOutOfRangeException("value", kAddedValueMessage);
    return WithTicks(ticks);
}

DateTime DateTime::AddUnits(double value, int64_t ticksPerUnit) const {
    // Beyond the whole range in either direction the sum cannot be representable; checking first also
    // keeps the conversions below defined (NaN fails the comparison).
    double limit = static_cast<double>(MaxTicks) / static_cast<double>(ticksPerUnit) + 1.0;
    if (!(std::fabs(value) < limit)) throw ArgumentOutOfRangeException("value", kAddedValueMessage);
    // The whole units are multiplied as integers and only the fraction goes through floating
    // point, as a double cannot hold every tick count of this size exactly. 1.5 days is
    // 864000000000 + 432000000000 ticks. For a negative value both parts are negative, since trunc
    // rounds toward zero.
    double whole = std::trunc(value);
    int64_t ticks = static_cast<int64_t>(whole) * ticksPerUnit + std::llround((value - whole) * ticksPerUnit);
    return AddTicks(ticks);
}

DateTime DateTime::AddDays(double value) const { return AddUnits(value, TimeSpan::TicksPerDay); }
DateTime DateTime::AddHours(double value) const { return AddUnits(value, TimeSpan::TicksPerHour); }
DateTime DateTime::AddMinutes(double value) const { return AddUnits(value, TimeSpan::TicksPerMinute); }
DateTime DateTime::AddSeconds(double value) const { return AddUnits(value, TimeSpan::TicksPerSecond); }
DateTime DateTime::AddMilliseconds(double value) const {
    return AddUnits(value, TimeSpan::TicksPerMillisecond);
}

// Works on a running month number, year * 12 plus the zero-based month. January 31, 2023 plus one
// month is 24277, which splits into year 2023 and month 2, and the day is cut to 28. paramName
// lets AddMonths and AddYears each report their own parameter.
DateTime DateTime::AddMonthsChecked(int months, const char* paramName) const {
    DateParts parts = PartsFromTicks(Ticks());
    int monthIndex = parts.year * 12 + (parts.month - 1) + months;  // |months| <= 120000 keeps this small
    int year = monthIndex / 12;
    int month = monthIndex % 12 + 1;
    // Index 12 is January of year 1, so anything lower lies before the calendar. This must be
    // tested before DaysInMonth, which throws for such a year under another parameter name.
    if (monthIndex < 12 || year > 9999) throw ArgumentOutOfRangeException(paramName, kAddedValueMessage);
    int day = parts.day;
    int daysInMonth = DaysInMonth(year, month);
    if (day > daysInMonth) day = daysInMonth;
    // The time of day is carried over unchanged, and WithTicks keeps the kind bits, including the
    // ambiguous mark.
    return WithTicks(DaysFromDate(year, month, day) * TimeSpan::TicksPerDay +
                     Ticks() % TimeSpan::TicksPerDay);
}

DateTime DateTime::AddMonths(int months) const {
    if (months < -120000 || months > 120000)
        throw ArgumentOutOfRangeException("months", "Months value must be between +/-120000.");
    return AddMonthsChecked(months, "months");
}

DateTime DateTime::AddYears(int years) const {
    // The limit is checked before the multiplication; 10000 years is 120000 months, the same bound
    // that AddMonths sets.
    if (years < -10000 || years > 10000)
        throw ArgumentOutOfRangeException("years", "Years value must be between +/-10000.");
    return AddMonthsChecked(years * 12, "years");
}

int64_t DateTime::LocalOffsetTicks() const {
    // Passing the ambiguous mark picks the daylight offset for the first pass of a repeated hour.
    // Values of other kinds pass false.
    return Clock::LocalZone()->OffsetAtLocal(Ticks(), IsAmbiguousDaylightSavingTime()).Ticks();
}

DateTime DateTime::ToUniversalTime() const {
    if (Kind() == DateTimeKind::Utc) return *this;
    return DateTime(Raw{}, static_cast<uint64_t>(Clamp(Ticks() - LocalOffsetTicks())) | kKindUtc);
}

DateTime DateTime::ToLocalTime() const {
    if (Kind() == DateTimeKind::Local) return *this;
    // The zone is fetched once, so both offset lookups below use the same rules.
    std::shared_ptr<const TimeZone> zone = Clock::LocalZone();
    int64_t offset = zone->OffsetAtUtc(Ticks()).Ticks();
    int64_t local = Ticks() + offset;
    if (local < MinTicks || local > MaxTicks) return LocalFromTicks(Clamp(local), false);
    // A wall time that standard time would read differently is the daylight half of an overlap.
    bool ambiguousDst = zone->OffsetAtLocal(local, false).Ticks() != offset;
    // With standard time at UTC-5 and daylight time at UTC-4, 05:30 UTC on the autumn change day
    // becomes 01:30. Standard time would read that with -5, so the mark is set and ToUniversalTime
    // returns 05:30, not 06:30.
    return LocalFromTicks(local, ambiguousDst);
}

DateTime DateTime::SpecifyKind(DateTime value, DateTimeKind kind) {
    // Relabels without converting. Ticks() drops the old kind bits, so an ambiguous mark is lost
    // even when the new kind is Local.
    return DateTime(Raw{}, static_cast<uint64_t>(value.Ticks()) | KindBits(kind));
}

int64_t DateTime::ToUnixTimeSeconds() const {
    // Each side is divided on its own because ticks are never negative, so truncation rounds down.
    // One tick before 1970 gives 62135596799 - 62135596800 = -1, where dividing the difference
    // would give 0.
    return ToUniversalTime().Ticks() / TimeSpan::TicksPerSecond - UnixEpochTicks / TimeSpan::TicksPerSecond;
}

int64_t DateTime::ToUnixTimeMilliseconds() const {
    return ToUniversalTime().Ticks() / TimeSpan::TicksPerMillisecond -
           UnixEpochTicks / TimeSpan::TicksPerMillisecond;
}

DateTime DateTime::FromUnixTimeSeconds(int64_t seconds) {
    constexpr int64_t kMin = -UnixEpochTicks / TimeSpan::TicksPerSecond;
    constexpr int64_t kMax = MaxTicks / TimeSpan::TicksPerSecond - UnixEpochTicks / TimeSpan::TicksPerSecond;
    // Checked before the multiplication below, which could otherwise overflow for large inputs.
    if (seconds < kMin || seconds > kMax)
        throw ArgumentOutOfRangeException(
            "seconds", "Valid values are between -62135596800 and 253402300799, inclusive.");
    return DateTime(Raw{},
                    static_cast<uint64_t>(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond) | kKindUtc);
}

DateTime DateTime::FromUnixTimeMilliseconds(int64_t milliseconds) {
    constexpr int64_t kMin = -UnixEpochTicks / TimeSpan::TicksPerMillisecond;
    constexpr int64_t kMax =
        MaxTicks / TimeSpan::TicksPerMillisecond - UnixEpochTicks / TimeSpan::TicksPerMillisecond;
    if (milliseconds < kMin || milliseconds > kMax)
        throw ArgumentOutOfRangeException(
            "milliseconds", "Valid values are between -62135596800000 and 253402300799999, inclusive.");
    return DateTime(
        Raw{},
        static_cast<uint64_t>(UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond) | kKindUtc);
}

namespace {
constexpr int64_t kTicksCeiling = 0x4000000000000000;  // 2^62
constexpr const char* kBadBinaryMessage =
    "The binary data must result in a DateTime with ticks between DateTime.MinValue.Ticks and "
    "DateTime.MaxValue.Ticks.";
}  // namespace

int64_t DateTime::ToBinary() const {
    // UTC and unspecified values are stored as they are. Both local patterns are written as plain
    // local, and FromBinary works out the ambiguous mark again from the zone.
    if (Kind() != DateTimeKind::Local) return static_cast<int64_t>(_data);
    // A local time travels as its UTC instant. One near MinValue may fall before year 1 in UTC; it is
    // kept at the top of the 62-bit range, where FromBinary knows to look for it.
    int64_t stored = Ticks() - LocalOffsetTicks();
    // Midnight of 0001-01-01 at UTC+2 gives -72000000000, which is stored as 2^62 - 72000000000.
    if (stored < 0) stored += kTicksCeiling;
    return static_cast<int64_t>(static_cast<uint64_t>(stored) | kKindLocal);
}

DateTime DateTime::FromBinary(int64_t dateData) {
    uint64_t data = static_cast<uint64_t>(dateData);
    if ((data & kKindLocal) == 0) {
        if (static_cast<int64_t>(data & kTicksMask) > MaxTicks)
            throw ArgumentException(kBadBinaryMessage, "dateData");
        return DateTime(Raw{}, data);
    }
    // Bit 63 means local whatever bit 62 says.
    int64_t ticks = static_cast<int64_t>(data & kTicksMask);
    // The last day's worth below 2^62 lies far above MaxTicks, so it cannot be mistaken for a
    // valid time; it holds the negative values that ToBinary moved up.
    if (ticks > kTicksCeiling - TimeSpan::TicksPerDay) ticks -= kTicksCeiling;
    std::shared_ptr<const TimeZone> zone = Clock::LocalZone();
    int64_t offset;
    bool ambiguousDst = false;
    // An instant outside the range has no UTC lookup, so the offset at the nearest end of the
    // range stands in for it.
    if (ticks < MinTicks) {
        offset = zone->OffsetAtLocal(MinTicks, false).Ticks();
    } else if (ticks > MaxTicks) {
        offset = zone->OffsetAtLocal(MaxTicks, false).Ticks();
    } else {
        offset = zone->OffsetAtUtc(ticks).Ticks();
    }
    int64_t local = ticks + offset;
    // A small negative result is a time of day that wrapped past midnight; keep it as one.
    if (local < 0) local += TimeSpan::TicksPerDay;
    if (local < MinTicks || local > MaxTicks) throw ArgumentException(kBadBinaryMessage, "dateData");
    // Only an offset looked up from a real UTC instant can tell which half of an overlap the time
    // belongs to.
    if (ticks >= MinTicks && ticks <= MaxTicks)
        ambiguousDst = zone->OffsetAtLocal(local, false).Ticks() != offset;
    return LocalFromTicks(local, ambiguousDst);
}

int DateTime::DaysInMonth(int year, int month) {
    // The month is checked before the year, so if both are bad the exception names the month.
    if (month < 1 || month > 12)
        throw ArgumentOutOfRangeException("month", "Month must be between one and twelve.");
    if (year < 1 || year > 9999)
        throw ArgumentOutOfRangeException("year", "Year must be between 1 and 9999.");
    const int* daysToMonth = IsLeap(year) ? kDaysToMonth366 : kDaysToMonth365;
    return daysToMonth[month] - daysToMonth[month - 1];
}

bool DateTime::IsLeapYear(int year) {
    if (year < 1 || year > 9999)
        throw ArgumentOutOfRangeException("year", "Year must be between 1 and 9999.");
    return IsLeap(year);
}

std::string DateTime::ToString() const {
    std::string text;
    DateTimeFormat::Append(text, *this, "G");
    return text;
}

std::string DateTime::ToString(std::string_view format) const {
    std::string text;
    text.reserve(format.size() + 24);  // room for the common forms in one allocation
    DateTimeFormat::Append(text, *this, format);
    return text;
}

void DateTime::AppendFormatted(std::string& output, std::string_view format) const {
    DateTimeFormat::Append(output, *this, format);
}

DateTime DateTime::Parse(std::string_view text, DateTimeStyles styles) {
    return DateTimeFormat::Parse(text, styles);
}

// result is written only on success. A contradictory styles value still throws, as it does in
// Parse.
bool DateTime::TryParse(std::string_view text, DateTime& result, DateTimeStyles styles) {
    return DateTimeFormat::TryParse(text, styles, result);
}

DateTime DateTime::ParseExact(std::string_view text, std::string_view format, DateTimeStyles styles) {
    return DateTimeFormat::ParseExact(text, format, styles);
}

bool DateTime::TryParseExact(std::string_view text, std::string_view format, DateTime& result,
                             DateTimeStyles styles) {
    return DateTimeFormat::TryParseExact(text, format, styles, result);
}

void PrintTo(const DateTime& value, std::ostream* os) {
    // Indexed by the numeric value of the kind, so the order of the names must follow the
    // enumeration.
    static constexpr const char* kKindNames[] = {"Unspecified", "Utc", "Local"};
    *os << value.ToString("yyyy-MM-dd HH:mm:ss.fffffff") << " (" << kKindNames[static_cast<int>(value.Kind())]
        << ")";
}

}  // namespace System
