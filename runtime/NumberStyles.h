// Which parts of a number's text Number::Parse accepts: the platform's NumberStyles flags, with the
// platform's values, combinable with | and &.
#pragma once

#include <cstdint>

namespace System {

enum class NumberStyles : std::uint32_t {
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowLeadingSign = 4,
    AllowTrailingSign = 8,
    AllowParentheses = 16,
    AllowDecimalPoint = 32,
    AllowThousands = 64,
    AllowExponent = 128,
    AllowCurrencySymbol = 256,
    AllowHexSpecifier = 512,
    Integer = AllowLeadingWhite | AllowTrailingWhite | AllowLeadingSign,
    HexNumber = AllowLeadingWhite | AllowTrailingWhite | AllowHexSpecifier,
    Number = Integer | AllowTrailingSign | AllowDecimalPoint | AllowThousands,
    Float = Integer | AllowDecimalPoint | AllowExponent,
    Currency = Number | AllowParentheses | AllowCurrencySymbol,
    Any = Currency | AllowExponent,
};

constexpr NumberStyles operator|(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr NumberStyles operator&(NumberStyles a, NumberStyles b) {
    return static_cast<NumberStyles>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr NumberStyles operator~(NumberStyles a) {
    return static_cast<NumberStyles>(~static_cast<std::uint32_t>(a));
}
constexpr NumberStyles& operator|=(NumberStyles& a, NumberStyles b) { return a = a | b; }
constexpr NumberStyles& operator&=(NumberStyles& a, NumberStyles b) { return a = a & b; }

// True when any of the flags in `flags` is set in `style`.
constexpr bool HasAny(NumberStyles style, NumberStyles flags) {
    return (static_cast<std::uint32_t>(style) & static_cast<std::uint32_t>(flags)) != 0;
}

}  // namespace System
