/*
 * Checks the curve against values worked out by hand: blending and clamping through a table of
 * cases, then key order and refusal through the constructor and AddKey, and last the factories
 * when both ends share one time.
 */
#include "engine/ui/tween/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Leaves 0 at slope 2 and arrives flat at 1, which reduces the blend to 2t - t * t: 0.4375 at a
// quarter and 0.75 at the middle.
AnimationCurve Popup() { return AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}); }

TEST(AnimationCurveTest, EvaluatesBetweenAndClampsOutsideItsKeys) {
    struct Case {
        std::string name;
        AnimationCurve curve;
        float time;
        float expected;
    };
    // The offset line falls by 2 per second, so 1.5 seconds after its start it reads 4 - 3 = 1.
    // The ease at a quarter weighs the end value by 0.15625, giving 1.5625 of 10. The three-key
    // case is halfway through its second segment, between 1 and 3.
    const std::vector<Case> cases = {
        {"empty", AnimationCurve(), 0.5f, 0.0f},
        {"single key before", AnimationCurve({{1.0f, 3.0f, 5.0f, 5.0f}}), 0.0f, 3.0f},
        {"single key after", AnimationCurve({{1.0f, 3.0f, 5.0f, 5.0f}}), 9.0f, 3.0f},
        {"linear middle", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f), 0.5f, 2.5f},
        {"linear before start", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f), -1.0f, 0.0f},
        {"linear past end", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 10.0f), 3.0f, 10.0f},
        {"linear offset keys", AnimationCurve::Linear(1.0f, 4.0f, 3.0f, 0.0f), 2.5f, 1.0f},
        {"ease in-out middle", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 10.0f), 0.5f, 5.0f},
        {"ease in-out quarter", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 10.0f), 0.25f, 1.5625f},
        {"popup middle", Popup(), 0.5f, 0.75f},
        {"popup quarter", Popup(), 0.25f, 0.4375f},
        {"popup above one", Popup(), 1.5f, 1.0f},
        {"popup at end", Popup(), 1.0f, 1.0f},
        {"infinite out-tangent steps", AnimationCurve({{0.0f, 1.0f, 0.0f, kInf}, {1.0f, 5.0f, 0.0f, 0.0f}}),
         0.9f, 1.0f},
        {"NaN time reads as the first key", Popup(), kNaN, 0.0f},
        {"three keys, second segment",
         AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, {2.0f, 3.0f, 0.0f, 0.0f}}), 1.5f,
         2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
    }
}

TEST(AnimationCurveTest, KeysAreSortedAndUnusableKeysDropped) {
    // The second key goes for its NaN time and the last for its infinite value; the other two
    // arrive in reverse order.
    AnimationCurve curve({{2.0f, 20.0f}, {kNaN, 1.0f}, {0.0f, 0.0f}, {1.0f, kInf}});
    // Fatal on failure, because the lines below index both keys.
    ASSERT_EQ(curve.Length(), 2);
    EXPECT_EQ(curve.Keys()[0].time, 0.0f);
    EXPECT_EQ(curve.Keys()[1].time, 2.0f);

    // Lands between the keys at 0 and 2.
    EXPECT_EQ(curve.AddKey(1.0f, 7.0f), 1);
    EXPECT_EQ(curve.AddKey(Keyframe{kInf, 0.0f}), -1);
    EXPECT_EQ(curve.AddKey(3.0f, 1.0f), 3);
    // A second key at an existing time goes after it.
    EXPECT_EQ(curve.AddKey(1.0f, 9.0f), 2);
    // Two original keys plus three accepted inserts; the refused one adds nothing.
    EXPECT_EQ(curve.Length(), 5);
    // At a time two keys share, the curve jumps: just before it reads the first, at it the second.
    EXPECT_NEAR(curve.Evaluate(0.9999f), 7.0f, 1e-3f);
    // The search passes both keys at 1, so the second becomes the left key with s = 0 and its
    // value comes out exactly.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 9.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 1.0f);
}

TEST(AnimationCurveTest, DegenerateFactoriesStayFinite) {
    for (const AnimationCurve& curve : {AnimationCurve::Linear(1.0f, 2.0f, 1.0f, 5.0f),
                                        AnimationCurve::EaseInOut(1.0f, 2.0f, 1.0f, 5.0f)}) {
        for (float time : {0.0f, 1.0f, 2.0f}) EXPECT_TRUE(std::isfinite(curve.Evaluate(time)));
        // Past the shared time the last key is held, so the end value must still follow the start
        // value after sorting.
        EXPECT_EQ(curve.Evaluate(2.0f), 5.0f);
    }
}

}  // namespace
}  // namespace Engine
