/*
 * Drives the button in two ways and compares the text log its listeners write with the exact order
 * expected. The first fixture calls the handlers directly, so selection, hover and press change
 * just as a test dictates. The second places a button on a canvas and feeds touch and mouse input
 * through the event system, which then chooses the target and the order of calls. Time moves when
 * the manual clock is stepped, which runs pending starts and the submit flash. The debug flag,
 * world, time, input and screen are global state, so the fixtures reset or restore them around
 * each test.
 */
#include "framework/Button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/events/GraphicRaycaster.h"
#include "engine/ui/text/Text.h"
#include "runtime/Exception.h"

namespace {

using Zorv::Tovak::View::Button;
using Log = std::vector<std::string>;

// Turns a state into the word used in the expected logs, so a mismatch prints as readable text.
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
    // Reached just for a value outside the five enumerators; it keeps a return on the path after
    // the switch.
    return "?";
}

// Holds one button that has already started, plus the log its listeners write to. The button has
// no canvas, graphic or event system here, so nothing but the direct calls of a test reaches its
// handlers.
class ButtonTest : public ::testing::Test {
public:
    void SetUp() override {
        savedDebugBuild = Engine::Application::IsDebugBuild();
        // The flag decides whether a throwing listener is skipped or its exception escapes; tests
        // start in the release behaviour and switch to debug themselves.
        Engine::Application::SetIsDebugBuild(false);
        Engine::World::Reset();
        Engine::Time::Reset();
        // The scene is registered before the host boots and its builder is empty, so the world
        // holds nothing but what the tests create.
        Engine::SceneManager::RegisterScene("Main", [] {});
        host.Boot();
        object = Engine::GameObject::Create("button");
        button = object->AddComponent<Button>();
        // One short step lets the button's Start run, so its silent start state is taken before a
        // test listens. It also leaves 0.01 s as the last frame time, which the submit flash tests
        // count on.
        clock.Step(0.01f);
    }
    // Clears the world while the log is still alive, because the listeners made by Note hold a
    // pointer to this fixture.
    void TearDown() override {
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::SetIsDebugBuild(savedDebugBuild);
    }

    // The text is captured by value, so each listener keeps its own word after the call returns.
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
        // This listener carries the new state into the log, for example "StateChanged(Pressed)",
        // so state changes and plain events share one sequence and their relative order can be
        // checked.
        button->AddButtonStateChangedListener(System::Action<Button::State>(
            [this](Button::State state) { log.push_back("StateChanged(" + Name(state) + ")"); }));
    }
    // Just the button is set, as the direct handler tests need no position or hit object.
    static Engine::PointerEventData Pointer(
        Engine::PointerButton pointerButton = Engine::PointerButton::Left) {
        Engine::PointerEventData data;
        data.button = pointerButton;
        return data;
    }

    bool savedDebugBuild = false;
    // Members are built in declaration order, and the host's initializer uses the clock, so the
    // clock has to stay above it.
    Engine::ManualClock clock;
    Engine::HeadlessHost host{clock};
    Engine::Ref<Engine::GameObject> object;
    Engine::Ref<Button> button;
    Log log;
};

// Sends one down, up and click per case. A button that cannot react still reports the raw press
// and release, but raises no state change and no click; that is the bare log.
TEST_F(ButtonTest, PressReleaseAndClickRaiseTheirEventsByState) {
    struct Case {
        std::string name;
        bool interactable;
        int checker;  // -1 none, 0 false, 1 true
        bool active, enabled;
        Engine::PointerButton pointerButton;
        Log expected;
    };
    // Shortens the rows of the table below.
    const auto L = Engine::PointerButton::Left;
    const Log bare = {"PointerDown", "PointerUp"};
    // In the plain row the release goes back to Normal because the pointer never entered and
    // nothing was selected. The row with the flag off and a passing checker shows that the checker
    // can veto but cannot overrule the flag.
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
        // The same button serves all the rows, so the listeners of the previous row must go, or
        // Listen would add a second set and each event would appear twice.
        button->ResetAllListeners();
        button->SetInteractableChecker(nullptr);
        button->SetInteractable(c.interactable);
        if (c.checker >= 0) {
            const bool passes = c.checker == 1;
            button->SetInteractableChecker(System::Func<bool>([passes] { return passes; }));
        }
        // Switching the object or component off comes before Listen, so a state change it causes
        // stays out of the log under test.
        object->SetActive(c.active);
        button->SetEnabled(c.enabled);
        // Drops the previous row's log, including whatever the restoring calls at the end of the
        // loop raised while its listeners were still attached.
        log.clear();
        Listen();
        Engine::PointerEventData data = Pointer(c.pointerButton);
        button->OnPointerDown(data);
        button->OnPointerUp(data);
        button->OnPointerClick(data);
        EXPECT_EQ(log, c.expected);
        // Puts the shared button back to active, enabled and interactable, so a row that switched
        // something off does not affect the next one.
        object->SetActive(true);
        button->SetEnabled(true);
        button->SetInteractable(true);
    }
}

