/*
 * Checks an input field from two sides. One fixture calls the field's handlers directly and logs
 * its events; the other queues input events and steps a manual clock, so that presses and keys
 * reach the field through the event system. Both build their scene afresh in SetUp and reset the
 * shared world, time and input state they touched in TearDown, so tests do not depend on their
 * order.
 */
#include "engine/ui/widgets/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "engine/ui/widgets/Clipboard.h"

namespace Engine {
namespace {

// The label and the placeholder are children of the field's object. Both events write to the one
// log, so comparing the whole log checks their count and their order as well as the text.
class InputFieldTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        SceneManager::RegisterScene("Main", [] {});
        host.Boot();
        auto object = GameObject::Create("field");
        label = GameObject::Create("label", Ref<Transform>(&object->GetTransform()))->AddComponent<Text>();
        placeholder =
            GameObject::Create("hint", Ref<Transform>(&object->GetTransform()))->AddComponent<Text>();
        placeholder->SetText("Your name");
        field = object->AddComponent<InputField>();
        field->SetTextComponent(label.Get());
        field->SetPlaceholder(placeholder.Get());
        field->OnValueChanged().AddListener(
            System::Action<std::string>([this](std::string text) { log.push_back("changed " + text); }));
        field->OnEndEdit().AddListener(
            System::Action<std::string>([this](std::string text) { log.push_back("end " + text); }));
        clock.Step(0.01f);
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
    }

    // The clock stands before the host because members are built in declaration order and the host
    // is built from it; destruction runs the other way round.
    ManualClock clock;
    HeadlessHost host{clock};
    Ref<Text> label;
    Ref<Text> placeholder;
    Ref<InputField> field;
    std::vector<std::string> log;
};

TEST_F(InputFieldTest, SetTextIsFilteredShownAndRaisedOnlyWhenItChanges) {
    EXPECT_TRUE(placeholder->IsEnabled());
    field->SetContentType(ContentType::DecimalNumber);
    // The second point is refused and the 3 after it kept, so "1.2.3" already becomes "1.23". The
    // next call filters to the same text, which is why the log holds one entry for the two.
    field->SetText("1.2.3");
    field->SetText("1.23");
    EXPECT_EQ(field->GetText(), "1.23");
    EXPECT_EQ(label->GetText(), "1.23");
    EXPECT_FALSE(placeholder->IsEnabled());
    // Cutting to two code points leaves "1.", since the filter judges letters and does not ask for
    // a complete number. The limit raises a change; the silent clear after it must not.
    field->SetCharacterLimit(2);
    field->SetTextWithoutNotify("");
    EXPECT_TRUE(placeholder->IsEnabled());
    EXPECT_EQ(log, (std::vector<std::string>{"changed 1.23", "changed 1."}));
}

TEST_F(InputFieldTest, EditingEndsOnceWhenTheFieldLosesTheSelection) {
    BaseEventData data;
    field->OnSelect(data);
    EXPECT_TRUE(field->IsFocused());
    field->SetText("abc");
    field->OnDeselect(data);
    // The first call has already ended editing, so the second finds nothing to end and must leave
    // the log alone.
    field->OnDeselect(data);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(log, (std::vector<std::string>{"changed abc", "end abc"}));

    log.clear();
    PointerEventData click;
    field->OnPointerClick(click);
    EXPECT_TRUE(field->IsFocused()) << "a click focuses again";
    // The text is still "abc" from before, and starting an edit puts the caret behind its three
    // code points.
    EXPECT_EQ(field->CaretPosition(), 3);
    field->SetEnabled(false);
    EXPECT_EQ(log, (std::vector<std::string>{"end abc"})) << "disabling ends editing";
}

