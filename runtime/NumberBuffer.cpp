#include "runtime/NumberBuffer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "runtime/Number.h"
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

// The word layout below reads digit bytes in memory order; every target of the program is little-endian.
static_assert(std::endian::native == std::endian::little);

// The seventeen-digit text of shortest digits padded with '0's: the first digit and two words of eight.
struct PaddedDigits {
    char first;
    std::uint64_t high;  // digits 2 to 9, the first of them in the lowest byte
    std::uint64_t low;   // digits 10 to 17
    int count;           // significant digits, without the padding
    int length;          // digits of the value given, trailing zeros included
};

// Selects without a branch: which way it goes is unpredictable for the values a writer meets.
inline std::uint64_t Select(bool condition, std::uint64_t ifTrue, std::uint64_t ifFalse) noexcept {
    const std::uint64_t mask = std::uint64_t{0} - static_cast<std::uint64_t>(condition);
    return (ifTrue & mask) | (ifFalse & ~mask);
}

// digits (1 to 17 of them) times some power of ten; trailing zeros are allowed, count leaves them out.
[[gnu::always_inline]] inline PaddedDigits PadDigits(std::uint64_t digits) noexcept {
    constexpr std::uint64_t kEight = 100000000;
    constexpr std::uint64_t kSixteen = kEight * kEight;
    // A double's candidate digits are sixteen or seventeen long, except for some subnormals.
    std::uint64_t aligned = digits < kSixteen ? digits * 10 : digits;
    int length = digits < kSixteen ? 16 : 17;
    if (aligned < kSixteen) [[unlikely]] {
        length = DecimalLength(digits);
        aligned = digits * kPowersOfTen[17 - length];
    }
    // Seventeen digits now: the first, then two blocks of eight.
    const std::uint64_t upper = aligned / kEight;  // below 10^9
    const auto first = static_cast<std::uint32_t>(upper / kEight);
    std::uint64_t high;
    std::uint64_t low;
    const unsigned nonZero =
        SixteenDigitBytes(static_cast<std::uint32_t>(upper - first * kEight),
                          static_cast<std::uint32_t>(aligned - upper * kEight), high, low);
    PaddedDigits padded;
    padded.first = static_cast<char>('0' + first);
    padded.high = high + kAsciiZeros;
    padded.low = low + kAsciiZeros;
    // The first digit, and the sixteen others up to the last that is not zero.
    padded.count = 1 + std::bit_width(nonZero);
    padded.length = length;
    return padded;
}

void StoreWord(char* out, std::uint64_t word) noexcept { std::memcpy(out, &word, sizeof word); }

// The seventeen padded digits at out.
void StoreDigits(char* out, const PaddedDigits& digits) noexcept {
    out[0] = digits.first;
    StoreWord(out + 1, digits.high);
    StoreWord(out + 9, digits.low);
}

