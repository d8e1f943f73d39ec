/*
 * Drives a toggle on a headless host whose clock moves when a test steps it, so a fade can be
 * checked halfway. The listener from SetUp appends each raised value to a list, which shows both
 * the order and the number of notifications.
 */
#include "engine/ui/widgets/Toggle.h"

#include <gtest/gtest.h>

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

class ToggleTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        SceneManager::RegisterScene("Main", [] {});
        host.Boot();
        auto object = GameObject::Create("toggle");
        check = GameObject::Create("check", Ref<Transform>(&object->GetTransform()))->AddComponent<Swatch>();
        toggle = object->AddComponent<Toggle>();
        toggle->SetGraphic(check.Get());
        toggle->OnValueChanged().AddListener(System::Action<bool>([this](bool on) { raised.push_back(on); }));
        clock.Step(0.01f);
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
    }

    ManualClock clock;
    HeadlessHost host{clock};
    Ref<Swatch> check;
    Ref<Toggle> toggle;
    std::vector<bool> raised;
};

TEST_F(ToggleTest, ClicksAndSubmitsFlipTheValueAndRaiseIt) {
    EXPECT_FLOAT_EQ(check->TintColor().a, 0.0f) << "off hides the check at once";
    PointerEventData left;
    toggle->OnPointerClick(left);
    BaseEventData base;
    toggle->OnSubmit(base);
    PointerEventData right;
    right.button = PointerButton::Right;
    toggle->OnPointerClick(right);
    toggle->SetInteractable(false);
    toggle->OnPointerClick(left);
    // Four inputs raise two events: the left click turns the toggle on and the submit turns it
    // off. The right click fails the button test, and the last left click fails the interactable
    // test.
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(ToggleTest, TheCheckFadesWithTheValueAndWithoutNotifyRaisesNothing) {
    toggle->SetIsOn(true);
    // Equals the stored value, so Set returns before it touches the fade or the event.
    toggle->SetIsOn(true);
    EXPECT_EQ(raised, (std::vector<bool>{true}));
    clock.Step(0.05f);
    // 0.05 s of the 0.1 s fade gives an alpha of 0.5.
    EXPECT_NEAR(check->TintColor().a, 0.5f, 1e-4f);
    clock.Step(0.05f);
    EXPECT_FLOAT_EQ(check->TintColor().a, 1.0f);

    toggle->SetToggleTransition(Toggle::ToggleTransition::None);
    // With None, Set asks for a fade of zero length, so the alpha is checked without stepping the
    // clock.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_FLOAT_EQ(check->TintColor().a, 0.0f);
    EXPECT_EQ(raised.size(), 1u);
}

}  // namespace
}  // namespace Engine
