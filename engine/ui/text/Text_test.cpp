/*
 * Drives the text component with real font faces: a text is placed on a canvas, drawn where needed
 * into a context that records calls, and judged by its layout, textures, colours and the cache
 * counters. The TextTest cases build their texts with MakeText and draw them with a state taken
 * from the text's world corners; the later cases use faces and the glyph atlas directly. Fonts and
 * caches are shared by the whole process, so tests compare counters before and after a step, and
 * those that change search folders, fallbacks or bounds put them back.
 */
#include "engine/ui/text/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include "engine/render/FontLibrary.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/text/LineRasterCache.h"
#include "engine/ui/text/TextLayoutCache.h"

namespace Engine {
namespace {

// Records what a graphic draws.
class RecordingContext : public DrawContext {
public:
    // The apply count is copied at draw time, so a later upload to the same texture shows up as a
    // different count in the next call's record.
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
    // World and screen are process-wide, so each test starts from a reset of both and leaves the
    // same behind. Opening the fonts is asserted, since the expected widths and textures need a
    // face.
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
        // Parented to the canvas, so the text's rect takes on the canvas scale and StateOf can
        // read it back as the pixel density.
        auto object = GameObject::Create("text", canvasObject->GetComponent<Transform>());
        auto rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta({width, height});
        auto text = object->AddComponent<Text>();
        text->SetText(content);
        // Each text made here starts at size 20, which the pixel sizes and line counts expected
        // below rest on.
        text->SetFontSize(20.0f);
        return text;
    }

    // Builds the draw state for the text's present rect: corners 0 and 2 are opposite, so they
    // give the minimum and maximum. It is worked out anew at each call, since a state kept from
    // before a resize would have the old rect.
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
    // A width of 60 breaks the six words into three lines or more; the preferred height counts
    // even those that the 30-unit rect has no room to show. The 0.01 allows for float rounding.
    EXPECT_GE(wrapped, 3.0f * oneLine - 0.01f);
    EXPECT_EQ(text->GetLines().size(), 1u) << "a 30-unit rect shows one line of size 20";
}

TEST_F(TextTest, LinesFollowTheRectWidthWhenRead) {
    auto text = MakeText("alpha beta gamma", 1000, 200);
    ASSERT_EQ(text->GetLines().size(), 1u);
    // Only the rect changes and nothing is drawn in between, so reading the lines must notice the
    // new width by itself.
    text->GetRectTransform()->SetSizeDelta({70, 200});
    const std::vector<LineInfo> lines = text->GetLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].startCharIdx, 0);
    EXPECT_EQ(lines[1].startCharIdx, 6);
    // Top of the first line is the rect's top, in local space around the pivot.
    EXPECT_FLOAT_EQ(lines[0].topY, 100.0f);
    // With 200 units around a central pivot the top is at 100, and the next line starts one line
    // height lower.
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
    // Best fit is turned off so this size is used as given; with the size that fits and the next
    // one that does not, the choice is bracketed from both sides.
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
        // The same pointer could still hold new pixels; an equal apply count rules out another
        // upload.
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
    // Textures are cached by line, so "first line" is found again and only "third" adds one to the
    // count.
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
    // Twice the density gives about twice the pixels; the few pixels of slack are for edges and
    // glyph shapes that round to the pixel grid separately at each size.
    EXPECT_NEAR(two.height, 2.0f * one.height, 3.0f);
    EXPECT_NEAR(two.width, 2.0f * one.width, 4.0f);
    // Drawn one texture pixel to one screen pixel, on whole pixels.
    EXPECT_FLOAT_EQ(atTwo.calls[0].target.width, two.width);
    // A target between pixels would be filtered and blurred, so the left edge must already be a
    // whole number.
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
    // The red is in the texture itself, so it is drawn with white and just the text's alpha of
    // 0.5; multiplied by the text's black it would come out black.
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

