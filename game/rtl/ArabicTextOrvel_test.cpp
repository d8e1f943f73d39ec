/*
 * Runs both right-to-left components in a headless engine and compares what their widgets show
 * with the fixer's output. SetUp boots a host and adds a canvas and a probe text for measuring
 * widths; Make adds a component, and Step advances the manual clock so that Start, Update and the
 * routines run. Start is what fills txt, so a test must step before using it. The count of forced
 * canvas updates is static and keeps rising from test to test, so the tests compare differences
 * and not totals.
 */
#include "game/rtl/ArabicTextOrvel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/Font.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/ArabicFixer.h"
#include "engine/ui/text/Text.h"
#include "game/rtl/ArabicTextMeshPro.h"
#include "runtime/Text.h"

namespace {

namespace fs = std::filesystem;
using Engine::Ref;

// 1/64 has an exact binary form, so summed steps gather no rounding error.
constexpr float kStep = 1.0f / 64.0f;
// A whole number, so its truncated record in OldFontSize still equals it and ForceFix can find
// nothing changed.
constexpr float kFontSize = 30.0f;

// Four two-letter Hebrew words; the fixer reverses a Hebrew line letter by letter.
const std::vector<std::string> kWords = {"אב", "גד", "הו", "זח"};

// For a Hebrew word this matches the fixer's output, so expected lines can be put together word by
// word.
std::string Reversed(const std::string& word) { return System::Text::Reverse(word); }

// A canvas on a headless host stepped by a manual clock; components are added to it after boot.
class ArabicTextOrvelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Screen::SetResolution(1080, 1920);
        // The chains are static and outlive a test; a leftover entry would upset the counts
        // checked below.
        ArabicTextOrvel::FixAll = {};
        ArabicTextMeshPro::FixAll = {};
        // The scene builder adds nothing, so the tests work only with the objects they create
        // themselves.
        Engine::SceneManager::RegisterScene("Rtl", [] {});
        host = std::make_unique<Engine::HeadlessHost>(clock);
        host->Boot();
        Ref<Engine::GameObject> canvasObject = Engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<Engine::RectTransform>();
        canvasObject->AddComponent<Engine::Canvas>();
        canvas = &canvasObject->GetTransform();
        Ref<Engine::GameObject> probeObject = Engine::GameObject::Create("Probe", canvas);
        probeObject->AddComponent<Engine::RectTransform>();
        probe = probeObject->AddComponent<Engine::Text>();
        // Must equal the size Make gives its widgets, or the measured widths would not predict
        // their wrapping.
        probe->SetFontSize(kFontSize);
    }
    void TearDown() override {
        host->Shutdown();
        host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        ArabicTextOrvel::FixAll = {};
        ArabicTextMeshPro::FixAll = {};
    }

    // The width `text` takes on one line at the test's font size.
    float WidthOf(const std::string& text) {
        probe->SetText(text);
        return probe->PreferredWidth();
    }

    // Returns before Start has run, so txt is still null, and the caller can set flags, font and
    // size that the first fit will use. The parent is given at creation because Awake collects the
    // ancestors as soon as the component is added.
    template <class T = ArabicTextOrvel>
    Ref<T> Make(const std::string& text, float width, Engine::Transform* parent = nullptr) {
        Ref<Engine::GameObject> object =
            Engine::GameObject::Create("Rtl", parent != nullptr ? parent : canvas);
        Ref<Engine::RectTransform> rect = object->AddComponent<Engine::RectTransform>();
        rect->SetSizeDelta({width, 600});
        Ref<Engine::Text> widget = object->AddComponent<Engine::Text>();
        widget->SetFontSize(kFontSize);
        // Lines may run past the rect's height, so only the width decides the wrapping.
        widget->SetVerticalOverflow(Engine::VerticalWrapMode::Overflow);
        Ref<T> component = object->AddComponent<T>();
        component->Text = text;
        return component;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) clock.Step(kStep);
    }

    Engine::ManualClock clock{kStep};
    std::unique_ptr<Engine::HeadlessHost> host;
    Engine::Transform* canvas = nullptr;
    Ref<Engine::Text> probe;
    Engine::Console::Capture console;
};