// Checks which state wins when several hold at once. Disabled beats Pressed, Pressed beats
// Selected, Selected beats Highlighted, and Normal remains when none applies. A vetoing checker
// counts as Disabled even though the flag is on.
TEST_F(ButtonTest, TheCheckerTakesPartInTheSelectionState) {
    struct Case {
        bool flag;
        int checker;  // -1 none, 0 false, 1 true
        bool down, selected, inside;
        Engine::SelectionState expected;
    };
    using S = Engine::SelectionState;
    // The fourth row has pointer down, selection and hover all set, yet expects Disabled because
    // its checker answers false. The first row differs from it just in having no checker, and
    // expects Pressed.
    const std::vector<Case> cases = {
        {true, -1, true, true, true, S::Pressed},      {true, 1, false, true, true, S::Selected},
        {true, 1, false, false, true, S::Highlighted}, {true, 0, true, true, true, S::Disabled},
        {false, 1, false, false, false, S::Disabled},  {true, 1, false, false, false, S::Normal},
    };
    for (const Case& c : cases) {
        // A fresh button per row keeps hover, selection and press from carrying over, as no exit,
        // deselect or release is sent.
        auto made = Engine::GameObject::Create("made")->AddComponent<Button>();
        made->SetInteractable(c.flag);
        if (c.checker >= 0) {
            const bool passes = c.checker == 1;
            made->SetInteractableChecker(System::Func<bool>([passes] { return passes; }));
        }
        Engine::PointerEventData data = Pointer();
        Engine::BaseEventData base;
        if (c.inside) made->OnPointerEnter(data);
        if (c.selected) made->OnSelect(base);
        if (c.down) made->OnPointerDown(data);
        EXPECT_EQ(made->CurrentSelectionState(), c.expected)
            << c.flag << " " << c.checker << " " << c.down << c.selected << c.inside;
        // Removes the row's object at once, so it is gone from the world before the next row
        // builds its own.
        Engine::Object::DestroyImmediate(&made->GetGameObject());
    }
}

