/*
 * Turns DateTime and TimeSpan values into text by walking a format string, and turns text back
 * into a DateTime by walking the same kind of pattern. Writers append straight to the caller's
 * string, and a guard cuts it back if a bad format shows up part way. Parsing runs in two steps: a
 * Parser first collects raw fields as the pattern dictates, then combines them with defaults,
 * styles and the zone into ticks and a kind. Failures travel as codes inside an Outcome, which the
 * Try methods turn into false and the others into exceptions. The general Parse tries a fixed list
 * of patterns in order through the same path.
 */
#include "runtime/DateTimeFormat.h"

#include <algorithm>

#include "runtime/Clock.h"
#include "runtime/Exception.h"

namespace System {
namespace {

constexpr std::string_view kMonthNames[12] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
constexpr std::string_view kAbbreviatedMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Converts between a seven-digit tick fraction and a shorter one: n digits pair with the factor at
// index 7 - n.
constexpr int64_t kPow10[8] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000};
constexpr size_t kMaxFractionDigits = 7;
// The widest zone offset accepted in text, 14 hours either way; Parser::Finish enforces it.
constexpr int64_t kMaxOffsetTicks = 14 * TimeSpan::TicksPerHour;

constexpr const char* kInvalidFormat = "Input string was not in a correct format.";

// Writes a non-negative value with at least minDigits digits.
void AppendDigits(std::string& out, int64_t value, size_t minDigits) {
    // The largest int64_t has 19 digits, so the buffer is big enough. Digits are produced lowest
    // first and copied out in reverse.
    char buffer[20];
    size_t count = 0;
    // The loop body runs once even for 0, which therefore gives "0". With minDigits 2, 7 becomes
    // "07" and 2024 stays "2024".
    do {
        buffer[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (minDigits > count) out.append(minDigits - count, '0');
    while (count > 0) out += buffer[--count];
}

// Length of the run of equal characters that starts at index, at least 1. index must lie inside
// format.
size_t RepeatCount(std::string_view format, size_t index) {
    size_t end = index + 1;
    while (end < format.size() && format[end] == format[index]) ++end;
    return end - index;
}

// Visits the characters of the quoted literal that starts at format[index] (its quote), with "\"
// escaping the next character. Returns the literal's length in the format including both quotes, or 0
// when it is not closed.
template <typename Visit>
size_t VisitQuoted(std::string_view format, size_t index, Visit&& visit) {
    char quote = format[index];
    size_t i = index + 1;
    while (i < format.size()) {
        char ch = format[i++];
        // i is already past the closing quote, so the difference counts both quotes. The shortest
        // closed literal gives 2, which keeps 0 free to mean "not closed".
        if (ch == quote) return i - index;
        if (ch == '\\') {
            // A backslash at the very end has nothing to escape, so the literal counts as
            // unclosed.
            if (i >= format.size()) return 0;
            ch = format[i++];
        }
        visit(ch);
    }
    return 0;
}

[[noreturn]] void ThrowBadQuote(char quote) {
    throw FormatException(std::string("Cannot find a matching quote character for the character '") + quote +
                          "'.");
}

// Restores the output when formatting throws part way.
class OutputGuard {
public:
    // Remembers the length on entry; the destructor cuts back to it unless Done was called. It
    // keeps a reference, so the string must outlive the guard.
    explicit OutputGuard(std::string& output) : _output(output), _size(output.size()) {}
    ~OutputGuard() {
        if (!_done) _output.resize(_size);
    }
    void Done() { _done = true; }
    // Lets the formatter tell its own output from text that the caller had already put in the
    // string.
    size_t Start() const { return _size; }

private:
    std::string& _output;
    size_t _size;
    bool _done = false;
};

// ---- DateTime formatting

struct FormatInput {
    // Everything a format can ask for, gathered once per call so that the calendar split is not
    // repeated for each specifier.
    int64_t ticks;
    DateTimeKind kind;
    bool ambiguousDst;
    int year, month, day;

    int Hour() const { return static_cast<int>(ticks / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks / TimeSpan::TicksPerSecond % 60); }
    // Day 0, 0001-01-01, was a Monday, so the + 1 makes Monday 1 and Sunday 0, matching the index
    // into the day name tables.
    int DayOfWeek() const { return static_cast<int>((ticks / TimeSpan::TicksPerDay + 1) % 7); }
    // The offset that "z" writes: none for a UTC time, the local zone's otherwise.
    int64_t Offset() const {
        if (kind == DateTimeKind::Utc) return 0;
        // Unspecified values take this path too and are read as local wall times.
        return Clock::LocalZone()->OffsetAtLocal(ticks, ambiguousDst).Ticks();
    }
};

// length is the run of "z" in the format. For -3:30, length 1 writes "-3", length 2 writes "-03"
// and 3 or more writes "-03:30"; the short forms drop the minutes.
void AppendOffset(std::string& out, int64_t offset, size_t length) {
    out += offset < 0 ? '-' : '+';
    // The sign is already written, and AppendDigits takes only non-negative values, so the rest
    // works on the magnitude.
    if (offset < 0) offset = -offset;
    int64_t hours = offset / TimeSpan::TicksPerHour;
    int64_t minutes = offset % TimeSpan::TicksPerHour / TimeSpan::TicksPerMinute;
    AppendDigits(out, hours, length == 1 ? 1 : 2);
    if (length >= 3) {
        out += ':';
        AppendDigits(out, minutes, 2);
    }
}

// Each case writes its piece and sets length to the number of format characters it used; the step
// at the bottom moves on by that much. start is the size of the output before this call began.
void AppendCustom(std::string& out, const FormatInput& value, std::string_view format, size_t start) {
    size_t i = 0;
    while (i < format.size()) {
        char ch = format[i];
        size_t length = 1;
        switch (ch) {
            case 'g':
                // A run of any length writes the era once.
                length = RepeatCount(format, i);
                out += "A.D.";
                break;
            case 'h': {
                length = RepeatCount(format, i);
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                int hour = value.Hour() % 12;
                AppendDigits(out, hour == 0 ? 12 : hour, std::min<size_t>(length, 2));
                break;
            }
            case 'H':
                length = RepeatCount(format, i);
                // Runs longer than two write the same two digits as "HH".
                AppendDigits(out, value.Hour(), std::min<size_t>(length, 2));
                break;
            case 'm':
                length = RepeatCount(format, i);
                AppendDigits(out, value.Minute(), std::min<size_t>(length, 2));
                break;
            case 's':
                length = RepeatCount(format, i);
                AppendDigits(out, value.Second(), std::min<size_t>(length, 2));
                break;
            case 'f':
            case 'F': {
                length = RepeatCount(format, i);
                if (length > kMaxFractionDigits) throw FormatException(kInvalidFormat);
                // The division cuts digits off and never rounds. A fraction of 1230000 ticks with
                // "fff" is divided by 10000 and gives 123; 0.9999999 s with "f" gives 9, so a time
                // is never shown later than it is.
                int64_t fraction =
                    value.ticks % TimeSpan::TicksPerSecond / kPow10[kMaxFractionDigits - length];
                if (ch == 'f') {
                    AppendDigits(out, fraction, length);
                    break;
                }
                size_t digits = length;
                // "F" drops trailing zeros but must keep leading ones, so digits shrinks along
                // with the number. For 0.05 s, "FFF" starts from 50 and ends with 5 in two digits,
                // written "05".
                while (digits > 0 && fraction % 10 == 0) {
                    fraction /= 10;
                    --digits;
                }
                // If no digits are left, the dot just written goes too. The comparison with start
                // keeps a dot that belongs to the caller's earlier text.
                if (digits > 0) {
                    AppendDigits(out, fraction, digits);
                } else if (out.size() > start && out.back() == '.') {
                    // "ss.FFF" of a whole second reads "ss", not "ss.".
                    out.pop_back();
                }
                break;
            }
            case 't': {
                length = RepeatCount(format, i);
                std::string_view designator = value.Hour() < 12 ? "AM" : "PM";
                // A single "t" writes only the first letter, "A" or "P".
                if (length == 1)
                    out += designator[0];
                else
                    out += designator;
                break;
            }
            case 'd':
                length = RepeatCount(format, i);
                // One or two letters mean the number, three the short name, four or more the full
                // name. Months follow the same rule.
                if (length <= 2)
                    AppendDigits(out, value.day, length);
                else
                    out += (length == 3 ? kAbbreviatedDayNames : kDayNames)[value.DayOfWeek()];
                break;
            case 'M':
                length = RepeatCount(format, i);
                if (length <= 2)
                    AppendDigits(out, value.month, length);
                else
                    out += (length == 3 ? kAbbreviatedMonthNames : kMonthNames)[value.month - 1];
                break;
            case 'y':
                length = RepeatCount(format, i);
                // 2005 is written "5" for "y", "05" for "yy", "2005" for "yyy" and "02005" for
                // "yyyyy".
                AppendDigits(out, length <= 2 ? value.year % 100 : value.year, length);
                break;
            case 'z':
                length = RepeatCount(format, i);
                AppendOffset(out, value.Offset(), length);
                break;
            case 'K':
                // Unspecified values write nothing here, so text made with "o" shows all three
                // kinds and can be read back with the same meaning.
                if (value.kind == DateTimeKind::Utc)
                    out += 'Z';
                else if (value.kind == DateTimeKind::Local)
                    AppendOffset(out, value.Offset(), 3);
                break;
            case '\'':
            case '"':
                // Characters are appended while the closing quote is still being looked for. If it
                // never comes, the exception makes the guard remove them.
                length = VisitQuoted(format, i, [&out](char c) { out += c; });
                if (length == 0) ThrowBadQuote(ch);
                break;
            case '%':
                // "%d" is the custom "d" alone, where "d" by itself would be the standard format.
                if (i + 1 >= format.size() || format[i + 1] == '%') throw FormatException(kInvalidFormat);
                // Only one character is passed on, so a quote or a backslash after "%" finds
                // nothing to pair with and throws. As "%%" is rejected above, the recursion goes
                // one level deep.
                AppendCustom(out, value, format.substr(i + 1, 1), start);
                length = 2;
                break;
            case '\\':
                if (i + 1 >= format.size()) throw FormatException(kInvalidFormat);
                out += format[i + 1];
                length = 2;
                break;
            default:
                out += ch;  // ':' and '/' too: the invariant separators are themselves
                break;
        }
        i += length;
    }
}

// An empty result means that the letter names no standard format; callers must test for it.
// Parsing uses these patterns as well, so a change here affects both directions.
std::string_view StandardPattern(char specifier) {
    switch (specifier) {
        case 'd':
            return "MM/dd/yyyy";
        case 'D':
            return "dddd, dd MMMM yyyy";
        case 'f':
            return "dddd, dd MMMM yyyy HH:mm";
        case 'F':
        // "U" shares the pattern of "F"; the conversion to UTC that sets it apart happens in
        // DateTimeFormat::Append.
        case 'U':
            return "dddd, dd MMMM yyyy HH:mm:ss";
        case 'g':
            return "MM/dd/yyyy HH:mm";
        case 'G':
            return "MM/dd/yyyy HH:mm:ss";
        case 'm':
        case 'M':
            return "MMMM dd";
        case 'o':
        case 'O':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
        // GMT is a quoted literal. The time is written as it stands, with no conversion, and the
        // same holds for the Z of "u".
        case 'r':
        case 'R':
            return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
        case 's':
            return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
        case 't':
            return "HH:mm";
        case 'T':
            return "HH:mm:ss";
        case 'u':
            return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
        case 'y':
        case 'Y':
            return "yyyy MMMM";
        default:
            return {};
    }
}

// ---- TimeSpan formatting

void AppendTimeSpanStandard(std::string& out, int64_t ticks, char form) {
    // form is 'c', 'g' or 'G'. One day, 2:03:04.5 comes out as "1.02:03:04.5000000", "1:2:03:04.5"
    // and "1:02:03:04.5000000" in that order.
    bool negative = ticks < 0;
    // The negation is done in unsigned arithmetic because the smallest int64_t has no positive
    // counterpart; 0 minus its unsigned value is exactly 2^63.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ticks) : static_cast<uint64_t>(ticks);
    int64_t days = static_cast<int64_t>(magnitude / TimeSpan::TicksPerDay);
    int64_t time = static_cast<int64_t>(magnitude % TimeSpan::TicksPerDay);
    int64_t hours = time / TimeSpan::TicksPerHour;
    int64_t minutes = time / TimeSpan::TicksPerMinute % 60;
    int64_t seconds = time / TimeSpan::TicksPerSecond % 60;
    int64_t fraction = time % TimeSpan::TicksPerSecond;
    if (negative) out += '-';
    if (form == 'c') {
        // Zero days are left out in 'c' and 'g', but 'G' always writes them.
        if (days != 0) {
            AppendDigits(out, days, 1);
            out += '.';
        }
        AppendDigits(out, hours, 2);
    } else if (form == 'g') {
        if (days != 0) {
            AppendDigits(out, days, 1);
            out += ':';
        }
        AppendDigits(out, hours, 1);
    } else {
        AppendDigits(out, days, 1);
        out += ':';
        AppendDigits(out, hours, 2);
    }
    out += ':';
    AppendDigits(out, minutes, 2);
    out += ':';
    AppendDigits(out, seconds, 2);
    // 'G' always has seven fraction digits, 'c' has seven or none.
    if (form == 'G' || (form == 'c' && fraction != 0)) {
        out += '.';
        AppendDigits(out, fraction, kMaxFractionDigits);
    } else if (form == 'g' && fraction != 0) {
        size_t digits = kMaxFractionDigits;
        // The branch requires a non-zero fraction, without which this loop would not end. 5000000
        // shrinks to 5 with one digit.
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        out += '.';
        AppendDigits(out, fraction, digits);
    }
}

// Custom duration formats write magnitudes; a sign, if wanted, is a literal of the format.
void AppendTimeSpanCustom(std::string& out, int64_t ticks, std::string_view format) {
    // Dividing first makes both parts small enough that the negations below cannot overflow, even
    // for the smallest ticks value.
    int64_t days = ticks / TimeSpan::TicksPerDay;
    int64_t time = ticks % TimeSpan::TicksPerDay;
    if (days < 0) days = -days;
    if (time < 0) time = -time;
    size_t i = 0;
    while (i < format.size()) {
        char ch = format[i];
        // Only specifiers measure their run. Quotes, "%" and the backslash set their own length in
        // their cases.
        bool repeatable = std::string_view("dhmsfF").find(ch) != std::string_view::npos;
        size_t length = repeatable ? RepeatCount(format, i) : 1;
        switch (ch) {
            case 'd':
                // The longest TimeSpan has 10675199 days, which is eight digits, so a longer run
                // is refused.
                if (length > 8) throw FormatException(kInvalidFormat);
                AppendDigits(out, days, length);
                break;
            case 'h':
            case 'm':
            case 's': {
                if (length > 2) throw FormatException(kInvalidFormat);
                // time is already less than a day, so the hours need no % 24 as minutes and
                // seconds need % 60.
                int64_t part = ch == 'h'   ? time / TimeSpan::TicksPerHour
                               : ch == 'm' ? time / TimeSpan::TicksPerMinute % 60
                                           : time / TimeSpan::TicksPerSecond % 60;
                AppendDigits(out, part, length);
                break;
            }
            case 'f':
            case 'F': {
                if (length > kMaxFractionDigits) throw FormatException(kInvalidFormat);
                int64_t fraction = time % TimeSpan::TicksPerSecond / kPow10[kMaxFractionDigits - length];
                size_t digits = length;
                // Trailing zeros go as in dates, but a dot written before the run stays, since
                // here it is an explicit literal of the format.
                if (ch == 'F') {
                    while (digits > 0 && fraction % 10 == 0) {
                        fraction /= 10;
                        --digits;
                    }
                }
                if (digits > 0) AppendDigits(out, fraction, digits);
                break;
            }
            case '\'':
            case '"':
                length = VisitQuoted(format, i, [&out](char c) { out += c; });
                if (length == 0) throw FormatException(kInvalidFormat);
                break;
            case '%':
                if (i + 1 >= format.size() || format[i + 1] == '%') throw FormatException(kInvalidFormat);
                // Passes the signed ticks again, because the nested call takes its own magnitudes.
                AppendTimeSpanCustom(out, ticks, format.substr(i + 1, 1));
                length = 2;
                break;
            case '\\':
                if (i + 1 >= format.size()) throw FormatException(kInvalidFormat);
                out += format[i + 1];
                length = 2;
                break;
            default:
                // Unlike dates, durations take no unquoted literals (":" must be written "\:").
                throw FormatException(kInvalidFormat);
        }
        i += length;
    }
}

// ---- Parsing

enum class Failure { None, Text, Format, Quote, DayOfWeek, OutOfRange, Offset };

// Accepts the space and the ASCII controls from tab to carriage return, and no wider Unicode
// spaces.
bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Changes only a to z, so the process locale has no influence on matching.
char ToUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Narrows the view without copying. Text made only of white space ends up empty, which ParseWith
// reports as a mismatch.
std::string_view TrimWhite(std::string_view text, bool leading, bool trailing) {
    if (leading)
        while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    if (trailing)
        while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// What Finish produces: ticks already in range and already shifted to the given kind. ambiguousDst
// matters only for Local.
struct ParsedValue {
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    bool ambiguousDst = false;
};

// Holds the state of one attempt: Run walks the pattern and fills the fields, then Finish turns
// them into a value. Finish overwrites fields, so each attempt needs a new Parser.
class Parser {
public:
    Parser(std::string_view text, DateTimeStyles styles, bool zuluLiteralIsUtc)
        : _text(text), _styles(styles), _zuluLiteralIsUtc(zuluLiteralIsUtc) {
        _innerWhite = HasFlag(styles, DateTimeStyles::AllowInnerWhite);
    }

    // Meaningful only after Run or Finish has returned false. badQuote goes with Failure::Quote.
    Failure failure = Failure::None;
    char badQuote = '\'';

    bool Run(std::string_view format) {
        if (!Tokens(format)) return false;
        // Text left over after the pattern ends is a mismatch, so a short pattern cannot accept
        // the front of a longer text.
        if (_pos != _text.size()) return Fail(Failure::Text);
        return true;
    }

    bool Finish(ParsedValue& result);

private:
    bool Fail(Failure kind) {
        failure = kind;
        return false;
    }

    // Does not record a failure, so callers can use it to probe for optional characters.
    bool Match(char c) {
        if (_pos < _text.size() && _text[_pos] == c) {
            ++_pos;
            return true;
        }
        return false;
    }

    bool MatchIgnoreCase(std::string_view word) {
        // _pos never passes the end of the text, so the unsigned subtraction cannot wrap. On a
        // mismatch _pos stays put and another word can be tried.
        if (_text.size() - _pos < word.size()) return false;
        for (size_t k = 0; k < word.size(); ++k)
            if (ToUpperAscii(_text[_pos + k]) != ToUpperAscii(word[k])) return false;
        _pos += word.size();
        return true;
    }

    void SkipWhite() {
        while (_pos < _text.size() && IsWhite(_text[_pos])) ++_pos;
    }

    // Between minLength and maxLength digits; values too large for any field saturate (and fail later).
    bool Digits(size_t minLength, size_t maxLength, int& value) {
        size_t count = 0;
        int64_t number = 0;
        while (count < maxLength && _pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9') {
            // The cap keeps the product inside int64_t and the result inside int, however many
            // digits the pattern allows.
            number = std::min<int64_t>(number * 10 + (_text[_pos] - '0'), 1'000'000'000);
            ++_pos;
            ++count;
        }
        if (count < minLength) return Fail(Failure::Text);
        value = static_cast<int>(number);
        return true;
    }

    bool Set(int& field, int value) {
        // -1 means not seen yet. A field that the pattern names twice must have the same value
        // both times, so "dd dd" accepts "05 05" and rejects "05 06".
        if (field != -1 && field != value) return Fail(Failure::Text);
        field = value;
        return true;
    }

    // The longest name that the text starts with, ignoring case.
    bool MatchName(const std::string_view* names, int count, int& index) {
        size_t best = 0;
        for (int k = 0; k < count; ++k) {
            std::string_view name = names[k];
            // Skips names no longer than the best match so far, and names longer than the
            // remaining text, which would read past its end.
            if (name.size() <= best || _text.size() - _pos < name.size()) continue;
            bool equal = true;
            for (size_t c = 0; c < name.size() && equal; ++c)
                equal = ToUpperAscii(_text[_pos + c]) == ToUpperAscii(name[c]);
            if (equal) {
                best = name.size();
                index = k;
            }
        }
        if (best == 0) return Fail(Failure::Text);
        _pos += best;
        return true;
    }

    bool SetOffset(int64_t offset, bool utc) {
        // Several zone marks in one text must agree on the offset.
        if (_zoneUsed && offset != _offset) return Fail(Failure::Text);
        _zoneUsed = true;
        // Stays true once a "Z" has been read. "+00:00" sets the same offset but not this flag,
        // and RoundtripKind treats the two differently.
        _zoneUtc = _zoneUtc || utc;
        _offset = offset;
        return true;
    }

    // "+h" (length 1), "+hh" (2) or "+hh:mm" / "+hhmm" (3 and more).
    bool Offset(size_t length) {
        // The sign is required even for a zero offset.
        if (_pos >= _text.size() || (_text[_pos] != '+' && _text[_pos] != '-')) return Fail(Failure::Text);
        bool negative = _text[_pos++] == '-';
        int hours = 0, minutes = 0;
        if (length <= 2) {
            if (!Digits(length == 1 ? 1 : 2, 2, hours)) return false;
        } else {
            if (!Digits(2, 2, hours)) return false;
            // The result is ignored on purpose, which makes the colon optional.
            Match(':');
            if (!Digits(2, 2, minutes)) return false;
            if (minutes >= 60) return Fail(Failure::Text);
        }
        // "+05:30" gives 198000000000 ticks. Hours up to 99 pass here; the 14-hour limit is
        // applied in Finish, so that "+15:00" gets the message about offsets rather than a plain
        // mismatch.
        int64_t offset = hours * TimeSpan::TicksPerHour + minutes * TimeSpan::TicksPerMinute;
        return SetOffset(negative ? -offset : offset, false);
    }

    bool Tokens(std::string_view format);

    // A view, not a copy: the text must outlive the parser.
    std::string_view _text;
    size_t _pos = 0;
    DateTimeStyles _styles;
    bool _zuluLiteralIsUtc;
    bool _innerWhite;

    // -1 marks a field the text did not give, which Finish must tell apart from a given 0 when it
    // fills in defaults.
    int _year = -1, _month = -1, _day = -1, _hour = -1, _minute = -1, _second = -1;
    int _fraction = -1;  // ticks
    int _dayOfWeek = -1;
    int _timeMark = -1;  // 0 AM, 1 PM
    // Set when the hour was read with "h", so that Finish limits it to 12.
    bool _hour12 = false;
    bool _zoneUsed = false;
    bool _zoneUtc = false;
    // Local time minus UTC, in ticks. It counts only when _zoneUsed is set and is otherwise 0.
    int64_t _offset = 0;
};

bool Parser::Tokens(std::string_view format) {
    size_t i = 0;
    while (i < format.size()) {
        // With AllowInnerWhite, white space may stand before any element of the pattern, even
        // between parts that the pattern writes together.
        if (_innerWhite) SkipWhite();
        char ch = format[i];
        // Only specifiers measure their run: counting it for every literal would make a long run of
        // literals quadratic.
        bool repeatable = std::string_view("yMdghHmsfFtz").find(ch) != std::string_view::npos;
        size_t length = repeatable ? RepeatCount(format, i) : 1;
        int value = 0;
        switch (ch) {
            case 'y':
                // "yy" turns 49 into 2049 and 50 into 1950. "yyy" takes three or four digits,
                // "yyyy" exactly four, and a longer run exactly its own length.
                if (length <= 2) {
                    if (!Digits(length == 1 ? 1 : 2, 2, value)) return false;
                    value += value <= 49 ? 2000 : 1900;  // the invariant calendar's two-digit window
                } else if (!Digits(length, std::max<size_t>(length, 4), value)) {
                    return false;
                }
                if (!Set(_year, value)) return false;
                break;
            case 'M':
                if (length <= 2) {
                    if (!Digits(length == 1 ? 1 : 2, 2, value)) return false;
                } else {
                    if (!MatchName(length == 3 ? kAbbreviatedMonthNames : kMonthNames, 12, value))
                        return false;
                    // MatchName gives a zero-based index, while _month counts from 1.
                    ++value;
                }
                if (!Set(_month, value)) return false;
                break;
            case 'd':
                if (length <= 2) {
                    if (!Digits(length == 1 ? 1 : 2, 2, value) || !Set(_day, value)) return false;
                } else {
                    if (!MatchName(length == 3 ? kAbbreviatedDayNames : kDayNames, 7, value)) return false;
                    // The name does not choose the date; Finish only compares it with the date
                    // that was parsed.
                    if (!Set(_dayOfWeek, value)) return false;
                }
                break;
            case 'g':
                // A failed first try leaves the position unchanged, so the second spelling starts
                // at the same place.
                if (!MatchIgnoreCase("A.D.") && !MatchIgnoreCase("AD")) return Fail(Failure::Text);
                break;
            case 'h':
            case 'H':
            case 'm':
            case 's': {
                if (!Digits(length == 1 ? 1 : 2, 2, value)) return false;
                // "h" and "H" fill the same field. Ranges are not checked yet, so 75 minutes
                // passes here and fails in Finish.
                int& field = ch == 'm' ? _minute : ch == 's' ? _second : _hour;
                if (!Set(field, value)) return false;
                if (ch == 'h') _hour12 = true;
                break;
            }
            case 'f':
            case 'F': {
                if (length > kMaxFractionDigits) return Fail(Failure::Format);
                size_t count = 0;
                int fraction = 0;
                // Counts the digits actually read, because the scale depends on it: "5" gives 5 *
                // 1000000 ticks, while "123" gives 123 * 10000. Seven digits at most keep the
                // number inside an int.
                while (count < length && _pos < _text.size() && _text[_pos] >= '0' && _text[_pos] <= '9') {
                    fraction = fraction * 10 + (_text[_pos++] - '0');
                    ++count;
                }
                // "f" needs every digit of its run; "F" takes as many as there are. If there are
                // none, the field stays unset and later becomes 0.
                if (ch == 'f' && count != length) return Fail(Failure::Text);
                if (count > 0 &&
                    !Set(_fraction, fraction * static_cast<int>(kPow10[kMaxFractionDigits - count])))
                    return false;
                break;
            }
            case 't':
                if (length == 1) {
                    if (_pos >= _text.size()) return Fail(Failure::Text);
                    char mark = ToUpperAscii(_text[_pos]);
                    if (mark != 'A' && mark != 'P') return Fail(Failure::Text);
                    ++_pos;
                    value = mark == 'A' ? 0 : 1;
                } else if (MatchIgnoreCase("AM")) {
                    value = 0;
                } else if (MatchIgnoreCase("PM")) {
                    value = 1;
                } else {
                    return Fail(Failure::Text);
                }
                if (!Set(_timeMark, value)) return false;
                break;
            case 'z':
                if (!Offset(length)) return false;
                break;
            case 'K':
                // "K" accepts a capital "Z", a signed offset, or nothing at all. In the last case
                // no zone is recorded and the styles decide.
                if (Match('Z')) {
                    if (!SetOffset(0, true)) return false;
                } else if (_pos < _text.size() && (_text[_pos] == '+' || _text[_pos] == '-')) {
                    if (!Offset(3)) return false;
                }
                break;
            case '\'':
            case '"': {
                // The visitor cannot stop VisitQuoted early, so after the first mismatch this flag
                // keeps it from matching further characters.
                bool matched = true;
                size_t literalLength = 0;
                length = VisitQuoted(format, i, [&](char c) {
                    ++literalLength;
                    if (c == ' ' && _innerWhite)
                        SkipWhite();
                    else if (matched)
                        matched = Match(c);
                });
                // Tested before the mismatch, so that an unclosed quote is reported as a fault of
                // the format even when the text does not match either.
                if (length == 0) {
                    badQuote = ch;
                    return Fail(Failure::Quote);
                }
                if (!matched) return Fail(Failure::Text);
                // The general parser reads the sortable universal form's "Z" as UTC.
                if (_zuluLiteralIsUtc && literalLength == 1 && format[i + 1] == 'Z' && !SetOffset(0, true))
                    return false;
                break;
            }
            case '%':
                if (i + 1 >= format.size() || format[i + 1] == '%') return Fail(Failure::Format);
                // Handles the one character after "%" as a specifier of its own; the fields it
                // fills belong to this same parser.
                if (!Tokens(format.substr(i + 1, 1))) return false;
                length = 2;
                break;
            case '\\':
                if (i + 1 >= format.size()) return Fail(Failure::Format);
                // The escaped character is compared exactly, including its case.
                if (!Match(format[i + 1])) return Fail(Failure::Text);
                length = 2;
                break;
            case '.':
                if (!Match('.')) {
                    // ".FFF" is optional as a whole: without the dot the digits are absent too.
                    if (i + 1 < format.size() && format[i + 1] == 'F') {
                        // For "ss.FFF" and the text "05", this skips the dot and all three "F" in
                        // one step, four pattern characters.
                        length += RepeatCount(format, i + 1);
                        break;
                    }
                    return Fail(Failure::Text);
                }
                break;
            case ' ':
                // With inner white space allowed, SkipWhite at the top of the loop has already
                // consumed any spaces, so a space in the pattern also accepts none.
                if (!_innerWhite && !Match(' ')) return Fail(Failure::Text);
                break;
            default:
                if (!Match(ch)) return Fail(Failure::Text);
                break;
        }
        i += length;
    }
    return true;
}

bool Parser::Finish(ParsedValue& result) {
    // "hh" accepts 0 to 12; a value such as 13 needs "HH".
    if (_hour12) {
        if (_timeMark == -1) _timeMark = 0;  // "hh" without "tt" reads as a morning hour
        if (_hour > 12) return Fail(Failure::Text);
    }
    // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13. A mark without an hour gives midnight
    // or noon.
    if (_timeMark != -1) {
        if (_hour == -1) _hour = 0;
        if (_timeMark == 0) {
            if (_hour > 12) return Fail(Failure::Text);
            if (_hour == 12) _hour = 0;
        } else if (_hour < 12) {
            _hour += 12;
        }
    }

    // Must be worked out before the defaults below fill the fields, because the zone conversion
    // needs it later.
    bool timeOnly = _year == -1 && _month == -1 && _day == -1;
    if (_year == -1 || _month == -1 || _day == -1) {
        // A bare time takes today's date, or 0001-01-01 with NoCurrentDateDefault. If only the
        // year is missing, as in "MMMM dd", the current year is used. A missing month or day
        // becomes 1, so "yyyy" alone means January 1.
        bool useToday = timeOnly && !HasFlag(_styles, DateTimeStyles::NoCurrentDateDefault);
        if (useToday || (_year == -1 && !timeOnly)) {
            // Today in the parsed zone when there is one, else the local today.
            DateTime now = _zoneUsed ? DateTime::UtcNow() : DateTime::Now();
            int64_t nowTicks = now.Ticks();
            // The offset has not been held to 14 hours yet, and the DateTime constructor below
            // throws outside its range, so the shifted clock is clamped first.
            if (_zoneUsed) nowTicks = std::clamp(nowTicks + _offset, DateTime::MinTicks, DateTime::MaxTicks);
            int year, month, day;
            DateTime(nowTicks).GetDate(year, month, day);
            if (useToday) {
                _year = year;
                _month = month;
                _day = day;
            } else {
                _year = year;
            }
        }
        if (_year == -1) _year = 1;
        if (_month == -1) _month = 1;
        if (_day == -1) _day = 1;
    }
    if (_hour == -1) _hour = 0;
    if (_minute == -1) _minute = 0;
    if (_second == -1) _second = 0;
    if (_fraction == -1) _fraction = 0;

    // Year and month must come before DaysInMonth, which throws on bad ones; a parse failure has
    // to be returned, not thrown. A second of 60 is refused.
    if (_year < 1 || _year > 9999 || _month < 1 || _month > 12 || _day < 1 ||
        _day > DateTime::DaysInMonth(_year, _month) || _hour > 23 || _minute > 59 || _second > 59)
        return Fail(Failure::Text);
    // The fraction is at most 9999999 ticks, so even the last second of year 9999 stays within
    // MaxTicks.
    int64_t ticks = DateTime(_year, _month, _day, _hour, _minute, _second).Ticks() + _fraction;

    // Checked on the text's own date, before any zone conversion moves it.
    if (_dayOfWeek != -1 && _dayOfWeek != static_cast<int>((ticks / TimeSpan::TicksPerDay + 1) % 7))
        return Fail(Failure::DayOfWeek);

    bool adjustToUniversal = HasFlag(_styles, DateTimeStyles::AdjustToUniversal);
    // Comes after the date checks, so a bad date is reported ahead of a bad offset. Text without a
    // zone has offset 0 and passes.
    if (_offset > kMaxOffsetTicks || _offset < -kMaxOffsetTicks) return Fail(Failure::Offset);
    std::shared_ptr<const TimeZone> zone;
    // Without a zone in the text the styles choose one. If the assumed kind is already the wanted
    // one, the ticks are returned unchanged; otherwise the assumed offset is stored and the text
    // goes on as if it had named that zone.
    if (!_zoneUsed) {
        if (HasFlag(_styles, DateTimeStyles::AssumeLocal)) {
            if (!adjustToUniversal) {
                result = {ticks, DateTimeKind::Local, false};
                return true;
            }
            _zoneUsed = true;
            zone = Clock::LocalZone();
            // Text carries nothing that tells the two passes of a repeated hour apart, so the
            // standard reading is taken.
            _offset = zone->OffsetAtLocal(ticks, false).Ticks();
        } else if (HasFlag(_styles, DateTimeStyles::AssumeUniversal)) {
            if (adjustToUniversal) {
                result = {ticks, DateTimeKind::Utc, false};
                return true;
            }
            _zoneUsed = true;
            _offset = 0;
        } else {
            result = {ticks, DateTimeKind::Unspecified, false};
            return true;
        }
    }
    // Only a real "Z" keeps its UTC kind here. Text with "+00:00" goes on to be converted to local
    // time.
    if (HasFlag(_styles, DateTimeStyles::RoundtripKind) && _zoneUtc) {
        result = {ticks, DateTimeKind::Utc, false};
        return true;
    }
    if (adjustToUniversal) {
        int64_t utc = ticks - _offset;
        // 01:00 on 0001-01-01 with "+02:00" gives minus one hour, which wraps to 23:00 of the same
        // day. Offsets are at most 14 hours, so one day is always enough.
        if (utc < 0) utc += TimeSpan::TicksPerDay;
        if (utc < DateTime::MinTicks || utc > DateTime::MaxTicks) return Fail(Failure::OutOfRange);
        result = {utc, DateTimeKind::Utc, false};
        return true;
    }

    // To local time. A bare time of day near midnight, or a UTC instant outside the range, cannot go
    // through UTC; those shift by the difference of offsets, as binary dates do.
    if (!zone) zone = Clock::LocalZone();
    int64_t local;
    bool ambiguousDst = false;
    // Ticks below one day are usually a time without a date, so timeOnly takes the zone's offset
    // of right now instead of the one for year 1.
    if (ticks < TimeSpan::TicksPerDay) {
        int64_t localOffset = timeOnly ? zone->OffsetAtUtc(DateTime::UtcNow().Ticks()).Ticks()
                                       : zone->OffsetAtLocal(ticks, false).Ticks();
        local = ticks - _offset + localOffset;
        if (local < 0) local += TimeSpan::TicksPerDay;
    } else {
        int64_t utc = ticks - _offset;
        if (utc < DateTime::MinTicks || utc > DateTime::MaxTicks) {
            // 9999-12-31 23:30 with "-01:00" lies past the range in UTC, but in a zone at UTC-5 it
            // is 19:30 that day, which is valid. The zone is therefore asked about the text's own
            // ticks.
            local = utc + zone->OffsetAtLocal(ticks, false).Ticks();
        } else {
            int64_t offset = zone->OffsetAtUtc(utc).Ticks();
            local = utc + offset;
            // The range tests guard the lookup that follows. The mark has the same meaning as in
            // DateTime::ToLocalTime: the daylight half of a repeated hour.
            ambiguousDst = local >= DateTime::MinTicks && local <= DateTime::MaxTicks &&
                           zone->OffsetAtLocal(local, false).Ticks() != offset;
        }
    }
    if (local < DateTime::MinTicks || local > DateTime::MaxTicks) return Fail(Failure::OutOfRange);
    result = {local, DateTimeKind::Local, ambiguousDst};
    return true;
}

// Runs first in all four public parse methods, so bad styles throw ArgumentException even from the
// Try forms, whatever the text is.
void ValidateStyles(DateTimeStyles styles) {
    int value = static_cast<int>(styles);
    // Only the low eight bits may be set.
    if ((value & ~0xFF) != 0)
        throw ArgumentException("An undefined DateTimeStyles value is being used.", "style");
    if (HasFlag(styles, DateTimeStyles::AssumeLocal) && HasFlag(styles, DateTimeStyles::AssumeUniversal))
        throw ArgumentException(
            "The DateTimeStyles values 'AssumeLocal' and 'AssumeUniversal' cannot be used together.",
            "style");
    if (HasFlag(styles, DateTimeStyles::RoundtripKind) &&
        HasFlag(styles, DateTimeStyles::AssumeLocal | DateTimeStyles::AssumeUniversal |
                            DateTimeStyles::AdjustToUniversal))
        throw ArgumentException(
            "The DateTimeStyles value 'RoundtripKind' cannot be used with the values 'AssumeLocal', "
            "'AssumeUniversal' or 'AdjustToUniversal'.",
            "style");
}

// value is to be used only when failure is None, and badQuote only with Failure::Quote.
struct Outcome {
    Failure failure = Failure::None;
    char badQuote = '\'';
    ParsedValue value;
};

// One attempt with one pattern. Parse problems come back in the Outcome rather than as exceptions,
// which lets ParseGeneral go on to the next form.
Outcome ParseWith(std::string_view text, std::string_view format, DateTimeStyles styles,
                  bool zuluLiteralIsUtc) {
    Outcome outcome;
    if (format.empty()) {
        outcome.failure = Failure::Format;
        return outcome;
    }
    // One character is always a standard format. "%d" has two, so it stays custom.
    if (format.size() == 1) {
        format = StandardPattern(format[0]);
        if (format.empty()) {
            outcome.failure = Failure::Format;
            return outcome;
        }
    }
    bool leading = HasFlag(styles, DateTimeStyles::AllowLeadingWhite);
    bool trailing = HasFlag(styles, DateTimeStyles::AllowTrailingWhite);
    // Text and pattern are trimmed by the same flags, so white space at the ends of a pattern asks
    // for nothing in the text.
    text = TrimWhite(text, leading, trailing);
    format = TrimWhite(format, leading, trailing);
    if (text.empty()) {
        outcome.failure = Failure::Text;
        return outcome;
    }
    Parser parser(text, styles, zuluLiteralIsUtc);
    // Finish runs only if the whole text matched. The failure is copied out because the parser
    // ends with this function.
    if (!parser.Run(format) || !parser.Finish(outcome.value)) {
        outcome.failure = parser.failure;
        outcome.badQuote = parser.badQuote;
    }
    return outcome;
}

// The forms that the system writes and Parse takes back: o, s, u, G, g and d.
struct GeneralForm {
    // pattern is in custom form. zuluLiteralIsUtc makes the quoted Z set the zone to UTC;
    // ParseExact passes false, so there it is ordinary text.
    std::string_view pattern;
    bool zuluLiteralIsUtc;
};
// Tried from top to bottom. Each form must match the whole text, so the longer date forms do not
// accept what belongs to the shorter ones.
constexpr GeneralForm kGeneralForms[] = {
    {"yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK", false},
    {"yyyy'-'MM'-'dd'T'HH':'mm':'ss", false},
    {"yyyy'-'MM'-'dd HH':'mm':'ss'Z'", true},
    {"MM/dd/yyyy HH:mm:ss", false},
    {"MM/dd/yyyy HH:mm", false},
    {"MM/dd/yyyy", false},
};

Outcome ParseGeneral(std::string_view text, DateTimeStyles styles) {
    // Keeps the most telling failure. For "o" text with "+15:00" the first form fails with Offset,
    // and the plain mismatches of the later forms do not replace it.
    Outcome first;
    for (const GeneralForm& form : kGeneralForms) {
        Outcome outcome = ParseWith(text, form.pattern, styles, form.zuluLiteralIsUtc);
        if (outcome.failure == Failure::None) return outcome;
        // A form that matched the shape but not the values explains the failure better than a
        // mismatch of shape.
        if (first.failure == Failure::None ||
            (first.failure == Failure::Text && outcome.failure != Failure::Text))
            first = outcome;
    }
    return first;
}

[[noreturn]] void ThrowFailure(const Outcome& outcome, std::string_view text) {
    // Built by appends: at -O3, g++ 12 reports a false overlap (-Wrestrict) for "'" + std::string(...).
    std::string quoted;
    // Two extra characters for the quotes around the text.
    quoted.reserve(text.size() + 2);
    quoted.append(1, '\'').append(text).append(1, '\'');
    switch (outcome.failure) {
        case Failure::Format:
            throw FormatException("Format specifier was invalid.");
        case Failure::Quote:
            // Does not return, so control cannot run into the next case.
            ThrowBadQuote(outcome.badQuote);
        case Failure::DayOfWeek:
            throw FormatException(
                "String " + quoted +
                " was not recognized as a valid DateTime because the day of week was incorrect.");
        case Failure::OutOfRange:
            throw FormatException("The DateTime represented by the string " + quoted + " is out of range.");
        case Failure::Offset:
            throw FormatException("The time zone offset of string " + quoted +
                                  " must be within +/- 14 hours.");
        // Takes Failure::Text. Callers come here only after a failure, so None is not expected.
        default:
            throw FormatException("String " + quoted + " was not recognized as a valid DateTime.");
    }
}

}  // namespace

void DateTimeFormat::Append(std::string& output, DateTime value, std::string_view format) {
    if (format.empty()) format = "G";
    if (format.size() == 1) {
        char specifier = format[0];
        format = StandardPattern(specifier);
        // Thrown before anything is written, so the output needs no guard yet.
        if (format.empty()) throw FormatException(kInvalidFormat);
        // Must happen before FormatInput is built, so that ticks, kind and calendar parts all
        // describe the UTC time.
        if (specifier == 'U') value = value.ToUniversalTime();
    }
    FormatInput input{value.Ticks(), value.Kind(), value.IsAmbiguousDaylightSavingTime(), 0, 0, 0};
    value.GetDate(input.year, input.month, input.day);
    // From here on the text goes directly into the caller's string, and a throw has to undo it.
    OutputGuard guard(output);
    AppendCustom(output, input, format, guard.Start());
    guard.Done();
}

void DateTimeFormat::AppendTimeSpan(std::string& output, TimeSpan value, std::string_view format) {
    if (format.empty()) format = "c";
    if (format.size() == 1) {
        // "t" and "T" mean the same as "c". Any other single letter is refused; a lone custom
        // specifier has to be written with "%", as in "%d".
        switch (format[0]) {
            case 'c':
            case 't':
            case 'T':
                AppendTimeSpanStandard(output, value.Ticks(), 'c');
                return;
            case 'g':
            case 'G':
                AppendTimeSpanStandard(output, value.Ticks(), format[0]);
                return;
            default:
                throw FormatException(kInvalidFormat);
        }
    }
    // Only the custom path needs the guard, since the standard forms have no format left to reject
    // once they start writing.
    OutputGuard guard(output);
    AppendTimeSpanCustom(output, value.Ticks(), format);
    guard.Done();
}

// Local values go through LocalFromTicks because the public constructor has no way to store the
// ambiguous mark. Finish has already checked the range that LocalFromTicks leaves unchecked.
DateTime DateTimeFormat::FromParsed(int64_t ticks, DateTimeKind kind, bool ambiguousDst) {
    return kind == DateTimeKind::Local ? DateTime::LocalFromTicks(ticks, ambiguousDst)
                                       : DateTime(ticks, kind);
}

bool DateTimeFormat::TryParseExact(std::string_view text, std::string_view format, DateTimeStyles styles,
                                   DateTime& result) {
    ValidateStyles(styles);
    Outcome outcome = ParseWith(text, format, styles, false);
    // Returns before result is touched, so a failed call leaves the caller's value as it was.
    if (outcome.failure != Failure::None) return false;
    result = FromParsed(outcome.value.ticks, outcome.value.kind, outcome.value.ambiguousDst);
    return true;
}

DateTime DateTimeFormat::ParseExact(std::string_view text, std::string_view format, DateTimeStyles styles) {
    ValidateStyles(styles);
    Outcome outcome = ParseWith(text, format, styles, false);
    // ThrowFailure does not return, so the value below is read only after a success.
    if (outcome.failure != Failure::None) ThrowFailure(outcome, text);
    return FromParsed(outcome.value.ticks, outcome.value.kind, outcome.value.ambiguousDst);
}

bool DateTimeFormat::TryParse(std::string_view text, DateTimeStyles styles, DateTime& result) {
    ValidateStyles(styles);
    // Same contract as TryParseExact, but with the fixed list of forms in place of a caller's
    // pattern.
    Outcome outcome = ParseGeneral(text, styles);
    if (outcome.failure != Failure::None) return false;
    result = FromParsed(outcome.value.ticks, outcome.value.kind, outcome.value.ambiguousDst);
    return true;
}

DateTime DateTimeFormat::Parse(std::string_view text, DateTimeStyles styles) {
    ValidateStyles(styles);
    Outcome outcome = ParseGeneral(text, styles);
    // The message quotes the text as the caller passed it, before any trimming.
    if (outcome.failure != Failure::None) ThrowFailure(outcome, text);
    return FromParsed(outcome.value.ticks, outcome.value.kind, outcome.value.ambiguousDst);
}

}  // namespace System
