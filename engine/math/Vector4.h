// A four-component value (shader parameters, packed rectangles); component-wise arithmetic and exact
// equality.
#pragma once

#include "runtime/TypeRegistration.h"

namespace Engine {

struct Vector4 {
    RT_STRUCT(Vector4);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // `w` counts like the other three, so (1, 1, 1, 1) gives 4 and Magnitude gives 2.
    float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const;
    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // The component-wise product; operator* only scales by one float, and Dot adds these four
    // products into a single number.
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }

    constexpr Vector4& operator+=(Vector4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(Vector4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    // Divides without testing `s`; zero gives infinities or NaN under IEEE rules, so callers that
    // may hold zero must check first.
    constexpr Vector4& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }

    // `a` is a copy, so reusing += here leaves the caller's operand unchanged.
    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) { return a += b; }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) { return a -= b; }
    friend constexpr Vector4 operator-(Vector4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float s) { return a *= s; }
    friend constexpr Vector4 operator*(float s, Vector4 a) { return a *= s; }
    friend constexpr Vector4 operator/(Vector4 a, float s) { return a /= s; }
    // Compares the four floats without tolerance, so values reached by different roundings can
    // differ, and a NaN component is unequal even to itself.
    friend bool operator==(const Vector4&, const Vector4&) = default;
};

}  // namespace Engine
