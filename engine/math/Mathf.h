// Float helpers the engine's callers share. `Approximately` is the comparison to use where a float that
// went through arithmetic is tested against a value (a layout height against 0).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

class Mathf {
public:
    Mathf() = delete;

    // The smallest positive float (a denormal).
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    // True when a and b differ by less than a millionth of the larger magnitude, or by less than eight
    // times Epsilon near zero. NaN is never approximately anything, and infinities are not approximately
    // each other (their difference is not a number).
    static bool Approximately(float a, float b) {
        const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.0f);
        return std::fabs(b - a) < tolerance;
    }
};

}  // namespace Engine
