/*
 * Checks how a graphic's tint fades, with a hand-stepped clock so that the time between frames is
 * exact. Each test starts or replaces a fade, steps the clock and compares the tint with the value
 * worked out for that moment. Since a fade moves only when the host runs a frame, an expectation
 * placed before a step checks what takes effect at once. The time scale is shared static state, so
 * it is set per case and put back afterwards.
 */
#include "engine/ui/canvas/Graphic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/RectTransform.h"

namespace Engine {
namespace {

// Adds nothing to the base class, so the tests see its fading alone.
class PlainGraphic : public Graphic {
public:
    PlainGraphic() = default;
};

class GraphicTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        SceneManager::RegisterScene("Main", {});
        host = std::make_unique<HeadlessHost>(clock);
        host->Boot();
        graphic = GameObject::Create("graphic")->AddComponent<PlainGraphic>();
        clock.Step(0.0f);  // Start out of the way
    }
    void TearDown() override {
        host.reset();
        World::Reset();
        // One test lowers the time scale to 0; putting 1 back here keeps that from reaching the
        // next test.
        Time::SetTimeScale(1.0f);
        Time::Reset();
    }

    ManualClock clock;
    std::unique_ptr<HeadlessHost> host;
    Ref<PlainGraphic> graphic;
};

void ExpectColor(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

TEST_F(GraphicTest, CrossFadeMovesTheTintOverItsDurationAndLeavesTheColour) {
    graphic->SetColor({0.2f, 0.4f, 0.6f, 1});
    graphic->CrossFadeColor({0, 0, 0, 0}, 0.5f, false, true);
    ExpectColor(graphic->TintColor(), Color::White(), "not moved before a frame");
    clock.Step(0.25f);
    ExpectColor(graphic->TintColor(), {0.5f, 0.5f, 0.5f, 0.5f}, "halfway");
    // This step brings the elapsed time to 0.75 s of a 0.5 s fade. Unclamped, the channels would
    // reach 1 - 1.5 = -0.5, so the check shows that the fade stops at its target.
    clock.Step(0.5f);
    ExpectColor(graphic->TintColor(), Color::Clear(), "done, not past");
    ExpectColor(graphic->Color(), {0.2f, 0.4f, 0.6f, 1}, "own colour kept");
}

TEST_F(GraphicTest, FadeKindsAndShortcuts) {
    struct Case {
        std::string name;
        float duration;
        bool unscaled;
        bool useAlpha;
        float timeScale;
        Color afterQuarterSecond;
    };
    const std::vector<Case> cases = {
        {"unscaled runs at time scale 0", 0.5f, true, true, 0.0f, {0.5f, 0.5f, 0.5f, 0.5f}},
        {"scaled stands still at time scale 0", 0.5f, false, true, 0.0f, Color::White()},
        {"without alpha the factor's alpha stays", 0.5f, false, false, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}},
        {"zero duration is at once", 0.0f, false, true, 0.0f, Color::Clear()},
        {"negative duration is at once", -1.0f, false, true, 0.0f, Color::Clear()},
    };
    for (const Case& c : cases) {
        // Each case must start from white, and a 0.5 s fade from the case before is only half
        // done; setting the tint also ends it.
        graphic->SetTintColor(Color::White());
        Time::SetTimeScale(c.timeScale);
        graphic->CrossFadeColor(Color::Clear(), c.duration, c.unscaled, c.useAlpha);
        clock.Step(0.25f);
        ExpectColor(graphic->TintColor(), c.afterQuarterSecond, c.name);
    }
    Time::SetTimeScale(1.0f);
    graphic->SetTintColor(Color::White());
    graphic->CrossFadeAlpha(0.0f, 1.0f, false);
    // A quarter of the one-second fade has passed, so alpha is 1 - 0.25 = 0.75.
    clock.Step(0.25f);
    ExpectColor(graphic->TintColor(), {1, 1, 1, 0.75f}, "alpha only");
}

TEST_F(GraphicTest, SettingTheTintOrDisablingEndsAFade) {
    graphic->CrossFadeColor(Color::Clear(), 1.0f, false, true);
    clock.Step(0.25f);
    graphic->SetTintColor({1, 0, 0, 1});
    // A fade that had survived the set would overwrite the red in this frame.
    clock.Step(0.25f);
    ExpectColor(graphic->TintColor(), {1, 0, 0, 1}, "set wins over the fade");

    graphic->CrossFadeColor(Color::Clear(), 1.0f, false, true);
    clock.Step(0.25f);
    graphic->GetGameObject().SetActive(false);
    ExpectColor(graphic->TintColor(), Color::Clear(), "disabled: shows the fade's target");
    // Inactive: a new fade is at once.
    graphic->CrossFadeColor(Color::White(), 1.0f, false, true);
    ExpectColor(graphic->TintColor(), Color::White(), "inactive fade is at once");
}

}  // namespace
}  // namespace Engine
