/*
 * Exercises the widget in a headless world whose time moves only when a test steps a manual clock,
 * so fades can be checked at exact moments. Most tests call the handlers directly and then look at
 * the state, the recorded hook calls or the target graphic; the arrow key test goes through queued
 * input and the event system instead. The fixture resets the global world, time and screen around
 * each test, which matters because the list of enabled widgets is static.
 */
#include "engine/ui/widgets/Selectable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"

namespace Engine {
namespace {

// A graphic that adds nothing to its base, giving the tint and scale tests a target that is not an
// Image.
class Swatch : public Graphic {
public:
    Swatch() = default;
};

using Transitions = std::vector<std::pair<SelectionState, bool>>;

// Notes every call of the state hook.
class Recording : public Selectable {
public:
    Recording() = default;
    Transitions calls;

protected:
    // The call is noted before the base runs, so it is recorded even if the base then shows
    // nothing; the base call keeps the real visuals working.
    void DoStateTransition(SelectionState state, bool instant) override {
        calls.emplace_back(state, instant);
        Selectable::DoStateTransition(state, instant);
    }
};

// Compares each channel with a small tolerance, since faded tints come out of float arithmetic.
void ExpectColor(Color actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

class SelectableTest : public ::testing::Test {
public:
    void SetUp() override {
        // Global state is reset before booting so that the host starts from an empty world, and
        // the empty scene is registered first so that it is there at boot.
        World::Reset();
        Time::Reset();
        Screen::Reset();
        SceneManager::RegisterScene("Main", [] {});
        host.Boot();
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
        Screen::Reset();
    }

    static PointerEventData Pointer(PointerButton button = PointerButton::Left) {
        PointerEventData data;
        data.button = button;
        return data;
    }

    // Must stay declared before the host: members are built in declaration order, and the host is
    // constructed from the clock.
    ManualClock clock;
    HeadlessHost host{clock};
};

TEST_F(SelectableTest, FlagsGroupsAndInteractableGiveTheState) {
    // Each row builds a chain of top, middle and widget, with a group at any of the three levels,
    // then applies the listed notifications.
    struct Case {
        std::string name;
        bool flag;
        bool groupAbove;       // interactable of a group above the ignoring one
        bool ignoringBetween;  // a group between that ignores its parents
        bool groupOwn;         // interactable of a group on the widget itself
        bool down, selected, inside;
        PointerButton button;
        SelectionState expected;
    };
    const auto L = PointerButton::Left;
    const std::vector<Case> cases = {
        {"nothing", true, true, false, true, false, false, false, L, SelectionState::Normal},
        {"inside", true, true, false, true, false, false, true, L, SelectionState::Highlighted},
        {"selected beats inside", true, true, false, true, false, true, true, L, SelectionState::Selected},
        {"pressed beats selected", true, true, false, true, true, true, true, L, SelectionState::Pressed},
        {"right press does not press", true, true, false, true, true, false, true, PointerButton::Right,
         SelectionState::Highlighted},
        {"flag off", false, true, false, true, true, true, true, L, SelectionState::Disabled},
        {"group above off", true, false, false, true, true, false, false, L, SelectionState::Disabled},
        {"group above off but ignored", true, false, true, true, true, false, false, L,
         SelectionState::Pressed},
        {"own group off", true, true, true, false, false, false, true, L, SelectionState::Disabled},
    };
    // In the ignored-group row the walk up from the widget stops at the middle group, so the top
    // group's refusal is not seen and the press gives Pressed. In the own-group row the refusal
    // sits below that stop, so it counts and gives Disabled.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = GameObject::Create("top");
        top->AddComponent<CanvasGroup>()->SetInteractable(c.groupAbove);
        auto middle = GameObject::Create("middle", Ref<Transform>(&top->GetTransform()));
        // The middle object gets a group only in rows that need one, so the other rows also cover
        // a parent without any group.
        if (c.ignoringBetween) middle->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
        auto object = GameObject::Create("widget", Ref<Transform>(&middle->GetTransform()));
        if (!c.groupOwn) object->AddComponent<CanvasGroup>()->SetInteractable(false);
        auto selectable = object->AddComponent<Selectable>();
        // The flag is set before the notifications, so the flag-off row shows that all three flags
        // together still give way to Disabled.
        selectable->SetInteractable(c.flag);
        PointerEventData data = Pointer(c.button);
        BaseEventData base;
        if (c.inside) selectable->OnPointerEnter(data);
        if (c.selected) selectable->OnSelect(base);
        if (c.down) selectable->OnPointerDown(data);
        EXPECT_EQ(selectable->CurrentSelectionState(), c.expected);
        // Destroying the root takes the whole chain with it, so no widget or group leaks into the
        // next row.
        Object::DestroyImmediate(top);
    }
}

TEST_F(SelectableTest, NotificationsCallTheHookOnlyWhileActiveAndInteractable) {
    auto object = GameObject::Create("widget");
    auto selectable = object->AddComponent<Recording>();
    // Adding the component already enables it, so the hook has run once before the test does
    // anything.
    EXPECT_EQ(selectable->calls, (Transitions{{SelectionState::Normal, true}})) << "enabling is instant";
    selectable->calls.clear();

    PointerEventData left = Pointer();
    PointerEventData right = Pointer(PointerButton::Right);
    BaseEventData base;
    selectable->OnPointerEnter(left);
    // The right press adds no entry, which is why six notifications give five calls.
    selectable->OnPointerDown(right);
    selectable->OnPointerDown(left);
    selectable->OnPointerUp(left);
    selectable->OnSelect(base);
    selectable->OnPointerExit(left);
    // The last two entries are both Selected: leaving with the pointer asks for the state again
    // although the selection still decides it. The hook is called per notification, not per change
    // of state.
    EXPECT_EQ(selectable->calls, (Transitions{{SelectionState::Highlighted, false},
                                              {SelectionState::Pressed, false},
                                              {SelectionState::Highlighted, false},
                                              {SelectionState::Selected, false},
                                              {SelectionState::Selected, false}}));
    selectable->calls.clear();

    // Off: one transition; the flags still follow notifications, silently; the same value does nothing.
    selectable->SetInteractable(false);
    // The repeated write returns early, so a single Disabled entry is expected for both calls.
    selectable->SetInteractable(false);
    selectable->OnPointerEnter(left);
    selectable->OnDeselect(base);
    EXPECT_EQ(selectable->calls, (Transitions{{SelectionState::Disabled, false}}));
    selectable->calls.clear();
    selectable->SetInteractable(true);
    selectable->SetInteractable(true);
    // Highlighted proves that the enter and the deselect received while off were remembered:
    // inside is set and the selection is gone.
    EXPECT_EQ(selectable->calls, (Transitions{{SelectionState::Highlighted, false}}));
    selectable->calls.clear();

    // Disabled component: flags cleared without the hook; notifications stay silent.
    selectable->SetEnabled(false);
    // Disabling resets the flags through InstantClearState, which does not go through the hook.
    EXPECT_FALSE(selectable->IsPointerInside());
    selectable->OnPointerEnter(left);
    EXPECT_TRUE(selectable->calls.empty());
    selectable->SetEnabled(true);
    // The enter that arrived while disabled survives, as enabling resets the down flag but not the
    // inside flag; the transition is instant because it comes from OnEnable.
    EXPECT_EQ(selectable->calls, (Transitions{{SelectionState::Highlighted, true}}));
    selectable->calls.clear();

    // An inactive object: no hook for notifications either.
    object->SetActive(false);
    // Deactivating the object has disabled the component, so the exit changes the flag without
    // reaching the hook.
    selectable->OnPointerExit(left);
    EXPECT_TRUE(selectable->calls.empty());
}

TEST_F(SelectableTest, ACanvasGroupChangeReEvaluatesTheSelectablesBelowAtOnce) {
    auto top = GameObject::Create("top");
    auto group = top->AddComponent<CanvasGroup>();
    auto object = GameObject::Create("widget", Ref<Transform>(&top->GetTransform()));
    auto selectable = object->AddComponent<Recording>();
    // Drops the instant Normal entry from enabling, leaving only what the group causes.
    selectable->calls.clear();

    // Alpha does not alter the group's interactable answer, so it equals the one stored at
    // enabling and nothing is re-evaluated.
    group->SetAlpha(0.5f);
    EXPECT_TRUE(selectable->calls.empty()) << "a change that keeps interaction is silent";
    group->SetInteractable(false);
    EXPECT_EQ(selectable->calls, (Transitions{{SelectionState::Disabled, false}}));
    group->SetInteractable(true);
    EXPECT_EQ(selectable->calls.back(), std::make_pair(SelectionState::Normal, false));
    // One entry for each real change: Disabled when the group turns off, Normal when it turns on
    // again.
    EXPECT_EQ(selectable->calls.size(), 2u);
}

TEST_F(SelectableTest, TintIsAFactorThatFadesOnRealTimeEvenAtTimeScaleZero) {
    auto object = GameObject::Create("widget");
    auto graphic = object->AddComponent<Swatch>();
    // A colour other than white, so that a tint written into the graphic's own colour would show
    // up in the check below.
    graphic->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    auto selectable = object->AddComponent<Selectable>();
    ColorBlock colors;
    // Times the multiplier of 1.5 this is (0.75, 0.75, 0.75, 1). The alpha of 2/3 is chosen to
    // come out as exactly opaque.
    colors.highlightedColor = {0.5f, 0.5f, 0.5f, 2.0f / 3.0f};
    colors.colorMultiplier = 1.5f;
    colors.fadeDuration = 0.2f;
    selectable->SetColors(colors);
    selectable->SetTargetGraphic(graphic.Get());
    clock.Step(0.01f);
    // With the time scale at zero scaled time stands still, so only a fade on unscaled time can
    // make progress.
    Time::SetTimeScale(0.0f);

    PointerEventData data = Pointer();
    selectable->OnPointerEnter(data);
    clock.Step(0.1f);
    // Half of the 0.2 s fade from white: 1 + (0.75 - 1) * 0.5 = 0.875.
    ExpectColor(graphic->TintColor(), {0.875f, 0.875f, 0.875f, 1.0f}, "half way");
    clock.Step(0.1f);
    ExpectColor(graphic->TintColor(), {0.75f, 0.75f, 0.75f, 1.0f}, "after the fade");
    ExpectColor(graphic->Color(), {0.2f, 0.4f, 0.6f, 1.0f}, "own colour untouched");

    // Disabling sets the tint to white with a zero duration, so no clock step is needed before the
    // check.
    selectable->SetEnabled(false);
    ExpectColor(graphic->TintColor(), Color::White(), "cleared at once");
}

TEST_F(SelectableTest, AnimationFadesColourAndScaleOfTheTarget) {
    auto object = GameObject::Create("widget");
    auto graphic = object->AddComponent<Swatch>();
    auto selectable = object->AddComponent<Selectable>();
    AnimationBlock animation;
    animation.pressed = {{0.5f, 0.5f, 0.5f, 1.0f}, 0.9f};
    animation.fadeDuration = 0.2f;
    // These setters only store values, so nothing is shown on the target until the press below
    // causes a transition.
    selectable->SetTransition(Transition::Animation);
    selectable->SetAnimation(animation);
    selectable->SetTargetGraphic(graphic.Get());
    clock.Step(0.01f);

    PointerEventData data = Pointer();
    selectable->OnPointerDown(data);
    clock.Step(0.1f);
    // 0.1 s of 0.2 s gives t = 0.5, so the scale is 1 + (0.9 - 1) * 0.5 = 0.95 on both axes.
    EXPECT_NEAR(object->GetTransform().LocalScale().x, 0.95f, 1e-5f);
    EXPECT_NEAR(object->GetTransform().LocalScale().y, 0.95f, 1e-5f);
    ExpectColor(graphic->TintColor(), {0.75f, 0.75f, 0.75f, 1.0f}, "half way");
    // Brings the total to 0.25 s, past the end of the fade. Without the clamp the scale would run
    // on to 0.875.
    clock.Step(0.15f);
    EXPECT_NEAR(object->GetTransform().LocalScale().x, 0.9f, 1e-5f);
    EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().z, 1.0f);

