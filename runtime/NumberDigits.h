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

// The digits of value without leading zeros (at most 20); returns the end. Writes exactly 20 bytes at
// out, '0's after the digits: all twenty are laid out without branches on the length, which random
// numbers would mispredict, and one fixed-size copy keeps the significant ones.
inline char* WriteDigits(char* out, std::uint64_t value) noexcept {
    char padded[40];
    WriteTwentyDigits(padded, value);
    std::memset(padded + 20, '0', 20);
    const int length = DecimalLength(value);
    std::memcpy(out, padded + 20 - length, 20);
    return out + length;
}

}  // namespace System::Number::detail
