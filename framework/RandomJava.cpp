/*
 * Scrambles a seed into a 48-bit state, steps it once per draw and reduces the top bits to a
 * bounded integer.
 */
#include "framework/RandomJava.h"

#include "runtime/Exception.h"

namespace Zorv::Tovak::Tools {
namespace {

constexpr uint64_t kMultiplier = 0x5DEECE66Dull;
constexpr uint64_t kIncrement = 0xBull;
constexpr uint64_t kMask = (uint64_t{1} << 48) - 1;
constexpr int64_t kInt32Max = 2147483647;

}  // namespace

RandomJava::RandomJava(uint64_t seed) : _seed((seed ^ kMultiplier) & kMask) {}

uint32_t RandomJava::Next(int bits) {
    _seed = (_seed * kMultiplier + kIncrement) & kMask;
    return static_cast<uint32_t>(_seed >> (48 - bits));
}

int32_t RandomJava::NextInt(int32_t n) {
    if (n <= 0) throw System::ArgumentException("n must be positive");
    if ((n & -n) == n) {
        return static_cast<int32_t>((static_cast<int64_t>(n) * Next(31)) >> 31);
    }
    // Redrawing keeps results uniform: for n = 2^30 + 1 only draws up to 2^30 pass. 64-bit
    // arithmetic lets the sum exceed kInt32Max without overflowing.
    int64_t bits;
    int64_t value;
    do {
        bits = Next(31);
        value = bits % n;
    } while (bits - value + (n - 1) > kInt32Max);  // a draw from the incomplete top block
    return static_cast<int32_t>(value);
}

}  // namespace Zorv::Tovak::Tools