// Pins the order inside one notification: the state moves first, then the notification's own event
// is raised. A listener of PointerDown therefore already sees CurrentState as Pressed.
TEST_F(ButtonTest, ATapRaisesTheStateChangesBeforeEachNotificationsOwnEvent) {
    Listen();
    Engine::PointerEventData data = Pointer();
    Engine::BaseEventData base;
    // The event system's order for a tap by touch.
    button->OnPointerEnter(data);
    // Selection comes before the press, so the log passes through Selected on its way from
    // Highlighted to Pressed.
    button->OnSelect(base);
    button->OnPointerDown(data);
    // The release falls back to Selected, not Highlighted, because the button is still selected
    // while the pointer is inside.
    button->OnPointerUp(data);
    button->OnPointerClick(data);
    // Leaving raises PointerExit without a state change: the button was Selected before and stays
    // so, and a repeated state is not reported.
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

// Separates what is asked from what is reported. Interactable() asks the checker on each call,
// while the reported state moves only when something makes the button evaluate it again.
TEST_F(ButtonTest, InteractableReadsTheFullTestAndWritesOnlyNewValues) {
    Listen();
    button->SetInteractable(true);
    EXPECT_TRUE(log.empty()) << "writing the value it has raises nothing";
    bool allow = false;
    // The checker reads the local through a reference, so flipping the variable changes its answer
    // without installing it again.
    button->SetInteractableChecker(System::Func<bool>([&allow] { return allow; }));
    EXPECT_FALSE(button->Interactable());
    EXPECT_TRUE(log.empty()) << "the checker is not polled";
    allow = true;
    EXPECT_TRUE(button->Interactable());
    // The flag really changes here, so the state is evaluated and Disabled is reported once.
    button->SetInteractable(false);
    EXPECT_EQ(log, (Log{"StateChanged(Disabled)"}));
    EXPECT_FALSE(button->Interactable());

    // The flag goes back on before the throwing checker is installed; the other way round, the
    // evaluation caused by the change would ask that checker and throw here.
    button->SetInteractable(true);
    button->SetInteractableChecker(System::Func<bool>([]() -> bool { throw std::runtime_error("checker"); }));
    EXPECT_THROW(button->Interactable(), std::runtime_error) << "the checker is called unguarded";
    Engine::PointerEventData data = Pointer();
    // A click runs the interactable test too, so the checker's exception comes out of the click
    // handler, even in a release build where a throwing listener would be skipped.
    EXPECT_THROW(button->OnPointerClick(data), std::runtime_error);
}

// A button whose checker already vetoes goes from Normal to Disabled at Start, and its listener
// hears nothing. Code that needs the first state must read CurrentState instead of waiting for an
// event.
TEST_F(ButtonTest, StartTakesTheBaseStateWithoutAnEvent) {
    auto other = Engine::GameObject::Create("other")->AddComponent<Button>();
    other->SetInteractableChecker(System::Func<bool>([] { return false; }));
    bool raised = false;
    other->AddButtonStateChangedListener(
        System::Action<Button::State>([&raised](Button::State) { raised = true; }));
    // Start has not run yet, so this is the field's initial value and not an evaluated state.
    EXPECT_EQ(other->CurrentState(), Button::State::Normal);
    // The step runs Start, which asks the checker and takes Disabled.
    clock.Step(0.01f);
    EXPECT_EQ(other->CurrentState(), Button::State::Disabled);
    EXPECT_FALSE(raised);
}

// The interactable test is made again after the click event, so a listener that disables the
// button in its click prevents the flash.
TEST_F(ButtonTest, ASubmitWhoseListenerDisablesTheButtonClicksOnceWithoutAFlash) {
    Listen();
    // Added after the logging listeners, so "ButtonClick" is logged before the state change this
    // one causes.
    button->AddButtonClickListener(System::Action<>([this] { button->SetInteractable(false); }));
    Engine::BaseEventData base;
    button->OnSubmit(base);
    // The second submit finds the button not interactable and raises neither a click nor a flash.
    button->OnSubmit(base);
    // Runs 0.4 s of frames, so a flash routine started by mistake would have time to show up in
    // the log.
    for (int frame = 0; frame < 4; ++frame) clock.Step(0.1f);
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Disabled)"}));
    EXPECT_EQ(button->CurrentState(), Button::State::Disabled);
}

// With the time scale at zero, scaled time stands still, so the flash can end only if it counts
// unscaled time.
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
    // The count stands at 0.01 + 0.1 + 0.1 = 0.21 s here, still below the fade of 0.3 s.
    clock.Step(0.1f);
    EXPECT_EQ(button->CurrentState(), Button::State::Pressed);
    clock.Step(0.1f);
    // The third step brings the count to 0.31 s, but the routine compares it with the fade at the
    // start of a step, so it takes this fourth one to leave Pressed.
    clock.Step(0.1f);
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Pressed)", "StateChanged(Normal)"}));
}

// Covers two edges of the flash: a fade of zero, and a second submit while the first flash is
// still running.
TEST_F(ButtonTest, AZeroFadeEndsTheFlashInTheSameFrameAndSubmitsDoNotCancelEachOther) {
    Engine::ColorBlock colors;
    colors.fadeDuration = 0.0f;
    button->SetColors(colors);
    Listen();
    Engine::BaseEventData base;
    button->OnSubmit(base);
    // No step has run since the submit: with a zero fade the routine has nothing to wait for and
    // leaves Pressed within the OnSubmit call.
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Pressed)", "StateChanged(Normal)"}));

    colors.fadeDuration = 0.25f;
    button->SetColors(colors);
    log.clear();
    // The first flash counts 0.01 s at once, then 0.11 s and 0.21 s after the two steps below, so
    // it is still running when the second submit comes.
    button->OnSubmit(base);
    clock.Step(0.1f);
    clock.Step(0.1f);
    button->OnSubmit(base);  // the second flash must not stop the first from ending on its own time
    clock.Step(0.1f);
    // The second submit logs its click but no second StateChanged(Pressed), because the button is
    // already Pressed. The first flash has counted 0.31 s by now and ends in the next step.
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Pressed)", "ButtonClick"}));
    clock.Step(0.1f);
    // The first flash restores Normal although the second has counted just 0.3 s by then, so
    // overlapping submits do not extend the Pressed state.
    EXPECT_EQ(log, (Log{"ButtonClick", "StateChanged(Pressed)", "ButtonClick", "StateChanged(Normal)"}));
}

