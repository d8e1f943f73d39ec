/*
 * Tests the scale in two ways. The plain tests make a scaler on its own and ask ScaleFactorFor
 * directly, without a world or a canvas. The fixture builds a canvas in an active scene and checks
 * that its factor, its rectangle and a child's position follow the scaler and the screen. World
 * and Screen keep state between tests, so the fixture resets both before and after.
 */
#include "engine/ui/canvas/CanvasScaler.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

using Match = CanvasScaler::ScreenMatchMode;

TEST(CanvasScalerTest, ScreenSizeAgainstReferenceGivesTheScale) {
    struct Case {
        std::string name;
        Vector2 screen;
        Vector2 reference;
        Match mode;
        float match;
        float expected;
    };
    // The close ratios tell the axes apart: 1080 / 375 is 2.88 while 1920 / 667 is about 2.8786,
    // far outside the tolerance of 1e-5. The tablet has 4.096 for the width and about 3.07 for the
    // height, so expand and shrink give different results there.
    const std::vector<Case> cases = {
        {"device matching width", {1080, 1920}, {375, 667}, Match::MatchWidthOrHeight, 0.0f, 2.88f},
        {"window matching width", {540, 960}, {375, 667}, Match::MatchWidthOrHeight, 0.0f, 1.44f},
        {"tablet matching height",
         {1536, 2048},
         {375, 667},
         Match::MatchWidthOrHeight,
         1.0f,
         2048.0f / 667.0f},
        // Halfway in log scale between 2 (width) and 8 (height) is 4.
        {"halfway blend", {800, 4800}, {400, 600}, Match::MatchWidthOrHeight, 0.5f, 4.0f},
        {"expand takes the smaller ratio", {1536, 2048}, {375, 667}, Match::Expand, 0.0f, 2048.0f / 667.0f},
        {"expand on a narrow screen", {1080, 2400}, {375, 667}, Match::Expand, 0.0f, 2.88f},
        {"shrink takes the larger ratio", {1536, 2048}, {375, 667}, Match::Shrink, 0.0f, 1536.0f / 375.0f},
        {"shrink on a narrow screen", {1080, 2400}, {375, 667}, Match::Shrink, 0.0f, 2400.0f / 667.0f},
        {"no screen area", {0, 1920}, {375, 667}, Match::MatchWidthOrHeight, 0.0f, 1.0f},
        {"non-finite screen",
         {std::numeric_limits<float>::infinity(), 1920},
         {375, 667},
         Match::Expand,
         0.0f,
         1.0f},
    };
    for (const Case& c : cases) {
        // A fresh scaler for each row, so no setting carries over from the row before.
        CanvasScaler scaler;
        scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler.SetReferenceResolution(c.reference);
        scaler.SetScreenMatch(c.mode);
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.expected, 1e-5f) << c.name;
    }
}

TEST(CanvasScalerTest, ConstantPixelSizeIgnoresTheScreen) {
    CanvasScaler scaler;
    // No mode is set in this test: constant pixel size with a factor of 1 is the default.
    EXPECT_EQ(scaler.ScaleFactorFor({1080, 1920}), 1.0f);
    scaler.SetScaleFactor(2.5f);
    // A reference of 10 by 10 would give a scale of 108 if this mode used it.
    scaler.SetReferenceResolution({10, 10});
    EXPECT_EQ(scaler.ScaleFactorFor({1080, 1920}), 2.5f);
}

TEST(CanvasScalerTest, RefusesValuesThatWouldBreakTheScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CanvasScaler scaler;
    for (Vector2 bad : {Vector2{0, 667}, Vector2{375, -1}, Vector2{nan, 667}, Vector2{375, inf}}) {
        EXPECT_THROW(scaler.SetReferenceResolution(bad), System::ArgumentException);
    }
    // Still the default after four refusals, so no bad side was stored, not even next to a good
    // one.
    EXPECT_EQ(scaler.ReferenceResolution(), (Vector2{800, 600}));
    for (float bad : {0.0f, -2.0f, nan, inf})
        EXPECT_THROW(scaler.SetScaleFactor(bad), System::ArgumentException);
    EXPECT_THROW(scaler.SetMatchWidthOrHeight(nan), System::ArgumentException);
    // Out of range is not an error for the match: 3 becomes 1 and -3 becomes 0.
    scaler.SetMatchWidthOrHeight(3.0f);
    EXPECT_EQ(scaler.MatchWidthOrHeight(), 1.0f);
    scaler.SetMatchWidthOrHeight(-3.0f);
    EXPECT_EQ(scaler.MatchWidthOrHeight(), 0.0f);
    // A tiny reference against a huge screen does not overflow into an infinite scale.
    scaler.SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // Tiny but still above zero, so the setter takes it. The ratio is about 3e76, which a double
    // holds and a float cannot; being over the 1e30 limit, it falls back to 1.
    scaler.SetReferenceResolution({1e-38f, 1e-38f});
    EXPECT_EQ(scaler.ScaleFactorFor({3e38f, 3e38f}), 1.0f);
}

class CanvasScalerCanvasTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Screen::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override {
        World::Reset();
        Screen::Reset();
    }
};

// Follows one canvas through two resolutions and then without its scaler, so the steps build on
// each other.
TEST_F(CanvasScalerCanvasTest, RootCanvasTakesTheScalersFactorInCanvasUnits) {
    Screen::SetResolution(1080, 1920);
    auto object = GameObject::Create("game canvas");
    auto rect = object->AddComponent<RectTransform>();
    auto canvas = object->AddComponent<Canvas>();
    auto scaler = object->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({375, 667});
    EXPECT_NEAR(canvas->ScaleFactor(), 2.88f, 1e-5f);
    // The rectangle is in canvas units: 1080 pixels / 2.88 gives back the reference width.
    EXPECT_NEAR(rect->Rect().width, 375.0f, 1e-3f);
    // A popup one canvas width to the right lies just off screen.
    auto popup = GameObject::Create("popup", Ref<Transform>(rect))->AddComponent<RectTransform>();
    popup->SetAnchoredPosition({375, 0});
    // Position is in screen pixels: the canvas centre at 540 plus 375 units * 2.88, which is 1080,
    // makes 1620.
    EXPECT_NEAR(popup->Position().x, 1080.0f + 540.0f, 1e-2f);
    // No layout run follows the change; the reads below must give the new size by themselves. Half
    // the pixels at half the scale leave the width at 375 units.
    Screen::SetResolution(540, 960);
    EXPECT_NEAR(canvas->ScaleFactor(), 1.44f, 1e-5f);
    EXPECT_NEAR(rect->Rect().width, 375.0f, 1e-3f);
    // A disabled scaler leaves the canvas's own factor.
    scaler->SetEnabled(false);
    EXPECT_EQ(canvas->ScaleFactor(), 1.0f);
    // At a factor of 1 a canvas unit is one pixel, so the rectangle equals the screen.
    EXPECT_EQ(rect->Rect().Size(), (Vector2{540, 960}));
}

}  // namespace
}  // namespace Engine
