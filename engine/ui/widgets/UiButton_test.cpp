/*
 * Calls the button's handlers directly on a headless host and checks two results: the click count
 * kept by a listener and the tint of the target graphic. The manual clock advances in chosen
 * steps, so the tests can look at the flash after a submit at known moments. The world and the
 * time are global, so they are reset both before and after a test.
 */
#include "engine/ui/widgets/UiButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/Graphic.h"

namespace Engine {
namespace {

class Swatch : public Graphic {
public:
    Swatch() = default;
};

class UiButtonTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        SceneManager::RegisterScene("Main", [] {});
        host.Boot();
        object = GameObject::Create("button");
        graphic = object->AddComponent<Swatch>();
        button = object->AddComponent<UiButton>();
        // Without a target graphic the tests would have no tint to read the button's state from.
        button->SetTargetGraphic(graphic.Get());
        button->OnClick().AddListener(System::Action<>([this] { ++clicks; }));
        clock.Step(0.01f);
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
    }

    ManualClock clock;
    HeadlessHost host{clock};
    Ref<GameObject> object;
    Ref<Swatch> graphic;
    Ref<UiButton> button;
    int clicks = 0;
};

// Each row after the first changes one condition of the plain click, so the row's name in a
// failure points to the check that broke.
TEST_F(UiButtonTest, AClickCountsForThePrimaryButtonOnAnActiveInteractableButton) {
    struct Case {
        std::string name;
        bool interactable, active, enabled;
        PointerButton pointerButton;
        int expectedClicks;
    };
    const std::vector<Case> cases = {
        {"plain", true, true, true, PointerButton::Left, 1},
        {"right button", true, true, true, PointerButton::Right, 0},
        {"middle button", true, true, true, PointerButton::Middle, 0},
        {"not interactable", false, true, true, PointerButton::Left, 0},
        {"inactive object", true, false, true, PointerButton::Left, 0},
        {"disabled component", true, true, false, PointerButton::Left, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's counter is shared by the rows, so it starts again from 0.
        clicks = 0;
        button->SetInteractable(c.interactable);
        object->SetActive(c.active);
        button->SetEnabled(c.enabled);
        PointerEventData data;
        data.button = c.pointerButton;
        // The handler is called directly, with no event system in between, so it is the button's
        // own checks that must refuse the click.
        button->OnPointerClick(data);
        EXPECT_EQ(clicks, c.expectedClicks);
        // Puts the switches back so that a row doesn't carry its settings into the next one.
        button->SetInteractable(true);
        object->SetActive(true);
        button->SetEnabled(true);
    }
}

TEST_F(UiButtonTest, SubmitClicksAndFlashesPressedForTheFadeOfRealTime) {
    ColorBlock colors;
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    colors.fadeDuration = 0.25f;
    button->SetColors(colors);
    // Stops scaled time, so the test passes only if both the fade and the routine run on unscaled
    // time.
    Time::SetTimeScale(0.0f);
    BaseEventData data;
    button->OnSubmit(data);
    EXPECT_EQ(clicks, 1);
    for (int frame = 0; frame < 3; ++frame) clock.Step(0.1f);
    EXPECT_FLOAT_EQ(graphic->TintColor().r, 0.5f) << "the flash's fade reached Pressed";
    clock.Step(0.1f);  // the routine sees 0.3 >= 0.25 and fades back
    // 0.3 s outlasts the 0.25 s fade back to the normal color, whose red is 1.
    clock.Step(0.3f);
    EXPECT_FLOAT_EQ(graphic->TintColor().r, 1.0f);
}

TEST_F(UiButtonTest, ASubmitWhoseListenerDisablesTheButtonDoesNotFlash) {
    // Runs after the counting listener. The first submit is counted, then finds the button not
    // interactable and returns before Pressed; the second is stopped inside Press, so the count
    // stays at 1.
    button->OnClick().AddListener(System::Action<>([this] { button->SetInteractable(false); }));
    BaseEventData data;
    button->OnSubmit(data);
    button->OnSubmit(data);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->CurrentSelectionState(), SelectionState::Disabled);
    // Gives a wrongly started flash time to show in the tint.
    for (int frame = 0; frame < 5; ++frame) clock.Step(0.1f);
    const ColorBlock colors;
    EXPECT_FLOAT_EQ(graphic->TintColor().a, colors.disabledColor.a);
}

TEST_F(UiButtonTest, CopiedSettingsLeaveTheListenersBehind) {
    ColorBlock colors;
    colors.normalColor = {0.1f, 0.2f, 0.3f, 1.0f};
    button->SetColors(colors);
    button->SetInteractable(false);
    auto copy = GameObject::Create("copy")->AddComponent<UiButton>();
    copy->CopySettingsFrom(*button);
    EXPECT_EQ(copy->Colors(), colors);
    EXPECT_FALSE(copy->Interactable());
    // The source got a listener and a target graphic in SetUp, so the zero count and the null
    // target show that neither was copied.
    EXPECT_EQ(copy->OnClick().ListenerCount(), 0u);
    EXPECT_EQ(copy->TargetGraphic(), nullptr);
}

}  // namespace
}  // namespace Engine