// A plain line's coverage is its glyphs composed one over another in pen order, a + p * (255 - a) / 255
// where they overlap: slanted glyphs, kerned pairs and the overlay marks (a stroke and a slash drawn
// through the letter before them) overlap, so blended pixels are among those checked.
TEST_F(TextTest, APlainLineComposesItsGlyphsCoverageWhereTheyOverlap) {
    constexpr float kScale = 2.0f;
    auto text = MakeText("AVAWAY Tyjf ffi WAVE a\u0336o\u0338", 800, 100, kScale);
    text->SetFontStyle(FontStyle::Italic);
    RecordingContext context;
    text->Draw(context, StateOf(*text));
    ASSERT_EQ(context.calls.size(), 1u);
    const Texture2D& texture = *context.calls[0].texture;
    ASSERT_EQ(texture.Format(), TextureFormat::Alpha8);

    Font* face = Font::Regular();
    const TextLayout& layout = text->Layout();
    ASSERT_EQ(layout.Lines().size(), 1u);
    const LaidOutLine& line = layout.Lines()[0];
    // Units become pixels at the canvas scale: 20 * 2 = 40. The glyphs must be asked for at the
    // size the text itself uses, or their bitmaps would differ.
    const int pixelSize = Font::ClampPixelSize(20.0f * kScale);
    const int baseline = static_cast<int>(std::lround(line.ascent * kScale));
    struct Placed {
        const GlyphBitmap* glyph;
        int x, y;
    };
    std::vector<Placed> placed;
    int left = 1 << 20, top = 1 << 20;
    for (int i = 0; i < line.glyphCount; ++i) {
        const LaidOutGlyph& laid = layout.Glyphs()[static_cast<std::size_t>(line.firstGlyph + i)];
        const GlyphBitmap* glyph = face->Glyph(laid.codePoint, pixelSize, false, true);
        // A glyph without ink, such as a space, has no bitmap and does not widen the crop.
        if (glyph == nullptr) continue;
        // Each pen position is rounded on its own from the start of the line; adding up rounded
        // advances would drift from the texture's placement.
        const int x = static_cast<int>(std::lround(laid.x * kScale)) + glyph->left;
        // Rows count downward from the line's top here, and glyph->top is how far the bitmap rises
        // above the baseline.
        const int y = baseline - glyph->top;
        placed.push_back({glyph, x, y});
        // The smallest left and top become the texture's origin: the texture is cropped to its
        // ink.
        left = std::min(left, x);
        top = std::min(top, y);
    }
    const int width = texture.Width();
    const int height = texture.Height();
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(width * height), 0);
    std::vector<std::uint8_t> inked(expected.size(), 0);
    int overlapping = 0;
    for (const Placed& glyph : placed) {
        for (int gy = 0; gy < glyph.glyph->height; ++gy) {
            for (int gx = 0; gx < glyph.glyph->width; ++gx) {
                const int value =
                    glyph.glyph->coverage[static_cast<std::size_t>(gy * glyph.glyph->width + gx)];
                if (value == 0) continue;
                const int x = glyph.x - left + gx;
                const int y = glyph.y - top + gy;
                ASSERT_TRUE(x >= 0 && x < width && y >= 0 && y < height) << x << "," << y;
                // Rows from the bottom.
                const std::size_t at = static_cast<std::size_t>((height - 1 - y) * width + x);
                // The earlier coverage shows through what the new glyph leaves open: 128 over 128
                // gives 128 * 127 / 255 = 63, and 128 + 63 = 191. The sum cannot pass 255, since
                // the part under is at most 255 - value.
                const int under = expected[at] * (255 - value) / 255;
                if (inked[at] != 0) ++overlapping;
                inked[at] = 1;
                expected[at] = static_cast<std::uint8_t>(value + under);
            }
        }
    }
    EXPECT_GT(overlapping, 0) << "the glyphs chosen no longer overlap";
    EXPECT_TRUE(texture.GetAlpha8() == expected);
}

// Link hits are found by position, so the test works out where a shown character lies on screen
// and clicks there. The two links cover a quoted and an unquoted key.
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
                    // Offsets add up from the rect's upper-left corner: line, glyph, then half an
                    // advance. At canvas scale 1 a unit is a pixel, and y grows upward, so half
                    // the line's height is subtracted from its top to reach its middle.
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
    // Positions in the shown text leave the tags out: 4 is the 'h' of "shop", 0 the 'g' of "go"
    // outside any link, 12 the 'x'. The right button on the same 'h' raises nothing.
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
    // The eight source characters are now all shown; with markup on, only the 'x' counts. The
    // switch must drop the earlier parse.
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
    // The listener belongs to whoever subscribed to the source; a copy that carried it over would
    // call it for clicks on another text.
    EXPECT_EQ(copy->LinkClicked.Count(), 0u);
    EXPECT_EQ(copy->GetLines().size(), source->GetLines().size());
}