// The same three listeners run under both settings. In release the middle one's exception is
// swallowed and the third still runs; in debug it leaves the click handler and the third is never
// reached.
TEST_F(ButtonTest, AFailingListenerIsSkippedInReleaseAndEscapesInDebug) {
    button->AddButtonClickListener(Note("first"));
    button->AddButtonClickListener(System::Action<>([] { throw System::InvalidOperationException("boom"); }));
    button->AddButtonClickListener(Note("third"));
    Engine::PointerEventData data = Pointer();
    button->OnPointerClick(data);
    EXPECT_EQ(log, (Log{"first", "third"}));

    log.clear();
    // The flag is read when the event is raised, so listeners added earlier follow the new
    // setting. TearDown restores it even though the test leaves it on.
    Engine::Application::SetIsDebugBuild(true);
    EXPECT_THROW(button->OnPointerClick(data), System::InvalidOperationException);
    EXPECT_EQ(log, (Log{"first"}));
}

// Rebinding a button drops its listeners but not its veto, so whoever reuses it has to replace or
// clear the checker separately.
TEST_F(ButtonTest, ResetAllListenersEmptiesTheEventsAndKeepsTheChecker) {
    Listen();
    button->SetInteractableChecker(System::Func<bool>([] { return false; }));
    button->ResetAllListeners();
    // The sole listener after the reset; any other word in the log would come from a chain that
    // was not emptied.
    button->AddButtonClickListener(Note("only"));
    Engine::PointerEventData data = Pointer();
    Engine::BaseEventData base;
    button->OnPointerEnter(data);
    button->OnSelect(base);
    button->OnPointerDown(data);
    button->OnPointerUp(data);
    button->OnPointerClick(data);
    EXPECT_TRUE(log.empty()) << "the checker still vetoes";
    // Null removes the veto, and the listener added after the reset now hears both clicks.
    button->SetInteractableChecker(nullptr);
    button->OnPointerClick(data);
    button->OnPointerClick(data);
    EXPECT_EQ(log, (Log{"only", "only"})) << "no double-click guard";
}

// Copying settings takes the flag, the transition kind and the colours, but leaves the event
// chains of the copy empty.
TEST_F(ButtonTest, ACopiedButtonTakesTheSettingsAndNoListeners) {
    Listen();
    Engine::ColorBlock colors;
    colors.fadeDuration = 0.5f;
    button->SetColors(colors);
    button->SetTransition(Engine::Transition::Animation);
    button->SetInteractable(false);
    auto copy = Engine::GameObject::Create("copy")->AddComponent<Button>();
    copy->CopySettingsFrom(*button);
    EXPECT_FALSE(copy->Interactable());
    EXPECT_EQ(copy->Transition(), Engine::Transition::Animation);
    EXPECT_EQ(copy->Colors(), colors);
    // Switching the source off has logged a state change of its own, which must not be mistaken
    // for one from the copy.
    log.clear();
    // The copy took over the cleared flag, so it must be switched on first; otherwise the click
    // would be vetoed and an empty log would prove nothing.
    copy->SetInteractable(true);
    Engine::PointerEventData data = Pointer();
    copy->OnPointerDown(data);
    copy->OnPointerClick(data);
    EXPECT_TRUE(log.empty()) << "the source's listeners did not come along";
}

