// The decimal digits of a number as the formatters lay them out: significant digits and the position of
// the decimal point. Internal to Number.cpp and NumberFormat.cpp.
#pragma once

#include <cstdint>

namespace System::Number::detail {

struct NumberBuffer {
    // Enough for "F99" of the largest double: 309 integer digits and 101 fractional ones ("P99").
    static constexpr int Capacity = 420;

    // Significant digits as ASCII, no leading zeros and no trailing zeros; empty for zero.
    char digits[Capacity];
    int count = 0;
    // The value is 0.d1d2d3... times 10^scale.
    int scale = 0;
    bool negative = false;
    // Floating-point values keep the sign of a zero ("-0", "-0.00"); integers never print "-0".
    bool floating = false;

    bool IsZero() const { return count == 0; }
    // Rounds half away from zero so that `position` digits remain (counted from the first digit; zero or
    // less rounds to zero or to one unit at the first digit's place).
    void RoundAt(int position);
};

void IntegerDigits(std::uint64_t magnitude, bool negative, NumberBuffer& number);

// Digits of the exact binary value rounded half away from zero: to `count` significant digits (at least
// one), or to `decimals` digits after the point.
void SignificantDigits(double value, int count, NumberBuffer& number);
void SignificantDigits(float value, int count, NumberBuffer& number);
void FractionalDigits(double value, int decimals, NumberBuffer& number);
void FractionalDigits(float value, int decimals, NumberBuffer& number);

// The shortest round-trip text in the general layout, the exponent written with `exponentChar` and,
// with `pointInExponent`, a mantissa of one digit written "d.0". `out` has room for ShortestRoom chars
// (more than the text: the layout copies fixed-size blocks); returns the end.
inline constexpr int ShortestRoom = 48;
char* ShortestToChars(char* out, double value, char exponentChar, bool pointInExponent = false) noexcept;
char* ShortestToChars(char* out, float value, char exponentChar, bool pointInExponent = false) noexcept;

}  // namespace System::Number::detail