TEST_F(InputFieldTest, ANonInteractableFieldCannotBeFocused) {
    field->SetInteractable(false);
    BaseEventData data;
    // The event data is shared by the refused and the accepted submit. Used is checked only after
    // the accepted one, so the test says nothing about whether a refused submit uses its event.
    PointerEventData click;
    field->OnSelect(data);
    field->OnPointerClick(click);
    field->OnSubmit(data);
    EXPECT_FALSE(field->IsFocused());
    field->SetInteractable(true);
    field->OnSubmit(data);
    EXPECT_TRUE(field->IsFocused()) << "a submit focuses";
    EXPECT_TRUE(data.Used());
}

// Through the event system: a field of 400 x 60 px at (100, 100), and empty canvas elsewhere.
class InputFieldEventsTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        Input::Reset();
        // With 1000 x 1000 pixels, both tap points of the tests lie on the canvas: (200, 120) on
        // the field and (800, 800) beside it.
        Screen::SetResolution(1000, 1000);
        // The clipboard outlives a test, so its text is kept here and put back in TearDown.
        savedClipboard = Clipboard::GetText();
        SceneManager::RegisterScene("Main", [] {});
        host.Boot();
        system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        auto canvas = GameObject::Create("canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<GraphicRaycaster>();
        auto object = GameObject::Create("field", Ref<Transform>(&canvas->GetTransform()));
        auto rect = object->AddComponent<RectTransform>();
        // With both anchors and the pivot in the lower left corner, the anchored position is the
        // field's corner and the size delta its full size, so the field covers x 100 to 500 and y
        // 100 to 160.
        rect->SetAnchorMin({0.0f, 0.0f});
        rect->SetAnchorMax({0.0f, 0.0f});
        rect->SetPivot({0.0f, 0.0f});
        rect->SetAnchoredPosition({100.0f, 100.0f});
        rect->SetSizeDelta({400.0f, 60.0f});
        // The raycaster finds graphics, and the field is not one itself, so its object needs the
        // image to be hit by a press.
        object->AddComponent<Image>();
        field = object->AddComponent<InputField>();
        field->OnEndEdit().AddListener(
            System::Action<std::string>([this](std::string text) { ended.push_back(text); }));
        Frame();
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
        Input::Reset();
        Screen::Reset();
        Clipboard::SetText(savedClipboard);
    }
    // All events of one call are queued before the clock steps, so they belong to the same frame.
    // Keys that must be seen together, such as Control and V, go into one call.
    void Frame(std::initializer_list<InputEvent> events = {}) {
        for (const InputEvent& event : events) Input::QueueEvent(event);
        clock.Step(1.0f / 60.0f);
    }
    // Press and release take a frame each, so the event system sees the pointer held before it is
    // let go.
    void Tap(Vector2 at) {
        Frame({InputEvent::TouchDown(0, at)});
        Frame({InputEvent::TouchUp(0, at)});
    }

    ManualClock clock;
    HeadlessHost host{clock};
    Ref<EventSystem> system;
    Ref<InputField> field;
    std::vector<std::string> ended;
    std::string savedClipboard;
};

TEST_F(InputFieldEventsTest, TypingIsFilteredAndReturnEndsTheEdit) {
    field->SetContentType(ContentType::IntegerNumber);
    field->SetCharacterLimit(4);
    Tap({200.0f, 120.0f});
    ASSERT_TRUE(field->IsFocused());
    // The letter is dropped and "-123" remains. Its four code points, the minus included, fill the
    // limit, so the paste below finds no room.
    Frame({InputEvent::Text("-12a3")});
    Clipboard::SetText("99");
    Frame({InputEvent::KeyDown(KeyCode::LeftControl), InputEvent::KeyDown(KeyCode::V)});
    EXPECT_EQ(field->GetText(), "-123") << "the limit holds the paste back";
    // Key state lasts over frames: Control would still count as held in the later frames if it
    // were not released here.
    Frame({InputEvent::KeyUp(KeyCode::LeftControl), InputEvent::KeyUp(KeyCode::V)});
    // Return ends the edit but also counts as a submit to the selected field, which would start
    // editing again without the field's guard on the frame.
    Frame({InputEvent::KeyDown(KeyCode::Return)});
    Frame({InputEvent::KeyUp(KeyCode::Return)});
    EXPECT_FALSE(field->IsFocused()) << "the same Return does not start a new edit";
    EXPECT_EQ(ended, (std::vector<std::string>{"-123"}));
    // The field keeps the selection after Return, so this shows that typing depends on the focus
    // and not on being selected.
    Frame({InputEvent::Text("4")});
    EXPECT_EQ(field->GetText(), "-123") << "no typing once editing ended";
    EXPECT_EQ(system->CurrentSelectedGameObject(), &field->GetGameObject());
    // Only the press is sent. The field is selected already and no click follows without a
    // release, so the press itself has to bring the focus back.
    Frame({InputEvent::TouchDown(0, {200.0f, 120.0f})});
    EXPECT_TRUE(field->IsFocused()) << "a press on the still selected field edits again";
}