    selectable->SetEnabled(false);
    // Disabling also ends the animation by putting the scale back to 1 at once.
    EXPECT_FLOAT_EQ(object->GetTransform().LocalScale().x, 1.0f);
    ExpectColor(graphic->TintColor(), Color::White(), "cleared at once");
}

TEST_F(SelectableTest, SpriteSwapSetsTheOverrideSpriteAndNeverTheSprite) {
    auto texture = std::make_shared<Texture2D>(4, 4);
    auto sprite = [&](const std::string& name) {
        return std::make_shared<Sprite>(name, texture, Rect{0.0f, 0.0f, 4.0f, 4.0f});
    };
    const auto own = sprite("own");
    // The selected sprite is left null on purpose, to check what a state without a sprite shows.
    SpriteState states;
    states.highlightedSprite = sprite("highlighted");
    states.pressedSprite = sprite("pressed");
    states.disabledSprite = sprite("disabled");
    auto object = GameObject::Create("widget");
    auto image = object->AddComponent<Image>();
    image->SetSprite(own);
    auto selectable = object->AddComponent<Selectable>();
    selectable->SetTransition(Transition::SpriteSwap);
    selectable->SetSpriteState(states);
    selectable->SetTargetGraphic(image.Get());

    PointerEventData data = Pointer();
    BaseEventData base;
    selectable->OnPointerEnter(data);
    // Checked without a clock step, as a sprite swap has no fade.
    EXPECT_EQ(image->OverrideSprite(), states.highlightedSprite);
    selectable->OnPointerDown(data);
    EXPECT_EQ(image->OverrideSprite(), states.pressedSprite);
    selectable->OnPointerUp(data);
    selectable->OnSelect(base);
    EXPECT_EQ(image->OverrideSprite(), nullptr) << "no selected sprite: the image's own shows";
    // The widget is still selected and under the pointer here, yet the disabled sprite is
    // expected, because Disabled comes before the other states.
    selectable->SetInteractable(false);
    EXPECT_EQ(image->OverrideSprite(), states.disabledSprite);
    // The image's own sprite is checked apart from the override, since writing to it would lose
    // the picture that Normal falls back to.
    EXPECT_EQ(image->GetSprite(), own);
    selectable->SetEnabled(false);
    EXPECT_EQ(image->OverrideSprite(), nullptr);
    EXPECT_EQ(image->GetSprite(), own);
}

TEST_F(SelectableTest, MovesFindTheNearestInteractableSelectableInTheDirection) {
    Screen::SetResolution(1000, 1000);
    auto canvas = GameObject::Create("canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto make = [&](const std::string& name, float x, float y) {
        auto object = GameObject::Create(name, Ref<Transform>(&canvas->GetTransform()));
        auto rect = object->AddComponent<RectTransform>();
        // Both anchors sit at the same corner of the canvas, so the position is an offset from
        // that corner and the size delta is the full size.
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({0.0f, 0.0f});
        rect->SetAnchoredPosition({x, y});
        rect->SetSizeDelta({100.0f, 50.0f});
        return object->AddComponent<Selectable>();
    };
    auto centre = make("centre", 500, 500);
    auto right = make("right", 700, 530);
    auto farRight = make("farRight", 900, 500);
    auto up = make("up", 500, 800);
    auto left = make("left", 200, 500);
    auto down = make("down", 500, 200);
    // Lies between the centre and the upper widget, so it would win the upward search if it were
    // still listed.
    auto inactive = make("inactive", 500, 650);
    Navigation none;
    none.mode = Navigation::Mode::None;
    left->SetNavigation(none);
    down->SetInteractable(false);
    // Deactivating the object takes its widget out of the static list, while the two widgets
    // changed above stay listed and are rejected by the search itself.
    inactive->GetGameObject().SetActive(false);

    // The search starts at the middle of the right edge, 50 from the centre. The offset to the
    // near widget is (150, 30), scoring 150 / 23400, about 0.0064; the far one is straight ahead
    // at (350, 0) but scores only 350 / 122500, about 0.0029.
    EXPECT_EQ(centre->FindSelectableOnRight(), right.Get());
    EXPECT_EQ(centre->FindSelectableOnUp(), up.Get()) << "inactive ones are not candidates";
    EXPECT_EQ(centre->FindSelectableOnLeft(), nullptr) << "navigation none is not a target";
    EXPECT_EQ(centre->FindSelectableOnDown(), nullptr) << "non-interactable is not a target";
    EXPECT_EQ(right->FindSelectableOnRight(), farRight.Get());

    Navigation horizontal;
    horizontal.mode = Navigation::Mode::Horizontal;
    centre->SetNavigation(horizontal);
    // Horizontal mode turns off the vertical search although a valid widget lies above.
    EXPECT_EQ(centre->FindSelectableOnUp(), nullptr);
    EXPECT_EQ(centre->FindSelectableOnRight(), right.Get());

    Navigation explicitly;
    explicitly.mode = Navigation::Mode::Explicit;
    // Links up to a widget that lies to the right, so a result taken from geometry could not pass
    // for the link.
    explicitly.selectOnUp = farRight;
    centre->SetNavigation(explicitly);
    EXPECT_EQ(centre->FindSelectableOnUp(), farRight.Get());
    // The right link was never set, and explicit mode does not fall back to the search, although
    // there are widgets on that side.
    EXPECT_EQ(centre->FindSelectableOnRight(), nullptr);
}

TEST_F(SelectableTest, ArrowKeysMoveTheSelectionThroughTheEventSystem) {
    // Starts with no held or queued keys, which could otherwise move the selection on the first
    // step.
    Input::Reset();
    Screen::SetResolution(1000, 1000);
    auto system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto canvas = GameObject::Create("canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto make = [&](const std::string& name, float x) {
        auto object = GameObject::Create(name, Ref<Transform>(&canvas->GetTransform()));
        auto rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({0.0f, 0.0f});
        rect->SetAnchoredPosition({x, 500.0f});
        return object->AddComponent<Recording>();
    };
    auto first = make("first", 200);
    auto second = make("second", 500);
    // Selecting through the event system reaches the widget's OnSelect, which sets the flag that
    // the next check reads.
    system->SetSelectedGameObject(&first->GetGameObject());
    EXPECT_EQ(first->CurrentSelectionState(), SelectionState::Selected);
    Input::QueueEvent(InputEvent::KeyDown(KeyCode::RightArrow));
    // Queued input takes effect when the clock steps, so the move is visible only after this.
    clock.Step(0.01f);
    EXPECT_EQ(system->CurrentSelectedGameObject(), &second->GetGameObject());
    EXPECT_EQ(first->CurrentSelectionState(), SelectionState::Normal);
    EXPECT_EQ(second->CurrentSelectionState(), SelectionState::Selected);
    // Releasing first makes the next key down a new press instead of a key that is still held.
    Input::QueueEvent(InputEvent::KeyUp(KeyCode::RightArrow));
    Input::QueueEvent(InputEvent::KeyDown(KeyCode::RightArrow));
    clock.Step(0.01f);
    clock.Step(0.01f);
    // The first widget is now behind the direction of the search, so no neighbour is found and the
    // selection stays where it is.
    EXPECT_EQ(system->CurrentSelectedGameObject(), &second->GetGameObject()) << "nothing further right";

    // Enabling a selectable that is already the selected object shows Selected at once.
    second->SetEnabled(false);
    // Disabling cleared the widget's own flag but left the event system's selection in place,
    // which is what enabling reads back.
    second->calls.clear();
    second->SetEnabled(true);
    EXPECT_EQ(second->calls, (Transitions{{SelectionState::Selected, true}}));
    // The right arrow is still down at this point, so the input state is cleared for later tests.
    Input::Reset();
}

TEST_F(SelectableTest, EnabledSelectablesAreListedUntilDisabledOrDestroyed) {
    auto a = GameObject::Create("a")->AddComponent<Selectable>();
    auto b = GameObject::Create("b")->AddComponent<Selectable>();
    auto c = GameObject::Create("c")->AddComponent<Selectable>();
    // Expecting exactly these three relies on no widget from an earlier test still being listed.
    EXPECT_EQ(Selectable::AllSelectables(), (std::vector<Selectable*>{a.Get(), b.Get(), c.Get()}));
    a->SetEnabled(false);
    // The last entry, c, fills the slot freed by a, so the list is {c, b} and not {b, c}.
    EXPECT_EQ(Selectable::AllSelectables(), (std::vector<Selectable*>{c.Get(), b.Get()}));
    // Covers removal by destruction, and of the last entry, where nothing else has to move.
    Object::DestroyImmediate(&b->GetGameObject());
    EXPECT_EQ(Selectable::AllSelectables(), (std::vector<Selectable*>{c.Get()}));
    a->SetEnabled(true);
    // A widget enabled again joins at the end and does not get its old first place back.
    EXPECT_EQ(Selectable::AllSelectables(), (std::vector<Selectable*>{c.Get(), a.Get()}));
}

}  // namespace
}  // namespace Engine
