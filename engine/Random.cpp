#include "engine/Random.h"

#include <algorithm>
#include <random>

#include "runtime/Exception.h"

namespace Engine {
namespace {

Random::State SeededState(uint32_t seed) {
    // Each word derived from the previous one with a multiplier from the Mersenne Twister's seeding;
    // the words can never all be zero.
    Random::State state{};
    state.x = seed;
    state.y = state.x * 1812433253u + 1u;
    state.z = state.y * 1812433253u + 1u;
    state.w = state.z * 1812433253u + 1u;
    return state;
}

Random::State& Current() {
    static Random::State state = [] {
        std::random_device source;
        Random::State fresh{};
        do {
            fresh = {source(), source(), source(), source()};
        } while (fresh.x == 0 && fresh.y == 0 && fresh.z == 0 && fresh.w == 0);
        return fresh;
    }();
    return state;
}

uint32_t NextBits() {
    Random::State& state = Current();
    uint32_t t = state.x ^ (state.x << 11);
    state.x = state.y;
    state.y = state.z;
    state.z = state.w;
    state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);
    return state.w;
}

}  // namespace

void Random::InitState(int32_t seed) { Current() = SeededState(static_cast<uint32_t>(seed)); }

Random::State Random::GetState() { return Current(); }

void Random::SetState(const State& state) {
    if (state.x == 0 && state.y == 0 && state.z == 0 && state.w == 0) {
        throw System::ArgumentException("The random state must not be all zero.", "state");
    }
    Current() = state;
}

int32_t Random::Range(int32_t min, int32_t max) {
    if (max <= min) return min;
    // The span fits 32 unsigned bits. Multiply-shift maps a draw onto it; draws from the short final
    // block are rejected so every value is equally likely.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    uint64_t product = static_cast<uint64_t>(NextBits()) * span;
    uint32_t low = static_cast<uint32_t>(product);
    if (low < span) {
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            product = static_cast<uint64_t>(NextBits()) * span;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int32_t>(static_cast<int64_t>(min) + static_cast<int64_t>(product >> 32));
}

float Random::Range(float min, float max) {
    float value = min + (max - min) * Value();
    // Rounding in the product may step just past a bound.
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

float Random::Value() {
    constexpr uint32_t kSteps = (1u << 23) - 1;
    return static_cast<float>(NextBits() & kSteps) / static_cast<float>(kSteps);
}

}  // namespace Engine