TEST_F(InputFieldEventsTest, TheCaretFollowsTheTextAndBlinksWhileFocused) {
    auto text = GameObject::Create("text", Ref<Transform>(&field->GetTransform()));
    auto textRect = text->AddComponent<RectTransform>();
    // Anchors stretched over the parent and a zero size delta make the text fill the field.
    textRect->SetAnchorMin({0.0f, 0.0f});
    textRect->SetAnchorMax({1.0f, 1.0f});
    textRect->SetSizeDelta({0.0f, 0.0f});
    auto label = text->AddComponent<Text>();
    label->SetFontSize(30.0f);
    field->SetTextComponent(label.Get());
    auto caretObject = GameObject::Create("caret", Ref<Transform>(&field->GetTransform()));
    caretObject->AddComponent<RectTransform>();
    auto caret = caretObject->AddComponent<Image>();
    field->SetCaretGraphic(caret.Get());
    // At one blink per second the caret is shown for half a second and hidden for the next half.
    field->SetCaretBlinkRate(1.0f);
    EXPECT_FALSE(caret->IsEnabled()) << "hidden until focused";

    Tap({200.0f, 120.0f});
    Frame({InputEvent::Text("<b>ab")});
    EXPECT_EQ(label->GetText(), "<b>ab");
    EXPECT_FALSE(label->SupportRichText()) << "typed markup is shown as typed";
    EXPECT_TRUE(caret->IsEnabled());
    // The caret was created under the field; SetCaretGraphic moved it under the text, so its
    // anchored position is measured there.
    EXPECT_EQ(caretObject->GetTransform().Parent(), &text->GetTransform());
    const float atEnd = caretObject->GetComponent<RectTransform>()->AnchoredPosition().x;
    EXPECT_GT(atEnd, 30.0f) << "five glyphs of a 30-unit face";
    Frame({InputEvent::KeyDown(KeyCode::Home)});
    EXPECT_FLOAT_EQ(caretObject->GetComponent<RectTransform>()->AnchoredPosition().x, 0.0f);

    // 33 frames of 1/60 s make 0.55 s since Home restarted the solid phase, so the caret is in its
    // hidden half. Another 30 frames bring it to 1.05 s, just inside the next shown half.
    for (int frame = 0; frame < 33; ++frame) Frame();  // past half a second of solid caret
    EXPECT_FALSE(caret->IsEnabled());
    for (int frame = 0; frame < 30; ++frame) Frame();
    EXPECT_TRUE(caret->IsEnabled());
    Tap({800.0f, 800.0f});
    EXPECT_FALSE(caret->IsEnabled());
}

TEST_F(InputFieldEventsTest, APressOutsideEndsTheEdit) {
    Tap({200.0f, 120.0f});
    Frame({InputEvent::Text("hello")});
    // The tap meets no field, so the selection is cleared, and losing it is what ends the edit and
    // raises the event with the typed text.
    Tap({800.0f, 800.0f});
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"hello"}));
    EXPECT_EQ(system->CurrentSelectedGameObject(), nullptr);
}

}  // namespace
}  // namespace Engine
