#include "framework/Button.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "runtime/Exception.h"

namespace {

using Zorv::Tovak::View::Button;
using Log = std::vector<std::string>;

std::string Name(Button::State state) {
    switch (state) {
        case Button::State::Normal:
            return "Normal";
        case Button::State::Highlighted:
            return "Highlighted";
        case Button::State::Pressed:
            return "Pressed";
        case Button::State::Selected:
            return "Selected";
        case Button::State::Disabled:
            return "Disabled";
    }
    return "?";
}

class ButtonTest : public ::testing::Test {
public:
    void SetUp() override {
        savedDebugBuild = Engine::Application::IsDebugBuild();
        Engine::Application::SetIsDebugBuild(false);
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::SceneManager::RegisterScene("Main", [] {});
        host.Boot();
        object = Engine::GameObject::Create("button");
        button = object->AddComponent<Button>();
        clock.Step(0.01f);
    }
    void TearDown() override {
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::SetIsDebugBuild(savedDebugBuild);
    }

    System::Action<> Note(std::string text) {
        return System::Action<>([this, text] { log.push_back(text); });
    }
    // Every event of the button into the log.
    void Listen() {
        button->AddButtonClickListener(Note("ButtonClick"));
        button->AddPointerDownListener(Note("PointerDown"));
        button->AddPointerUpListener(Note("PointerUp"));
        button->AddPointerEnterListener(Note("PointerEnter"));
        button->AddPointerExitListener(Note("PointerExit"));
        button->AddSelectListener(Note("Select"));
        button->AddDeselectListener(Note("Deselect"));
        button->AddButtonStateChangedListener(System::Action<Button::State>(
            [this](Button::State state) { log.push_back("StateChanged(" + Name(state) + ")"); }));
    }
    static Engine::PointerEventData Pointer(
        Engine::PointerButton pointerButton = Engine::PointerButton::Left) {
        Engine::PointerEventData data;
        data.button = pointerButton;
        return data;
    }

    bool savedDebugBuild = false;
    Engine::ManualClock clock;
    Engine::HeadlessHost host{clock};
    Engine::Ref<Engine::GameObject> object;
    Engine::Ref<Button> button;
    Log log;
};

TEST_F(ButtonTest, PressReleaseAndClickRaiseTheirEventsByState) {
    struct Case {
        std::string name;
        bool interactable;
        int checker;  // -1 none, 0 false, 1 true
        bool active, enabled;
        Engine::PointerButton pointerButton;
        Log expected;
    };
    const auto L = Engine::PointerButton::Left;
    const Log bare = {"PointerDown", "PointerUp"};
    const std::vector<Case> cases = {
        {"plain",
         true,
         -1,
         true,
         true,
         L,
         {"StateChanged(Pressed)", "PointerDown", "StateChanged(Normal)", "PointerUp", "ButtonClick"}},
        {"checker passes",
         true,
         1,
         true,
         true,
         L,
         {"StateChanged(Pressed)", "PointerDown", "StateChanged(Normal)", "PointerUp", "ButtonClick"}},
        {"checker vetoes", true, 0, true, true, L, bare},
        {"not interactable", false, -1, true, true, L, bare},
        {"not interactable, checker passes", false, 1, true, true, L, bare},
        {"right button", true, -1, true, true, Engine::PointerButton::Right, bare},
        {"middle button", true, -1, true, true, Engine::PointerButton::Middle, bare},
        {"inactive object", true, -1, false, true, L, bare},
        {"disabled component", true, -1, true, false, L, bare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->ResetAllListeners();
        button->SetInteractableChecker(nullptr);
        button->SetInteractable(c.interactable);
        if (c.checker >= 0) {
            const bool passes = c.checker == 1;
            button->SetInteractableChecker(System::Func<bool>([passes] { return passes; }));
        }
        object->SetActive(c.active);
        button->SetEnabled(c.enabled);
        log.clear();
        Listen();
        Engine::PointerEventData data = Pointer(c.pointerButton);
        button->OnPointerDown(data);
        button->OnPointerUp(data);
        button->OnPointerClick(data);
        EXPECT_EQ(log, c.expected);
        object->SetActive(true);
        button->SetEnabled(true);
        button->SetInteractable(true);
    }
}

TEST_F(ButtonTest, ATapRaisesTheStateChangesBeforeEachNotificationsOwnEvent) {
    Listen();
    Engine::PointerEventData data = Pointer();
    Engine::BaseEventData base;
    // The event system's order for a tap by touch.
    button->OnPointerEnter(data);
    button->OnSelect(base);
    button->OnPointerDown(data);
    button->OnPointerUp(data);
    button->OnPointerClick(data);
    button->OnPointerExit(data);
    const Log expected = {"StateChanged(Highlighted)",
                          "PointerEnter",
                          "StateChanged(Selected)",
                          "Select",
                          "StateChanged(Pressed)",
                          "PointerDown",
                          "StateChanged(Selected)",
                          "PointerUp",
                          "ButtonClick",
                          "PointerExit"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(button->CurrentState(), Button::State::Selected);
}

TEST_F(ButtonTest, InteractableReadsTheFullTestAndWritesOnlyNewValues) {
    Listen();
    button->SetInteractable(true);
    EXPECT_TRUE(log.empty()) << "writing the value it has raises nothing";
    bool allow = false;
    button->SetInteractableChecker(System::Func<bool>([&allow] { return allow; }));
    EXPECT_FALSE(button->Interactable());
    EXPECT_TRUE(log.empty()) << "the checker is not polled";
    allow = true;
    EXPECT_TRUE(button->Interactable());
    button->SetInteractable(false);
    EXPECT_EQ(log, (Log{"StateChanged(Disabled)"}));
    EXPECT_FALSE(button->Interactable());

    button->SetInteractable(true);
    button->SetInteractableChecker(System::Func<bool>([]() -> bool { throw std::runtime_error("checker"); }));
    EXPECT_THROW(button->Interactable(), std::runtime_error) << "the checker is called unguarded";
    Engine::PointerEventData data = Pointer();
    EXPECT_THROW(button->OnPointerClick(data), std::runtime_error);
}

TEST_F(ButtonTest, StartTakesTheBaseStateWithoutAnEvent) {
    auto other = Engine::GameObject::Create("other")->AddComponent<Button>();
    other->SetInteractableChecker(System::Func<bool>([] { return false; }));
    bool raised = false;
    other->AddButtonStateChangedListener(
        System::Action<Button::State>([&raised](Button::State) { raised = true; }));
    EXPECT_EQ(other->CurrentState(), Button::State::Normal);
    clock.Step(0.01f);
    EXPECT_EQ(other->CurrentState(), Button::State::Disabled);
    EXPECT_FALSE(raised);
}

TEST_F(ButtonTest, ASubmitWhoseListenerDisablesTheButtonClicksOnceWithoutAFlash) {
    Listen();
    button->AddButtonClickListener(System::Action<>([this] { button->SetInteractable(false); }));
    Engine::BaseEventData base;
    button->OnSubmit(base);
    button->OnSubmit(base);
    for (int frame = 0; frame < 4; ++frame) clock.Step(0.1f);
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Disabled)"}));
    EXPECT_EQ(button->CurrentState(), Button::State::Disabled);
}

TEST_F(ButtonTest, TheSubmitFlashEndsAfterTheFadeOfRealTimeAtTimeScaleZero) {
    Engine::ColorBlock colors;
    colors.fadeDuration = 0.3f;
    button->SetColors(colors);
    Listen();
    Engine::Time::SetTimeScale(0.0f);
    Engine::BaseEventData base;
    button->OnSubmit(base);
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Pressed)"}));
    // The routine's first step counts the frame it started in (0.01 s), then 0.1 s per frame.
    clock.Step(0.1f);
    clock.Step(0.1f);
    EXPECT_EQ(button->CurrentState(), Button::State::Pressed);
    clock.Step(0.1f);
    clock.Step(0.1f);
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Pressed)", "StateChanged(Normal)"}));
}

