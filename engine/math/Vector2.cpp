/*
 * Provides the length, normalization and blending of 2D vectors, and registers their fields.
 */
#include "engine/math/Vector2.h"

#include <algorithm>
#include <cmath>

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Vector2, "Engine.Vector2", "Engine") {
    RT_FIELD(x);
    RT_FIELD(y);
}

float Vector2::Magnitude() const { return std::sqrt(SqrMagnitude()); }

Vector2 Vector2::Normalized() const {
    const float length = Magnitude();
    // A NaN length fails this comparison too, so it also gives the zero vector.
    return length > 1e-5f ? *this / length : Zero();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

}  // namespace Engine
