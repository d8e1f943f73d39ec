// A point or size in 2D (UI anchors, pivots, positions and sizes); a plain value with component-wise
// arithmetic. Equality is exact, so a value read back from text compares equal to the one written.
#pragma once

#include "runtime/TypeRegistration.h"

namespace Engine {

struct Vector2 {
    RT_STRUCT(Vector2);

    float x = 0.0f;
    float y = 0.0f;

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }

    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const;
    // The zero vector for a vector too short to give a direction.
    Vector2 Normalized() const;

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    // `t` is clamped to [0, 1].
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return a += b; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return a -= b; }
    friend constexpr Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
    friend constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
    friend constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }
    friend bool operator==(const Vector2&, const Vector2&) = default;
};

}  // namespace Engine