// Through the event system: a button of 200 x 100 px at (100, 100) on a canvas with a raycaster.
class ButtonEventsTest : public ButtonTest {
public:
    void SetUp() override {
        // The base set-up resets the world and boots the host, so it has to come before the event
        // system and canvas are created.
        ButtonTest::SetUp();
        Engine::Input::Reset();
        Engine::Screen::SetResolution(1000, 1000);
        system = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        auto canvas = Engine::GameObject::Create("canvas");
        canvas->AddComponent<Engine::RectTransform>();
        canvas->AddComponent<Engine::Canvas>();
        canvas->AddComponent<Engine::GraphicRaycaster>();
        auto placed =
            Engine::GameObject::Create("placed", Engine::Ref<Engine::Transform>(&canvas->GetTransform()));
        auto rect = placed->AddComponent<Engine::RectTransform>();
        // With both anchors and the pivot at zero, the anchored position is the lower left corner,
        // so the button spans x 100 to 300 and y 100 to 200. The tests tap (150, 150) to hit it
        // and use (600, 600) or (900, 900) to miss it.
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({0.0f, 0.0f});
        rect->SetPivot({0.0f, 0.0f});
        rect->SetAnchoredPosition({100.0f, 100.0f});
        rect->SetSizeDelta({200.0f, 100.0f});
        // The image is the graphic the raycaster can hit; without it a tap would find nothing at
        // the button's place.
        placed->AddComponent<Engine::Image>();
        tapped = placed->AddComponent<Button>();
        // One frame lets the new components start before a test sends input.
        clock.Step(1.0f / 60.0f);
    }
    void TearDown() override {
        ButtonTest::TearDown();
        Engine::Input::Reset();
        Engine::Screen::Reset();
    }
    // Queues the given events and runs one frame to handle them. A press and its release go into
    // separate calls, so each is handled in its own frame; an empty call just lets a frame pass.
    void Frame(std::initializer_list<Engine::InputEvent> events = {}) {
        for (const Engine::InputEvent& event : events) Engine::Input::QueueEvent(event);
        clock.Step(1.0f / 60.0f);
    }
    // Points the inherited button member at the target, because Listen subscribes to that member.
    // From here on, button means the target and the fixture's first button stays without
    // listeners.
    void ListenTo(Button& target) {
        button = Engine::Ref<Button>(&target);
        Listen();
    }

    Engine::Ref<Engine::EventSystem> system;
    Engine::Ref<Button> tapped;
};

// Expects the same log as the direct tap test, which shows that the order assumed there is the one
// the event system produces.
TEST_F(ButtonEventsTest, ATapRaisesTheEventsInOrderAndLeavesTheButtonSelected) {
    ListenTo(*tapped);
    Frame({Engine::InputEvent::TouchDown(0, {150.0f, 150.0f})});
    Frame({Engine::InputEvent::TouchUp(0, {150.0f, 150.0f})});
    // An extra frame without input shows that nothing more is raised once the finger is up.
    Frame();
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
    EXPECT_EQ(system->CurrentSelectedGameObject(), &tapped->GetGameObject());

    // A press elsewhere deselects it.
    log.clear();
    // The press lands outside the button, so it takes the selection away and the state returns to
    // Normal before Deselect is raised.
    Frame({Engine::InputEvent::TouchDown(0, {900.0f, 900.0f})});
    Frame({Engine::InputEvent::TouchUp(0, {900.0f, 900.0f})});
    EXPECT_EQ(log, (Log{"StateChanged(Normal)", "Deselect"}));
}

// A label over the button is what the pointer hits; a plain label passes the click on to its button,
// a label with a link keeps the click for the link.
TEST_F(ButtonEventsTest, ALabelPassesTheClickToItsButtonUnlessItShowsALink) {
    ListenTo(*tapped);
    auto labelObject =
        Engine::GameObject::Create("label", Engine::Ref<Engine::Transform>(&tapped->GetTransform()));
    auto labelRect = labelObject->AddComponent<Engine::RectTransform>();
    // Stretched anchors with a zero size delta make the label exactly as large as the button, so
    // the tap point lies on both.
    labelRect->SetAnchorMin({0.0f, 0.0f});
    labelRect->SetAnchorMax({1.0f, 1.0f});
    labelRect->SetSizeDelta({0.0f, 0.0f});
    auto label = labelObject->AddComponent<Engine::Text>();
    label->SetText("Play");
    // If the label let rays through, the tap would hit the image behind it and the test would pass
    // without the click being handed on.
    ASSERT_TRUE(label->RaycastTarget());
    Frame({Engine::InputEvent::TouchDown(0, {150.0f, 150.0f})});
    Frame({Engine::InputEvent::TouchUp(0, {150.0f, 150.0f})});
    Frame();
    // Counting the clicks is enough here, as the other events of the tap are covered by the order
    // test.
    EXPECT_EQ(std::count(log.begin(), log.end(), "ButtonClick"), 1);

    log.clear();
    label->SetSupportRichText(true);
    label->SetText("<a href=rules>Rules</a>");
    Frame({Engine::InputEvent::TouchDown(0, {150.0f, 150.0f})});
    Frame({Engine::InputEvent::TouchUp(0, {150.0f, 150.0f})});
    Frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "ButtonClick"), 0) << "the link takes the click";
}

