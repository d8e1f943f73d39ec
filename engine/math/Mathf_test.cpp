#include "engine/math/Mathf.h"

#include <gtest/gtest.h>

#include <limits>

namespace Engine {
namespace {

TEST(Mathf, ApproximatelyTable) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float a;
        float b;
        bool expected;
    } table[] = {
        {0.0f, 0.0f, true},
        {0.0f, -0.0f, true},
        {1.0f, 1.0f, true},
        // The tolerance scales with the larger magnitude: a millionth of it.
        {1000000.0f, 1000000.5f, true},
        {1000000.0f, 1000002.0f, false},
        {1.0f, 1.0000005f, true},
        {1.0f, 1.000002f, false},
        {-1.0f, -1.0000005f, true},
        {-1.0f, 1.0f, false},
        // Near zero only eight denormal steps count: a rounding error in a height is not zero.
        {0.0f, Mathf::Epsilon * 7.0f, true},
        {0.0f, Mathf::Epsilon * 8.0f, false},
        {0.0f, 1e-7f, false},
        {0.1f + 0.2f, 0.3f, true},
        {nan, nan, false},
        {nan, 0.0f, false},
        {inf, inf, false},
        {inf, 1e38f, false},
    };
    for (const auto& row : table) {
        EXPECT_EQ(Mathf::Approximately(row.a, row.b), row.expected) << row.a << " vs " << row.b;
        EXPECT_EQ(Mathf::Approximately(row.b, row.a), row.expected) << row.b << " vs " << row.a << " swapped";
    }
}

}  // namespace
}  // namespace Engine