TEST_F(ButtonTest, AZeroFadeEndsTheFlashInTheSameFrameAndSubmitsDoNotCancelEachOther) {
    Engine::ColorBlock colors;
    colors.fadeDuration = 0.0f;
    button->SetColors(colors);
    Listen();
    Engine::BaseEventData base;
    button->OnSubmit(base);
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Pressed)", "StateChanged(Normal)"}));

    colors.fadeDuration = 0.25f;
    button->SetColors(colors);
    log.clear();
    button->OnSubmit(base);
    clock.Step(0.1f);
    clock.Step(0.1f);
    button->OnSubmit(base);  // the second flash must not stop the first from ending on its own time
    clock.Step(0.1f);
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Pressed)", "ButtonClick"}));
    clock.Step(0.1f);
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Pressed)", "ButtonClick", "StateChanged(Normal)"}));
}

TEST_F(ButtonTest, AFailingListenerIsSkippedInReleaseAndEscapesInDebug) {
    button->AddButtonClickListener(Note("first"));
    button->AddButtonClickListener(System::Action<>([] { throw System::InvalidOperationException("boom"); }));
    button->AddButtonClickListener(Note("third"));
    Engine::PointerEventData data = Pointer();
    button->OnPointerClick(data);
    EXPECT_EQ(log, (Log{"first", "third"}));

    log.clear();
    Engine::Application::SetIsDebugBuild(true);
    EXPECT_THROW(button->OnPointerClick(data), System::InvalidOperationException);
    EXPECT_EQ(log, (Log{"first"}));
}

TEST_F(ButtonTest, ResetAllListenersEmptiesTheEventsAndKeepsTheChecker) {
    Listen();
    button->SetInteractableChecker(System::Func<bool>([] { return false; }));
    button->ResetAllListeners();
    button->AddButtonClickListener(Note("only"));
    Engine::PointerEventData data = Pointer();
    Engine::BaseEventData base;
    button->OnPointerEnter(data);
    button->OnSelect(base);
    button->OnPointerDown(data);
    button->OnPointerUp(data);
    button->OnPointerClick(data);
    EXPECT_TRUE(log.empty()) << "the checker still vetoes";
    button->SetInteractableChecker(nullptr);
    button->OnPointerClick(data);
    button->OnPointerClick(data);
    EXPECT_EQ(log, (Log{"only", "only"})) << "no double-click guard";
}

}  // namespace
