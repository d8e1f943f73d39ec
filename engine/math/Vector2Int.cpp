/*
 * Registers the integer vector's fields and computes its length.
 */
#include "engine/math/Vector2Int.h"

#include <cmath>

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Vector2Int, "Engine.Vector2Int", "Engine") {
    RT_FIELD(x);
    RT_FIELD(y);
}

// Converting the first factor makes each product a double: 60000 * 60000 would not fit in a 32-bit
// int.
float Vector2Int::Magnitude() const { return static_cast<float>(std::sqrt(double(x) * x + double(y) * y)); }

}  // namespace Engine
