// Numbers through format strings, invariant culture: the standard formats C D E F G N P R X (a letter and
// a precision of at most 99: "N0", "F2", "X8", "P1" gives "12.3 %") and custom formats ("#,##0.00",
// "0.0E+00", "0;(0);zero", quoted literals, "\" escapes, "%" and "‰" scaling).
#pragma once

#include <string>
#include <string_view>

#include "runtime/Number.h"

namespace System::Number {

namespace detail {
void AppendIntegerFormatted(std::string& out, std::uint64_t bits, IntKind kind, std::string_view format);
void AppendDoubleFormatted(std::string& out, double value, std::string_view format);
void AppendSingleFormatted(std::string& out, float value, std::string_view format);
}  // namespace detail

// Appends the value formatted with `format`; an empty format is the shortest text of ToString(value).
// Standard formats round half away from zero on the exact binary value (2.675 with "F2" is "2.67": the
// double is 2.67499999...); custom formats first take 15 significant digits of a double (7 of a float)
// and round those, as the platform does (2.675 with "0.00" is "2.68").
// Throws FormatException for an unknown standard specifier, one the type does not have (D and X for
// floating point, R for integers) or a precision above 99.
template <NumberType T>
void AppendFormatted(std::string& out, T value, std::string_view format) {
    if constexpr (std::is_same_v<T, double>) {
        detail::AppendDoubleFormatted(out, value, format);
    } else if constexpr (std::is_same_v<T, float>) {
        detail::AppendSingleFormatted(out, value, format);
    } else {
        detail::AppendIntegerFormatted(out, static_cast<std::uint64_t>(value), detail::KindOf<T>(), format);
    }
}

template <NumberType T>
std::string ToString(T value, std::string_view format) {
    std::string text;
    AppendFormatted(text, value, format);
    return text;
}

}  // namespace System::Number
