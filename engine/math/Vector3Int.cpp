/*
 * Registers the three fields of Vector3Int with the runtime type system and computes its length in
 * double.
 */
#include "engine/math/Vector3Int.h"

#include <cmath>

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Vector3Int, "Engine.Vector3Int", "Engine") {
    RT_FIELD(x);
    RT_FIELD(y);
    RT_FIELD(z);
}

float Vector3Int::Magnitude() const {
    return static_cast<float>(std::sqrt(double(x) * x + double(y) * y + double(z) * z));
}

}  // namespace Engine
