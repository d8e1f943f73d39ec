// A point or direction in 3D (local positions and scales of transforms); a plain value with
// component-wise arithmetic and exact equality.
#pragma once

#include "runtime/TypeRegistration.h"

namespace Engine {

struct Vector3 {
    RT_STRUCT(Vector3);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }

    // Skips the square root, which is enough for comparing lengths: (3, 4, 0) gives 25 where
    // Magnitude gives 5.
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const;
    // The zero vector for a vector too short to give a direction.
    Vector3 Normalized() const;

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments matters: Cross(Right(), Up()) gives (0, 0, 1), which is
    // Forward(), and swapping them negates the result.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    // `t` is clamped to [0, 1].
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);
    // Multiplies component by component; operator* takes only a float factor, so this product has
    // its own name.
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Divides without testing `s`: zero gives infinities or NaN under IEEE rules, which is why
    // Normalized checks the length first.
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // The left operand arrives by value, so the compound operator changes a copy and the caller's
    // vector stays as it was.
    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return a += b; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return a -= b; }
    friend constexpr Vector3 operator-(Vector3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float s) { return a *= s; }
    friend constexpr Vector3 operator*(float s, Vector3 a) { return a *= s; }
    friend constexpr Vector3 operator/(Vector3 a, float s) { return a /= s; }
    // No tolerance is applied: -0.0 equals 0.0, and a NaN component makes a vector unequal even to
    // itself.
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

}  // namespace Engine
