/*
 * Checks the integer digit routines against independent results, on chosen edge values and on
 * random ones. Whole numbers and eight-digit blocks are compared with std::to_chars text; the
 * sixteen-digit split is compared with two eight-digit splits and a mask rebuilt byte by byte. The
 * generators have fixed seeds, so a failing value comes up again on the next run.
 */
#include "runtime/NumberDigits.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace System::Number::detail {
namespace {

std::string Written(std::uint64_t value) {
    char text[32];
    // The filler is no digit, so a store beyond the first twenty bytes shows up in the spare
    // twelve.
    std::memset(text, '#', sizeof text);
    char* end = WriteDigits(text, value);
    // Whole-word stores may run past the digits, but never past the twenty bytes callers reserve.
    EXPECT_EQ(std::string(text + 20, sizeof text - 20), std::string(sizeof text - 20, '#'));
    // Zero counts as one digit here, matching the "0" that is written. EXPECT is used because
    // ASSERT cannot return from a function with a result.
    EXPECT_EQ(DecimalLength(value), end - text);
    return std::string(text, end);
}

std::string Standard(std::uint64_t value) {
    char text[24];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(NumberDigits, MatchesTheStandardTextAtEveryLengthBoundaryAndAtRandom) {
    std::vector<std::uint64_t> values = {0, std::numeric_limits<std::uint64_t>::max()};
    for (std::uint64_t power = 1; power <= 10000000000000000000ull; power *= 10) {
        values.insert(values.end(), {power - 1, power, power + 1, power * 5});
        // Another multiplication by ten would wrap to a value still under the loop's limit, so the
        // loop must end here.
        if (power == 10000000000000000000ull) break;
    }
    std::mt19937_64 random(5);
    // The random shift of 0 to 63 bits varies the length; unshifted draws would nearly all have 19
    // or 20 digits.
    for (int i = 0; i < 100000; ++i) values.push_back(random() >> (random() % 64));
    for (const std::uint64_t value : values) ASSERT_EQ(Written(value), Standard(value)) << value;
}

TEST(NumberDigits, EightDigitBlocksKeepEveryDigitInPlace) {
    // A stride that moves every digit through all ten values, plus each block's edges.
    std::vector<std::uint32_t> values = {0, 9, 10, 99, 100, 9999, 10000, 99999999};
    for (std::uint32_t value = 0; value < 100000000; value += 997) values.push_back(value);
    for (const std::uint32_t value : values) {
        char text[8];
        WriteEightDigits(text, value);
        std::string standard = Standard(value);
        // std::to_chars drops leading zeros, so 997 is padded to "00000997".
        standard.insert(0, 8 - standard.size(), '0');
        ASSERT_EQ(std::string(text, 8), standard) << value;
    }
}

TEST(NumberDigits, SixteenDigitBlocksMatchTheEightDigitWordsAndTheirMask) {
    std::mt19937_64 random(11);
    std::vector<std::uint32_t> values = {0, 1, 10, 99999999, 10000000, 9, 90000000};
    for (int i = 0; i < 100000; ++i) {
        // Zero digits are common in real numbers' padded digits, so some values keep only a few.
        const std::uint32_t value = static_cast<std::uint32_t>(random() % 100000000);
        values.push_back(i % 3 == 0 ? value / 10000 * 10000 : value);
    }
    // Neighbours are paired, so each value between the two ends is tried as both high and low
    // block.
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        const unsigned mask = SixteenDigitBytes(values[i], values[i + 1], first, second);
        ASSERT_EQ(first, EightDigitBytes(values[i])) << values[i];
        ASSERT_EQ(second, EightDigitBytes(values[i + 1])) << values[i + 1];
        unsigned expected = 0;
        for (int digit = 0; digit < 16; ++digit) {
            const std::uint64_t word = digit < 8 ? first : second;
            // The first digit is in the lowest byte: blocks 10 and 99999999 give bit 6 and bits 8
            // to 15, 0xFF40.
            if (((word >> (8 * (digit % 8))) & 0xFF) != 0) expected |= 1u << digit;
        }
        ASSERT_EQ(mask, expected) << values[i] << " " << values[i + 1];
        // The portable gathering gives the same mask.
        ASSERT_EQ(NonZeroDigitMask(first) | NonZeroDigitMask(second) << 8, expected);
    }
}

}  // namespace
}  // namespace System::Number::detail
