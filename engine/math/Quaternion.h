// A rotation as a unit quaternion (x, y, z, w). The all-zero value is what an empty record holds; use
// Identity() for "no rotation".
#pragma once

#include "engine/math/Vector3.h"
#include "runtime/TypeRegistration.h"

namespace Engine {

struct Quaternion {
    RT_STRUCT(Quaternion);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // Angles in degrees; the rotation turns about z first, then about x, then about y.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // A rotation of `degrees` about `axis` (normalized here; a zero axis gives the identity).
    static Quaternion AngleAxis(float degrees, Vector3 axis);

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    constexpr Quaternion Conjugate() const { return {-x, -y, -z, w}; }
    // The inverse of a unit rotation; the identity for the zero quaternion.
    Quaternion Inverse() const;
    Quaternion Normalized() const;

    // `a * b` applies b first, then a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    // Rotates the point (the quaternion is taken as a unit rotation).
    friend Vector3 operator*(Quaternion rotation, Vector3 point);
    constexpr Quaternion& operator*=(Quaternion o) { return *this = *this * o; }
    friend bool operator==(const Quaternion&, const Quaternion&) = default;
};

}  // namespace Engine
