#include "engine/ui/text/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Font.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"

namespace Engine {
namespace {

// Records what a graphic draws.
class RecordingContext : public DrawContext {
public:
    struct Call {
        const Texture2D* texture;
        int applyCount;
        Rect source;
        Rect target;
        Color color;
    };
    void FillRect(const Rect&, Color) override {}
    void DrawTexture(const Texture2D& texture, const Rect& source, const Rect& target, Color color) override {
        calls.push_back({&texture, texture.ApplyCount(), source, target, color});
    }
    std::vector<Call> calls;
};

class TextTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Screen::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
        std::string error;
        ASSERT_TRUE(Font::Initialize(error)) << error;
    }
    void TearDown() override {
        World::Reset();
        Screen::Reset();
    }

    // A text in a root canvas of the given scale, its rect `width` by `height` canvas units.
    Ref<Text> MakeText(const std::string& content, float width, float height, float scale = 1.0f) {
        Screen::SetResolution(1080, 1920);
        auto canvasObject = GameObject::Create("canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>()->SetScaleFactor(scale);
        auto object = GameObject::Create("text", canvasObject->GetComponent<Transform>());
        auto rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta({width, height});
        auto text = object->AddComponent<Text>();
        text->SetText(content);
        text->SetFontSize(20.0f);
        return text;
    }

    static DrawState StateOf(const Text& text, Color color = Color::White()) {
        const auto corners = text.GetRectTransform()->GetWorldCorners();
        DrawState state;
        state.screenRect = Rect::MinMax(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
        state.color = color;
        state.pixelScale = text.GetRectTransform()->LossyScale().x;
        return state;
    }
};

TEST_F(TextTest, PreferredWidthGrowsWithTheTextAndBoldIsWider) {
    auto text = MakeText("Hello", 1000, 100);
    const float shortWidth = text->PreferredWidth();
    text->SetText("Hello world");
    const float longWidth = text->PreferredWidth();
    text->SetFontStyle(FontStyle::Bold);
    const float boldWidth = text->PreferredWidth();
    EXPECT_GT(shortWidth, 20.0f);
    EXPECT_GT(longWidth, shortWidth + 20.0f);
    EXPECT_GT(boldWidth, longWidth);
    // Markup bold widens as the style does.
    text->SetFontStyle(FontStyle::Normal);
    text->SetText("<b>Hello world</b>");
    EXPECT_FLOAT_EQ(text->PreferredWidth(), boldWidth);
}

TEST_F(TextTest, PreferredHeightCountsTheLinesAtTheCurrentWidth) {
    auto text = MakeText("one two three four five six", 1000, 30);
    const float oneLine = text->PreferredHeight();
    text->GetRectTransform()->SetSizeDelta({60, 30});
    const float wrapped = text->PreferredHeight();
    EXPECT_GT(oneLine, 15.0f);
    EXPECT_GE(wrapped, 3.0f * oneLine - 0.01f);
    EXPECT_EQ(text->GetLines().size(), 1u) << "a 30-unit rect shows one line of size 20";
}

TEST_F(TextTest, LinesFollowTheRectWidthWhenRead) {
    auto text = MakeText("alpha beta gamma", 1000, 200);
    ASSERT_EQ(text->GetLines().size(), 1u);
    text->GetRectTransform()->SetSizeDelta({70, 200});
    const std::vector<LineInfo> lines = text->GetLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].startCharIdx, 0);
    EXPECT_EQ(lines[1].startCharIdx, 6);
    // Top of the first line is the rect's top, in local space around the pivot.
    EXPECT_FLOAT_EQ(lines[0].topY, 100.0f);
    EXPECT_FLOAT_EQ(lines[1].topY, 100.0f - lines[0].height);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    auto text = MakeText("The quick brown fox jumps over the lazy dog", 200, 60);
    text->SetResizeTextForBestFit(true);
    text->SetResizeTextMinSize(6);
    text->SetResizeTextMaxSize(80);
    const float chosen = text->AppliedFontSize();
    EXPECT_GT(chosen, 6.0f);
    EXPECT_LT(chosen, 80.0f);
    EXPECT_TRUE(text->Layout().Fits());
    text->SetResizeTextForBestFit(false);
    text->SetFontSize(chosen + 1.0f);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_FALSE(text->Layout().Fits()) << "one size larger no longer fits";
}