TEST_F(ArabicTextOrvelTest, WrappedLinesFillFromTheEndOfTheLine) {
    // The wider of the two pairs, because the chosen width has to hold either pair on one line.
    const float two = std::max(WidthOf(Reversed(kWords[0]) + " " + Reversed(kWords[1])),
                               WidthOf(Reversed(kWords[2]) + " " + Reversed(kWords[3])));
    const float three = WidthOf(Reversed(kWords[0]) + " " + Reversed(kWords[1]) + " " + Reversed(kWords[2]));
    ASSERT_LT(two, three);
    // Halfway between the widths of two and three words, so each display line takes exactly two.
    Ref<ArabicTextOrvel> component =
        Make(kWords[0] + " " + kWords[1] + " " + kWords[2] + " " + kWords[3], (two + three) / 2);
    Step();
    // The first word read stands rightmost on the top line. Wrapping the shaped text without the
    // word reversal would put the last two words there instead.
    EXPECT_EQ(component->txt->GetText(), Reversed(kWords[1]) + " " + Reversed(kWords[0]) + "\n" +
                                             Reversed(kWords[3]) + " " + Reversed(kWords[2]));
    EXPECT_EQ(component->txt->GetLines().size(), 2u);
}

TEST_F(ArabicTextOrvelTest, TextThatFitsShowsTheFixersOutputLineByLine) {
    struct Case {
        const char* name;
        std::string text;
        bool showTashkeel;
        bool useHinduNumbers;
        std::string expected;
    };
    // Expected values call the fixer on each source line alone, so the table checks how lines are
    // split, cleaned and joined, not the shaping itself.
    const auto fix = [](const std::string& text, bool tashkeel, bool hindu) {
        return Engine::ArabicFixer::Fix(text, tashkeel, hindu);
    };
    const std::vector<Case> cases = {
        {"Hebrew", "שלום עולם", false, false, fix("שלום עולם", false, false)},
        {"Arabic with digits", "مرحبا 123", false, true, fix("مرحبا 123", false, true)},
        {"tashkeel", "مَرْحَبًا", true, false, fix("مَرْحَبًا", true, false)},
        {"two source lines", "שלום עולם\nسلام", false, false,
         fix("שלום עולם", false, false) + "\n" + fix("سلام", false, false)},
        {"an empty line kept", "سلام\n\nלא", false, false,
         fix("سلام", false, false) + "\n\n" + fix("לא", false, false)},
        {"carriage returns never reach the widget", "שלום\r\nسلام\r", false, false,
         fix("שלום", false, false) + "\n" + fix("سلام", false, false)},
        {"trailing line feeds removed", "שלום\n\n", false, false, fix("שלום", false, false)},
    };
    for (const Case& c : cases) {
        // At 1000 units these texts do not wrap, so the two word reversals cancel out and the
        // fixer's output is left.
        Ref<ArabicTextOrvel> component = Make(c.text, 1000);
        // Set before the first step, so the first fit already uses them.
        component->ShowTashkeel = c.showTashkeel;
        component->UseHinduNumbers = c.useHinduNumbers;
        Step();
        EXPECT_EQ(component->txt->GetText(), c.expected) << c.name;
        EXPECT_EQ(component->txt->GetText().find('\r'), std::string::npos) << c.name;
        Engine::Object::Destroy(&component->GetGameObject());
        Step();
    }
}

TEST_F(ArabicTextOrvelTest, AnEmptyTextClearsTheWidgetEveryFrame) {
    Ref<ArabicTextOrvel> component = Make("", 1000);
    Step();
    EXPECT_EQ(component->txt->GetText(), "");
    // Update returns early for an empty text, before any shaping or layout, so this count must
    // stand still while the widget is cleared in each frame.
    const std::int64_t updates = ArabicTextBase::ForcedCanvasUpdates();
    for (int i = 0; i < 3; ++i) {
        component->txt->SetText("foreign");
        Step();
        EXPECT_EQ(component->txt->GetText(), "");
    }
    EXPECT_EQ(ArabicTextBase::ForcedCanvasUpdates(), updates);
}

