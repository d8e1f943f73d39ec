// The engine's shared random generator (xorshift128): one process-wide sequence for gameplay draws.
// Seeded from the operating system's random source at first use; Seed(seed) makes draws repeatable.
#pragma once

#include <cstdint>

namespace Engine {

class Random {
public:
    // The generator's whole state; tests save it and put it back.
    struct State {
        uint32_t x, y, z, w;
        friend bool operator==(const State&, const State&) = default;
    };

    Random() = delete;

    // Restarts the sequence: the same seed always gives the same draws.
    static void InitState(int32_t seed);
    static void Seed(int32_t seed) { InitState(seed); }
    static State GetState();
    // An all-zero state would only ever draw zero: ArgumentException.
    static void SetState(const State& state);

    // Uniform integer in [min, max); max at or below min gives min and draws nothing.
    static int32_t Range(int32_t min, int32_t max);
    // Uniform float between the bounds, both included, in either order.
    static float Range(float min, float max);
    // Uniform float in [0, 1], both included.
    static float Value();
};

}  // namespace Engine
