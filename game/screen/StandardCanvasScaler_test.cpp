/*
 * Checks how StandardCanvasScaler picks between width and height matching for a canvas, using the
 * engine's static World, Screen and Time. A test sets the screen size first and then builds a
 * canvas with MakeCanvas, because the choice is made while the canvas is being activated. The
 * tests read the result back from the CanvasScaler, and the last one runs a headless host to show
 * that later frames leave the choice alone.
 */
#include "game/screen/StandardCanvasScaler.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "engine/ui/canvas/RectTransform.h"

namespace {

using Engine::CanvasScaler;
using Engine::Ref;

class StandardCanvasScalerTest : public ::testing::Test {
protected:
    // World, Screen and Time are static state shared by the whole test program, so they are reset
    // on both sides of a test.
    void SetUp() override {
        Engine::World::Reset();
        Engine::Screen::Reset();
        Engine::Time::Reset();
    }
    void TearDown() override {
        Engine::World::Reset();
        Engine::Screen::Reset();
        Engine::Time::Reset();
    }

    // The game canvas's template setting (375 by 667, match width), with the switch woken on it.
    static Ref<CanvasScaler> MakeCanvas() {
        Ref<Engine::GameObject> object = Engine::GameObject::Create("GameCanvas");
        // Kept inactive while it is assembled, so the switch wakes only at SetActive(true), when
        // canvasScaler is assigned and the match value is already 0.
        object->SetActive(false);
        object->AddComponent<Engine::RectTransform>();
        object->AddComponent<Engine::Canvas>();
        Ref<CanvasScaler> scaler = object->AddComponent<CanvasScaler>();
        scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({375.0f, 667.0f});
        scaler->SetScreenMatch(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
        scaler->SetMatchWidthOrHeight(0.0f);
        object->AddComponent<StandardCanvasScaler>()->canvasScaler = scaler;
        object->SetActive(true);
        return scaler;
    }
};

// The ratio is the screen's width / height divided by 9 / 16: 1536 / 2048 = 0.75, and 0.75 /
// 0.5625 = 1.3333334. Only a ratio above 1 turns the match to 1; exactly 1, as for 1080 by 1920,
// keeps 0.
TEST_F(StandardCanvasScalerTest, OnlyScreensWiderThanNineBySixteenMatchTheHeight) {
    const struct {
        int width, height;
        float ratio;  // exact in single precision
        float match;
    } cases[] = {
        {1080, 1920, 1.0f, 0.0f},
        {1536, 2048, 1.3333334f, 1.0f},
        {540, 960, 1.0f, 0.0f},
        {1080, 2340, 0.82051283f, 0.0f},
    };
    for (const auto& c : cases) {
        Engine::World::Reset();
        Engine::Screen::SetResolution(c.width, c.height);
        EXPECT_EQ(c.ratio, StandardCanvasScaler::GetRatio()) << c.width << "x" << c.height;
        Ref<CanvasScaler> scaler = MakeCanvas();
        EXPECT_EQ(c.match, scaler->MatchWidthOrHeight()) << c.width << "x" << c.height;
        EXPECT_EQ(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, scaler->ScreenMatch());
    }
}

// A ratio of 1 counts as not wider, so it leaves the match at 0. The negative pair shows that the
// size is checked before dividing: -5 / -5 is 1, which over 0.5625 would give about 1.78 and match
// the height.
TEST_F(StandardCanvasScalerTest, ASizeWithoutAreaGivesOneAndSwitchesNothing) {
    EXPECT_EQ(1.0f, StandardCanvasScaler::GetRatio(0, 1920));
    EXPECT_EQ(1.0f, StandardCanvasScaler::GetRatio(1080, 0));
    EXPECT_EQ(1.0f, StandardCanvasScaler::GetRatio(-5, -5));
}

TEST_F(StandardCanvasScalerTest, TheChoiceIsMadeOnceAtCreationAndALaterResizeKeepsIt) {
    Engine::Screen::SetResolution(1080, 1920);
    Ref<CanvasScaler> scaler;
    // The builder captures scaler by reference and runs during Boot, so scaler is declared before
    // the host and outlives it.
    Engine::SceneManager::RegisterScene("Main", [&scaler] { scaler = MakeCanvas(); });
    Engine::ManualClock clock(1.0f / 64.0f);
    Engine::HeadlessHost host(clock);
    host.Boot();
    ASSERT_TRUE(scaler);
    EXPECT_EQ(0.0f, scaler->MatchWidthOrHeight());

    Engine::Screen::SetResolution(1536, 2048);
    // The new size has a ratio above 1, so a choice repeated in any of these frames would show up
    // as a match of 1.
    host.Run(4);
    EXPECT_EQ(0.0f, scaler->MatchWidthOrHeight());
    // Width-matched on the tablet: 1536 / 375 pixels per unit.
    EXPECT_FLOAT_EQ(1536.0f / 375.0f, scaler->GetComponent<Engine::Canvas>()->ScaleFactor());
    host.Shutdown();
}

}  // namespace