TEST_F(ArabicTextOrvelTest, AForeignWriteIsReplacedTheNextFrame) {
    Ref<ArabicTextOrvel> component = Make("سلام", 1000);
    Step();
    const std::string fixed = component->txt->GetText();
    // This write changes none of the compared inputs; only the check of the widget's text against
    // the last result reveals it.
    component->txt->SetText("foreign");
    Step();
    EXPECT_EQ(component->txt->GetText(), fixed);
    // And a new source text shows the frame after it is set.
    component->Text = "לא";
    Step();
    EXPECT_EQ(component->txt->GetText(), Engine::ArabicFixer::Fix("לא", false, false));
}

TEST_F(ArabicTextOrvelTest, TheFrameFixRunsOnlyWhenWhatItReadsChanged) {
    Ref<ArabicTextOrvel> component = Make("שלום עולם", 1000);
    Step();
    // The baseline is taken after the first fit, and each later check adds to it the cost of the
    // changes made so far.
    const std::int64_t settled = ArabicTextBase::ForcedCanvasUpdates();
    Step(5);
    EXPECT_EQ(ArabicTextBase::ForcedCanvasUpdates(), settled) << "nothing changed";

    component->rectTransform->SetSizeDelta({800, 600});
    // Three frames for one expected update: the first frame refits, and the other two show that
    // the new snapshot settles and does not fire again.
    Step(3);
    EXPECT_EQ(ArabicTextBase::ForcedCanvasUpdates(), settled + 1) << "width";

    // Half a unit is enough, because Update compares the size as a float and not through the
    // truncated record.
    component->txt->SetFontSize(kFontSize + 0.5f);
    Step(3);
    EXPECT_EQ(ArabicTextBase::ForcedCanvasUpdates(), settled + 2) << "font size";

    // The text has no diacritics to keep, yet the change costs an update, because Update compares
    // inputs and not the shown result.
    component->ShowTashkeel = true;
    Step(3);
    EXPECT_EQ(ArabicTextBase::ForcedCanvasUpdates(), settled + 3) << "a shaping flag";

    // Two source lines cost two forced updates.
    component->Text = "שלום\nעולם";
    Step(3);
    EXPECT_EQ(ArabicTextBase::ForcedCanvasUpdates(), settled + 5) << "two lines";
}

TEST_F(ArabicTextOrvelTest, FixAllReachesOnlyLiveComponentsOfItsOwnClass) {
    Ref<ArabicTextOrvel> kept = Make("שלום", 1000);
    Ref<ArabicTextOrvel> destroyed = Make("עולם", 1000);
    Ref<ArabicTextMeshPro> other = Make<ArabicTextMeshPro>("سلام", 1000);
    Step();
    // Registration happens in Start, so the chains are filled only after the step.
    EXPECT_EQ(ArabicTextOrvel::FixAll.Count(), 2u);
    EXPECT_EQ(ArabicTextMeshPro::FixAll.Count(), 1u);
    Engine::Object::Destroy(&destroyed->GetGameObject());
    Step();
    EXPECT_EQ(ArabicTextOrvel::FixAll.Count(), 1u);

    // The behaviour that runs the routine does not matter; the chain decides which components are
    // refitted.
    kept->StartRoutine(ArabicTextOrvel::fixAllNextFrame());
    Step();  // FixAll is called: the deferred fix starts and waits a frame
    // OldText is written only by the deferred fix, never by Update, so it shows whether that fix
    // has run.
    EXPECT_EQ(kept->OldText, "");
    Step();
    EXPECT_EQ(kept->OldText, "שלום");
    EXPECT_EQ(other->OldText, "") << "the other class's chain is not raised";
    // The message operand is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(console.ErrorLines().empty()) << console.ErrorLines().front();
}

TEST_F(ArabicTextOrvelTest, TheTwoClassesDriveRichTextOnAndOff) {
    Ref<ArabicTextOrvel> plain = Make("<b>שלום</b>", 1000);
    Ref<ArabicTextMeshPro> rich = Make<ArabicTextMeshPro>("<b>שלום</b>", 1000);
    // Each widget gets the opposite of its class's setting before Start, so the checks pass only
    // if Start sets it.
    plain->GetComponent<Engine::Text>()->SetSupportRichText(true);
    rich->GetComponent<Engine::Text>()->SetSupportRichText(false);
    Step();
    EXPECT_FALSE(plain->txt->SupportRichText());
    EXPECT_TRUE(rich->txt->SupportRichText());
    // Plain shows the markup as letters; rich draws only the word (with its tags split by the reversal,
    // as the algorithm does).
    EXPECT_EQ(plain->txt->Parsed().Count(), static_cast<int>(System::Text::Length(plain->txt->GetText())));
    EXPECT_LT(rich->txt->Parsed().Count(), static_cast<int>(System::Text::Length(rich->txt->GetText())));
}

