#include "runtime/NumberShortest.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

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
    result.exponent = std::stoi(written.substr(e + 1)) - static_cast<int>(digits.size()) + 1;
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++result.exponent;
    }
    result.digits = std::stoull(digits);
    return result;
}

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
    EXPECT_EQ(ShortestDigits(1e23).digits, 1u);
    EXPECT_EQ(ShortestDigits(1e23).exponent, 23);
}

TEST(NumberShortest, MatchesTheStandardDigitsAtEveryPowerOfTwo) {
    // Powers of two have the narrower interval below them; their neighbours the usual one.
    for (int exponent = -1074; exponent <= 1023; ++exponent) {
        const double power = std::ldexp(1.0, exponent);
        ExpectSameAsReference(power);
        if (exponent > -1074) ExpectSameAsReference(std::nextafter(power, 0.0));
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
        const std::uint64_t subnormal = random() % (std::uint64_t{1} << (random() % 53));
        if (subnormal == 0) continue;
        ExpectSameAsReference(std::bit_cast<double>(subnormal));
    }
}

}  // namespace
}  // namespace System::Number::detail
