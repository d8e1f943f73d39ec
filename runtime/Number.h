// Invariant text of numbers: Number::ToString gives the platform's shortest round-trip text, Number::Parse
// and TryParse read text under NumberStyles. Format strings ("N2", "0.00") are in NumberFormat.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/NumberStyles.h"

namespace System {

// Integer widths with a number's text: every signed and unsigned integer type, but not bool and not the
// character types (char, wchar_t, char8_t, char16_t, char32_t), which are text. signed char and
// unsigned char are the platform's SByte and Byte.
template <class T>
concept IntegerType = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                      !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
                      !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

template <class T>
concept FloatingType = std::is_same_v<T, float> || std::is_same_v<T, double>;

template <class T>
concept NumberType = IntegerType<T> || FloatingType<T>;

namespace Number {

// Room that ToChars needs for any value ("-1.7976931348623157E+308", "-9223372036854775808"); more
// than the longest text, so that the digits can be laid out with fixed-size copies.
inline constexpr std::size_t MaxShortestLength = 48;

namespace detail {

// The platform's integer types, which name the type in overflow messages.
enum class IntKind : std::uint8_t { SByte, Byte, Int16, UInt16, Int32, UInt32, Int64, UInt64 };

template <IntegerType T>
constexpr IntKind KindOf() {
    if constexpr (sizeof(T) == 1) return std::is_signed_v<T> ? IntKind::SByte : IntKind::Byte;
    if constexpr (sizeof(T) == 2) return std::is_signed_v<T> ? IntKind::Int16 : IntKind::UInt16;
    if constexpr (sizeof(T) == 4) return std::is_signed_v<T> ? IntKind::Int32 : IntKind::UInt32;
    if constexpr (sizeof(T) == 8) return std::is_signed_v<T> ? IntKind::Int64 : IntKind::UInt64;
}

constexpr int BitWidth(IntKind kind) {
    switch (kind) {
        case IntKind::SByte:
        case IntKind::Byte:
            return 8;
        case IntKind::Int16:
        case IntKind::UInt16:
            return 16;
        case IntKind::Int32:
        case IntKind::UInt32:
            return 32;
        case IntKind::Int64:
        case IntKind::UInt64:
            break;
    }
    return 64;
}

constexpr bool IsSigned(IntKind kind) {
    return kind == IntKind::SByte || kind == IntKind::Int16 || kind == IntKind::Int32 ||
           kind == IntKind::Int64;
}

enum class ParseStatus : std::uint8_t { Ok, Format, Overflow };

char* IntegerToChars(char* out, std::uint64_t magnitude, bool negative) noexcept;
char* DoubleToChars(char* out, double value) noexcept;
char* SingleToChars(char* out, float value) noexcept;
char* DoubleToRealChars(char* out, double value) noexcept;
char* SingleToRealChars(char* out, float value) noexcept;

// Integer results come back as the value's bits in the width of `kind`, sign-extended.
ParseStatus ParseInteger(std::string_view text, NumberStyles style, IntKind kind, std::uint64_t& bits);
ParseStatus ParseDouble(std::string_view text, NumberStyles style, double& result);
ParseStatus ParseSingle(std::string_view text, NumberStyles style, float& result);

// "Value was either too large or too small for an Int32." and its siblings.
const char* OverflowMessage(IntKind kind) noexcept;
[[noreturn]] void ThrowParseError(ParseStatus status, IntKind kind);
[[noreturn]] void ThrowParseError(ParseStatus status);

}  // namespace detail

// Writes the value's text at `out`, which has room for MaxShortestLength chars; returns the end.
// Doubles and floats give the shortest digits that read back as the same value, fixed-point unless the
// integer part would need more than max(digit count, 15) digits (7 for float) or the magnitude is below
// 1E-04: "0.5", "1E+15", "1E-05", "-0", "NaN", "Infinity", "-Infinity".
template <NumberType T>
char* ToChars(char* out, T value) noexcept {
    if constexpr (std::is_same_v<T, double>) {
        return detail::DoubleToChars(out, value);
    } else if constexpr (std::is_same_v<T, float>) {
        return detail::SingleToChars(out, value);
    } else if constexpr (std::is_signed_v<T>) {
        const bool negative = value < 0;
        const auto magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                                        : static_cast<std::uint64_t>(value);
        return detail::IntegerToChars(out, magnitude, negative);
    } else {
        return detail::IntegerToChars(out, static_cast<std::uint64_t>(value), false);
    }
}

// As ToChars, except that an exponent form always has a point in its mantissa ("1.0E+21", not "1E+21"),
// so that the text reads back as a real wherever a point or its absence tells reals from integers.
template <FloatingType T>
char* ToRealChars(char* out, T value) noexcept {
    if constexpr (std::is_same_v<T, double>) {
        return detail::DoubleToRealChars(out, value);
    } else {
        return detail::SingleToRealChars(out, value);
    }
}

template <NumberType T>
void AppendTo(std::string& out, T value) {
    char buffer[MaxShortestLength];
    out.append(buffer, ToChars(buffer, value));
}

template <NumberType T>
std::string ToString(T value) {
    char buffer[MaxShortestLength];
    return std::string(buffer, ToChars(buffer, value));
}

// Reads the whole text as a T. Integers default to NumberStyles::Integer and take a decimal point or an
// exponent only for a whole value in range ("1e3" under Any is 1000); doubles and floats default to
// Float | AllowThousands, read beyond range as +-Infinity and also accept "NaN", "Infinity" and
// "-Infinity" in any case. Number white space is U+0020 and U+0009 to U+000D.
// Throws FormatException for malformed text, OverflowException for an integer out of range or, as on
// the platform, a well-formed fraction read as an integer ("1.5" under Any), and ArgumentException for a
// style the type does not accept (hex for floating point, undefined bits). TryParse returns false instead,
// and sets the result to zero, for malformed text and overflow (an unacceptable style still throws, as on the
// platform).
template <IntegerType T>
bool TryParse(std::string_view text, T& result, NumberStyles style = NumberStyles::Integer) {
    std::uint64_t bits = 0;
    const bool parsed =
        detail::ParseInteger(text, style, detail::KindOf<T>(), bits) == detail::ParseStatus::Ok;
    result = parsed ? static_cast<T>(bits) : T{};
    return parsed;
}

template <FloatingType T>
bool TryParse(std::string_view text, T& result,
              NumberStyles style = NumberStyles::Float | NumberStyles::AllowThousands) {
    detail::ParseStatus status;
    if constexpr (std::is_same_v<T, double>) {
        status = detail::ParseDouble(text, style, result);
    } else {
        status = detail::ParseSingle(text, style, result);
    }
    if (status != detail::ParseStatus::Ok) result = T{};
    return status == detail::ParseStatus::Ok;
}

template <IntegerType T>
T Parse(std::string_view text, NumberStyles style = NumberStyles::Integer) {
    std::uint64_t bits = 0;
    const auto status = detail::ParseInteger(text, style, detail::KindOf<T>(), bits);
    if (status != detail::ParseStatus::Ok) detail::ThrowParseError(status, detail::KindOf<T>());
    return static_cast<T>(bits);
}

template <FloatingType T>
T Parse(std::string_view text, NumberStyles style = NumberStyles::Float | NumberStyles::AllowThousands) {
    T result{};
    detail::ParseStatus status;
    if constexpr (std::is_same_v<T, double>) {
        status = detail::ParseDouble(text, style, result);
    } else {
        status = detail::ParseSingle(text, style, result);
    }
    if (status != detail::ParseStatus::Ok) detail::ThrowParseError(status);
    return result;
}

}  // namespace Number
}  // namespace System
