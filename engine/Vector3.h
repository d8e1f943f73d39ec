// A point or direction in 3D (local positions and scales of transforms).
#pragma once

namespace Engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend bool operator==(const Vector3&, const Vector3&) = default;
};

}  // namespace Engine
