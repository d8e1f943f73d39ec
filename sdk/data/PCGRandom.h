// A seedable 32-bit generator of the PCG family (XSH-RR output over a 64-bit linear congruential state):
// instances are independent and give the same sequence for the same seed and stream on every platform.
#pragma once

#include <cstdint>

namespace Zorv::Ostrel::Tools {

class PCGRandom {
public:
    static constexpr std::uint64_t MULTIPLIER = 6364136223846793005ULL;
    // The default stream number; its increment is (number << 1) | 1.
    static constexpr std::uint64_t SHIFTED_INCREMENT = 721347520444481703ULL;
    static constexpr double NORMALIZER_CONSTANT = 1.0 / 4294967295.0;
    static constexpr double HALF_STP = 0.5 / 4294967295.0;
    static constexpr int PERCENTAGE_RESOLUTION = 10000;

    // Seeded from the clock and two fresh identifiers, on the default stream.
    PCGRandom();
    // The seed widened with its sign (-1 seeds with 2^64 - 1), on the default stream.
    explicit PCGRandom(std::int32_t seed);
    PCGRandom(std::uint64_t seed, std::uint64_t initSequence);

    // The reference seeding: the stream's odd increment, then state 0, one step, the seed added, one step.
    void Initialize(std::uint64_t seed, std::uint64_t initSequence);

    std::uint32_t NextUInt32();
    // 0 to max, both included (max only for the largest raw output).
    std::uint32_t NextUInt(std::uint32_t max);
    // min to max, both included; bounds in either order give the same range.
    std::int32_t NextInt(std::int32_t min, std::int32_t max);
    // 0.0 to 1.0 in steps of 0.0001.
    float NextPercentage();

    // High half: a tick count XOR an identifier's hash; low half: a second tick count XOR a second hash.
    static std::uint64_t GuidBasedSeed();
    // A shared instance made on first use with a GuidBasedSeed.
    static PCGRandom& Default();

    std::uint64_t State() const { return _state; }
    std::uint64_t Increment() const { return _increment; }

private:
    std::uint64_t _state = 0;
    std::uint64_t _increment = 1;
};

}  // namespace Zorv::Ostrel::Tools