TEST_F(TextTest, WithoutFontsTextLaysOutAndDrawsNothing) {
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "text_test_no_fonts_draw";
    std::filesystem::create_directories(empty);
    // A folder with no fonts in it leaves the process without faces; an empty list afterwards
    // brings the usual folders back for the tests that follow.
    Font::SetSearchFolders({empty});
    {
        Console::Capture capture;
        auto text = MakeText("still <b>laid</b> out", 60, 100);
        EXPECT_EQ(text->Font(), nullptr);
        // At 60 units the text still wraps and has a width, so layout has measures to go by
        // without a face, while drawing has no glyphs to put down.
        EXPECT_GE(text->GetLines().size(), 2u);
        EXPECT_GT(text->PreferredWidth(), 0.0f);
        RecordingContext context;
        text->Draw(context, StateOf(*text));
        EXPECT_TRUE(context.calls.empty());
    }
    Font::SetSearchFolders({});
    std::filesystem::remove_all(empty);
}

// What a text shows, as numbers: its lines and every placed glyph.
std::vector<float> ShapeOf(const Text& text) {
    std::vector<float> shape;
    const TextLayout& layout = text.Layout();
    for (const LaidOutLine& line : layout.Lines()) {
        // Six numbers a line and three a glyph, with the applied size last: one line of two glyphs
        // gives 13. They are compared exactly, so the smallest difference in a position shows.
        shape.insert(shape.end(), {static_cast<float>(line.info.startCharIdx), line.info.height,
                                   line.info.topY, line.x, line.width, static_cast<float>(line.glyphCount)});
    }
    for (const LaidOutGlyph& glyph : layout.Glyphs()) {
        shape.insert(shape.end(), {static_cast<float>(glyph.codePoint), glyph.x, glyph.advance});
    }
    shape.push_back(text.AppliedFontSize());
    return shape;
}

// Copies the pixels out, so they can be compared after the caches that hold the textures are
// cleared.
std::vector<std::vector<Color32>> PixelsOf(const std::vector<RecordingContext::Call>& calls) {
    std::vector<std::vector<Color32>> pixels;
    for (const auto& call : calls) pixels.push_back(call.texture->GetPixels32());
    return pixels;
}

// Compares three texts of the same content: one that fills the caches, one that takes from them,
// and one made after they are cleared. A cache must change the cost and not the result.
TEST_F(TextTest, TextsLayOutAndDrawFromTheSharedCachesAsFromScratch) {
    std::string veryLong;
    for (int i = 0; i < 120; ++i) veryLong += "word" + std::to_string(i) + (i % 25 == 0 ? "\n" : " ");
    const std::vector<std::string> texts = {
        "",
        "<b>Score</b> <color=#20C040>1200</color> <i>points</i> <size=30>big</size>",
        "one\ntwo\n\nfour\n",
        "\u200F\u05E9\u05DC\u05D5\u05DD \u202Bembedded\u202C\u200E",
        "emoji \U0001F600\U0001F44D and \u2026",
        veryLong,
    };
    for (const std::string& content : texts) {
        auto first = MakeText(content, 180, 400, 2.0f);
        first->SetVerticalOverflow(VerticalWrapMode::Ellipsis);
        RecordingContext cachedDraw;
        first->Draw(cachedDraw, StateOf(*first));
        // Another widget with the same settings takes the cached layout and line textures.
        auto second = MakeText(content, 180, 400, 2.0f);
        second->SetVerticalOverflow(VerticalWrapMode::Ellipsis);
        const auto hits = TextLayoutCache::Shared().Counters().layoutHits;
        RecordingContext sharedDraw;
        second->Draw(sharedDraw, StateOf(*second));
        EXPECT_GT(TextLayoutCache::Shared().Counters().layoutHits, hits) << content;
        EXPECT_EQ(ShapeOf(*second), ShapeOf(*first)) << content;
        ASSERT_EQ(sharedDraw.calls.size(), cachedDraw.calls.size()) << content;
        for (std::size_t i = 0; i < sharedDraw.calls.size(); ++i) {
            EXPECT_EQ(sharedDraw.calls[i].texture, cachedDraw.calls[i].texture) << content;
            EXPECT_EQ(sharedDraw.calls[i].target, cachedDraw.calls[i].target) << content;
        }
        // Taken before the clearing below, since the recorded calls hold bare texture pointers
        // that do not keep anything alive.
        const auto cachedPixels = PixelsOf(cachedDraw.calls);
        const std::vector<float> cachedShape = ShapeOf(*first);

        // From scratch: the same lines, sizes and pixels.
        TextLayoutCache::Shared().Clear();
        // Both caches are emptied: with line textures left over, the pixels would be compared with
        // themselves.
        LineRasterCache::Shared().Clear();
        auto fresh = MakeText(content, 180, 400, 2.0f);
        fresh->SetVerticalOverflow(VerticalWrapMode::Ellipsis);
        RecordingContext freshDraw;
        fresh->Draw(freshDraw, StateOf(*fresh));
        EXPECT_EQ(ShapeOf(*fresh), cachedShape) << content;
        ASSERT_EQ(freshDraw.calls.size(), cachedDraw.calls.size()) << content;
        EXPECT_EQ(PixelsOf(freshDraw.calls), cachedPixels) << content;
        for (std::size_t i = 0; i < freshDraw.calls.size(); ++i) {
            EXPECT_EQ(freshDraw.calls[i].source, cachedDraw.calls[i].source) << content;
            EXPECT_EQ(freshDraw.calls[i].color, cachedDraw.calls[i].color) << content;
        }
    }
}

