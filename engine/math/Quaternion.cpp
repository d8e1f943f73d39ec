/*
 * Builds rotations from angles, inverts and normalizes them, applies them to points, and registers
 * the four components with the runtime. Angles arrive in degrees and are halved and converted in
 * one step, with the trigonometry done in double before narrowing to float. Inputs too short to
 * define a rotation give the identity instead of a division by zero.
 */
#include "engine/math/Quaternion.h"

#include <cmath>
#include <numbers>

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Quaternion, "Engine.Quaternion", "Engine") {
    RT_FIELD(x);
    RT_FIELD(y);
    RT_FIELD(z);
    RT_FIELD(w);
}

namespace {

// Pi / 360 is half of pi / 180, so 90 degrees becomes pi / 4.
constexpr double halfRadiansPerDegree = std::numbers::pi / 360.0;

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    // The product qy * qx * qz written out, in double so that a quarter turn gives exactly equal parts.
    const double hx = xDegrees * halfRadiansPerDegree;
    const double hy = yDegrees * halfRadiansPerDegree;
    const double hz = zDegrees * halfRadiansPerDegree;
    const double sx = std::sin(hx), cx = std::cos(hx);
    const double sy = std::sin(hy), cy = std::cos(hy);
    const double sz = std::sin(hz), cz = std::cos(hz);
    return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
            static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    // Squaring in double keeps large float components from overflowing.
    const double length =
        std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    // Written as a negated test so that a NaN length also returns the identity.
    if (!(length > 1e-9)) return Identity();
    const double half = degrees * halfRadiansPerDegree;
    // Dividing by the length here normalizes the axis: for (0, 2, 0) and 90 degrees, y is 2 *
    // 0.7071 / 2 = 0.7071.
    const double scale = std::sin(half) / length;
    return {static_cast<float>(axis.x * scale), static_cast<float>(axis.y * scale),
            static_cast<float>(axis.z * scale), static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::Inverse() const {
    const float lengthSquared = Dot(*this, *this);
    if (!(lengthSquared > 0.0f)) return Identity();
    const Quaternion conjugate = Conjugate();
    // Dividing by the squared length inverts a quaternion of any usable length: (0, 0, 0, 2) gives
    // w = 2 / 4 = 0.5, and 2 * 0.5 = 1.
    return {conjugate.x / lengthSquared, conjugate.y / lengthSquared, conjugate.z / lengthSquared,
            conjugate.w / lengthSquared};
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (!(length > 1e-9f)) return Identity();
    return {x / length, y / length, z / length, w / length};
}

Vector3 operator*(Quaternion rotation, Vector3 point) {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    const Vector3 u{rotation.x, rotation.y, rotation.z};
    // The doubled cross product serves both terms below. For 90 degrees about y and the point (0,
    // 0, 1), t is (1.414, 0, 0), and the terms (0, 0, 1) + (1, 0, 0) + (0, 0, -1) give (1, 0, 0).
    const Vector3 t = 2.0f * Vector3::Cross(u, point);
    return point + rotation.w * t + Vector3::Cross(u, t);
}

}  // namespace Engine