TEST_F(ArabicTextOrvelTest, AncestorsWithARectAreCollectedAtAwakeNearestFirst) {
    // This object has no RectTransform and sits between the panel and the canvas, so the walk has
    // to pass over it and carry on.
    Ref<Engine::GameObject> plain = Engine::GameObject::Create("Plain", canvas);
    Ref<Engine::GameObject> panel = Engine::GameObject::Create("Panel", &plain->GetTransform());
    Ref<Engine::RectTransform> panelRect = panel->AddComponent<Engine::RectTransform>();
    // No step follows, so the list can only come from Awake and not from the deferred fix.
    Ref<ArabicTextOrvel> component = Make("שלום", 1000, &panel->GetTransform());
    const std::vector<Ref<Engine::RectTransform>> expected = {
        panelRect, canvas->GetGameObject().GetComponent<Engine::RectTransform>()};
    EXPECT_EQ(component->OldRectTransformParents, expected);
}

TEST_F(ArabicTextOrvelTest, ForceFixStartsTheDeferredFixOnlyWhenItsInputsChanged) {
    Ref<Engine::GameObject> other = Engine::GameObject::Create("Other", canvas);
    // The rect matters: moving a component under an object without one would leave its list of
    // ancestors the same, and ForceFix would see no change.
    other->AddComponent<Engine::RectTransform>();
    struct Case {
        const char* name;
        void (*change)(ArabicTextOrvel&, Engine::Transform& other);
        bool fixes;
    };
    const std::vector<Case> cases = {
        {"nothing", [](ArabicTextOrvel&, Engine::Transform&) {}, false},
        {"size delta within the tolerance",
         [](ArabicTextOrvel& c, Engine::Transform&) {
             c.rectTransform->SetSizeDelta(c.rectTransform->SizeDelta() + Engine::Vector2{5e-6f, 0});
         },
         false},
        {"size delta",
         [](ArabicTextOrvel& c, Engine::Transform&) {
             // The change of 0.01 squares to about 1e-4, far above the tolerance, and being in the
             // height it shows that both axes count.
             c.rectTransform->SetSizeDelta(c.rectTransform->SizeDelta() + Engine::Vector2{0, 0.01f});
         },
         true},
        {"text", [](ArabicTextOrvel& c, Engine::Transform&) { c.Text = "עולם"; }, true},
        {"fractional font size",
         [](ArabicTextOrvel& c, Engine::Transform&) { c.txt->SetFontSize(kFontSize + 0.7f); }, true},
        {"widget disabled", [](ArabicTextOrvel& c, Engine::Transform&) { c.txt->SetEnabled(false); }, true},
        {"screen size",
         [](ArabicTextOrvel&, Engine::Transform&) { Engine::Screen::SetResolution(1000, 1920); }, true},
        {"new parent",
         [](ArabicTextOrvel& c, Engine::Transform& parent) {
             c.GetGameObject().GetTransform().SetParent(&parent);
         },
         true},
    };
    for (const Case& c : cases) {
        // The screen size case leaves another resolution behind. It is put back before Make
        // because the constructor already records the screen size.
        Engine::Screen::SetResolution(1080, 1920);
        Ref<ArabicTextOrvel> component = Make("שלום", 1000);
        Step();
        // ForceFix compares against the Old* fields, so one full deferred fix has to fill them
        // before "nothing changed" can hold.
        component->FixArabicText();
        // Two steps cover the one-frame wait and the fix that follows it.
        Step(2);
        EXPECT_EQ(component->OldText, "שלום") << c.name;
        EXPECT_EQ(component->OldFontSize, static_cast<int>(kFontSize)) << c.name;
        // Disabled, the component's own frame fix stays out of the count; its routines still run.
        component->SetEnabled(false);
        c.change(*component, other->GetTransform());
        // Read after the change and just before ForceFix, so that only the deferred fix can add to
        // it.
        const std::int64_t before = ArabicTextBase::ForcedCanvasUpdates();
        component->ForceFix();
        Step(2);
        // The texts have a single source line, so a fix costs exactly one forced update.
        EXPECT_EQ(ArabicTextBase::ForcedCanvasUpdates() - before, c.fixes ? 1 : 0) << c.name;
        Engine::Object::Destroy(&component->GetGameObject());
        Step();
    }
}