TEST_F(TextTest, ALineTextureIsReusedAcrossFramesAndRebuiltOnSetText) {
    auto text = MakeText("first line\nsecond", 400, 100);
    RecordingContext first;
    text->Draw(first, StateOf(*text));
    ASSERT_EQ(first.calls.size(), 2u);
    const int rasterised = text->RasterisedLineCount();
    EXPECT_EQ(rasterised, 2);

    // Another frame, another colour (a tween): the same textures, not uploaded again.
    RecordingContext second;
    text->SetColor({0.2f, 0.4f, 0.6f, 0.5f});
    text->Draw(second, StateOf(*text, text->Color()));
    ASSERT_EQ(second.calls.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(second.calls[i].texture, first.calls[i].texture);
        EXPECT_EQ(second.calls[i].applyCount, first.calls[i].applyCount);
        EXPECT_EQ(second.calls[i].color, text->Color());
    }
    EXPECT_EQ(text->RasterisedLineCount(), rasterised);

    // A new text rasterises only the line that changed.
    text->SetText("first line\nthird");
    RecordingContext third;
    text->Draw(third, StateOf(*text));
    ASSERT_EQ(third.calls.size(), 2u);
    EXPECT_EQ(third.calls[0].texture, first.calls[0].texture);
    EXPECT_EQ(text->RasterisedLineCount(), rasterised + 1);
}

TEST_F(TextTest, TexturesAreRasterisedAtTheCanvasPixelDensity) {
    auto small = MakeText("Size", 400, 100, 1.0f);
    auto large = MakeText("Size", 400, 100, 2.0f);
    RecordingContext atOne, atTwo;
    small->Draw(atOne, StateOf(*small));
    large->Draw(atTwo, StateOf(*large));
    ASSERT_EQ(atOne.calls.size(), 1u);
    ASSERT_EQ(atTwo.calls.size(), 1u);
    const Rect one = atOne.calls[0].source;
    const Rect two = atTwo.calls[0].source;
    EXPECT_NEAR(two.height, 2.0f * one.height, 3.0f);
    EXPECT_NEAR(two.width, 2.0f * one.width, 4.0f);
    // Drawn one texture pixel to one screen pixel, on whole pixels.
    EXPECT_FLOAT_EQ(atTwo.calls[0].target.width, two.width);
    EXPECT_FLOAT_EQ(atTwo.calls[0].target.x, std::round(atTwo.calls[0].target.x));
}

TEST_F(TextTest, MarkupColourKeepsItsHueUnderTheTextColour) {
    auto text = MakeText("<color=#FF0000>R</color>k", 400, 100);
    RecordingContext context;
    const Color black{0, 0, 0, 0.5f};
    text->SetColor(black);
    text->Draw(context, StateOf(*text, black));
    ASSERT_EQ(context.calls.size(), 2u);
    EXPECT_EQ(context.calls[0].color, black);
    EXPECT_EQ(context.calls[1].color, (Color{1, 1, 1, 0.5f}));
    // The coloured texture holds red ink; the plain one white.
    auto strongest = [](const Texture2D& texture) {
        Color32 best;
        for (const Color32& pixel : texture.GetPixels32()) {
            if (pixel.a > best.a) best = pixel;
        }
        return best;
    };
    const Color32 red = strongest(*context.calls[1].texture);
    EXPECT_EQ(red.r, 255);
    EXPECT_EQ(red.g, 0);
    const Color32 white = strongest(*context.calls[0].texture);
    EXPECT_EQ(white.g, 255);
}

TEST_F(TextTest, AClickOnALinkRaisesItsKey) {
    auto text = MakeText("go <a href=\"shop\">shop</a> now <a href=k2>x</a>", 600, 100);
    std::vector<std::string> keys;
    text->LinkClicked.Add(System::Action<std::string>([&](const std::string& key) { keys.push_back(key); }));
    const TextLayout& layout = text->Layout();
    const Vector3 upperLeft = text->GetRectTransform()->GetWorldCorners()[1];
    // The centre of the glyph for character `index` of the parsed text, on screen.
    auto pointAt = [&](int index) {
        for (const LaidOutLine& line : layout.Lines()) {
            for (int i = 0; i < line.glyphCount; ++i) {
                const LaidOutGlyph& glyph = layout.Glyphs()[line.firstGlyph + i];
                if (glyph.character == index) {
                    return Vector2{upperLeft.x + line.x + glyph.x + glyph.advance / 2,
                                   upperLeft.y + line.info.topY - line.info.height / 2};
                }
            }
        }
        ADD_FAILURE() << "no glyph " << index;
        return Vector2{};
    };
    struct Case {
        int character;
        PointerButton button;
        std::vector<std::string> keys;
    };
    // Displayed: "go shop now x"
    const std::vector<Case> cases = {
        {4, PointerButton::Left, {"shop"}},
        {0, PointerButton::Left, {}},
        {12, PointerButton::Left, {"k2"}},
        {4, PointerButton::Right, {}},
    };
    for (const Case& c : cases) {
        keys.clear();
        PointerEventData click;
        click.button = c.button;
        click.position = pointAt(c.character);
        text->OnPointerClick(click);
        EXPECT_EQ(keys, c.keys) << c.character;
    }
}

TEST_F(TextTest, PlainTextShowsMarkupWhenRichTextIsOff) {
    auto text = MakeText("<b>x</b>", 400, 100);
    text->SetSupportRichText(false);
    EXPECT_EQ(text->Parsed().Count(), 8);
    text->SetSupportRichText(true);
    EXPECT_EQ(text->Parsed().Count(), 1);
}

