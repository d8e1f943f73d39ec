// An integer point or size in 2D (grid cells, pixel sizes) with component-wise arithmetic and a
// conversion to the float vector.
#pragma once

#include "engine/math/Vector2.h"
#include "runtime/TypeRegistration.h"

namespace Engine {

struct Vector2Int {
    RT_STRUCT(Vector2Int);

    int x = 0;
    int y = 0;

    static constexpr Vector2Int Zero() { return {0, 0}; }
    static constexpr Vector2Int One() { return {1, 1}; }

    constexpr int SqrMagnitude() const { return x * x + y * y; }
    // Computed in double, so it is right even where SqrMagnitude would overflow int.
    float Magnitude() const;
    constexpr Vector2 ToVector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    constexpr Vector2Int& operator+=(Vector2Int o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2Int& operator-=(Vector2Int o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2Int& operator*=(int s) {
        x *= s;
        y *= s;
        return *this;
    }

    friend constexpr Vector2Int operator+(Vector2Int a, Vector2Int b) { return a += b; }
    friend constexpr Vector2Int operator-(Vector2Int a, Vector2Int b) { return a -= b; }
    friend constexpr Vector2Int operator-(Vector2Int a) { return {-a.x, -a.y}; }
    friend constexpr Vector2Int operator*(Vector2Int a, int s) { return a *= s; }
    friend constexpr Vector2Int operator*(int s, Vector2Int a) { return a *= s; }
    friend bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

}  // namespace Engine
