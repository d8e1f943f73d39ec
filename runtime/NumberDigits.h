// Invariant decimal digits of unsigned integers, laid out in independent eight-digit blocks: the
// integer text under every formatter and writer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// 10^0 to 10^19.
inline constexpr std::uint64_t kPowersOfTen[20] = {1ull,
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

// Unsigned 128-bit arithmetic, for shifting two words of digit bytes as one.
__extension__ typedef unsigned __int128 UInt128;

// The number of decimal digits of value, 1 for zero.
inline int DecimalLength(std::uint64_t value) noexcept {
    // floor(log10(2^bits)) is the length or one less.
    const int guess = ((64 - std::countl_zero(value | 1)) * 1233) >> 12;
    return guess + (value >= kPowersOfTen[guess] ? 1 : 0) + (value == 0 ? 1 : 0);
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

// For a word of eight digit bytes (0 to 9), a mask with bit i set where byte i is not zero: a digit is
// not zero when one of its four bits is set, and the flags are gathered into one byte.
inline unsigned NonZeroDigitMask(std::uint64_t word) noexcept {
    const std::uint64_t flags = (word | word >> 1 | word >> 2 | word >> 3) & 0x0101010101010101ull;
    return static_cast<unsigned>((flags * 0x0102040810204080ull) >> 56);
}

// The sixteen digits of two eight-digit blocks (each below 10^8) as byte values 0 to 9 in memory order,
// the high block's first. With SSE2 both blocks are split in one vector: each step divides every lane by
// a multiplication with a scaled reciprocal that is exact for the lane's range (10^4 below 10^8, 100
// below 10^4, 10 below 100).
// Returns a mask with bit i set where digit i is not zero.
inline unsigned SixteenDigitBytes(std::uint32_t high, std::uint32_t low, std::uint64_t& first,
                                  std::uint64_t& second) noexcept {
#if defined(__SSE2__)
    const __m128i blocks = _mm_set_epi64x(low, high);
    const __m128i quotients = _mm_srli_epi64(_mm_mul_epu32(blocks, _mm_set1_epi64x(109951163)), 40);
    const __m128i remainders = _mm_sub_epi32(blocks, _mm_mul_epu32(quotients, _mm_set1_epi64x(10000)));
    // Four values below 10^4 in the first four 16-bit lanes, in digit order.
    const __m128i fours =
        _mm_shuffle_epi32(_mm_or_si128(quotients, _mm_slli_epi64(remainders, 16)), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i hundreds = _mm_srli_epi16(_mm_mulhi_epu16(fours, _mm_set1_epi16(5243)), 3);
    const __m128i pairs =
        _mm_unpacklo_epi16(hundreds, _mm_sub_epi16(fours, _mm_mullo_epi16(hundreds, _mm_set1_epi16(100))));
    const __m128i tens = _mm_mulhi_epu16(pairs, _mm_set1_epi16(6554));
    const __m128i ones = _mm_sub_epi16(pairs, _mm_mullo_epi16(tens, _mm_set1_epi16(10)));
    const __m128i digits = _mm_or_si128(tens, _mm_slli_epi16(ones, 8));
    first = static_cast<std::uint64_t>(_mm_cvtsi128_si64(digits));
    second = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(digits, digits)));
    return ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(digits, _mm_setzero_si128()))) & 0xFFFF;
#else
    first = EightDigitBytes(high);
    second = EightDigitBytes(low);
    return NonZeroDigitMask(first) | NonZeroDigitMask(second) << 8;
#endif
}

inline constexpr std::uint64_t kAsciiZeros = 0x3030303030303030ull;

// The digits of value without leading zeros (at most 20); returns the end. Writes at most 20 bytes at
// out, some of them perhaps past the end. The digits are built in registers and stored as whole words:
// built in a buffer and copied, the wide loads would wait on the narrow stores before them.
inline char* WriteDigits(char* out, std::uint64_t value) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kEight = 100000000;
        if (value < kEight * kEight) {
            // Up to sixteen digits by one shift of the sixteen-digit text, whatever the length: lengths
            // vary unpredictably, so a branch per length costs more than the spare block.
            const std::uint64_t upper = value / kEight;
            std::uint64_t high;
            std::uint64_t low;
            const unsigned nonZero =
                SixteenDigitBytes(static_cast<std::uint32_t>(upper),
                                  static_cast<std::uint32_t>(value - upper * kEight), high, low);
            // The leading zero digits go (all but the last for zero).
            const int length = 16 - std::countr_zero(nonZero | 0x8000u);
            high += kAsciiZeros;
            low += kAsciiZeros;
            const UInt128 text = (static_cast<UInt128>(low) << 64 | high) >> (8 * (16 - length));
            const auto first = static_cast<std::uint64_t>(text);
            const auto second = static_cast<std::uint64_t>(text >> 64);
            std::memcpy(out, &first, 8);
            std::memcpy(out + 8, &second, 8);
            return out + length;
        }
        const int length = DecimalLength(value);
        {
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
        return out + length;
    } else {
        const int length = DecimalLength(value);
        char padded[20];
        WriteTwentyDigits(padded, value);
        std::memcpy(out, padded + 20 - length, static_cast<std::size_t>(length));
        return out + length;
    }
}

}  // namespace System::Number::detail
