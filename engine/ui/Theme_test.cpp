/*
 * Checks the shipped theme file and the lookups that read it. The first two tests load the real
 * assets, so an edit to the theme can fail them without any code change; the other two work on
 * colours and a theme written in the test. The fixture captures the console, which lets a test
 * prove that no name was missing or count the names that were. Theme state is shared by the
 * program, so it is reset before and after each test.
 */
#include "engine/ui/Theme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "engine/Console.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"

namespace {

// The assets as the build ships them, at the top of the source tree (this file is in engine/ui/).
const std::filesystem::path kShippedAssets =
    std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// `top` seen over an opaque `under`: what a translucent colour looks like where it is drawn.
Engine::Color Over(Engine::Color top, Engine::Color under) {
    // Lerp goes from the lower colour to the upper by the upper one's alpha: a channel of 1.0 at
    // alpha 0.25 over 0.2 gives 0.2 + 0.25 * 0.8 = 0.4.
    Engine::Color seen = Engine::Color::Lerp(under, top, top.a);
    // The mix is opaque by now, so it can serve as the lower layer of a further call.
    seen.a = 1.0f;
    return seen;
}

class ThemeTest : public ::testing::Test {
public:
    void SetUp() override {
        Engine::ResourcePath::SetAssetsFolder(kShippedAssets);
        // Null makes the next Theme::Current read the file, now from the shipped assets rather
        // than whatever an earlier test used.
        Theme::SetCurrentForTests(nullptr);
    }
    void TearDown() override {
        // Drops this test's theme and reported names before the assets folder is reset, so neither
        // reaches the next test.
        Theme::SetCurrentForTests(nullptr);
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::Resources::UnloadAll();
    }
    // As a fixture member it is built before SetUp and destroyed after TearDown, so it covers the
    // whole test.
    Engine::Console::Capture console;
};

TEST_F(ThemeTest, TheFileLoadsWithTheLookOfTheGame) {
    std::shared_ptr<const Theme> theme = Theme::Current();
    ASSERT_TRUE(theme);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(console.ErrorLines().empty()) << console.ErrorLines().front();
    EXPECT_EQ(*Engine::Color::ParseHtml("#3B1F7A"), theme->PaletteColor("backgroundTop"));
    EXPECT_EQ(*Engine::Color::ParseHtml("#FFC83D"), theme->PaletteColor("primary"));
    // Alpha is written as two hex digits, in steps of 1/255, so 0.55 can only be met nearly:
    // 140/255 is 0.549. The tolerance allows for that.
    EXPECT_NEAR(0.55f, theme->PaletteColor("dim").a, 0.005f);
    EXPECT_FLOAT_EQ(32.0f, theme->Text("display").size);
    EXPECT_TRUE(theme->Text("display").bold);
    EXPECT_FLOAT_EQ(12.5f, theme->Text("caption").size);
    EXPECT_FLOAT_EQ(22.0f, theme->Radius("card"));
    EXPECT_FLOAT_EQ(52.0f, theme->Button("primary").height);

    const Engine::ColorBlock block = theme->ColorBlockOf("primary");
    EXPECT_EQ(block.normalColor, block.selectedColor);
    // A pressed button must look darker, so equal tints would fail here.
    EXPECT_LT(block.pressedColor.r, block.normalColor.r);
    EXPECT_NEAR(0.45f, block.disabledColor.a, 0.005f);
    EXPECT_FLOAT_EQ(0.96f, theme->AnimationBlockOf("primary").pressed.scale);

    // The lobby's segments: white in every live state and a light grey when pressed; a type's segment
    // shows the type's colour at full strength once chosen (disabled), the timer's stays its face.
    const struct {
        const char* name;
        const char* face;
        const char* text;
        const char* disabled;
    } segments[] = {
        {"segment_classic", "card", "ink", "#3D8BFF"},
        {"segment_rationalist", "card", "ink", "#1F9D61"},
        {"segment_idealist", "card", "ink", "#FF4F64"},
        {"segment_timer", "accent", "onBackground", "#FFFFFF"},
    };
    for (const auto& segment : segments) {
        SCOPED_TRACE(segment.name);
        const Theme::ButtonStyle style = theme->Button(segment.name);
        EXPECT_EQ(segment.face, style.face);
        EXPECT_EQ(segment.text, style.text);
        EXPECT_FLOAT_EQ(40.0f, style.height);
        const Engine::ColorBlock tints = theme->ColorBlockOf(segment.name);
        // Disabled is left out of the live states because a chosen segment is disabled and carries
        // its own colour, checked below.
        for (const Engine::Color& live : {tints.normalColor, tints.highlightedColor, tints.selectedColor})
            EXPECT_EQ(Engine::Color::White(), live);
        // Equal red, green and blue make a grey; the two bounds after that keep it light but
        // visibly different from white.
        EXPECT_EQ(tints.pressedColor.r, tints.pressedColor.g);
        EXPECT_EQ(tints.pressedColor.r, tints.pressedColor.b);
        EXPECT_GT(tints.pressedColor.r, 0.75f);
        EXPECT_LT(tints.pressedColor.r, 1.0f);
        EXPECT_EQ(*Engine::Color::ParseHtml(segment.disabled), tints.disabledColor);
        // Full alpha matters here: the default disabled tint is translucent and would wash out the
        // chosen segment's colour.
        EXPECT_FLOAT_EQ(1.0f, tints.disabledColor.a);
        EXPECT_FLOAT_EQ(1.0f, tints.colorMultiplier);
    }
    EXPECT_FLOAT_EQ(64.0f, theme->Text("countdown").size);
    EXPECT_TRUE(theme->Text("countdown").bold);

    // Every board cell state, each with its own sprite and a letter colour from the palette.
    const char* states[] = {"default", "selected", "correct", "wrong", "solution"};
    // ASSERT stops the test on a mismatch, which keeps cells[i] in range in the loop below.
    ASSERT_EQ(std::size(states), theme->cells.size());
    for (size_t i = 0; i < std::size(states); ++i) {
        SCOPED_TRACE(states[i]);
        const Theme::CellStyle cell = theme->Cell(states[i]);
        // Reads the list by index, so the file must also keep the states in this order.
        EXPECT_EQ(states[i], theme->cells[i].name);
        EXPECT_EQ(std::string("ui/cell_") + states[i], cell.sprite);
        // The fallback colour would mean that the letter's name is not in the palette.
        EXPECT_NE(Theme::FALLBACK_COLOR, theme->PaletteColor(cell.letter));
    }
    EXPECT_TRUE(console.ErrorLines().empty());

    const Engine::AnimationCurve curve = theme->PopupCurve();
    EXPECT_FLOAT_EQ(0.0f, curve.Evaluate(0.0f));
    EXPECT_FLOAT_EQ(1.0f, curve.Evaluate(1.0f));
    EXPECT_FLOAT_EQ(1.0f, curve.Evaluate(1.2f));  // clamped past its last key
    EXPECT_GT(curve.Evaluate(0.5f), 0.5f);        // eases out: ahead of linear
}

TEST_F(ThemeTest, EveryDeclaredTextAndBackgroundPairIsReadable) {
    std::shared_ptr<const Theme> theme = Theme::Current();
    // With no pairs declared the loop below would check nothing and still pass.
    ASSERT_FALSE(theme->contrast.empty());
    // Translucent backgrounds (panels, chips) are judged where they lie: on the screen's dark end.
    const Engine::Color screen = theme->PaletteColor("backgroundBottom");
    for (const Theme::ContrastPair& pair : theme->contrast) {
        SCOPED_TRACE(pair.text + " on " + pair.background);
        // Size 18 itself counts as large and needs 3; 17.5 needs 4.5.
        const double needed = pair.size >= Theme::LARGE_TEXT_SIZE ? 3.0 : 4.5;
        // Layers are blended from the back forward: the background onto the screen colour, then
        // the text onto that result. ContrastRatio ignores alpha, so raw translucent colours would
        // be judged as if they were solid.
        const Engine::Color background = Over(theme->PaletteColor(pair.background), screen);
        const Engine::Color text = Over(theme->PaletteColor(pair.text), background);
        EXPECT_GE(Theme::ContrastRatio(text, background), needed);
    }
    // Every button style's label on its face is declared too, at the button size.
    for (const Theme::ButtonStyle& style : theme->buttons) {
        SCOPED_TRACE(style.name);
        bool declared = false;
        for (const Theme::ContrastPair& pair : theme->contrast)
            declared |= pair.text == style.text && pair.background == style.face;
        EXPECT_TRUE(declared);
    }
    // A misspelt palette name would be measured as magenta and might still pass the ratio; the
    // console line it leaves is caught here.
    EXPECT_TRUE(console.ErrorLines().empty());
}

TEST_F(ThemeTest, ContrastRatioMatchesKnownPairs) {
    // The first two cases swap the same colours to show that order does not matter, and equal
    // colours give the lower limit of 1. The last two fall on either side of 4.5, the limit for
    // small text.
    const struct {
        const char* first;
        const char* second;
        double ratio;
    } cases[] = {
        {"#000000", "#FFFFFF", 21.0}, {"#FFFFFF", "#000000", 21.0}, {"#777777", "#777777", 1.0},
        {"#767676", "#FFFFFF", 4.54}, {"#FFFFFF", "#1F9D61", 3.47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        EXPECT_NEAR(c.ratio, Theme::ContrastRatio(*Theme::ParseColor(c.first), *Theme::ParseColor(c.second)),
                    0.01);
    }
}

TEST_F(ThemeTest, UnknownNamesAndBadColoursFallBackLoudlyOnce) {
    auto theme = std::make_shared<Theme>();
    // "broken" has five hex digits, one short of a full colour, so its name is found but its value
    // cannot be read.
    theme->palette = {{"good", "#102030"}, {"broken", "#12345"}, {"empty", ""}};
    // Size 16 differs from the struct's default of 15, so the check below proves that the body
    // style was used and not a bare TextStyle.
    theme->type = {{"body", 16.0f, false}};
    Theme::ButtonStyle style;
    style.name = "odd";
    // The other tints keep their readable defaults, so this style adds a single console line, for
    // "odd.pressed".
    style.pressed = "not a colour";
    theme->buttons = {style};
    // The lookups below call the object directly; installing it matters because that empties the
    // reported names, and a name logged earlier would be missing from the count.
    Theme::SetCurrentForTests(theme);

    EXPECT_EQ(Theme::FALLBACK_COLOR, theme->PaletteColor("missing"));
    EXPECT_EQ(Theme::FALLBACK_COLOR, theme->PaletteColor("missing"));
    EXPECT_EQ(Theme::FALLBACK_COLOR, theme->PaletteColor("broken"));
    EXPECT_EQ(Theme::FALLBACK_COLOR, theme->PaletteColor("empty"));
    EXPECT_NE(Theme::FALLBACK_COLOR, theme->PaletteColor("good"));
    EXPECT_FLOAT_EQ(16.0f, theme->Text("display").size);  // the body style
    EXPECT_FLOAT_EQ(0.0f, theme->Radius("card"));
    EXPECT_EQ(Theme::FALLBACK_COLOR, theme->ColorBlockOf("odd").pressedColor);
    EXPECT_EQ("card", theme->Button("nothing").face);
    const Theme::CellStyle cell = theme->Cell("glowing");
    EXPECT_EQ("glowing", cell.name);
    EXPECT_EQ("ui/tile", cell.sprite);
    EXPECT_EQ(Theme::FALLBACK_COLOR, theme->PaletteColor(cell.letter));
    // A repeat that must add no line. The nine are the colours missing, broken and empty, the text
    // style, the radius, the tint, the button style, the cell style and that cell's letter colour.
    theme->Cell("glowing");
    // One line per missing name, however often it is asked for.
    EXPECT_EQ(9u, console.ErrorLines().size());
    // No keys: a straight line.
    EXPECT_FLOAT_EQ(0.25f, theme->PopupCurve().Evaluate(0.25f));
}

}  // namespace