TEST_F(TextTest, ACachedRunIsNotRasterisedAgain) {
    GlyphAtlas& atlas = FontLibrary::Instance().Atlas();
    LineRasterCache& lines = LineRasterCache::Shared();
    auto text = MakeText("Cached glyphs 123", 600, 100, 2.5f);
    RecordingContext context;
    text->Draw(context, StateOf(*text));
    ASSERT_EQ(context.calls.size(), 1u);

    // Another text, then the first one back: its line comes from the cache and no glyph is made again.
    text->SetText("Other words 456");
    text->Draw(context, StateOf(*text));
    // Both counts are taken once the first line has been replaced on the widget, so finding it
    // again is the cache's doing and not the widget's.
    const auto glyphsBefore = atlas.Counters().rasterised;
    const auto linesBefore = lines.Counters().rasterised;
    text->SetText("Cached glyphs 123");
    RecordingContext back;
    text->Draw(back, StateOf(*text));
    EXPECT_EQ(back.calls.at(0).texture, context.calls.at(0).texture);
    EXPECT_EQ(atlas.Counters().rasterised, glyphsBefore);
    EXPECT_EQ(lines.Counters().rasterised, linesBefore);

    // New words of known letters make a new line from the atlas's glyphs, rasterising no glyph.
    text->SetText("glyphs Cached 321");
    text->Draw(back, StateOf(*text));
    // "glyphs Cached 321" reuses exactly the letters and digits of the first text at the same
    // pixel size, which is what lets the glyph count stand still.
    EXPECT_EQ(atlas.Counters().rasterised, glyphsBefore);
    EXPECT_EQ(lines.Counters().rasterised, linesBefore + 1);
    EXPECT_GT(atlas.Counters().glyphHits, 0u);
}

