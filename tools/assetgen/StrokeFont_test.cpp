/*
 * Checks the stroke font by drawing it and looking at the resulting pixels. Silhouette turns a
 * glyph into a string of covered and empty pixels, so shapes can be compared as text and collected
 * in sets to prove them distinct. Other tests call Decode, TextWidth and Glyph directly, or
 * measure a drawing's extent and opacity on a raster of their own. The expectations compare shapes
 * and sizes with each other and store no reference picture, so a glyph can be redrawn without
 * updating one.
 */
#include "tools/assetgen/StrokeFont.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

namespace AssetGen {
namespace {

// The glyph drawn 40 px high into a raster with room around it, as a string of covered pixels.
// With `single` given, that code point is drawn in the place of a one-character `text`.
std::string Silhouette(const std::string& text, int* outside = nullptr, char32_t single = 0) {
    // For one character the width is 20 + 6 = 26, so the raster is 46 by 66 and the baseline sits
    // at 53. The stroke then runs from y = 10 to 56. Д reaches 7 pixels below the baseline plus
    // half a stroke, to 63, and still fits.
    const int margin = 10, height = 40, stroke = 6;
    const float width = StrokeFont::TextWidth(text, height, stroke);
    Raster raster(static_cast<int>(width) + 2 * margin, height + stroke + 2 * margin);
    const float centre = static_cast<float>(raster.Width()) / 2;
    const float baseline = static_cast<float>(margin + height + stroke / 2);
    // The code point is drawn directly, without going through UTF-8; `text` has then only set the
    // raster's size. Zero means that no code point was given.
    if (single != 0) {
        StrokeFont::Draw(raster, std::u32string_view(&single, 1), centre, baseline, height, stroke,
                         Rgba{1, 1, 1, 1});
    } else {
        StrokeFont::Draw(raster, text, centre, baseline, height, stroke, Rgba{1, 1, 1, 1});
    }
    std::string bits;
    int stray = 0;
    for (int y = 0; y < raster.Height(); ++y) {
        for (int x = 0; x < raster.Width(); ++x) {
            // The silhouette takes pixels more than half covered, while the stray count below
            // takes even the faintest one.
            const bool covered = raster.At(x, y).a > 0.5f;
            bits.push_back(covered ? '#' : '.');
            // The drawing stays within the box TextWidth promised, plus the anti-aliasing pixel.
            const bool inBox =
                x >= margin - 1 && x <= margin + width && y >= margin - 1 && y <= margin + height + stroke;
            if (raster.At(x, y).a > 0 && !inBox) ++stray;
        }
    }
    // Rows are joined without a separator, so two silhouettes compare meaningfully only when their
    // rasters have the same size, as they do for single characters.
    if (outside) *outside = stray;
    return bits;
}

TEST(StrokeFontTest, EveryDigitHasItsOwnShapeInsideItsBox) {
    std::set<std::string> shapes;
    for (char digit = '0'; digit <= '9'; ++digit) {
        SCOPED_TRACE(std::string(1, digit));
        EXPECT_FALSE(StrokeFont::Glyph(digit).empty());
        int outside = 0;
        const std::string shape = Silhouette(std::string(1, digit), &outside);
        EXPECT_NE(shape.find('#'), std::string::npos);
        EXPECT_EQ(outside, 0);
        shapes.insert(shape);
    }
    // Equal shapes would collapse into one entry, so ten entries mean ten different digits.
    EXPECT_EQ(shapes.size(), 10u);
}

TEST(StrokeFontTest, CapitalsHaveTheirOwnShapesAndCyrillicLookAlikesShareTheLatinOnes) {
    std::set<std::string> shapes;
    std::u32string letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ\u0141\u0414\u041B\u0423";
    for (char32_t c : letters) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c));
        EXPECT_FALSE(StrokeFont::Glyph(c).empty());
        // The space only reserves a raster one glyph wide; `c` is what gets drawn.
        const std::string shape = Silhouette(std::string(1, ' '), nullptr, c);
        EXPECT_NE(shape.find('#'), std::string::npos);
        shapes.insert(shape);
    }
    // The look-alikes are left out of `letters`, since they would repeat Latin shapes and make the
    // set smaller.
    EXPECT_EQ(shapes.size(), letters.size());
    const std::pair<char32_t, char32_t> twins[] = {
        {U'\u0410', U'A'}, {U'\u0412', U'B'}, {U'\u041C', U'M'}, {U'\u041E', U'O'}, {U'\u0421', U'C'}};
    for (auto [cyrillic, latin] : twins) {
        EXPECT_EQ(Silhouette(" ", nullptr, cyrillic), Silhouette(" ", nullptr, latin));
    }
    // Lower case is not drawn.
    for (char32_t c : std::u32string(U"aw\u0142\u0434")) EXPECT_TRUE(StrokeFont::Glyph(c).empty());
}

