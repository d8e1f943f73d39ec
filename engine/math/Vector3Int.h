// An integer point or size in 3D (grid cells, pixel sizes) with component-wise arithmetic and a
// conversion to the float vector.
#pragma once

#include "engine/math/Vector3.h"
#include "runtime/TypeRegistration.h"

namespace Engine {

struct Vector3Int {
    RT_STRUCT(Vector3Int);

    int x = 0;
    int y = 0;
    int z = 0;

    static constexpr Vector3Int Zero() { return {0, 0, 0}; }
    static constexpr Vector3Int One() { return {1, 1, 1}; }

    constexpr int SqrMagnitude() const { return x * x + y * y + z * z; }
    // Computed in double, so it is right even where SqrMagnitude would overflow int.
    float Magnitude() const;
    constexpr Vector3 ToVector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    constexpr Vector3Int& operator+=(Vector3Int o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3Int& operator-=(Vector3Int o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3Int& operator*=(int s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    friend constexpr Vector3Int operator+(Vector3Int a, Vector3Int b) { return a += b; }
    friend constexpr Vector3Int operator-(Vector3Int a, Vector3Int b) { return a -= b; }
    friend constexpr Vector3Int operator-(Vector3Int a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3Int operator*(Vector3Int a, int s) { return a *= s; }
    friend constexpr Vector3Int operator*(int s, Vector3Int a) { return a *= s; }
    friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

}  // namespace Engine
