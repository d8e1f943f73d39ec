/*
 * Keeps a 64-bit state and turns it into 32-bit outputs, which are then scaled into integer ranges
 * and percentages. Seeded or not, construction ends in Initialize, which fixes the increment and
 * the first state. The range methods draw once per call through NextUInt32, so all of them move
 * the same sequence on.
 */
#include "sdk/data/PCGRandom.h"

#include <chrono>

#include "runtime/Guid.h"

namespace Zorv::Ostrel::Tools {

PCGRandom::PCGRandom() : PCGRandom(GuidBasedSeed(), SHIFTED_INCREMENT) {}

PCGRandom::PCGRandom(std::int32_t seed)
    : PCGRandom(static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)), SHIFTED_INCREMENT) {}

PCGRandom::PCGRandom(std::uint64_t seed, std::uint64_t initSequence) { Initialize(seed, initSequence); }

void PCGRandom::Initialize(std::uint64_t seed, std::uint64_t initSequence) {
    // The low bit keeps the increment odd, which the full period of 2^64 needs; the shift drops
    // the top bit of initSequence.
    _increment = (initSequence << 1) | 1u;
    // Two steps folded into one: from state 0 the first step leaves just the increment.
    _state = (seed + _increment) * MULTIPLIER + _increment;
}

std::uint32_t PCGRandom::NextUInt32() {
    const std::uint64_t old = _state;
    _state = old * MULTIPLIER + _increment;
    const auto shifted = static_cast<std::uint32_t>(((old >> 18) ^ old) >> 27);
    const auto rotation = static_cast<std::uint32_t>(old >> 59);
    // For rotation 0 the mask turns a shift by 32, which is undefined, into a shift by 0.
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

std::uint32_t PCGRandom::NextUInt(std::uint32_t max) {
    return static_cast<std::uint32_t>(NextUInt32() * NORMALIZER_CONSTANT * max);
}

std::int32_t PCGRandom::NextInt(std::int32_t min, std::int32_t max) {
    // Reversed bounds used to give results above min; they now mean the same range.
    if (max < min) return NextInt(max, min);
    // Widened first because the span can exceed int32: -2147483648 to 2147483647 spans 4294967295.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    const double value = min + (NextUInt32() * NORMALIZER_CONSTANT * static_cast<double>(span));
    return static_cast<std::int32_t>(value);
}

float PCGRandom::NextPercentage() {
    // A raw output of 3270867926 scales to 7615, giving 0.7615.
    return static_cast<float>(NextInt(0, PERCENTAGE_RESOLUTION)) / static_cast<float>(PERCENTAGE_RESOLUTION);
}

namespace {

std::uint32_t TickCount() {
    const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace

std::uint64_t PCGRandom::GuidBasedSeed() {
    const std::uint32_t first =
        TickCount() ^ static_cast<std::uint32_t>(System::Guid::NewGuid().GetHashCode());
    const std::uint32_t second =
        TickCount() ^ static_cast<std::uint32_t>(System::Guid::NewGuid().GetHashCode());
    return (static_cast<std::uint64_t>(first) << 32) | second;
}

PCGRandom& PCGRandom::Default() {
    static PCGRandom instance;
    return instance;
}

}  // namespace Zorv::Ostrel::Tools
