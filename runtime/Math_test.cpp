/*
 * Checks Math::Round for ties, signs, special values, decimal digits and rejected arguments.
 * Results are compared exactly, without a tolerance, because the scaling steps are expected to
 * give these very doubles.
 */
#include "runtime/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/Exception.h"

namespace System {
namespace {

TEST(MathTest, RoundBreaksTiesToEvenByDefault) {
    const struct {
        double value;
        double expected;
    } cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {2.4999999999999996, 2},
        {2.6, 3},
        {-2.6, -3},
        {1e300, 1e300},
        {4503599627370497.0, 4503599627370497.0},
    };
    // The last two cases lie beyond 2^52, where each double is already an integer, so they must
    // come back unchanged.
    for (const auto& c : cases) EXPECT_EQ(Math::Round(c.value), c.expected) << c.value;
    // -0.0 equals 0.0 under EXPECT_EQ, so the sign of a zero result needs signbit.
    EXPECT_TRUE(std::signbit(Math::Round(-0.4)));
    // NaN is unequal even to itself, so it is tested with isnan.
    EXPECT_TRUE(std::isnan(Math::Round(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(Math::Round(-std::numeric_limits<double>::infinity()),
              -std::numeric_limits<double>::infinity());
}

TEST(MathTest, RoundByMode) {
    const struct {
        double value;
        MidpointRounding mode;
        double expected;
    } cases[] = {
        {2.5, MidpointRounding::AwayFromZero, 3},
        {-2.5, MidpointRounding::AwayFromZero, -3},
        {0.49999999999999994, MidpointRounding::AwayFromZero, 0},
        {2.7, MidpointRounding::ToZero, 2},
        {-2.7, MidpointRounding::ToZero, -2},
        {-2.2, MidpointRounding::ToNegativeInfinity, -3},
        {2.2, MidpointRounding::ToPositiveInfinity, 3},
        {2.5, MidpointRounding::ToEven, 2},
    };
    // 0.49999999999999994 is the double just below one half; adding 0.5 and taking the floor would
    // wrongly give 1, so this case guards against that shortcut.
    for (const auto& c : cases) EXPECT_EQ(Math::Round(c.value, c.mode), c.expected) << c.value;
    EXPECT_TRUE(std::signbit(Math::Round(-0.4, MidpointRounding::AwayFromZero)));
}

TEST(MathTest, RoundToDigitsScalesTheBinaryValue) {
    // The scaled value is rounded to a double first: 2.675 (really 2.67499999999999982...) times 100 is
    // exactly 267.5, while 1.005 times 100 stays below 100.5.
    EXPECT_EQ(Math::Round(2.675, 2), 2.68);
    EXPECT_EQ(Math::Round(1.005, 2, MidpointRounding::AwayFromZero), 1.0);
    // 1.125 is exact in binary and scales to exactly 112.5, a true tie: to even gives 112, away
    // from zero 113.
    EXPECT_EQ(Math::Round(1.125, 2), 1.12);
    EXPECT_EQ(Math::Round(1.125, 2, MidpointRounding::AwayFromZero), 1.13);
    EXPECT_EQ(Math::Round(-1.125, 2, MidpointRounding::AwayFromZero), -1.13);
    EXPECT_EQ(Math::Round(123.456, 0), 123);
    // Scaling gives about 123456789012345.6, which rounds up to end in 346.
    EXPECT_EQ(Math::Round(0.1234567890123456, 15), 0.123456789012346);
    // From 1E16 on, scaling would lose digits, so the value comes back as it is.
    EXPECT_EQ(Math::Round(12345678901234567.0, 2), 12345678901234567.0);
}

TEST(MathTest, RoundRejectsBadDigitsAndModes) {
    // -1 and 16 are the nearest values outside the accepted range of 0 to 15.
    EXPECT_THROW(Math::Round(1.0, -1), ArgumentOutOfRangeException);
    try {
        Math::Round(1.0, 16);
        FAIL();
    } catch (const ArgumentOutOfRangeException& e) {
        // The exception appends the parameter name to the message it was given.
        EXPECT_EQ(e.Message(), "Rounding digits must be between 0 and 15, inclusive. (Parameter 'digits')");
    }
    try {
        // The digits are valid here, so the call gets past their check and fails on the mode.
        Math::Round(1.0, 2, static_cast<MidpointRounding>(7));
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_EQ(
            e.Message(),
            "The value '7' is not valid for this usage of the type MidpointRounding. (Parameter 'mode')");
    }
}

}  // namespace
}  // namespace System