TEST_F(TextTest, CopyingSettingsTakesNoListeners) {
    auto source = MakeText("<b>copied</b>", 300, 50);
    source->SetFontSize(31.0f);
    source->SetAlignment(TextAnchor::LowerRight);
    source->SetVerticalOverflow(VerticalWrapMode::Ellipsis);
    source->SetColor({0.5f, 0.25f, 1.0f, 1.0f});
    source->LinkClicked.Add(System::Action<std::string>([](const std::string&) {}));
    auto copy = MakeText("", 300, 50);
    copy->CopySettingsFrom(*source);
    EXPECT_EQ(copy->GetText(), "<b>copied</b>");
    EXPECT_EQ(copy->FontSize(), 31.0f);
    EXPECT_EQ(copy->Alignment(), TextAnchor::LowerRight);
    EXPECT_EQ(copy->VerticalOverflow(), VerticalWrapMode::Ellipsis);
    EXPECT_EQ(copy->Color(), source->Color());
    EXPECT_EQ(copy->LinkClicked.Count(), 0u);
    EXPECT_EQ(copy->GetLines().size(), source->GetLines().size());
}

TEST_F(TextTest, WithoutFontsTextLaysOutAndDrawsNothing) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "text_test_no_fonts_draw";
    std::filesystem::create_directories(empty);
    Font::SetSearchFolders({empty});
    {
        Console::Capture capture;
        auto text = MakeText("still <b>laid</b> out", 60, 100);
        EXPECT_EQ(text->Font(), nullptr);
        EXPECT_GE(text->GetLines().size(), 2u);
        EXPECT_GT(text->PreferredWidth(), 0.0f);
        RecordingContext context;
        text->Draw(context, StateOf(*text));
        EXPECT_TRUE(context.calls.empty());
    }
    Font::SetSearchFolders({});
    std::filesystem::remove_all(empty);
}

class FontFallbackTest : public ::testing::Test {
public:
    // The fallback list is process-wide: start and end with the default faces only.
    void SetUp() override { Font::Shutdown(); }
    void TearDown() override { Font::Shutdown(); }
};

TEST_F(FontFallbackTest, GlyphsTheFaceLacksComeFromAFallback) {
    // Mathematical sans-serif bold capital A: in DejaVu Sans Bold, not in DejaVu Sans.
    constexpr char32_t kLetter = U'\U0001D5D4';
    Font* regular = Font::Regular();
    ASSERT_NE(regular, nullptr);
    EXPECT_FALSE(regular->HasGlyph(kLetter));
    std::string error;
    ASSERT_TRUE(Font::AddFallback(Font::Bold()->Path(), error)) << error;
    EXPECT_TRUE(regular->HasGlyph(kLetter));
    const GlyphBitmap* glyph = regular->Glyph(kLetter, 30, false, false);
    ASSERT_NE(glyph, nullptr);
    EXPECT_GT(glyph->width, 5);
    EXPECT_GT(regular->Advance(0, kLetter, 30, false, false), 5);

    EXPECT_FALSE(Font::AddFallback("/nonexistent/face.ttf", error));
    EXPECT_NE(error.find("/nonexistent/face.ttf"), std::string::npos) << error;
}

TEST(FontTest, AMissingFaceNamesThePackage) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "text_test_no_fonts";
    std::filesystem::create_directories(empty);
    Font::SetSearchFolders({empty});
    std::string error;
    const bool opened = Font::Initialize(error);
    const bool regular = Font::Regular() != nullptr;
    Font::SetSearchFolders({});
    std::filesystem::remove_all(empty);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(regular);
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
    EXPECT_NE(error.find("DejaVuSans.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find(empty.string()), std::string::npos) << error;
    ASSERT_TRUE(Font::Initialize(error)) << error;
}

TEST(FontTest, FacesMeasureAndDrawGlyphs) {
    std::string error;
    ASSERT_TRUE(Font::Initialize(error)) << error;
    Font* regular = Font::Regular();
    ASSERT_NE(regular, nullptr);
    EXPECT_EQ(regular->BoldFace(), Font::Bold());
    EXPECT_GT(regular->Advance(0, U'W', 20, true, false), regular->Advance(0, U'W', 20, false, false));
    EXPECT_LT(regular->Advance(U'A', U'V', 40, false, false), regular->Advance(0, U'V', 40, false, false))
        << "kerning";
    EXPECT_EQ(regular->Advance(0, U'\r', 20, false, false), 0);
    const GlyphBitmap* glyph = regular->Glyph(U'H', 40, false, false);
    ASSERT_NE(glyph, nullptr);
    const FontPixelMetrics metrics = regular->Metrics(40, false, false);
    EXPECT_GT(glyph->top, 20);
    EXPECT_LE(glyph->top, metrics.ascent);
    EXPECT_EQ(glyph->coverage.size(), static_cast<std::size_t>(glyph->width * glyph->height));
    EXPECT_EQ(regular->Glyph(U' ', 40, false, false), nullptr);
}

}  // namespace
}  // namespace Engine
