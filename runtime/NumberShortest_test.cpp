/*
 * Checks the digit search and the text writers against answers obtained another way. Reference
 * takes std::to_chars output apart into digits and an exponent, and ExpectSameAsReference compares
 * that pair with ShortestDigits for hand-picked edges, powers of two with their neighbours, and
 * random values. ReferenceText goes a step further and lays the reference digits out as text, so
 * that ToChars and ToRealChars can be compared as whole strings. Zero and non-finite values are
 * kept away from the search, which does not take them.
 */
#include "runtime/NumberShortest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "runtime/Number.h"

namespace System::Number::detail {
namespace {

// The standard library's shortest round-trip digits as digits * 10^exponent, trailing zeros removed.
ShortestDecimal Reference(double value) {
    char text[64];
    const char* end =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific).ptr;
    const std::string written(text, static_cast<std::size_t>(end - text));
    const std::size_t e = written.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (written[i] != '.') digits.push_back(written[i]);
    }
    ShortestDecimal result;
    // Moves the point behind the last digit: 1.2345e+03 gives digits 12345 and 3 - 5 + 1 = -1,
    // since 12345 * 10^-1 is 1234.5.
    result.exponent = std::stoi(written.substr(e + 1)) - static_cast<int>(digits.size()) + 1;
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++result.exponent;
    }
    result.digits = std::stoull(digits);
    return result;
}

// A failed ASSERT leaves this helper but not the calling loop, so further values are still
// compared. The bits identify the value without relying on the digits under test.
void ExpectSameAsReference(double value) {
    const ShortestDecimal expected = Reference(value);
    const ShortestDecimal actual = ShortestDigits(value);
    ASSERT_EQ(actual.digits, expected.digits)
        << "for bits " << std::hex << std::bit_cast<std::uint64_t>(value);
    ASSERT_EQ(actual.exponent, expected.exponent)
        << "for bits " << std::hex << std::bit_cast<std::uint64_t>(value);
}

TEST(NumberShortest, MatchesTheStandardDigitsAtTheEdges) {
    constexpr double max = std::numeric_limits<double>::max();
    for (const double value : {5e-324, 1e-323, 2.2250738585072009e-308, 2.2250738585072014e-308, max, 1.0,
                               0.1, 0.3, 2.0 / 3.0, 1e21, 1e22, 1e23, 9007199254740991.0, 9007199254740992.0,
                               123456789012345680.0, 5e-324 * 3, 1.7976931348623155e308, 4.35e-5, -0.5}) {
        ExpectSameAsReference(value);
    }
    EXPECT_EQ(ShortestDigits(0.3).digits, 3u);
    EXPECT_EQ(ShortestDigits(0.3).exponent, -1);
    // 1e23 lies exactly halfway between two doubles: 5^23 is odd and needs 54 bits. The single
    // digit qualifies because an even significand's interval includes its ends.
    EXPECT_EQ(ShortestDigits(1e23).digits, 1u);
    EXPECT_EQ(ShortestDigits(1e23).exponent, 23);
}

TEST(NumberShortest, MatchesTheStandardDigitsAtEveryPowerOfTwo) {
    // Powers of two have the narrower interval below them; their neighbours the usual one.
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        // Up to 2^-1022 the spacing below a power equals the spacing above; the narrower interval
        // starts at 2^-1021.
        const double power = std::ldexp(1.0, exponent);
        ExpectSameAsReference(power);
        // Below 2^-1074 comes zero, which the search does not take.
        if (exponent > -1074) ExpectSameAsReference(std::nextafter(power, 0.0));
        // At 2^1023 the target 2 * power would overflow to infinity.
        if (exponent < 1023) ExpectSameAsReference(std::nextafter(power, 2 * power));
    }
}

