/*
 * Drives an input field through its public calls and event handlers, without a window, and checks
 * the text, the focus and the order of events. The fixture builds a field with a label and a hint
 * as children and listeners that append to `log`. Each test then compares the whole log, so a
 * missing, doubled or misplaced event fails it.
 */
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace Engine {
namespace {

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

    // Must stay above `host`, which is built from it: members are initialised in declaration
    // order.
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
    field->SetText("1.2.3");
    // "1.2.3" was already filtered to "1.23" by dropping the second point, so this sets the same
    // text and raises nothing.
    field->SetText("1.23");
    EXPECT_EQ(field->GetText(), "1.23");
    EXPECT_EQ(label->GetText(), "1.23");
    EXPECT_FALSE(placeholder->IsEnabled());
    // Cuts "1.23" to "1.", which counts as a change and is logged; the silent clearing that
    // follows is not.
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
    // The field has lost its focus by now, so this second call must add no second "end abc".
    field->OnDeselect(data);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(log, (std::vector<std::string>{"changed abc", "end abc"}));

    log.clear();
    PointerEventData click;
    field->OnPointerClick(click);
    EXPECT_TRUE(field->IsFocused()) << "a click focuses again";
    // Focusing puts the caret at the end, 3 for "abc".
    EXPECT_EQ(field->CaretPosition(), 3);
    field->SetEnabled(false);
    EXPECT_EQ(log, (std::vector<std::string>{"end abc"})) << "disabling ends editing";
}

// Select, click and submit share the check in ActivateInputField, so all three are tried while it
// refuses.
TEST_F(InputFieldTest, ANonInteractableFieldCannotBeFocused) {
    field->SetInteractable(false);
    BaseEventData data;
    PointerEventData click;
    field->OnSelect(data);
    field->OnPointerClick(click);
    field->OnSubmit(data);
    EXPECT_FALSE(field->IsFocused());
    field->SetInteractable(true);
    // No editing has ended in this frame, so the submit is let through, and it uses the event
    // because the focus was gained.
    field->OnSubmit(data);
    EXPECT_TRUE(field->IsFocused()) << "a submit focuses";
    EXPECT_TRUE(data.Used());
}

}  // namespace
}  // namespace Engine
