/*
 * Registers the four fields of Vector4 with the runtime type system and computes its length.
 */
#include "engine/math/Vector4.h"

#include <cmath>

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Vector4, "Engine.Vector4", "Engine") {
    RT_FIELD(x);
    RT_FIELD(y);
    RT_FIELD(z);
    RT_FIELD(w);
}

float Vector4::Magnitude() const { return std::sqrt(SqrMagnitude()); }

}  // namespace Engine
