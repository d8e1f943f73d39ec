/*
 * Checks the rotation conventions: the order of Euler turns, the direction of turning about each
 * axis, and how products and inverses combine. Expected values are written out by hand or built
 * from simpler rotations, so a changed sign or order shows up. Computed results are mostly
 * compared within a tolerance, while exact equality is kept for cases that involve no rounding.
 */
#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine {
namespace {

constexpr float tolerance = 1e-5f;

// Compares component by component, so a quaternion and its negation count as different although
// they rotate points alike.
void ExpectNear(Quaternion actual, Quaternion expected) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct EulerCase {
    Vector3 degrees;
    Quaternion expected;
};

TEST(Quaternion, EulerAboutSingleAxes) {
    // The sine and cosine of 45 degrees, the half angle of a quarter turn.
    const float h = std::sqrt(0.5f);
    // Components use the half angle: 60 degrees about z gives sin 30 = 0.5 and cos 30 =
    // sqrt(0.75). A full turn has a half angle of 180 degrees, so w is -1 rather than 1.
    const EulerCase table[] = {
        {{0, 0, 0}, Quaternion::Identity()},
        {{90, 0, 0}, {h, 0, 0, h}},
        {{0, 90, 0}, {0, h, 0, h}},
        {{0, 0, 90}, {0, 0, h, h}},
        {{-90, 0, 0}, {-h, 0, 0, h}},
        {{0, 180, 0}, {0, 1, 0, 0}},
        {{0, 0, 60}, {0, 0, 0.5f, std::sqrt(0.75f)}},
        {{360, 0, 0}, {0, 0, 0, -1}},
    };
    for (const EulerCase& row : table) {
        SCOPED_TRACE(::testing::Message() << row.degrees.x << "," << row.degrees.y << "," << row.degrees.z);
        ExpectNear(Quaternion::Euler(row.degrees), row.expected);
    }
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    const Vector3 angles[] = {{30, 45, 60}, {-20, 170, 95}, {90, 90, 90}};
    for (const Vector3& a : angles) {
        SCOPED_TRACE(::testing::Message() << a.x << "," << a.y << "," << a.z);
        // The rightmost factor acts first, so this product turns about z, then x, then y.
        const Quaternion product =
            Quaternion::Euler(0, a.y, 0) * Quaternion::Euler(a.x, 0, 0) * Quaternion::Euler(0, 0, a.z);
        ExpectNear(Quaternion::Euler(a), product);
    }
    // On a point: (1,0,0) turned 90 about z is (0,1,0), then 90 about x is (0,0,1), then 90 about y is
    // (1,0,0) again; the reverse order would end at (-1,0,0).
    ExpectNear(Quaternion::Euler(90, 90, 90) * Vector3::Right(), Vector3::Right());
    // With no turn about y the point stops at (0, 0, 1), which shows that z comes before x.
    ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3::Right(), Vector3::Forward());
}

TEST(Quaternion, RotatesPointsAboutEachAxis) {
    // These three lines fix the direction of a positive turn: y takes forward to right, x takes up
    // to forward, and z takes right to up.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Up(), Vector3::Forward());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
    ExpectNear(Quaternion::Identity() * Vector3{1, 2, 3}, Vector3{1, 2, 3});
}

TEST(Quaternion, ProductComposesAndInverseUndoes) {
    const Quaternion quarter = Quaternion::Euler(0, 90, 0);
    ExpectNear(quarter * quarter, Quaternion::Euler(0, 180, 0));
    ExpectNear(quarter * quarter.Inverse(), Quaternion::Identity());
    // The axis has length 2, so this passes only if AngleAxis normalizes it.
    ExpectNear(Quaternion::AngleAxis(90, {0, 2, 0}), quarter);
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::Zero()), Quaternion::Identity());
    // A default quaternion is all zero and has no inverse or direction, so both calls take their
    // identity fallback.
    EXPECT_EQ(Quaternion{}.Inverse(), Quaternion::Identity());
    EXPECT_EQ(Quaternion{}.Normalized(), Quaternion::Identity());
    ExpectNear((Quaternion{0, 0, 0, 2}).Normalized(), Quaternion::Identity());
    Quaternion accumulated = Quaternion::Identity();
    accumulated *= quarter;
    // Exact equality holds because multiplying by the identity only multiplies by 1 and adds
    // zeros.
    EXPECT_EQ(accumulated, quarter);
}

}  // namespace
}  // namespace Engine