TEST(StrokeFontTest, DecodesUtf8AndReadsEveryBadByteAsOneReplacement) {
    struct Case {
        const char* utf8;
        std::u32string expected;
    };
    // Some literals are split because a hex escape takes in all the hex digits that follow:
    // "\x80A" would be one escape, not a byte and the letter A.
    const Case table[] = {
        {"WORD", U"WORD"},
        {"S\xC5\x81OWO", U"S\u0141OWO"},
        {"\xD0\x94\xD0\xA3\xD0\x9C\xD0\x90", U"\u0414\u0423\u041C\u0410"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u20AC\U0001F600"},
        {"\x80"
         "A",
         U"\uFFFDA"},           // lone continuation byte
        {"A\xD0", U"A\uFFFD"},  // cut off at the end
        {"\xD0"
         "A",
         U"\uFFFDA"},                                       // cut off before a plain byte
        {"\xC0\x80", U"\uFFFD\uFFFD"},                      // overlong NUL
        {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},            // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xFF", U"\uFFFD"},
    };
    for (const Case& c : table) {
        EXPECT_EQ(StrokeFont::Decode(c.utf8), c.expected) << c.utf8;
    }
    // The length is given explicitly because a plain C string would end at the zero byte.
    EXPECT_EQ(StrokeFont::Decode(std::string_view("A\0B", 3)), std::u32string(U"A\0B", 3));
    // Width counts code points, not bytes.
    EXPECT_EQ(StrokeFont::TextWidth("S\xC5\x81OWO", 40, 6), StrokeFont::TextWidth("SLOWO", 40, 6));
}

TEST(StrokeFontTest, WidenedGlyphsStretchAcrossOnly) {
    auto bounds = [](float widen) {
        Raster raster(200, 80);
        StrokeFont::Draw(raster, std::u32string_view(U"H"), 100, 60, 40, 6, Rgba{1, 1, 1, 1}, widen);
        // Starts inverted, so a drawing with no covered pixel fails the width check below.
        int minX = 200, maxX = -1, minY = 80, maxY = -1;
        for (int y = 0; y < raster.Height(); ++y)
            for (int x = 0; x < raster.Width(); ++x)
                if (raster.At(x, y).a > 0.5f) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        return std::array<int, 4>{minX, maxX, minY, maxY};
    };
    const auto plain = bounds(1), wide = bounds(2);
    // The stems of the H stand 20 pixels apart, or 40 when widened. The 6 pixels of stroke are
    // taken off first because they do not stretch; the tolerance of 2 allows for whole-pixel
    // bounds.
    EXPECT_NEAR(wide[1] - wide[0] - 6, 2 * (plain[1] - plain[0] - 6), 2);
    EXPECT_EQ(wide[2], plain[2]);
    EXPECT_EQ(wide[3], plain[3]);
    EXPECT_NEAR((wide[0] + wide[1]) / 2.0, 100, 1) << "still centred";
}

TEST(StrokeFontTest, OtherCharactersDrawNothingButKeepTheirPlace) {
    // Where char is signed, '\xff' converts to 0xFFFFFFFF, so this also looks up a value far
    // beyond Unicode.
    for (char c : {' ', 'a', '?', '\0', '\xff'}) EXPECT_TRUE(StrokeFont::Glyph(c).empty());
    EXPECT_EQ(Silhouette("x").find('#'), std::string::npos);
    // The undrawn x takes a full advance: both texts are (2 * 1.45 + 1) * 20 + 6 = 84 pixels wide.
    EXPECT_EQ(StrokeFont::TextWidth("1x1", 40, 6), StrokeFont::TextWidth("121", 40, 6));
    EXPECT_EQ(StrokeFont::TextWidth("", 40, 6), 0);
}

TEST(StrokeFontTest, OverlappingStrokesBlendOnce) {
    // The 4's crossing is one shape: a half-transparent colour stays half-transparent there.
    Raster raster(60, 80);
    StrokeFont::Draw(raster, "4", 30, 70, 50, 8, Rgba{1, 1, 1, 0.5f});
    float most = 0;
    for (int y = 0; y < raster.Height(); ++y)
        for (int x = 0; x < raster.Width(); ++x) most = std::max(most, raster.At(x, y).a);
    // Blending the crossing twice would give 0.5 + 0.5 * 0.5 = 0.75. The lower side of the check
    // shows that the stroke's middle is fully covered.
    EXPECT_NEAR(most, 0.5f, 1e-6);
}

}  // namespace
}  // namespace AssetGen
