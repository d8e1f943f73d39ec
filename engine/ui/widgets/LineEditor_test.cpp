/*
 * Checks the line editor without a scene or a field. The first tests call its editing methods
 * directly and look at text, caret and return value; the last feeds queued key events through the
 * input state, one frame at a time, and lets the editor read them. The steps inside a test build
 * on each other, so the text and caret left by one are the start of the next.
 */
#include "engine/ui/widgets/LineEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/ui/widgets/Clipboard.h"

namespace Engine {
namespace {

// Each case goes through Insert and SetText on separate editors, since the two have their own
// loops over the filter and must agree. Type and limit are set first, so the text is filtered on
// its way in.
TEST(LineEditorTest, TypedAndSetTextPassTheContentFilterAndTheLimit) {
    struct Case {
        ContentType type;
        int limit;
        std::string typed;
        std::string expected;
    };
    // In "1-2" the minus would land at position 1 and is refused; in "--5" only the second one is.
    // Some strings are split after a hex escape because the next letter, such as d or b, is a hex
    // digit and would be read as part of it.
    const std::vector<Case> cases = {
        {ContentType::IntegerNumber, 0, "-12a3", "-123"},
        {ContentType::IntegerNumber, 0, "1-2", "12"},
        {ContentType::IntegerNumber, 0, "--5", "-5"},
        {ContentType::IntegerNumber, 0, "1.5", "15"},
        {ContentType::DecimalNumber, 0, "1.2.3", "1.23"},
        {ContentType::DecimalNumber, 0, "-0,5", "-05"},
        {ContentType::DecimalNumber, 0, "\xD9\xA3", ""},  // an Arabic-Indic digit is not an ASCII digit
        {ContentType::Standard, 0,
         "a\tb\nc\x7F"
         "d",
         "abcd"},
        {ContentType::Standard, 4, "h\xC3\xA9llo", "h\xC3\xA9ll"},  // the limit counts code points
        {ContentType::IntegerNumber, 3, "-12a3", "-12"},
        {ContentType::Standard, 0,
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},  // invalid UTF-8 becomes U+FFFD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        LineEditor typed;
        typed.SetContentType(c.type);
        typed.SetCharacterLimit(c.limit);
        typed.Insert(c.typed);
        EXPECT_EQ(typed.Text(), c.expected) << "typed";
        EXPECT_EQ(typed.Caret(), typed.Length());

        LineEditor set;
        set.SetContentType(c.type);
        set.SetCharacterLimit(c.limit);
        set.SetText(c.typed);
        EXPECT_EQ(set.Text(), c.expected) << "set";
    }
}

TEST(LineEditorTest, TheFilterLooksAtTheCaretAndTheWholeText) {
    LineEditor editor;
    editor.SetContentType(ContentType::IntegerNumber);
    editor.SetText("-45");
    editor.MoveHome();
    // At position 0 the leading minus blocks the 7 and also a second minus, so nothing changes.
    EXPECT_FALSE(editor.Insert("7-")) << "nothing goes in front of a leading minus";
    editor.MoveRight();
    // The 9 goes in at position 1; the minus would then land at position 2 and is dropped.
    EXPECT_TRUE(editor.Insert("9-"));
    EXPECT_EQ(editor.Text(), "-945");

    editor.SetContentType(ContentType::DecimalNumber);
    editor.MoveEnd();
    EXPECT_TRUE(editor.Insert(".5"));
    editor.MoveHome();
    editor.MoveRight();
    // The caret is at 1 and the existing point lies to its right, which must still count.
    EXPECT_FALSE(editor.Insert(".")) << "one point only";
    EXPECT_EQ(editor.Text(), "-945.5");

    // Dropping the point turns "-945.5" into "-9455". The caret stays at 1 through this and the
    // cut to "-9", because refiltering moves it only when it lies beyond the end.
    EXPECT_TRUE(editor.SetContentType(ContentType::IntegerNumber)) << "a new type refilters";
    EXPECT_EQ(editor.Text(), "-9455");
    EXPECT_TRUE(editor.SetCharacterLimit(2));
    EXPECT_EQ(editor.Text(), "-9");
    EXPECT_EQ(editor.Caret(), 1u);
}

TEST(LineEditorTest, EditingKeysWorkOnCodePointsAroundTheCaret) {
    LineEditor editor;
    // The middle letter takes two bytes but one caret step. The caret starts at 3, so one step
    // left and one Backspace remove that letter whole.
    editor.SetText("a\xC3\xA9z");
    editor.MoveLeft();
    EXPECT_TRUE(editor.Backspace());
    EXPECT_EQ(editor.Text(), "az");
    EXPECT_EQ(editor.Caret(), 1u);
    EXPECT_TRUE(editor.Delete());
    EXPECT_FALSE(editor.Delete());
    editor.MoveHome();
    EXPECT_FALSE(editor.Backspace());
    editor.MoveLeft();
    EXPECT_EQ(editor.Caret(), 0u);
    // A caret beyond the end is pulled back to the length, here 1.
    editor.SetCaret(99);
    EXPECT_EQ(editor.Caret(), 1u);
    EXPECT_EQ(editor.Text(), "a");
}

class LineEditorInputTest : public ::testing::Test {
public:
    void SetUp() override {
        Input::Reset();
        savedClipboard = Clipboard::GetText();
    }
    void TearDown() override {
        Input::Reset();
        Clipboard::SetText(savedClipboard);
    }
    // Queued events take effect when BeginFrame runs, and a key stays held in later frames until
    // its release is queued.
    static void Frame(const std::vector<InputEvent>& events) {
        for (const InputEvent& event : events) Input::QueueEvent(event);
        Input::BeginFrame();
    }
    std::string savedClipboard;
};

TEST_F(LineEditorInputTest, TheFramesKeysTextAndPasteGoThroughTheFilter) {
    LineEditor editor;
    editor.SetContentType(ContentType::IntegerNumber);
    Clipboard::SetText("7x8");

    Frame({InputEvent::Text("-1a2")});
    EXPECT_TRUE(editor.ApplyFrameInput().changed);
    EXPECT_EQ(editor.Text(), "-12");

    Frame({InputEvent::KeyDown(KeyCode::LeftControl), InputEvent::KeyDown(KeyCode::V)});
    EXPECT_TRUE(editor.ApplyFrameInput().changed);
    EXPECT_EQ(editor.Text(), "-1278");

    // Control is still held from the frame before, but V is not pressed anew, so only Backspace
    // acts and "-1278" loses its 8.
    Frame({InputEvent::KeyUp(KeyCode::V), InputEvent::KeyDown(KeyCode::Backspace)});
    LineEditor::FrameResult result = editor.ApplyFrameInput();
    EXPECT_TRUE(result.changed);
    EXPECT_FALSE(result.submitted);
    EXPECT_EQ(editor.Text(), "-127");

    // The clipboard still holds "7x8", so an unwanted paste would show as a change.
    Frame({InputEvent::KeyUp(KeyCode::LeftControl), InputEvent::KeyDown(KeyCode::V)});
    EXPECT_FALSE(editor.ApplyFrameInput().changed) << "V alone pastes nothing and types nothing";

    Frame({InputEvent::KeyDown(KeyCode::KeypadEnter)});
    result = editor.ApplyFrameInput();
    EXPECT_FALSE(result.changed);
    EXPECT_TRUE(result.submitted);
}

}  // namespace
}  // namespace Engine
