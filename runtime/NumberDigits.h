// Invariant decimal digits of unsigned integers, written eight at a time from independent halves so
// that the divisions do not form one long chain: the integer text under every formatter and writer.
#pragma once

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

// The digits of value (below 10^8) without leading zeros; "0" for zero. Returns the end.
inline char* WriteSmallDigits(char* out, std::uint32_t value) noexcept {
    int count = value < 100       ? (value < 10 ? 1 : 2)
                : value < 10000   ? (value < 1000 ? 3 : 4)
                : value < 1000000 ? (value < 100000 ? 5 : 6)
                                  : (value < 10000000 ? 7 : 8);
    char* const end = out + count;
    char* p = end;
    while (value >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + (value % 100) * 2, 2);
        value /= 100;
    }
    if (value >= 10) {
        std::memcpy(p - 2, kDigitPairs + value * 2, 2);
    } else {
        p[-1] = static_cast<char>('0' + value);
    }
    return end;
}

// The digits of value without leading zeros (at most 20); returns the end.
inline char* WriteDigits(char* out, std::uint64_t value) noexcept {
    constexpr std::uint64_t kEight = 100000000;
    if (value < kEight) return WriteSmallDigits(out, static_cast<std::uint32_t>(value));
    const std::uint64_t upper = value / kEight;
    const auto lower = static_cast<std::uint32_t>(value % kEight);
    if (upper < kEight) {
        out = WriteSmallDigits(out, static_cast<std::uint32_t>(upper));
    } else {
        out = WriteSmallDigits(out, static_cast<std::uint32_t>(upper / kEight));
        WriteEightDigits(out, static_cast<std::uint32_t>(upper % kEight));
        out += 8;
    }
    WriteEightDigits(out, lower);
    return out + 8;
}

}  // namespace System::Number::detail
