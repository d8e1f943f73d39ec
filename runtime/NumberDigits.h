// Invariant decimal digits of unsigned integers, laid out in independent eight-digit blocks: the
// integer text under every formatter and writer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace System::Number::detail {

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Exactly eight digits of value (below 10^8), leading zeros included.
inline void WriteEightDigits(char* out, std::uint32_t value) noexcept {
    const std::uint32_t high = value / 10000;
    const std::uint32_t low = value % 10000;
    std::memcpy(out, kDigitPairs + (high / 100) * 2, 2);
    std::memcpy(out + 2, kDigitPairs + (high % 100) * 2, 2);
    std::memcpy(out + 4, kDigitPairs + (low / 100) * 2, 2);
    std::memcpy(out + 6, kDigitPairs + (low % 100) * 2, 2);
}

// The number of decimal digits of value, 1 for zero.
inline int DecimalLength(std::uint64_t value) noexcept {
    static constexpr std::uint64_t kPowers[20] = {1ull,
                                                  10ull,
                                                  100ull,
                                                  1000ull,
                                                  10000ull,
                                                  100000ull,
                                                  1000000ull,
                                                  10000000ull,
                                                  100000000ull,
                                                  1000000000ull,
                                                  10000000000ull,
                                                  100000000000ull,
                                                  1000000000000ull,
                                                  10000000000000ull,
                                                  100000000000000ull,
                                                  1000000000000000ull,
                                                  10000000000000000ull,
                                                  100000000000000000ull,
                                                  1000000000000000000ull,
                                                  10000000000000000000ull};
    // floor(log10(2^bits)) is the length or one less.
    const int guess = ((64 - std::countl_zero(value | 1)) * 1233) >> 12;
    return guess + (value >= kPowers[guess] ? 1 : 0) + (value == 0 ? 1 : 0);
}

// Exactly twenty digits of value, leading zeros included.
inline void WriteTwentyDigits(char* out, std::uint64_t value) noexcept {
    constexpr std::uint64_t kEight = 100000000;
    constexpr std::uint64_t kSixteen = kEight * kEight;
    const std::uint64_t rest = value % kSixteen;
    const auto top = static_cast<std::uint32_t>(value / kSixteen);  // below 1845
    std::memcpy(out, kDigitPairs + (top / 100) * 2, 2);
    std::memcpy(out + 2, kDigitPairs + (top % 100) * 2, 2);
    WriteEightDigits(out + 4, static_cast<std::uint32_t>(rest / kEight));
    WriteEightDigits(out + 12, static_cast<std::uint32_t>(rest % kEight));
}

// The eight decimal digits of value (below 10^8) as byte values 0 to 9 in one word, the first digit in
// the lowest byte: each step splits every lane of the word at once (by 10^4, then 100, then 10), with
// multiplications by scaled reciprocals that are exact for the lane's range.
inline std::uint64_t EightDigitBytes(std::uint32_t value) noexcept {
    const std::uint64_t merged = (value / 10000) | (std::uint64_t{value % 10000} << 32);
    const std::uint64_t hundreds = ((merged * 10486) >> 20) & 0x0000007F0000007Full;
    const std::uint64_t pairs = ((merged - 100 * hundreds) << 16) | hundreds;
    const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000Full;
    return ((pairs - 10 * tens) << 8) | tens;
}

inline constexpr std::uint64_t kAsciiZeros = 0x3030303030303030ull;

// The digits of value without leading zeros (at most 20); returns the end. Writes at most 20 bytes at
// out, some of them perhaps past the end. The digits are built in registers and stored as whole words:
// built in a buffer and copied, the wide loads would wait on the narrow stores before them.
inline char* WriteDigits(char* out, std::uint64_t value) noexcept {
    const int length = DecimalLength(value);
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kEight = 100000000;
        if (value < kEight) {
            const std::uint64_t word =
                (EightDigitBytes(static_cast<std::uint32_t>(value)) + kAsciiZeros) >> (8 * (8 - length));
            std::memcpy(out, &word, 8);
        } else if (value < kEight * kEight) {
            const std::uint64_t upper = value / kEight;
            const std::uint64_t high =
                (EightDigitBytes(static_cast<std::uint32_t>(upper)) + kAsciiZeros) >> (8 * (16 - length));
            const std::uint64_t low =
                EightDigitBytes(static_cast<std::uint32_t>(value - upper * kEight)) + kAsciiZeros;
            std::memcpy(out, &high, 8);
            std::memcpy(out + length - 8, &low, 8);
        } else {
            const std::uint64_t rest = value % (kEight * kEight);
            const std::uint64_t top =
                (EightDigitBytes(static_cast<std::uint32_t>(value / (kEight * kEight))) + kAsciiZeros) >>
                (8 * (24 - length));
            const std::uint64_t middle =
                EightDigitBytes(static_cast<std::uint32_t>(rest / kEight)) + kAsciiZeros;
            const std::uint64_t low =
                EightDigitBytes(static_cast<std::uint32_t>(rest % kEight)) + kAsciiZeros;
            std::memcpy(out, &top, 8);
            std::memcpy(out + length - 16, &middle, 8);
            std::memcpy(out + length - 8, &low, 8);
        }
    } else {
        char padded[20];
        WriteTwentyDigits(padded, value);
        std::memcpy(out, padded + 20 - length, static_cast<std::size_t>(length));
    }
    return out + length;
}

}  // namespace System::Number::detail