TEST_F(ArabicTextOrvelTest, TheRecordedFontSizeIsTruncated) {
    Ref<ArabicTextOrvel> component = Make("שלום", 1000);
    // Goes through GetComponent because txt is still null before the first step.
    component->GetComponent<Engine::Text>()->SetFontSize(30.9f);
    Step();
    component->FixArabicText();
    Step(2);
    // The cast drops the fraction; rounding would have recorded 31.
    EXPECT_EQ(component->OldFontSize, 30);
}

// Every code point the fixer writes for the Arabic letters the faces cover (alone, initial, medial,
// final, after lam), the harakat, the Arabic-Indic digits and the Hebrew letters: both UI faces have it.
TEST_F(ArabicTextOrvelTest, BothFacesDrawEveryCodePointTheFixerWrites) {
    // A set, because many inputs lead to the same shaped form and each needs only one look-up per
    // face.
    std::set<char32_t> written;
    const auto add = [&written](const std::string& text, bool tashkeel, bool hindu) {
        for (char32_t letter : System::Text::Decode(Engine::ArabicFixer::Fix(text, tashkeel, hindu))) {
            if (letter != U' ') written.insert(letter);
        }
    };
    const std::string tatweel = "\u0640";
    const std::string lam = "\u0644";
    std::vector<char32_t> letters;
    // The two loops leave out U+063B to U+063F; the second begins with the tatweel itself.
    for (char32_t letter = U'\u0621'; letter <= U'\u063A'; ++letter) letters.push_back(letter);
    for (char32_t letter = U'\u0640'; letter <= U'\u064A'; ++letter) letters.push_back(letter);
    for (char32_t letter : letters) {
        const std::string l = System::Text::FromCodePoint(letter);
        // The tatweel joins on both sides, so placing it after, around or before the letter asks
        // for the initial, medial and final forms. The lam pairs add the ligatures, alone and
        // joined to what comes before.
        add(l, false, false);
        add(l + tatweel, false, false);
        add(tatweel + l + tatweel, false, false);
        add(tatweel + l, false, false);
        add(lam + l, false, false);
        add(tatweel + lam + l, false, false);
    }
    // Each mark sits on a beh, with tashkeel on, since the fixer keeps diacritics only with that
    // flag.
    for (char32_t mark = U'\u064B'; mark <= U'\u0652'; ++mark)
        add("\u0628" + System::Text::FromCodePoint(mark), true, false);
    // The third argument matters here: it turns the digits into Arabic-Indic ones.
    add("0123456789", false, true);
    for (char32_t letter = U'\u05D0'; letter <= U'\u05EA'; ++letter)
        add(System::Text::FromCodePoint(letter), false, false);
    // Guards against a fixer that shapes nothing: the inputs alone hold 82 different code points
    // (37 Arabic letters, 8 marks, 10 digits, 27 Hebrew letters), so passing 150 takes positional
    // forms.
    ASSERT_GT(written.size(), 150u);
    // Lam-alef ligatures are among them.
    EXPECT_TRUE(written.contains(U'\uFEFB'));
    // U+FEFB is the form standing alone, from lam and alef; U+FEFC is the joined one, from the
    // pair with a tatweel before it.
    EXPECT_TRUE(written.contains(U'\uFEFC'));

    Engine::Font* regular = Engine::Font::Regular();
    Engine::Font* bold = Engine::Font::Bold();
    // Asserted and not merely expected, because the loop below dereferences both pointers.
    ASSERT_NE(regular, nullptr);
    ASSERT_NE(bold, nullptr);
    for (Engine::Font* face : {regular, bold}) {
        for (char32_t letter : written) {
            EXPECT_TRUE(Engine::FontLibrary::Instance().HasGlyph(*face, letter))
                << face->Name() << " U+" << std::hex << static_cast<unsigned>(letter);
        }
    }
}

