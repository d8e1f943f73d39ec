// The shortest decimal digits that read back as a given double, with the closest such digits when
// several qualify (ties to an even last digit): the digit search behind the formatters' round-trip text.
#pragma once

#include <bit>
#include <cstdint>

#include "runtime/NumberDigits.h"

namespace System::Number::detail {

struct ShortestDecimal {
    // Significant digits without trailing zeros; the value is digits * 10^exponent.
    std::uint64_t digits = 0;
    int exponent = 0;
};

// For a finite, non-zero magnitude (the sign is ignored).
ShortestDecimal ShortestDigits(double value) noexcept;
// The search is defined here, inline, so that the writers fold it into their own code: as a call it
// costs the formatting a fifth of its time.

struct ShortestPower {
    std::uint64_t high;
    std::uint64_t low;
};

inline constexpr int kShortestMinPower = -292;
inline constexpr int kShortestMaxPower = 324;

// floor(10^e / 2^r) + 1 with r = floor(log2(10^e)) - 127, for e from kShortestMinPower to
// kShortestMaxPower: each in [2^127, 2^128), never below the exact scaled power.
extern const ShortestPower kShortestPowers[kShortestMaxPower - kShortestMinPower + 1];

// floor(q * log10(2)), floor(log10(3/4 * 2^q)) and floor(e * log2(10)), exact over the ranges used.
constexpr int FloorLog10Pow2(int q) noexcept { return (q * 315653) >> 20; }
constexpr int FloorLog10ThreeQuartersPow2(int q) noexcept { return (q * 315653 - 131237) >> 20; }
constexpr int FloorLog2Pow10(int e) noexcept { return (e * 1741647) >> 19; }

// g * cp / 2^128, rounded to odd: the low bit is set when a non-zero remainder was dropped. The table's
// +1 adds less than one unit to the second word, so a remainder of at most one unit there counts as zero.
inline std::uint64_t RoundToOdd(const ShortestPower& g, std::uint64_t cp) noexcept {
    const UInt128 x = static_cast<UInt128>(g.low) * cp;
    const UInt128 y = static_cast<UInt128>(g.high) * cp + static_cast<std::uint64_t>(x >> 64);
    const auto high = static_cast<std::uint64_t>(y >> 64);
    const auto low = static_cast<std::uint64_t>(y);
    return high | (low > 1 ? 1u : 0u);
}

// The same value as ShortestDigits before its trailing zeros come off: digits below 10^17, perhaps
// ending in zeros. For writers that count the significant digits as they lay them out.
inline ShortestDecimal ShortestCandidate(double value) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t c = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int q = (biased == 0 ? 1 : biased) - 1075;

    // Interval ends in quarter units: an odd significand excludes them (ties go to even significands).
    const std::uint64_t out = c & 1;
    const std::uint64_t cb = c << 2;
    const std::uint64_t cbr = cb + 2;
    std::uint64_t cbl;
    int k;
    if (fraction != 0 || biased <= 1) {
        cbl = cb - 2;
        k = FloorLog10Pow2(q);
    } else {
        // At a power of two the next value down is half as far away.
        cbl = cb - 1;
        k = FloorLog10ThreeQuartersPow2(q);
    }
    const int h = q + FloorLog2Pow10(-k) + 1;
    const ShortestPower& g = kShortestPowers[-k - kShortestMinPower];
    const std::uint64_t vb = RoundToOdd(g, cb << h);
    const std::uint64_t vbl = RoundToOdd(g, cbl << h);
    const std::uint64_t vbr = RoundToOdd(g, cbr << h);

    ShortestDecimal result;
    const std::uint64_t s = vb >> 2;
    bool found = false;
    if (s >= 10) {
        // One digit fewer: at most one multiple of ten lies inside the interval.
        const std::uint64_t sp10 = s / 10 * 10;
        const std::uint64_t tp10 = sp10 + 10;
        const bool lowerInside = vbl + out <= sp10 << 2;
        const bool upperInside = (tp10 << 2) + out <= vbr;
        if (lowerInside != upperInside) {
            result.digits = lowerInside ? sp10 : tp10;
            found = true;
        }
    }
    if (!found) {
        const std::uint64_t t = s + 1;
        const bool lowerInside = vbl + out <= s << 2;
        const bool upperInside = (t << 2) + out <= vbr;
        if (lowerInside != upperInside) {
            result.digits = lowerInside ? s : t;
        } else {
            // Both qualify: the closer one, the even one on a tie.
            const auto distance = static_cast<std::int64_t>(vb - ((s + t) << 1));
            result.digits = distance < 0 || (distance == 0 && (s & 1) == 0) ? s : t;
        }
    }
    result.exponent = k;
    return result;
}

}  // namespace System::Number::detail