TEST(NumberShortest, MatchesTheStandardDigitsOnRandomValues) {
    std::mt19937_64 random(20261227);
    for (int i = 0; i < 2000000; ++i) {
        // Every exponent and significand, subnormals included.
        const std::uint64_t bits = random() & 0x7FFFFFFFFFFFFFFFull;
        const double value = std::bit_cast<double>(bits);
        if (value == 0 || !std::isfinite(value)) continue;
        ExpectSameAsReference(value);
    }
    // Short decimals, where trailing digits are removed and ties between two candidates occur.
    for (int i = 0; i < 500000; ++i) {
        const double value =
            static_cast<double>(random() % 100000000) / std::pow(10.0, static_cast<int>(random() % 12));
        if (value == 0) continue;
        ExpectSameAsReference(value);
        ExpectSameAsReference(std::nextafter(value, 0.0));
    }
    for (int i = 0; i < 200000; ++i) {
        // Drawing the width first spreads the values over the magnitudes; a limit of at most 2^52
        // keeps the exponent field zero.
        const std::uint64_t subnormal = random() % (std::uint64_t{1} << (random() % 53));
        if (subnormal == 0) continue;
        ExpectSameAsReference(std::bit_cast<double>(subnormal));
    }
}

// The general layout of the standard library's shortest digits, spelled out plainly: fixed-point unless
// the integer part would need more than max(digit count, 15) digits or the value is below 1E-04.
std::string ReferenceText(double value, bool pointInExponent) {
    if (value == 0) return std::signbit(value) ? "-0" : "0";
    const ShortestDecimal decimal = Reference(value);
    const std::string digits = std::to_string(decimal.digits);
    const int count = static_cast<int>(digits.size());
    // Digits before the decimal point: 1234.5 is 12345 * 10^-1, so 5 - 1 = 4; 0.0001 gives 1 - 4 =
    // -3, the last scale still written in fixed form.
    const int scale = decimal.exponent + count;
    std::string text = std::signbit(value) ? "-" : "";
    if (scale > std::max(count, 15) || scale < -3) {
        text += digits.substr(0, 1);
        if (count > 1) {
            text += "." + digits.substr(1);
        } else if (pointInExponent) {
            // A lone digit has no point of its own: 1e16 becomes 1.0E+16 with the flag and 1E+16
            // without.
            text += ".0";
        }
        const int exponent = scale - 1;
        text += exponent < 0 ? "E-" : "E+";
        const std::string magnitude = std::to_string(std::abs(exponent));
        text += (magnitude.size() < 2 ? "0" : "") + magnitude;
    } else if (scale <= 0) {
        // 0.00015 is 15 * 10^-5: scale -3 puts three zeros before the 15.
        text += "0." + std::string(static_cast<std::size_t>(-scale), '0') + digits;
    } else if (scale >= count) {
        text += digits + std::string(static_cast<std::size_t>(scale - count), '0');
    } else {
        text += digits.substr(0, static_cast<std::size_t>(scale)) + "." +
                digits.substr(static_cast<std::size_t>(scale));
    }
    return text;
}

TEST(NumberShortest, TextLaysTheDigitsOutInEveryForm) {
    std::mt19937_64 random(99);
    std::vector<double> values = {1e15,     1e16,   123456789012345678.0,
                                  1e-4,     1.5e-4, 9.999e-5,
                                  1e21,     5e-324, -std::numeric_limits<double>::max(),
                                  0.1,      -0.0,   1e100,
                                  12345.678};
    for (int i = 0; i < 300000; ++i) {
        values.push_back(std::bit_cast<double>(random()));
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random()) >> (random() % 64)) /
                         std::pow(10.0, static_cast<int>(random() % 25)));
    }
    char text[Number::MaxShortestLength];
    for (const double value : values) {
        if (!std::isfinite(value)) continue;
        // The writer's return value bounds the string, so leftovers of a longer earlier text in
        // the shared buffer do not count.
        ASSERT_EQ(std::string(text, Number::ToChars(text, value)), ReferenceText(value, false));
        ASSERT_EQ(std::string(text, Number::ToRealChars(text, value)), ReferenceText(value, true));
    }
}

}  // namespace
}  // namespace System::Number::detail
