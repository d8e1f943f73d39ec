/*
 * Holds the non-template parts of Convert: the range-checked rounding behind floating point to
 * integer conversions, and the reading of boolean text.
 */
#include "runtime/Convert.h"

#include <cmath>

#include "runtime/Exception.h"
#include "runtime/Math.h"
#include "runtime/Text.h"

namespace System {
namespace {

std::string_view TrimWhiteAndNul(std::string_view text) {
    // White space and NULs may alternate, so passes repeat until one removes nothing.
    while (true) {
        const std::size_t before = text.size();
        while (!text.empty() && text.front() == '\0') text.remove_prefix(1);
        while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
        text = Text::TrimWhiteSpaceView(text);
        if (text.size() == before) return text;
    }
}

}  // namespace

std::uint64_t Convert::RoundToInteger(double value, Number::detail::IntKind kind) {
    const double rounded = Math::Round(value);
    const int width = Number::detail::BitWidth(kind);
    const bool isSigned = Number::detail::IsSigned(kind);
    // Both bounds are powers of two, exact as doubles; NaN fails both comparisons.
    const double lowest = isSigned ? -std::ldexp(1.0, width - 1) : 0.0;
    const double beyond = std::ldexp(1.0, isSigned ? width - 1 : width);
    // The check follows rounding: for Int32, 2147483647.4 becomes 2147483647 and passes, while
    // 2147483647.5 becomes 2147483648 and throws.
    if (!(rounded >= lowest && rounded < beyond)) ThrowOverflow(kind);
    // Going through int64 keeps negative values defined; the caller's cast to the narrower type
    // restores them.
    if (isSigned) return static_cast<std::uint64_t>(static_cast<std::int64_t>(rounded));
    return static_cast<std::uint64_t>(rounded);
}

void Convert::ThrowOverflow(Number::detail::IntKind kind) {
    throw OverflowException(Number::detail::OverflowMessage(kind));
}

bool Convert::ParseBoolean(std::string_view text) {
    // The text is tried as given, then trimmed; the error quotes it untrimmed.
    for (const std::string_view candidate : {text, TrimWhiteAndNul(text)}) {
        if (Text::EqualsIgnoreCase(candidate, "True")) return true;
        if (Text::EqualsIgnoreCase(candidate, "False")) return false;
    }
    throw FormatException("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
}

}  // namespace System
