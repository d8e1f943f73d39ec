#include "runtime/NumberBuffer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "runtime/NumberDigits.h"
#include "runtime/NumberShortest.h"

namespace System::Number::detail {
namespace {

template <class T>
struct FloatTraits;
template <>
struct FloatTraits<double> {
    using Bits = std::uint64_t;
    static constexpr int MantissaBits = 52;
    static constexpr int ExponentBias = 1075;  // of the integer mantissa
    static constexpr int GeneralDigits = 15;
};
template <>
struct FloatTraits<float> {
    using Bits = std::uint32_t;
    static constexpr int MantissaBits = 23;
    static constexpr int ExponentBias = 150;
    static constexpr int GeneralDigits = 7;
};

// Rounding a binary value at a decimal place is a tie only when its exact decimal expansion ends in a 5
// right below that place. Returns the power of ten of that last 5, if the expansion ends in 5 at all.
// The value is m * 2^e with m odd: for e < 0 it is m * 5^-e / 10^-e, whose last digit (at 10^e) is
// always 5; for e >= 0 it is an integer that ends in 5 (then at 10^e) only when m holds more than e fives.
template <class T>
std::optional<int> LastFivePosition(T magnitude) {
    using Traits = FloatTraits<T>;
    const auto bits = std::bit_cast<typename Traits::Bits>(magnitude);
    const std::uint64_t fraction = bits & ((typename Traits::Bits{1} << Traits::MantissaBits) - 1);
    const int biased = static_cast<int>(bits >> Traits::MantissaBits);
    std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << Traits::MantissaBits);
    int e = (biased == 0 ? 1 : biased) - Traits::ExponentBias;
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros;
    if (e < 0) return e;
    int fives = 0;
    while (m % 5 == 0) {
        m /= 5;
        ++fives;
    }
    if (fives > e) return e;
    return std::nullopt;
}

// Reads std::to_chars output of a magnitude ("0.0125", "1234", "1.25e+07") into digits and scale,
// keeping trailing zeros.
void ReadDigits(const char* p, const char* end, NumberBuffer& number) {
    number.count = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            seenPoint = true;
            continue;
        }
        if (!seenNonZero && *p == '0') {
            if (seenPoint) --scale;
            continue;
        }
        seenNonZero = true;
        if (number.count < NumberBuffer::Capacity) number.digits[number.count++] = *p;
        if (!seenPoint) ++scale;
    }
    if (p < end) {
        ++p;  // 'e'
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        int exponent = 0;
        for (; p < end; ++p) exponent = exponent * 10 + (*p - '0');
        scale += negative ? -exponent : exponent;
    }
    number.scale = scale;
}

void StripTrailingZeros(NumberBuffer& number) {
    while (number.count > 0 && number.digits[number.count - 1] == '0') --number.count;
    if (number.count == 0) number.scale = 0;
}

// The digits end in a 5 that is exactly half a unit of the digit before it: drop it, rounding away
// from zero.
void DropFiveRoundingUp(NumberBuffer& number) {
    int i = number.count - 1;
    while (i > 0 && number.digits[i - 1] == '9') --i;
    if (i > 0) {
        ++number.digits[i - 1];
        number.count = i;
    } else {
        number.digits[0] = '1';
        number.count = 1;
        ++number.scale;
    }
}

void StartFloating(NumberBuffer& number, bool negative) {
    number.floating = true;
    number.negative = negative;
    number.count = 0;
    number.scale = 0;
}

template <class T>
void SignificantDigitsOf(T value, int count, NumberBuffer& number) {
    StartFloating(number, std::signbit(value));
    const T magnitude = std::fabs(value);
    if (magnitude == 0) return;
    char buffer[512];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, count - 1);
    ReadDigits(buffer, result.ptr, number);
    // std::to_chars breaks ties to even. A tie is possible only where the expansion ends in a 5 right
    // below the last kept digit; when it was rounded up (perhaps carrying into a new first digit) the
    // result is already the one away from zero, so only a tie rounded down needs the exact digits.
    if (const auto five = LastFivePosition(magnitude); five && *five == number.scale - 1 - count) {
        result =
            std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, count);
        NumberBuffer exact;
        ReadDigits(buffer, result.ptr, exact);
        if (exact.scale == number.scale && exact.count == count + 1 && exact.digits[count] == '5') {
            DropFiveRoundingUp(exact);
            std::memcpy(number.digits, exact.digits, static_cast<std::size_t>(exact.count));
            number.count = exact.count;
            number.scale = exact.scale;
        }
    }
    StripTrailingZeros(number);
}

template <class T>
void FractionalDigitsOf(T value, int decimals, NumberBuffer& number) {
    StartFloating(number, std::signbit(value));
    const T magnitude = std::fabs(value);
    if (magnitude == 0) return;
    const auto five = LastFivePosition(magnitude);
    const bool tie = five && *five == -decimals - 1;
    char buffer[512];
    // With a tie the value has exactly decimals + 1 fractional digits, so that text is exact.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed,
                                      tie ? decimals + 1 : decimals);
    ReadDigits(buffer, result.ptr, number);
    if (tie && number.count > 0) DropFiveRoundingUp(number);
    StripTrailingZeros(number);
}