// A click needs the primary button and a release over the button that was pressed; each half of
// the test takes away one of these.
TEST_F(ButtonEventsTest, AReleaseOutsideOrARightClickGivesNoClick) {
    ListenTo(*tapped);
    Frame({Engine::InputEvent::MouseDown(Engine::PointerButton::Right, {150.0f, 150.0f})});
    Frame({Engine::InputEvent::MouseUp(Engine::PointerButton::Right, {150.0f, 150.0f})});
    const Log notPressed = {"ButtonClick", "StateChanged(Pressed)"};
    for (const std::string& line : notPressed) {
        EXPECT_EQ(std::count(log.begin(), log.end(), line), 0)
            << line << ": a right press neither presses nor clicks";
    }
    // The raw events are still raised for the right button, once each, as they do not depend on
    // which button it is.
    EXPECT_EQ(std::count(log.begin(), log.end(), "PointerDown"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "PointerUp"), 1);

    log.clear();
    Frame({Engine::InputEvent::TouchDown(0, {150.0f, 150.0f})});
    // The finger leaves the button's area while still down, so the release no longer falls on the
    // pressed object.
    Frame({Engine::InputEvent::TouchMove(0, {600.0f, 600.0f})});
    Frame({Engine::InputEvent::TouchUp(0, {600.0f, 600.0f})});
    for (const std::string& line : log) EXPECT_NE(line, "ButtonClick");
}

// A disabled button must not stay the selected object, so clearing the flag also clears the event
// system's selection.
TEST_F(ButtonEventsTest, SettingInteractableOffClearsTheSelection) {
    Frame({Engine::InputEvent::TouchDown(0, {150.0f, 150.0f})});
    Frame({Engine::InputEvent::TouchUp(0, {150.0f, 150.0f})});
    // Listening starts after the tap, which is there just to select the button, so the log holds
    // only what switching it off raises.
    ListenTo(*tapped);
    tapped->SetInteractable(false);
    EXPECT_EQ(system->CurrentSelectedGameObject(), nullptr);
    // Unlike a press elsewhere, no StateChanged(Normal) comes before Deselect: the state goes
    // straight from Selected to Disabled.
    EXPECT_EQ(log, (Log{"Deselect", "StateChanged(Disabled)"}));
    tapped->SetInteractable(true);
    // Normal and not Selected, because switching the flag on again does not bring the lost
    // selection back.
    EXPECT_EQ(tapped->CurrentState(), Button::State::Normal);
}

// In the direct test the debug exception reaches the caller; here the event system is the caller.
// It logs the exception and carries on with the rest of the tap.
TEST_F(ButtonEventsTest, AListenerThatThrowsInADebugBuildIsLoggedAndTheNextEventStillArrives) {
    Engine::Application::SetIsDebugBuild(true);
    Engine::Console::Capture console;
    ListenTo(*tapped);
    // Added behind the logging listener, so "PointerDown" is still logged before this one throws.
    tapped->AddPointerDownListener(
        System::Action<>([] { throw System::InvalidOperationException("down failed"); }));
    Frame({Engine::InputEvent::TouchDown(0, {150.0f, 150.0f})});
    Frame({Engine::InputEvent::TouchUp(0, {150.0f, 150.0f})});
    // Stops the test when the count is wrong, because the next checks index the first line.
    ASSERT_EQ(console.ErrorLines().size(), 1u);
    EXPECT_NE(console.ErrorLines()[0].find("down failed"), std::string::npos);
    EXPECT_NE(console.ErrorLines()[0].find("System.InvalidOperationException"), std::string::npos);
    EXPECT_EQ(log, (Log{"StateChanged(Highlighted)", "PointerEnter", "StateChanged(Selected)", "Select",
                        "StateChanged(Pressed)", "PointerDown", "StateChanged(Selected)", "PointerUp",
                        "ButtonClick", "PointerExit"}))
        << "only the failing listener's event is cut short";
}

}  // namespace
