#include "runtime/Number.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "runtime/Exception.h"
#include "runtime/NumberBuffer.h"
#include "runtime/NumberDigits.h"
#include "runtime/Text.h"

namespace System::Number::detail {
namespace {

constexpr std::string_view CurrencySymbol = "\u00a4";

bool IsWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a number's text as the scanner found them.
struct ScannedNumber {
    // Beyond 768 significant digits no digit can change how a double rounds, except through being
    // non-zero, which `nonZeroTail` keeps.
    static constexpr int Capacity = 800;
    char digits[Capacity];
    int count = 0;  // stored digits, leading zeros skipped
    // The value is 0.d1d2d3... times 10^scale.
    std::int64_t scale = 0;
    bool negative = false;
    bool nonZeroTail = false;
};

// Scans the platform's number grammar from the start of `text`: leading white, signs, parentheses and
// the currency symbol as the style allows, digits with group separators and one decimal point, an
// exponent, then the trailing counterparts. Returns false when the text is not a number; `end` is where
// scanning stopped.
bool ScanNumber(std::string_view text, NumberStyles style, ScannedNumber& number, std::size_t& end) {
    enum : unsigned { Sign = 1, Parens = 2, Digits = 4, NonZero = 8, Decimal = 16, Currency = 32 };
    const bool allowLeadingWhite = HasAny(style, NumberStyles::AllowLeadingWhite);
    const bool allowTrailingWhite = HasAny(style, NumberStyles::AllowTrailingWhite);
    const bool allowLeadingSign = HasAny(style, NumberStyles::AllowLeadingSign);
    const bool allowTrailingSign = HasAny(style, NumberStyles::AllowTrailingSign);
    const bool allowParentheses = HasAny(style, NumberStyles::AllowParentheses);
    const bool allowDecimalPoint = HasAny(style, NumberStyles::AllowDecimalPoint);
    const bool allowThousands = HasAny(style, NumberStyles::AllowThousands);
    const bool allowExponent = HasAny(style, NumberStyles::AllowExponent);
    bool currencyPending = HasAny(style, NumberStyles::AllowCurrencySymbol);

    const std::size_t size = text.size();
    std::size_t p = 0;
    auto at = [&](std::size_t i) { return i < size ? text[i] : '\0'; };
    auto matchesCurrency = [&](std::size_t i) {
        return text.substr(std::min(i, size)).starts_with(CurrencySymbol);
    };

    unsigned state = 0;
    char ch = at(p);
    while (true) {
        // White space may not follow a sign ("- 42"), unless a currency symbol came after the sign.
        if (!IsWhite(ch) || !allowLeadingWhite || ((state & Sign) != 0 && (state & Currency) == 0)) {
            if (allowLeadingSign && (state & Sign) == 0 && (ch == '+' || ch == '-')) {
                if (ch == '-') number.negative = true;
                state |= Sign;
            } else if (ch == '(' && allowParentheses && (state & Sign) == 0) {
                state |= Sign | Parens;
                number.negative = true;
            } else if (currencyPending && matchesCurrency(p)) {
                state |= Currency;
                currencyPending = false;
                p += CurrencySymbol.size() - 1;
            } else {
                break;
            }
        }
        ch = at(++p);
    }

    int digitCount = 0;
    while (true) {
        if (IsDigit(ch)) {
            state |= Digits;
            if (ch != '0' || (state & NonZero) != 0) {
                if (digitCount < ScannedNumber::Capacity) {
                    number.digits[digitCount] = ch;
                    number.count = digitCount + 1;
                } else if (ch != '0') {
                    number.nonZeroTail = true;
                }
                if ((state & Decimal) == 0) ++number.scale;
                ++digitCount;
                state |= NonZero;
            } else if ((state & Decimal) != 0) {
                --number.scale;
            }
        } else if (allowDecimalPoint && (state & Decimal) == 0 && ch == '.') {
            state |= Decimal;
        } else if (allowThousands && (state & Digits) != 0 && (state & Decimal) == 0 && ch == ',') {
            // group separators are skipped wherever they stand among the integer digits
        } else {
            break;
        }
        ch = at(++p);
    }
    // Trailing zeros carry no value, except in front of a non-zero tail, which must stay where it was.
    if (!number.nonZeroTail) {
        while (number.count > 0 && number.digits[number.count - 1] == '0') --number.count;
    }

    if ((state & Digits) == 0) {
        end = p;
        return false;
    }
    if ((ch == 'E' || ch == 'e') && allowExponent) {
        const std::size_t beforeExponent = p;
        ch = at(++p);
        bool negativeExponent = false;
        if (ch == '+' || ch == '-') {
            negativeExponent = ch == '-';
            ch = at(++p);
        }
        if (IsDigit(ch)) {
            // Saturates far beyond any representable exponent, so a long exponent cannot overflow.
            std::int64_t exponent = 0;
            do {
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (ch - '0');
                ch = at(++p);
            } while (IsDigit(ch));
            number.scale += negativeExponent ? -exponent : exponent;
        } else {
            p = beforeExponent;
            ch = at(p);
        }
    }
    while (true) {
        if (!IsWhite(ch) || !allowTrailingWhite) {
            if (allowTrailingSign && (state & Sign) == 0 && (ch == '+' || ch == '-')) {
                if (ch == '-') number.negative = true;
                state |= Sign;
            } else if (ch == ')' && (state & Parens) != 0) {
                state &= ~static_cast<unsigned>(Parens);
            } else if (currencyPending && matchesCurrency(p)) {
                currencyPending = false;
                p += CurrencySymbol.size() - 1;
            } else {
                break;
            }
        }
        ch = at(++p);
    }
    end = p;
    if ((state & Parens) != 0) return false;
    if ((state & NonZero) == 0) number.scale = 0;
    return true;
}

// The platform lets trailing NUL characters follow a number.
bool OnlyNulsFrom(std::string_view text, std::size_t position) {
    for (std::size_t i = position; i < text.size(); ++i) {
        if (text[i] != '\0') return false;
    }
    return true;
}

void ValidateStyle(NumberStyles style) {
    if (HasAny(style, ~(NumberStyles::Any | NumberStyles::AllowHexSpecifier))) {
        throw ArgumentException("An undefined NumberStyles value is being used.", "style");
    }
}

void ValidateIntegerStyle(NumberStyles style) {
    ValidateStyle(style);
    if (HasAny(style, NumberStyles::AllowHexSpecifier) && HasAny(style, ~NumberStyles::HexNumber)) {
        throw ArgumentException(
            "With the AllowHexSpecifier bit set in the enum bit field, the only other valid bits that can be "
            "combined into the enum value must be a subset of those in HexNumber.",
            "style");
    }
}

void ValidateFloatingStyle(NumberStyles style) {
    ValidateStyle(style);
    if (HasAny(style, NumberStyles::AllowHexSpecifier)) {
        throw ArgumentException(
            "The number style AllowHexSpecifier is not supported on floating point data types.", "style");
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hex digits are the value's bits ("FFFFFFFF" is -1 as an Int32): no sign, no prefix, at most the
// width's digits once leading zeros are skipped.
ParseStatus ParseHex(std::string_view text, NumberStyles style, IntKind kind, std::uint64_t& bits) {
    std::size_t p = 0;
    if (HasAny(style, NumberStyles::AllowLeadingWhite)) {
        while (p < text.size() && IsWhite(text[p])) ++p;
    }
    const int maxDigits = BitWidth(kind) / 4;
    std::uint64_t value = 0;
    int significant = 0;
    bool anyDigit = false;
    for (; p < text.size(); ++p) {
        const int digit = HexValue(text[p]);
        if (digit < 0) break;
        anyDigit = true;
        if (significant == 0 && digit == 0) continue;
        ++significant;
        if (significant <= maxDigits) value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    if (!anyDigit) return ParseStatus::Format;
    if (HasAny(style, NumberStyles::AllowTrailingWhite)) {
        while (p < text.size() && IsWhite(text[p])) ++p;
    }
    if (!OnlyNulsFrom(text, p)) return ParseStatus::Format;
    if (significant > maxDigits) return ParseStatus::Overflow;
    bits = value;
    return ParseStatus::Ok;
}

ParseStatus ToInteger(const ScannedNumber& number, IntKind kind, std::uint64_t& bits) {
    if (number.count == 0) {
        bits = 0;
        return ParseStatus::Ok;
    }
    // A non-zero digit past the whole part makes the value fractional; the platform reports that as
    // overflow too. (Digits beyond the buffer are never dropped silently: "1.000...0001" is not 1.)
    if (number.nonZeroTail || number.scale < number.count || number.scale > 20) return ParseStatus::Overflow;
    std::uint64_t magnitude = 0;
    for (int i = 0; i < number.scale; ++i) {
        const std::uint64_t digit = i < number.count ? static_cast<std::uint64_t>(number.digits[i] - '0') : 0;
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
            return ParseStatus::Overflow;
        magnitude = magnitude * 10 + digit;
    }
    const int width = BitWidth(kind);
    if (IsSigned(kind)) {
        const std::uint64_t limit = std::uint64_t{1} << (width - 1);
        if (number.negative ? magnitude > limit : magnitude >= limit) return ParseStatus::Overflow;
    } else {
        const std::uint64_t max =
            width == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << width) - 1;
        if (magnitude > max || (number.negative && magnitude != 0)) return ParseStatus::Overflow;
    }
    bits = number.negative ? std::uint64_t{0} - magnitude : magnitude;
    return ParseStatus::Ok;
}

// Correctly rounded conversion: the digits (with a sticky 1 for a non-zero tail) go to std::from_chars,
// which is exact and locale-independent.
template <class T>
T ToFloating(const ScannedNumber& number) {
    constexpr bool isDouble = std::is_same_v<T, double>;
    const T zero = number.negative ? -T{0} : T{0};
    const T infinity =
        number.negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    if (number.count == 0 && !number.nonZeroTail) return zero;
    // 0.1E-330 is below half the smallest double; 0.1E+310 above the largest (float: -50 and 40).
    if (number.scale > (isDouble ? 310 : 40)) return infinity;
    if (number.scale < (isDouble ? -330 : -50)) return zero;

    // "<digits>e<exponent>" with the value digits * 10^exponent.
    char text[ScannedNumber::Capacity + 16];
    std::memcpy(text, number.digits, static_cast<std::size_t>(number.count));
    int digitCount = number.count;
    if (number.nonZeroTail) text[digitCount++] = '1';
    text[digitCount] = 'e';
    const std::int64_t exponent = number.scale - digitCount;
    char* end = std::to_chars(text + digitCount + 1, text + sizeof text, exponent).ptr;

    T magnitude{};
    const auto result = std::from_chars(text, end, magnitude, std::chars_format::scientific);
    if (result.ec == std::errc::result_out_of_range) {
        magnitude = number.scale > 0 ? std::numeric_limits<T>::infinity() : T{0};
    }
    return number.negative ? -magnitude : magnitude;
}

}  // namespace

namespace {

// The symbols of values that are not numbers, which the platform accepts whatever the style.
template <class T>
bool ParseSymbol(std::string_view text, T& result) {
    constexpr T infinity = std::numeric_limits<T>::infinity();
    text = Text::TrimWhiteSpaceView(text);
    if (Text::EqualsIgnoreCase(text, "Infinity") || Text::EqualsIgnoreCase(text, "+Infinity")) {
        result = infinity;
    } else if (Text::EqualsIgnoreCase(text, "-Infinity")) {
        result = -infinity;
    } else if (Text::EqualsIgnoreCase(text, "NaN") || Text::EqualsIgnoreCase(text, "+NaN") ||
               Text::EqualsIgnoreCase(text, "-NaN")) {
        result = std::numeric_limits<T>::quiet_NaN();
    } else {
        return false;
    }
    return true;
}

template <class T>
ParseStatus ParseFloating(std::string_view text, NumberStyles style, T& result) {
    ValidateFloatingStyle(style);
    ScannedNumber number;
    std::size_t end = 0;
    if (ScanNumber(text, style, number, end) && OnlyNulsFrom(text, end)) {
        result = ToFloating<T>(number);
        return ParseStatus::Ok;
    }
    return ParseSymbol(text, result) ? ParseStatus::Ok : ParseStatus::Format;
}

}  // namespace

ParseStatus ParseInteger(std::string_view text, NumberStyles style, IntKind kind, std::uint64_t& bits) {
    ValidateIntegerStyle(style);
    if (HasAny(style, NumberStyles::AllowHexSpecifier)) return ParseHex(text, style, kind, bits);
    ScannedNumber number;
    std::size_t end = 0;
    if (!ScanNumber(text, style, number, end) || !OnlyNulsFrom(text, end)) return ParseStatus::Format;
    return ToInteger(number, kind, bits);
}

ParseStatus ParseDouble(std::string_view text, NumberStyles style, double& result) {
    return ParseFloating(text, style, result);
}

ParseStatus ParseSingle(std::string_view text, NumberStyles style, float& result) {
    return ParseFloating(text, style, result);
}

const char* OverflowMessage(IntKind kind) noexcept {
    switch (kind) {
        case IntKind::SByte:
            return "Value was either too large or too small for a signed byte.";
        case IntKind::Byte:
            return "Value was either too large or too small for an unsigned byte.";
        case IntKind::Int16:
            return "Value was either too large or too small for an Int16.";
        case IntKind::UInt16:
            return "Value was either too large or too small for a UInt16.";
        case IntKind::Int32:
            return "Value was either too large or too small for an Int32.";
        case IntKind::UInt32:
            return "Value was either too large or too small for a UInt32.";
        case IntKind::Int64:
            return "Value was either too large or too small for an Int64.";
        case IntKind::UInt64:
            break;
    }
    return "Value was either too large or too small for a UInt64.";
}

void ThrowParseError(ParseStatus status, IntKind kind) {
    if (status == ParseStatus::Overflow) throw OverflowException(OverflowMessage(kind));
    throw FormatException("Input string was not in a correct format.");
}

void ThrowParseError(ParseStatus) { throw FormatException("Input string was not in a correct format."); }

}  // namespace System::Number::detail
