// Options of DateTime parsing: white space allowances and how a parsed zone designator, or its absence,
// decides the result's kind. Values are the platform's flags.
#pragma once

namespace System {

enum class DateTimeStyles : int {
    None = 0,
    AllowLeadingWhite = 1,
    AllowTrailingWhite = 2,
    AllowInnerWhite = 4,
    AllowWhiteSpaces = 7,
    NoCurrentDateDefault = 8,
    AdjustToUniversal = 16,
    AssumeLocal = 32,
    AssumeUniversal = 64,
    RoundtripKind = 128,
};

constexpr DateTimeStyles operator|(DateTimeStyles a, DateTimeStyles b) {
    return static_cast<DateTimeStyles>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr DateTimeStyles operator&(DateTimeStyles a, DateTimeStyles b) {
    return static_cast<DateTimeStyles>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(DateTimeStyles styles, DateTimeStyles flag) {
    return (static_cast<int>(styles) & static_cast<int>(flag)) != 0;
}

}  // namespace System