// Arabic and Hebrew paragraphs at a wide and a narrow width, drawn headless into
// screenshots/rtl_text.png beside the test program for a person to look at.
TEST_F(ArabicTextOrvelTest, ReviewScreenshotOfParagraphsAtTwoWidths) {
    Ref<Engine::GameObject> background = Engine::GameObject::Create("Background", canvas);
    Ref<Engine::RectTransform> backgroundRect = background->AddComponent<Engine::RectTransform>();
    // Anchors at opposite corners and a zero size delta stretch the background over the whole
    // canvas.
    backgroundRect->SetAnchorMin({0, 0});
    backgroundRect->SetAnchorMax({1, 1});
    backgroundRect->SetSizeDelta({0, 0});
    background->AddComponent<Engine::Image>()->SetColor({0.97f, 0.95f, 0.9f, 1});
    // Siblings draw in order, so index 0 keeps the background behind the text blocks.
    background->GetTransform().SetSiblingIndex(0);

    // Brackets, full stops and digits are mixed in, since their place in a reversed line is what a
    // person has to judge.
    const std::string arabic =
        "مرحبا بكم في لعبة الكلمات. ابحث عن الكلمات في اللوحة قبل أن ينتهي الوقت واجمع النقاط مع "
        "أصدقائك كل يوم (عشرون كلمة في 90 ثانية).";
    const std::string hebrew =
        "שלום לכולם. מצאו כמה שיותר מילים על הלוח לפני שהזמן נגמר ושחקו עם חברים בכל יום (עשרים מילים "
        "ב-90 שניות).";
    struct Block {
        std::string text;
        float width;
        float height;
        float y;
        bool bold;
    };
    // Canvas units from the centre, y up: the wide block above the narrow one for each script, the narrow
    // ones against the right edge, as a right-to-left column sits.
    const std::vector<Block> blocks = {{arabic, 1000, 200, 780, false},
                                       {arabic, 520, 420, 420, true},
                                       {hebrew, 1000, 200, 20, false},
                                       {hebrew, 520, 420, -340, true}};
    std::vector<Ref<ArabicTextOrvel>> components;
    for (const Block& block : blocks) {
        Ref<ArabicTextOrvel> component = Make(block.text, block.width);
        Ref<Engine::RectTransform> rect = component->GetComponent<Engine::RectTransform>();
        // Replaces the height of 600 that Make gives, so the blocks do not overlap.
        rect->SetSizeDelta({block.width, block.height});
        // Lines up the right edges: a width of 520 gives x = 240, and 240 + 260 = 500 is also the
        // right edge of the block 1000 wide.
        rect->SetAnchoredPosition({(1000 - block.width) / 2, block.y});
        Ref<Engine::Text> widget = component->GetComponent<Engine::Text>();
        widget->SetFontSize(44);
        widget->SetAlignment(Engine::TextAnchor::UpperRight);
        widget->SetColor({0.14f, 0.08f, 0.28f, 1});
        if (block.bold) widget->SetFont(Engine::Font::Bold());
        components.push_back(component);
    }
    Step(2);
    for (const Ref<ArabicTextOrvel>& component : components) {
        // Even the wide blocks must wrap, or the picture would show nothing of the line order.
        EXPECT_GE(component->txt->GetLines().size(), 2u) << component->Text;
    }
    // Found through the running program's own path on Linux, so the working directory has no
    // influence.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(folder);
    const fs::path shot = folder / "rtl_text.png";
    // A picture left by an earlier run would let the existence check pass; removing a missing file
    // is no error.
    fs::remove(shot);
    Engine::ScreenCapture::CaptureScreenshot(shot.string());
    // The capture is done by the time this frame ends, so the file is looked for only after the
    // step.
    Step();
    EXPECT_TRUE(fs::exists(shot)) << shot;
    EXPECT_TRUE(console.ErrorLines().empty()) << console.ErrorLines().front();
}

}  // namespace
