/*
 * Registers the three fields of Vector3 with the runtime type system and holds its square-root and
 * clamping maths.
 */
#include "engine/math/Vector3.h"

#include <algorithm>
#include <cmath>

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Vector3, "Engine.Vector3", "Engine") {
    RT_FIELD(x);
    RT_FIELD(y);
    RT_FIELD(z);
}

float Vector3::Magnitude() const { return std::sqrt(SqrMagnitude()); }

Vector3 Vector3::Normalized() const {
    const float length = Magnitude();
    // A NaN length fails this comparison too, so it gives zero.
    return length > 1e-5f ? *this / length : Zero();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return a + (b - a) * t;
}

}  // namespace Engine
