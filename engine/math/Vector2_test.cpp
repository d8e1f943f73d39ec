/*
 * Checks the arithmetic of the 2D, 3D, 4D and integer vectors together. Most inputs are small
 * whole numbers or simple halves whose results floats hold exactly, so the tests can use exact
 * equality. Lengths come from whole-number roots such as 3, 4, 5.
 */
#include "engine/math/Vector2.h"

#include <gtest/gtest.h>

#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"

namespace Engine {
namespace {

TEST(Vector2, ArithmeticIsPerComponent) {
    const Vector2 a{1, 2};
    const Vector2 b{3, -4};
    EXPECT_EQ(a + b, (Vector2{4, -2}));
    EXPECT_EQ(a - b, (Vector2{-2, 6}));
    EXPECT_EQ(-a, (Vector2{-1, -2}));
    EXPECT_EQ(a * 2, (Vector2{2, 4}));
    EXPECT_EQ(2 * a, a * 2);
    EXPECT_EQ(b / 2, (Vector2{1.5f, -2}));
    EXPECT_EQ(Vector2::Scale(a, b), (Vector2{3, -8}));
    EXPECT_EQ(Vector2::Dot(a, b), -5);
    EXPECT_EQ(b.Magnitude(), 5);
    EXPECT_EQ(Vector2::Distance(a, a + Vector2{3, 4}), 5);
    EXPECT_EQ(Vector2::Lerp(a, b, 0.5f), (Vector2{2, -1}));
    // A t of -1 is clamped to 0, which returns the start point unchanged.
    EXPECT_EQ(Vector2::Lerp(a, b, -1), a);
    EXPECT_EQ((Vector2{0, 5}).Normalized(), (Vector2{0, 1}));
    // A zero vector has no direction, so it must come back as zero and not as a division by zero.
    EXPECT_EQ(Vector2{}.Normalized(), Vector2::Zero());
}

TEST(Vector3, CrossFollowsTheAxes) {
    // Right cross up is forward, and swapping the operands flips the sign; the quaternion's point
    // rotation relies on this convention.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Right()), -Vector3::Forward());
    const Vector3 a{1, 2, 3};
    EXPECT_EQ(a + Vector3::One(), (Vector3{2, 3, 4}));
    EXPECT_EQ(a * 2 - a, a);
    EXPECT_EQ(Vector3::Dot(a, a), 14);
    EXPECT_EQ((Vector3{0, 0, 3}).Normalized(), Vector3::Forward());
    // A t of 2 is clamped to 1, so the result stops at the end point instead of (2, 4, 6).
    EXPECT_EQ(Vector3::Lerp(Vector3::Zero(), a, 2), a);
}

TEST(Vector4, ArithmeticIsPerComponent) {
    const Vector4 a{1, 2, 3, 4};
    EXPECT_EQ(a + a, a * 2);
    EXPECT_EQ(a - a, Vector4::Zero());
    EXPECT_EQ(Vector4::Dot(a, Vector4::One()), 10);
    // Only z and w are set, so the length is 5 only if the fourth component is counted.
    EXPECT_EQ((Vector4{0, 0, 3, 4}).Magnitude(), 5);
}

TEST(VectorInt, ArithmeticAndConversion) {
    const Vector2Int a{3, -4};
    EXPECT_EQ(a + Vector2Int::One(), (Vector2Int{4, -3}));
    EXPECT_EQ(a * 2 - a, a);
    EXPECT_EQ(a.SqrMagnitude(), 25);
    EXPECT_EQ(a.Magnitude(), 5);
    EXPECT_EQ(a.ToVector2(), (Vector2{3, -4}));
    // Large components would overflow int when squared.
    EXPECT_FLOAT_EQ((Vector2Int{60000, 80000}).Magnitude(), 100000.0f);
    const Vector3Int b{1, 2, 2};
    EXPECT_EQ(-b, (Vector3Int{-1, -2, -2}));
    // 1 + 4 + 4 is 9, whose root is exactly 3.
    EXPECT_EQ(b.Magnitude(), 3);
    EXPECT_EQ(b.ToVector3(), (Vector3{1, 2, 2}));
}

}  // namespace
}  // namespace Engine