// The digits in the layout of the shortest text, exponent being that of the first digit. out has
// ShortestRoom chars; every store ends inside them, some past the text's end. Apart from values below
// one, every form is the same steps with selected positions, and whole words are stored straight from
// registers, so neither a mispredicted form nor a load waiting on narrow stores costs time.
[[gnu::always_inline]] inline char* LayOutDigits(char* out, const PaddedDigits& digits, int exponent,
                                                 int generalDigits, char exponentChar,
                                                 bool pointInExponent) noexcept {
    const int count = digits.count;
    const int scale = exponent + 1;
    if (scale <= 0 && scale >= -3) {
        std::memcpy(out, "0.000", 5);
        out += 2 - scale;
        StoreDigits(out, digits);
        return out + count;
    }
    const bool exponentForm = scale > std::max(count, generalDigits) || scale < -3;
    // The exponent form has its point after the first digit ("d.0" for one digit when asked, the padding
    // giving the '0'); the fixed form after digit `scale`, or none when the padding fills the integer.
    const int exponentLength = count > 1 ? count : 1 + static_cast<int>(pointInExponent);
    const int point = exponentForm ? 1 : scale;
    const int length = exponentForm ? exponentLength : std::max(count, scale);
    const int hasPoint = point < length ? 1 : 0;
    StoreDigits(out, digits);
    out[point] = '.';
    // The digits from the point on, moved up by the point; without a point they land where they were
    // (over the '.'), which also covers an integer part of all seventeen places.
    const int tailFrom = std::min(point, 16);
    const UInt128 tail = (static_cast<UInt128>(digits.low) << 64 | digits.high) >> (8 * (tailFrom - 1));
    StoreWord(out + tailFrom + hasPoint, static_cast<std::uint64_t>(tail));
    StoreWord(out + tailFrom + hasPoint + 8, static_cast<std::uint64_t>(tail >> 64));
    char* const end = out + length + hasPoint;

    // "E+dd" or "E-ddd", stored in any form and kept only in the exponent form.
    const int magnitude = exponent < 0 ? -exponent : exponent;
    std::uint16_t pair;
    std::memcpy(&pair, kDigitPairs + (magnitude % 100) * 2, 2);
    const bool threeDigits = magnitude >= 100;
    const std::uint64_t hundreds = static_cast<std::uint64_t>('0' + magnitude / 100);
    const std::uint64_t exponentDigits = Select(threeDigits, hundreds | std::uint64_t{pair} << 8, pair);
    StoreWord(end, static_cast<unsigned char>(exponentChar) |
                       static_cast<std::uint64_t>(exponent < 0 ? '-' : '+') << 8 | exponentDigits << 16);
    return end + (exponentForm ? 4 + static_cast<int>(threeDigits) : 0);
}

template <class T>
char* ShortestOf(char* out, T value, char exponentChar, bool pointInExponent) noexcept {
    if (std::isnan(value)) return Copy(out, "NaN");
    if (std::isinf(value)) return Copy(out, value < 0 ? "-Infinity" : "Infinity");
    if (value == 0) return Copy(out, std::signbit(value) ? "-0" : "0");
    // The sign without a branch: it is as unpredictable as the values.
    *out = '-';
    out += std::signbit(value) ? 1 : 0;

    std::uint64_t digits = 0;
    int exponent = 0;  // of the first digit, less the digit count
    if constexpr (std::is_same_v<T, double>) {
        const ShortestDecimal shortest = ShortestCandidate(value);
        digits = shortest.digits;
        exponent = shortest.exponent - 1;
    } else {
        // "[-]d[.ddd]e(+|-)xx[x]": at most nine digits
        char text[40];
        const char* end =
            std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific).ptr;
        const char* p = text;
        digits = static_cast<std::uint64_t>(*p++ - '0');
        if (*p == '.') {
            for (++p; *p != 'e'; ++p) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        }
        ++p;  // 'e'
        const bool negativeExponent = *p == '-';
        for (++p; p < end; ++p) exponent = exponent * 10 + (*p - '0');
        if (negativeExponent) exponent = -exponent;
        // Less the digit count, like the double's: the layout adds the count back.
        exponent -= DecimalLength(digits);
    }
    const PaddedDigits padded = PadDigits(digits);
    return LayOutDigits(out, padded, exponent + padded.length, FloatTraits<T>::GeneralDigits, exponentChar,
                        pointInExponent);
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

// The public writers live here, beside the layout, so that each is one call with everything inlined.
char* IntegerToChars(char* out, std::uint64_t magnitude, bool negative) noexcept {
    // The sign without a branch: it is as unpredictable as the values.
    *out = '-';
    return WriteDigits(out + (negative ? 1 : 0), magnitude);
}

char* DoubleToChars(char* out, double value) noexcept { return ShortestOf(out, value, 'E', false); }
char* SingleToChars(char* out, float value) noexcept { return ShortestOf(out, value, 'E', false); }
char* DoubleToRealChars(char* out, double value) noexcept { return ShortestOf(out, value, 'E', true); }
char* SingleToRealChars(char* out, float value) noexcept { return ShortestOf(out, value, 'E', true); }

char* ShortestToChars(char* out, double value, char exponentChar, bool pointInExponent) noexcept {
    return ShortestOf(out, value, exponentChar, pointInExponent);
}
char* ShortestToChars(char* out, float value, char exponentChar, bool pointInExponent) noexcept {
    return ShortestOf(out, value, exponentChar, pointInExponent);
}

}  // namespace System::Number::detail
