// A seeded 48-bit linear congruential generator with the constants and sequence of Java's
// java.util.Random, so a seed gives the same draws on every device (the seeded shuffle relies on it).
#pragma once

#include <cstdint>

namespace Zorv::Tovak::Tools {

class RandomJava {
public:
    explicit RandomJava(uint64_t seed);

    // Uniform integer in [0, n). n of 0 or less throws ArgumentException "n must be positive" and
    // leaves the generator as it was.
    int32_t NextInt(int32_t n);

private:
    // The top `bits` bits of the next 48-bit state.
    uint32_t Next(int bits);

    uint64_t _seed;
};

}  // namespace Zorv::Tovak::Tools
