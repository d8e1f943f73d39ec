/*
 * Turns integers, doubles and floats into text under a format string, appending to the caller's
 * string. ParseStandard first decides whether the format is a letter with an optional precision or
 * a custom pattern. The value then becomes a NumberBuffer of decimal digits, where `scale` is the
 * number of digits before the point, and AppendStandard or AppendCustom rounds that buffer before
 * laying it out. Plain forms such as D, X, R and G without a precision skip the buffer and write
 * characters directly. Since the buffer is rounded and rescaled in place, it serves one formatting
 * call.
 */
#include "runtime/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>

#include "runtime/Exception.h"
#include "runtime/NumberBuffer.h"

namespace System::Number::detail {
namespace {

// The limit is spelled out again in the exception text of ParseStandard, so the two have to change
// together.
constexpr int MaxPrecision = 99;
constexpr std::string_view CurrencySymbol = "\u00a4";
// Takes several bytes in UTF-8, so it cannot be a `case` label; AppendCustom looks for it in its
// default branches through PerMilleAt.
constexpr std::string_view PerMille = "\u2030";

// Being noreturn, it can end a switch's default branch without a break or a value to carry on
// with.
[[noreturn]] void ThrowBadSpecifier() { throw FormatException("Format specifier was invalid."); }

struct StandardFormat {
    char letter;
    int precision;  // -1 when none was given
};

// Touches ASCII letters only and ignores the C locale, so the same format picks the same case
// label everywhere.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A letter followed by nothing but digits is a standard format; anything else is a custom one.
std::optional<StandardFormat> ParseStandard(std::string_view format) {
    // An empty format becomes G without a precision, which leads to the shortest text for floating
    // point and the plain digits for integers.
    if (format.empty()) return StandardFormat{'G', -1};
    const char letter = format[0];
    if (!((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'))) return std::nullopt;
    int precision = -1;
    if (format.size() > 1) {
        // "F" stays at -1 and takes the default of two decimals, while "F0" must give 0 and print
        // none.
        precision = 0;
        for (std::size_t i = 1; i < format.size(); ++i) {
            // Leaves before the range check below, so "F999x" is a custom format and not a
            // precision error.
            if (!IsDigit(format[i])) return std::nullopt;
            // Accumulation stops once the value is past the limit, so a long run of digits cannot
            // overflow the int: "D99999" goes 9, 99, 999 and then stays there, still large enough
            // to be rejected.
            if (precision <= MaxPrecision) precision = precision * 10 + (format[i] - '0');
        }
        // A hostile "F999999999" must not make us write a billion zeros.
        if (precision > MaxPrecision) throw FormatException("Precision cannot be larger than 99.");
    }
    return StandardFormat{letter, precision};
}

// Pads on the left with zeros up to `minDigits` and never truncates: 4 with a minimum of 3 gives
// "004", 1234 gives "1234".
void AppendDigits(std::string& out, unsigned value, int minDigits) {
    char buffer[16];
    char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const int length = static_cast<int>(end - buffer);
    if (length < minDigits) out.append(static_cast<std::size_t>(minDigits - length), '0');
    out.append(buffer, end);
}

void AppendExponent(std::string& out, int exponent, char exponentChar, int minDigits, bool positiveSign) {
    out += exponentChar;
    if (exponent < 0) {
        out += '-';
    } else if (positiveSign) {
        out += '+';
    }
    // Widened before the negation because the most negative int has no positive counterpart in
    // int.
    AppendDigits(out, static_cast<unsigned>(exponent < 0 ? -static_cast<long long>(exponent) : exponent),
                 minDigits);
}

// Integer digits (with "," every three when grouped), then `decimals` fractional digits.
void AppendFixed(std::string& out, const NumberBuffer& number, int decimals, bool grouped) {
    // Reading past the stored digits yields '0', so a buffer may hold fewer digits than the layout
    // asks for and callers need not pad it.
    int next = 0;
    auto digit = [&] { return next < number.count ? number.digits[next++] : '0'; };
    const int integerDigits = number.scale;
    if (integerDigits > 0) {
        for (int i = 0; i < integerDigits; ++i) {
            // Counts the digits still to be written, not those already out: with 7 integer digits
            // a comma goes in before i = 1 (6 left) and i = 4 (3 left), giving 1,234,567. The i >
            // 0 test prevents a leading comma for 123456.
            if (grouped && i > 0 && (integerDigits - i) % 3 == 0) out += ',';
            out += digit();
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += '.';
        // A negative scale means zeros between the point and the first stored digit: 0.00123 has
        // scale -2 and gets two. Capping at `decimals` keeps a tiny value from printing more
        // places than requested.
        int leadingZeros = integerDigits < 0 ? std::min(-integerDigits, decimals) : 0;
        out.append(static_cast<std::size_t>(leadingZeros), '0');
        for (int i = leadingZeros; i < decimals; ++i) out += digit();
    }
}

// "d.ddd" followed by the exponent with a sign and at least three digits ("1.234500E+004").
void AppendScientific(std::string& out, const NumberBuffer& number, int digitCount, char exponentChar) {
    int next = 0;
    auto digit = [&] { return next < number.count ? number.digits[next++] : '0'; };
    out += digit();
    if (digitCount != 1) out += '.';
    for (int i = 1; i < digitCount; ++i) out += digit();
    // `scale` counts the digits before the point and the layout keeps one there, hence the minus
    // one: 1234.5 has scale 4 and prints E+003. Zero has no meaningful leading digit, so its
    // exponent is fixed at 0.
    AppendExponent(out, number.IsZero() ? 0 : number.scale - 1, exponentChar, 3, true);
}

// Fixed-point, unless the integer part needs more than `maxDigits` digits or the value is below 1E-04.
void AppendGeneral(std::string& out, const NumberBuffer& number, int maxDigits, char exponentChar) {
    // 0.0001234 has scale -3 and stays fixed-point; 0.00001234 has scale -4 and turns scientific.
    // On the other side, 1234.5 under G3 has scale 4, above 3, and becomes 1.23E+03.
    int position = number.scale;
    bool scientific = false;
    if (position > maxDigits || position < -3) {
        position = 1;
        scientific = true;
    }
    int next = 0;
    if (position > 0) {
        for (; position > 0; --position) out += next < number.count ? number.digits[next++] : '0';
    } else {
        out += '0';
    }
    // The fraction ends with the stored digits and is not padded to `maxDigits`, so 0.5 under a
    // larger precision stays "0.5". The point appears only when something follows it.
    if (next < number.count || position < 0) {
        out += '.';
        for (; position < 0; ++position) out += '0';
        out.append(number.digits + next, number.digits + number.count);
    }
    if (scientific) AppendExponent(out, number.scale - 1, exponentChar, 2, true);
}

// C E F G N P over digits that hold at least the precision the format needs. `precision` is the format's
// (-1 for none), except for G where it is the resolved number of significant digits.
void AppendStandard(std::string& out, NumberBuffer& number, char letter, int precision) {
    switch (Upper(letter)) {
        case 'C': {
            const int decimals = precision < 0 ? 2 : precision;
            // RoundAt takes a count from the first significant digit, so the integer digits are
            // added in: 1234.5678 with two decimals keeps 4 + 2 = 6 digits. Rounding has to come
            // before the layout, since a carry as in 999.95 to 1,000.0 changes the number of
            // integer digits.
            number.RoundAt(number.scale + decimals);
            // The parentheses stand in for a minus sign, so the sign is not written anywhere else
            // in this branch.
            if (number.negative) out += '(';
            out += CurrencySymbol;
            AppendFixed(out, number, decimals, true);
            if (number.negative) out += ')';
            return;
        }
        case 'F':
        case 'N': {
            const int decimals = precision < 0 ? 2 : precision;
            number.RoundAt(number.scale + decimals);
            if (number.negative) out += '-';
            AppendFixed(out, number, decimals, Upper(letter) == 'N');
            return;
        }
        case 'E': {
            const int decimals = precision < 0 ? 6 : precision;
            // One more than the decimals, for the digit before the point.
            number.RoundAt(decimals + 1);
            if (number.negative) out += '-';
            AppendScientific(out, number, decimals + 1, letter);
            return;
        }
        case 'G': {
            // `precision` has to be positive here; both callers handle G and G0 themselves and
            // return before reaching this.
            number.RoundAt(precision);
            if (number.negative) out += '-';
            AppendGeneral(out, number, precision, letter == 'g' ? 'e' : 'E');
            return;
        }
        case 'P': {
            const int decimals = precision < 0 ? 2 : precision;
            // Moving the point two places multiplies by 100 without touching a digit, so no binary
            // rounding creeps in: 0.123 goes from scale 0 to 2 and reads 12.3.
            if (!number.IsZero()) number.scale += 2;
            number.RoundAt(number.scale + decimals);
            if (number.negative) out += '-';
            AppendFixed(out, number, decimals, true);
            out += " %";
            return;
        }
        default:
            ThrowBadSpecifier();
    }
}

// The section of a custom format for a value: 0 positive, 1 negative, 2 zero. Falls back to the first
// section when the wanted one is absent or empty.
std::size_t FindSection(std::string_view format, int section) {
    // The result is an offset into the format. 0 doubles as the answer for a missing section, and
    // AppendCustom relies on it: at offset 0 it writes the minus sign itself, while a section of
    // its own is left to show the sign.
    if (section == 0) return 0;
    std::size_t src = 0;
    while (src < format.size()) {
        const char ch = format[src++];
        switch (ch) {
            case '\'':
            case '"':
                // Steps over quoted text so that a ';' inside it does not end a section; an
                // unclosed quote runs to the end of the format.
                while (src < format.size() && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < format.size()) ++src;
                break;
            case ';':
                // Each separator counts the wanted section down. For "0;(0);zero" and section 2
                // the second ';' brings it to 0 and the result is offset 6, the 'z'. For "0;;zero"
                // and section 1 the next character is another ';', so the section is empty and the
                // first one is used.
                if (--section != 0) break;
                if (src < format.size() && format[src] != ';') return src;
                return 0;
            default:
                break;
        }
    }
    return 0;
}

// `position` must not lie past the end, or substr throws; both callers pass the index of the byte
// they have just read.
bool PerMilleAt(std::string_view format, std::size_t position) {
    return format.substr(position).starts_with(PerMille);
}

// Custom formats: a first pass over the section measures its placeholders (digits before and after the
// point, group separators, scaling, exponent), the digits are rounded to fit, and a second pass writes
// them.
void AppendCustom(std::string& out, NumberBuffer& number, std::string_view format) {
    const std::size_t size = format.size();
    const std::size_t start = out.size();
    int digitCount = 0;
    int decimalPos = -1;
    // Index of the first '0' placeholder, INT_MAX while there is none; `lastDigit` is one past the
    // last '0'. Both count '#' and '0' alike, and both are turned into distances from the point
    // after the loop.
    int firstDigit = INT_MAX;
    int lastDigit = 0;
    bool scientific = false;
    bool thousandSeps = false;
    // Zero is tested before the sign, so a negative zero takes the zero section too.
    std::size_t section = FindSection(format, number.IsZero() ? 2 : number.negative ? 1 : 0);
    std::size_t src = 0;

    // Runs at most twice. A second round happens only after the digits rounded to zero and another
    // section applies, and then the zero branch below ends the loop. All measurements start afresh
    // because they belong to one section.
    while (true) {
        digitCount = 0;
        decimalPos = -1;
        firstDigit = INT_MAX;
        lastDigit = 0;
        scientific = false;
        thousandSeps = false;
        int thousandPos = -1;
        int thousandCount = 0;
        int scaleAdjust = 0;
        src = section;
        char ch;
        while (src < size && (ch = format[src++]) != ';') {
            switch (ch) {
                case '#':
                    ++digitCount;
                    break;
                case '0':
                    if (firstDigit == INT_MAX) firstDigit = digitCount;
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    // Commas between digits group; commas right before the point scale by 1000 each.
                    if (digitCount > 0 && decimalPos < 0) {
                        // A comma at the same digit count as the previous one extends a run; one
                        // at a later count proves the earlier comma stood between digits. In
                        // "#,##0,," the comma after 1 digit turns grouping on, and the two after 4
                        // digits form a run of 2 right before the implied point, scaling by 10^-6:
                        // 1234567890 prints 1,235.
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%':
                    scaleAdjust += 2;
                    break;
                case '\'':
                case '"':
                    while (src < size && format[src++] != ch) {
                    }
                    break;
                case '\\':
                    if (src < size) ++src;
                    break;
                case 'E':
                case 'e':
                    // An 'E' marks an exponent only when a '0' follows, directly or after a sign.
                    // Anything else is literal text.
                    if ((src < size && format[src] == '0') ||
                        (src + 1 < size && (format[src] == '+' || format[src] == '-') &&
                         format[src + 1] == '0')) {
                        // The first increment passes the sign or the first '0', whichever is
                        // there, and the rest of the zeros follow.
                        while (++src < size && format[src] == '0') {
                        }
                        scientific = true;
                    }
                    break;
                default:
                    if (PerMilleAt(format, src - 1)) {
                        scaleAdjust += 3;
                        // One byte of the sign has been consumed already; this skips the others so
                        // that they are not examined as separate characters.
                        src += PerMille.size() - 1;
                    }
                    break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // Resolves the last run of commas, which the scan could not judge until it knew where
            // the point was.
            if (thousandPos == decimalPos) {
                scaleAdjust -= thousandCount * 3;
            } else {
                thousandSeps = true;
            }
        }
        if (!number.IsZero()) {
            number.scale += scaleAdjust;
            // In fixed layouts the decimals are digitCount - decimalPos, added to the integer
            // digits. 0.001 under "0.0" gives -2 + 2 - 1 = -1, so no digit survives. In scientific
            // layouts each placeholder is a significant digit: 12345 under "0.0E+00" keeps 2.
            number.RoundAt(scientific ? digitCount : number.scale + digitCount - decimalPos);
            if (number.IsZero()) {
                // Rounded to zero: the zero section, when there is one, takes over.
                const std::size_t zeroSection = FindSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            // A negative integer that rounded to zero loses its sign when it moves to another
            // section: -15 under "0,;(0,)" ends up in the first section as "0". Floating-point
            // zeros keep theirs.
            if (!number.floating) number.negative = false;
            number.scale = 0;
        }
        break;
    }

    // From here both are positions relative to the point, where 1 is the units digit, 0 the first
    // decimal and -1 the second. For "#,##0.00" firstDigit becomes 4 - 3 = 1 and lastDigit 4 - 6 =
    // -2, the bounds within which zeros must be written.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos;
    int adjust;
    if (scientific) {
        digPos = decimalPos;
        adjust = 0;
    } else {
        // `digPos` is the position of the next digit and `adjust` the mismatch between number and
        // pattern. 42 under ten '0's gives digPos 10 and adjust -8, so eight placeholders pass
        // before the first real digit; 1234567 under "#,#" gives 7 and 5, so five digits go out
        // before the first placeholder takes its own.
        digPos = std::max(number.scale, decimalPos);
        adjust = number.scale - decimalPos;
    }
    // Group separators follow the digit whose remaining integer digits are a multiple of three, within
    // the digits actually written.
    const int groupedDigits = std::max(firstDigit, digPos + std::min(adjust, 0));
    // Taking the larger bound lets forced zeros be grouped while unused '#' positions are not: 5
    // under "0,000" gives "0,005", but 42 under "#,##0" has a bound of 2 and gets no comma.
    auto separatorAfter = [&](int position) {
        return thousandSeps && position > 1 && (position - 1) % 3 == 0 && position - 1 < groupedDigits;
    };

    // With a scale of 0, the case of zero or of values such as 0.5, the sign waits until the end,
    // when it is known whether anything was written.
    if (number.negative && section == 0 && number.scale != 0) out += '-';

    bool decimalWritten = false;
    int next = 0;
    src = section;
    char ch;
    while (src < size && (ch = format[src++]) != ';') {
        // Digits beyond the placeholders before the point are written at the first placeholder.
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            for (; adjust > 0; --adjust, --digPos) {
                out += next < number.count ? number.digits[next++] : '0';
                if (separatorAfter(digPos)) out += ',';
            }
        }
        switch (ch) {
            case '#':
            case '0': {
                char digit;
                // The number has no digit this far left. A '0' is written from the first '0'
                // placeholder onwards; before it the position stays blank.
                if (adjust < 0) {
                    ++adjust;
                    digit = digPos <= firstDigit ? '0' : '\0';
                } else {
                    // Once the digits run out, zeros continue up to the last '0' placeholder and a
                    // '#' beyond it writes nothing, which is why 1.5 under "0.###" stays "1.5".
                    digit = next < number.count ? number.digits[next++] : digPos > lastDigit ? '0' : '\0';
                }
                if (digit != '\0') {
                    out += digit;
                    if (separatorAfter(digPos)) out += ',';
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The point needs a forced decimal or a remaining digit after it; 0 under "0.#"
                // prints "0" with no trailing point.
                if (lastDigit < 0 || (decimalPos < digitCount && next < number.count)) {
                    out += '.';
                    decimalWritten = true;
                }
                break;
            case '%':
                out += '%';
                break;
            case ',':
                break;
            case '\'':
            case '"':
                while (src < size && format[src] != ch) out += format[src++];
                if (src < size) ++src;
                break;
            case '\\':
                // Escapes one whole character, however many bytes it takes.
                if (src < size) {
                    out += format[src++];
                    while (src < size && (static_cast<unsigned char>(format[src]) & 0xC0) == 0x80)
                        out += format[src++];
                }
                break;
            case 'E':
            case 'e': {
                // Also reached by a second exponent marker, because the flag is cleared once the
                // exponent has been written.
                if (!scientific) {
                    out += ch;
                    if (src < size && (format[src] == '+' || format[src] == '-')) out += format[src++];
                    while (src < size && format[src] == '0') out += format[src++];
                    break;
                }
                bool positiveSign = false;
                int minDigits = 0;
                // A plain '0' counts towards the minimum width here, while after a sign the loop
                // below counts them all. With '-' only negative exponents show a sign; with '+'
                // both do.
                if (src < size && format[src] == '0') {
                    ++minDigits;
                } else if (src + 1 < size && format[src] == '+' && format[src + 1] == '0') {
                    positiveSign = true;
                } else if (!(src + 1 < size && format[src] == '-' && format[src + 1] == '0')) {
                    out += ch;
                    break;
                }
                while (++src < size && format[src] == '0') ++minDigits;
                // Limits the zero padding, however long the run of zeros in the pattern is.
                minDigits = std::min(minDigits, 10);
                // Subtracts the number of placeholders before the point: 1234 under "00e0" prints
                // 12 with exponent 4 - 2 = 2.
                AppendExponent(out, number.IsZero() ? 0 : number.scale - decimalPos, ch, minDigits,
                               positiveSign);
                scientific = false;
                break;
            }
            default:
                if (PerMilleAt(format, src - 1)) {
                    out += PerMille;
                    src += PerMille.size() - 1;
                } else {
                    out += ch;
                }
                break;
        }
    }
    // Inserted at `start`, not at the front of the string, because the caller's earlier text
    // precedes it. An empty result, as for zero under "#", gets no sign.
    if (number.negative && section == 0 && number.scale == 0 && out.size() > start) out.insert(start, 1, '-');
}

template <class T>
void AppendFloating(std::string& out, T value, std::string_view format) {
    constexpr int generalDigits = std::is_same_v<T, double> ? 15 : 7;
    // Tested before the format is parsed, so these values do not throw even for an unknown
    // specifier.
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "NaN" : value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    NumberBuffer number;
    const auto standard = ParseStandard(format);
    if (!standard) {
        SignificantDigits(value, generalDigits, number);
        AppendCustom(out, number, format);
        return;
    }
    const char letter = standard->letter;
    const int precision = standard->precision;
    char text[ShortestRoom];
    switch (Upper(letter)) {
        case 'R':
            // Any precision given with R is ignored, although ParseStandard has already rejected
            // one above 99.
            out.append(text, ShortestToChars(text, value, letter == 'r' ? 'e' : 'E'));
            return;
        case 'G':
            if (precision <= 0) {
                out.append(text, ShortestToChars(text, value, letter == 'g' ? 'e' : 'E'));
                return;
            }
            SignificantDigits(value, precision, number);
            break;
        case 'E':
            SignificantDigits(value, (precision < 0 ? 6 : precision) + 1, number);
            break;
        case 'C':
        case 'F':
        case 'N':
            FractionalDigits(value, precision < 0 ? 2 : precision, number);
            break;
        case 'P':
            // Two extra decimals, because AppendStandard then moves the point two places right and
            // still needs `precision` digits after it.
            FractionalDigits(value, (precision < 0 ? 2 : precision) + 2, number);
            break;
        default:
            ThrowBadSpecifier();
    }
    AppendStandard(out, number, letter, precision);
}

// A `minDigits` of -1, meaning no precision was given, simply adds no padding.
void AppendPadded(std::string& out, const char* first, const char* last, int minDigits) {
    const int length = static_cast<int>(last - first);
    if (length < minDigits) out.append(static_cast<std::size_t>(minDigits - length), '0');
    out.append(first, last);
}

}  // namespace

// `bits` carries the value widened to 64 bits, and `kind` tells how to read it: its signedness for
// the decimal formats and its width for X.
void AppendIntegerFormatted(std::string& out, std::uint64_t bits, IntKind kind, std::string_view format) {
    const bool negative = IsSigned(kind) && static_cast<std::int64_t>(bits) < 0;
    // Negating in unsigned arithmetic is defined for every value, so the smallest Int64 yields its
    // magnitude 9223372036854775808 without overflow.
    const std::uint64_t magnitude = negative ? std::uint64_t{0} - bits : bits;
    NumberBuffer number;
    const auto standard = ParseStandard(format);
    if (!standard) {
        IntegerDigits(magnitude, negative, number);
        AppendCustom(out, number, format);
        return;
    }
    const char letter = standard->letter;
    const int precision = standard->precision;
    char text[24];
    switch (Upper(letter)) {
        case 'G':
            if (precision <= 0) {
                out.append(text, IntegerToChars(text, magnitude, negative));
                return;
            }
            break;
        case 'D': {
            // The sign goes out before the padding and does not count towards the width: -42 with
            // D5 is "-00042".
            if (negative) out += '-';
            AppendPadded(out, text, std::to_chars(text, text + sizeof text, magnitude).ptr, precision);
            return;
        }
        case 'X': {
            // The bits in the type's width: -1 as an Int32 is "FFFFFFFF".
            const int width = BitWidth(kind);
            // Width 64 is handled apart because shifting a 64-bit value by 64 is undefined. For an
            // Int8 of -1 the mask is 0xFF and leaves "FF".
            const std::uint64_t value = width == 64 ? bits : bits & ((std::uint64_t{1} << width) - 1);
            char* end = std::to_chars(text, text + sizeof text, value, 16).ptr;
            // to_chars writes hexadecimal letters in lower case, which already suits 'x'.
            if (letter == 'X') std::transform(text, end, text, Upper);
            AppendPadded(out, text, end, precision);
            return;
        }
        case 'C':
        case 'E':
        case 'F':
        case 'N':
        case 'P':
            break;
        default:
            ThrowBadSpecifier();
    }
    IntegerDigits(magnitude, negative, number);
    AppendStandard(out, number, letter, precision);
}

void AppendDoubleFormatted(std::string& out, double value, std::string_view format) {
    AppendFloating(out, value, format);
}

// The value must arrive as a float: the type selects 7 digits over 15, and widening it first would
// make the shortest text of 0.1f spell out the digits of the nearest double.
void AppendSingleFormatted(std::string& out, float value, std::string_view format) {
    AppendFloating(out, value, format);
}

}  // namespace System::Number::detail