// Each change is made to a new text before its first draw, so the one layout miss counted belongs
// to the changed settings.
TEST_F(TextTest, ChangingTheFontSizeOrStyleMissesTheCaches) {
    auto text = MakeText("Same words", 600, 100, 2.0f);
    RecordingContext context;
    text->Draw(context, StateOf(*text));
    const Texture2D* normal = context.calls.at(0).texture;
    struct Change {
        const char* name;
        void (*apply)(Text&);
    };
    const std::vector<Change> changes = {
        {"size", [](Text& t) { t.SetFontSize(21.0f); }},
        {"bold", [](Text& t) { t.SetFontStyle(FontStyle::Bold); }},
        {"italic", [](Text& t) { t.SetFontStyle(FontStyle::Italic); }},
        {"bold face", [](Text& t) { t.SetFont(Font::Bold()); }},
    };
    for (const Change& change : changes) {
        auto changed = MakeText("Same words", 600, 100, 2.0f);
        change.apply(*changed);
        const auto layoutMisses = TextLayoutCache::Shared().Counters().layoutMisses;
        const auto lineMisses = LineRasterCache::Shared().Counters().misses;
        RecordingContext drawn;
        changed->Draw(drawn, StateOf(*changed));
        EXPECT_EQ(TextLayoutCache::Shared().Counters().layoutMisses, layoutMisses + 1) << change.name;
        EXPECT_GT(LineRasterCache::Shared().Counters().misses, lineMisses) << change.name;
        ASSERT_EQ(drawn.calls.size(), 1u) << change.name;
        EXPECT_NE(drawn.calls[0].texture, normal) << change.name;
    }
}

TEST(GlyphAtlasTest, TheByteBoundHoldsAcrossManySizes) {
    std::string error;
    ASSERT_TRUE(Font::Initialize(error)) << error;
    Font* regular = Font::Regular();
    ASSERT_NE(regular, nullptr);
    GlyphAtlas& atlas = FontLibrary::Instance().Atlas();
    atlas.SetMaxBytes(256u << 10);
    for (int size = 8; size < 80; ++size) {
        for (char32_t letter = U'a'; letter <= U'z'; ++letter) {
            ASSERT_NE(regular->Glyph(letter, size, false, false), nullptr);
        }
        regular->Advance(U'A', U'V', size, false, false);
        // The strike being filled may stand alone above the bound; never two.
        const GlyphAtlas::Stats stats = atlas.Counters();
        EXPECT_TRUE(stats.bytes <= (256u << 10) || stats.strikes == 1) << size;
    }
    EXPECT_GT(atlas.Counters().evictedStrikes, 0u);
    // A dropped strike is made again on demand, with the same pixels.
    const GlyphBitmap again = *regular->Glyph(U'q', 8, false, false);
    // The atlas is shared, so its usual bound returns here for later tests. Clearing then forces a
    // new raster; the bitmap kept above is a copy, which the clearing cannot touch.
    atlas.SetMaxBytes(GlyphAtlas::kDefaultBytes);
    atlas.Clear();
    const GlyphBitmap* fresh = regular->Glyph(U'q', 8, false, false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->coverage, again.coverage);
    EXPECT_EQ(fresh->left, again.left);
    EXPECT_EQ(fresh->top, again.top);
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
    // The bold face serves as the fallback through its file path; the pointer to the regular face
    // stays in use and must see the addition.
    ASSERT_TRUE(Font::AddFallback(Font::Bold()->Path(), error)) << error;
    EXPECT_TRUE(regular->HasGlyph(kLetter));
    const GlyphBitmap* glyph = regular->Glyph(kLetter, 30, false, false);
    ASSERT_NE(glyph, nullptr);
    // At 30 pixels, more than 5 across tells a real letter from an empty bitmap, and the advance
    // must come from the fallback as well.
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
    // The results are gathered first and judged after the folders are restored, so a failed
    // expectation does not leave later tests without fonts.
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
    // Kerning pulls 'V' towards the 'A' before it; a previous character of 0 stands for no
    // neighbour.
    EXPECT_LT(regular->Advance(U'A', U'V', 40, false, false), regular->Advance(0, U'V', 40, false, false))
        << "kerning";
    EXPECT_EQ(regular->Advance(0, U'\r', 20, false, false), 0);
    const GlyphBitmap* glyph = regular->Glyph(U'H', 40, false, false);
    ASSERT_NE(glyph, nullptr);
    const FontPixelMetrics metrics = regular->Metrics(40, false, false);
    EXPECT_GT(glyph->top, 20);
    EXPECT_LE(glyph->top, metrics.ascent);
    // One byte a pixel with no padding between rows, which is what lets row * width + column index
    // it.
    EXPECT_EQ(glyph->coverage.size(), static_cast<std::size_t>(glyph->width * glyph->height));
    // No ink means a null pointer, not an empty bitmap; callers have to test for it.
    EXPECT_EQ(regular->Glyph(U' ', 40, false, false), nullptr);
}

}  // namespace
}  // namespace Engine