char* Copy(char* out, const char* text) {
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return out + length;
}

template <class T>
char* ShortestOf(char* out, T value, char exponentChar, bool pointInExponent) noexcept {
    if (std::isnan(value)) return Copy(out, "NaN");
    if (std::isinf(value)) return Copy(out, value < 0 ? "-Infinity" : "Infinity");
    if (value == 0) return Copy(out, std::signbit(value) ? "-0" : "0");

    // Digits, then '0's: the layout below copies fixed-size blocks and stops where the text ends. A
    // double's digits are laid out right-aligned in the first twenty places and start inside them.
    char padded[56];
    std::memset(padded + 20, '0', 36);
    char* digits = padded + 20;
    int count = 0;
    int exponent = 0;  // of the first digit
    if constexpr (std::is_same_v<T, double>) {
        if (std::signbit(value)) *out++ = '-';
        const ShortestDecimal shortest = ShortestDigits(value);
        WriteTwentyDigits(padded, shortest.digits);
        count = DecimalLength(shortest.digits);
        digits = padded + 20 - count;
        exponent = shortest.exponent + count - 1;
    } else {
        // "[-]d[.ddd]e(+|-)xx[x]"
        char text[40];
        const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
        const char* p = text;
        if (*p == '-') {
            *out++ = '-';
            ++p;
        }
        digits[count++] = *p++;
        if (*p == '.') {
            for (++p; *p != 'e'; ++p) digits[count++] = *p;
        }
        ++p;  // 'e'
        const bool negativeExponent = *p == '-';
        for (++p; p < end; ++p) exponent = exponent * 10 + (*p - '0');
        if (negativeExponent) exponent = -exponent;
    }

    // At most 17 digits (9 for float) and an out that has ShortestRoom chars: every fixed copy below
    // ends inside it.
    const int scale = exponent + 1;
    if (scale > std::max(count, FloatTraits<T>::GeneralDigits) || scale < -3) {
        out[0] = digits[0];
        if (count > 1) {
            out[1] = '.';
            std::memcpy(out + 2, digits + 1, 16);
            out += count + 1;
        } else if (pointInExponent) {
            out[1] = '.';
            out[2] = '0';
            out += 3;
        } else {
            out += 1;
        }
        out[0] = exponentChar;
        out[1] = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 100) {
            std::memcpy(out + 2, kDigitPairs + magnitude * 2, 2);
            return out + 4;
        }
        out[2] = static_cast<char>('0' + magnitude / 100);
        std::memcpy(out + 3, kDigitPairs + (magnitude % 100) * 2, 2);
        return out + 5;
    }
    if (scale <= 0) {
        std::memcpy(out, "0.000", 5);
        out += 2 - scale;
        std::memcpy(out, digits, 17);
        return out + count;
    }
    // The '0's after the digits fill an integer part longer than the digits.
    std::memcpy(out, digits, 17);
    if (scale >= count) return out + scale;
    out[scale] = '.';
    std::memcpy(out + scale + 1, digits + scale, 16);
    return out + count + 1;
}

}  // namespace

void NumberBuffer::RoundAt(int position) {
    int i = std::clamp(position, 0, count);
    if (i == position && i < count && digits[i] >= '5') {
        while (i > 0 && digits[i - 1] == '9') --i;
        if (i > 0) {
            ++digits[i - 1];
        } else {
            ++scale;
            digits[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && digits[i - 1] == '0') --i;
    }
    if (i == 0) {
        if (!floating) negative = false;
        scale = 0;
    }
    count = i;
}

void IntegerDigits(std::uint64_t magnitude, bool negative, NumberBuffer& number) {
    number.floating = false;
    number.negative = negative && magnitude != 0;
    const char* end = std::to_chars(number.digits, number.digits + NumberBuffer::Capacity, magnitude).ptr;
    number.count = static_cast<int>(end - number.digits);
    number.scale = number.count;
    if (magnitude == 0) number.count = 0;
    StripTrailingZeros(number);
}

void SignificantDigits(double value, int count, NumberBuffer& number) {
    SignificantDigitsOf(value, count, number);
}
void SignificantDigits(float value, int count, NumberBuffer& number) {
    SignificantDigitsOf(value, count, number);
}
void FractionalDigits(double value, int decimals, NumberBuffer& number) {
    FractionalDigitsOf(value, decimals, number);
}
void FractionalDigits(float value, int decimals, NumberBuffer& number) {
    FractionalDigitsOf(value, decimals, number);
}

char* ShortestToChars(char* out, double value, char exponentChar, bool pointInExponent) noexcept {
    return ShortestOf(out, value, exponentChar, pointInExponent);
}
char* ShortestToChars(char* out, float value, char exponentChar, bool pointInExponent) noexcept {
    return ShortestOf(out, value, exponentChar, pointInExponent);
}

}  // namespace System::Number::detail
