#include "engine/ui/text/TextLayout.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "runtime/Text.h"

namespace Engine {
namespace {

// Every character one tenth of the font size wide (bold a fifth wider), lines as high as the size.
class FixedMeasure : public ITextMeasure {
public:
    // Bold is 1.2 wide at size 10, so a bold word of five takes 6 units. The neighbours are
    // ignored, so no pair is kerned.
    float Advance(char32_t, char32_t, const RunFont& font) override {
        return font.size / 10.0f * (font.bold ? 1.2f : 1.0f);
    }
    FontMetrics Metrics(const RunFont& font) override {
        return {font.size * 0.8f, font.size * 0.2f, font.size};
    }
};

// FixedMeasure with one kerned pair: "Te" pulls the 'e' 3 units under the 'T'.
class KerningMeasure : public FixedMeasure {
public:
    float Advance(char32_t previous, char32_t codePoint, const RunFont& font) override {
        return FixedMeasure::Advance(previous, codePoint, font) +
               (previous == U'T' && codePoint == U'e' ? -3.0f : 0.0f);
    }
};

// The default height of 1000 keeps the height from limiting tests that are about widths.
TextLayoutSettings Box(float width, float height = 1000.0f) {
    TextLayoutSettings settings;
    settings.width = width;
    settings.height = height;
    settings.fontSize = 10.0f;
    return settings;
}

// Starts index the source text, markup included, not the shown characters.
std::vector<int> StartsOf(const TextLayout& layout) {
    std::vector<int> starts;
    for (const LineInfo& line : layout.LineInfos()) starts.push_back(line.startCharIdx);
    return starts;
}

// The characters each line shows.
std::vector<std::u32string> Shown(const TextLayout& layout) {
    std::vector<std::u32string> lines;
    for (const LaidOutLine& line : layout.Lines()) {
        std::u32string shown;
        for (int i = 0; i < line.glyphCount; ++i) shown += layout.Glyphs()[line.firstGlyph + i].codePoint;
        lines.push_back(shown);
    }
    return lines;
}

TEST(TextLayoutTest, WrappingGivesLineStarts) {
    struct Case {
        std::string text;
        float width;
        std::vector<int> starts;
    };
    const std::vector<Case> cases = {
        {"", 10, {0}},
        {"hello world", 20, {0}},
        {"hello world", 11, {0}},
        {"hello world", 5, {0, 6}},
        {"hello world", 8, {0, 6}},
        {"hello   world", 5, {0, 8}},  // repeated spaces stay and hang at the break
        {"a b c d", 3, {0, 4}},
        {"abcdefghij", 4, {0, 4, 8}},   // an over-long word breaks by characters
        {"hi abcdefgh", 4, {0, 3, 7}},  // the long word starts its own line first
        {"abc", 0, {0, 1, 2}},          // at least one character a line
        {"ab\ncd", 20, {0, 3}},
        {"ab\n\ncd", 20, {0, 3, 4}},
        {"ab\n", 20, {0, 3}},
        {"\n", 20, {0, 1}},
        {"ab cd\nef gh", 2, {0, 3, 6, 9}},
        {"  lead", 3, {0, 3}},
        {"héllo wörld", 5, {0, 6}},                 // code points, not bytes
        {"<b>hello</b> <b>world</b>", 6, {0, 13}},  // the next line's source starts after the space
        {"<size=20>ab</size>cd", 3, {0, 10, 19}},
    };
    // In the last case 'a' and 'b' are 2 wide each and cannot share 3 units, so 'b' at index 10
    // opens a line; 'c' joins it at width 3, and 'd' at 19 goes to the next. In "a b c d" at 3,
    // the space after "a b" hangs past the edge and the next line starts at 4.
    for (const Case& c : cases) {
        const RichText text = RichText::Parse(c.text, true);
        FixedMeasure measure;
        EXPECT_EQ(StartsOf(TextLayout::Compute(text, Box(c.width), measure)), c.starts)
            << '"' << c.text << "\" at " << c.width;
    }
}

TEST(TextLayoutTest, APairsKerningMovesItsSecondGlyphAndNotTheOneAfter) {
    KerningMeasure measure;
    TextLayoutSettings settings = Box(1000);
    settings.fontSize = 100.0f;
    const TextLayout layout = TextLayout::Compute(RichText::Parse("Test", true), settings, measure);
    ASSERT_EQ(layout.Glyphs().size(), 4u);
    std::vector<float> xs;
    for (const LaidOutGlyph& glyph : layout.Glyphs()) xs.push_back(glyph.x);
    // Each glyph is 10 wide: 'e' sits 3 under the 'T', and everything after it follows on from there.
    EXPECT_EQ(xs, (std::vector<float>{0.0f, 7.0f, 17.0f, 27.0f}));
    // The kerning is in the glyph's position, not its advance, which stays 10: 7 + 10 = 17. The
    // line is four advances less the kerning, 40 - 3 = 37.
    EXPECT_FLOAT_EQ(layout.Glyphs()[1].x + layout.Glyphs()[1].advance, 17.0f);
    EXPECT_FLOAT_EQ(layout.Lines()[0].width, 37.0f);
}

TEST(TextLayoutTest, OverflowWrapsOnlyAtNewlines) {
    TextLayoutSettings settings = Box(3);
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    FixedMeasure measure;
    const TextLayout layout = TextLayout::Compute(RichText::Parse("hello world\nx", true), settings, measure);
    // The newline is character 11, so the second line starts at 12. The first line's 11 units run
    // past the box of 3, which makes Fits false.
    EXPECT_EQ(StartsOf(layout), (std::vector<int>{0, 12}));
    EXPECT_FLOAT_EQ(layout.Width(), 11.0f);
    EXPECT_FALSE(layout.Fits());
}

TEST(TextLayoutTest, LinesStackByHeightTimesSpacingAndAlign) {
    struct Case {
        TextAnchor alignment;
        float lineSpacing;
        std::vector<float> tops;
        std::vector<float> lefts;
    };
    // "ab cde" in a 4 x 50 box at size 10: lines "ab " (width 2) and "cde" (width 3), each 10 high.
    const std::vector<Case> cases = {
        {TextAnchor::UpperLeft, 1.0f, {0, -10}, {0, 0}},
        {TextAnchor::UpperLeft, 1.5f, {0, -15}, {0, 0}},
        {TextAnchor::MiddleCenter, 1.0f, {-15, -25}, {1, 0.5f}},
        {TextAnchor::LowerRight, 1.0f, {-30, -40}, {2, 1}},
        {TextAnchor::LowerLeft, 2.0f, {-20, -40}, {0, 0}},
    };
    for (const Case& c : cases) {
        TextLayoutSettings settings = Box(4, 50);
        settings.alignment = c.alignment;
        settings.lineSpacing = c.lineSpacing;
        FixedMeasure measure;
        const TextLayout layout = TextLayout::Compute(RichText::Parse("ab cde", true), settings, measure);
        ASSERT_EQ(layout.Lines().size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(layout.Lines()[i].info.topY, c.tops[i])
                << static_cast<int>(c.alignment) << " " << i;
            EXPECT_FLOAT_EQ(layout.Lines()[i].x, c.lefts[i]) << static_cast<int>(c.alignment) << " " << i;
            EXPECT_FLOAT_EQ(layout.Lines()[i].info.height, 10.0f);
        }
    }
}

TEST(TextLayoutTest, ALineIsAsHighAsItsLargestRun) {
    FixedMeasure measure;
    const TextLayout layout =
        TextLayout::Compute(RichText::Parse("a<size=30>B</size>\nc", true), Box(100), measure);
    ASSERT_EQ(layout.Lines().size(), 2u);
    EXPECT_FLOAT_EQ(layout.Lines()[0].info.height, 30.0f);
    EXPECT_FLOAT_EQ(layout.Lines()[0].ascent, 24.0f);
    EXPECT_FLOAT_EQ(layout.Lines()[1].info.topY, -30.0f);
    EXPECT_FLOAT_EQ(layout.Lines()[1].info.height, 10.0f);
    EXPECT_FLOAT_EQ(layout.Height(), 40.0f);
}

TEST(TextLayoutTest, VerticalOverflowModes) {
    struct Case {
        VerticalWrapMode mode;
        float width;
        float height;
        std::vector<std::u32string> shown;
        bool fits;
    };
    const std::vector<Case> cases = {
        {VerticalWrapMode::Overflow, 5, 20, {U"aaaa ", U"bbbb ", U"cccc"}, false},
        {VerticalWrapMode::Overflow, 5, 30, {U"aaaa ", U"bbbb ", U"cccc"}, true},
        {VerticalWrapMode::Truncate, 5, 20, {U"aaaa ", U"bbbb "}, false},
        {VerticalWrapMode::Truncate, 5, 9, {U"aaaa "}, false},
        {VerticalWrapMode::Ellipsis, 5, 9, {U"aaaa…"}, false},
        {VerticalWrapMode::Ellipsis, 5, 20, {U"aaaa ", U"bbbb…"}, false},
        {VerticalWrapMode::Ellipsis, 4, 20, {U"aaaa ", U"bbb…"}, false},
        {VerticalWrapMode::Ellipsis, 5, 30, {U"aaaa ", U"bbbb ", U"cccc"}, true},
    };
    // Three lines of 10 need a height of 30. Fits reports on the whole text, so it is false at 20
    // even though the lines left do fit. The first line is kept even in a height of 9. The
    // ellipsis takes one unit: at width 5 it takes the place of the space after "bbbb", at width 4
    // that of the last 'b' too.
    for (const Case& c : cases) {
        TextLayoutSettings settings = Box(c.width, c.height);
        settings.verticalOverflow = c.mode;
        FixedMeasure measure;
        const TextLayout layout =
            TextLayout::Compute(RichText::Parse("aaaa bbbb cccc", true), settings, measure);
        EXPECT_EQ(Shown(layout), c.shown) << static_cast<int>(c.mode) << " " << c.width << "x" << c.height;
        EXPECT_EQ(layout.Fits(), c.fits) << static_cast<int>(c.mode) << " " << c.width << "x" << c.height;
    }
}

TEST(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
    struct Case {
        int minSize, maxSize;
        int expected;
    };
    // "aaaa bbbb" in 10 x 10: on one line up to size 10 (the height binds), on two lines only up to 5.
    const std::vector<Case> cases = {
        {2, 40, 10}, {2, 8, 8}, {12, 40, 12},  // nothing fits: the minimum
        {0, 3, 3},   {7, 5, 7},                // reversed range
    };
    // At size 10 the nine characters take 9 of the 10 units and the line is exactly 10 high; 11 is
    // too high. A range of 7 to 5 gives back its minimum, 7.
    for (const Case& c : cases) {
        FixedMeasure measure;
        EXPECT_EQ(TextLayout::BestFitSize(RichText::Parse("aaaa bbbb", true), Box(10, 10), c.minSize,
                                          c.maxSize, measure),
                  c.expected)
            << c.minSize << ".." << c.maxSize;
    }
}

TEST(TextLayoutTest, BestFitScalesMarkupSizesWithTheText) {
    FixedMeasure measure;
    TextLayoutSettings settings = Box(100, 40);
    // The base that markup sizes scale from: size 20 doubles the run's 20 to 40, exactly the box
    // height, while 21 would make it 42.
    settings.fontSize = 10.0f;
    // At size s the large run is 2s high; it fits while 2s <= 40.
    EXPECT_EQ(TextLayout::BestFitSize(RichText::Parse("a<size=20>B</size>", true), settings, 1, 100, measure),
              20);
}

// The box width and font size are NaN, the height is negative and the spacing infinite: the layout
// must still end and give a first line starting at 0. Positions are not checked.
TEST(TextLayoutTest, NonFiniteSettingsStillLayOut) {
    TextLayoutSettings settings = Box(std::numeric_limits<float>::quiet_NaN(), -5);
    settings.lineSpacing = std::numeric_limits<float>::infinity();
    settings.fontSize = std::numeric_limits<float>::quiet_NaN();
    FixedMeasure measure;
    const TextLayout layout = TextLayout::Compute(RichText::Parse("ab cd", true), settings, measure);
    ASSERT_FALSE(layout.Lines().empty());
    EXPECT_EQ(layout.Lines()[0].info.startCharIdx, 0);
}

}  // namespace
}  // namespace Engine
