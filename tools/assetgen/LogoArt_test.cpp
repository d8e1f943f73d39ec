#include "tools/assetgen/LogoArt.h"

#include <gtest/gtest.h>

#include <set>

#include "tools/assetgen/StrokeFont.h"

namespace AssetGen {
namespace {

// Opaque runs along the row through the tiles' middle: one per tile.
int TilesAcross(const Raster& r) {
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < r.Width(); ++x) {
        const bool opaque = r.At(x, r.Height() / 2).a > 0.5f;
        if (opaque && !inside) ++runs;
        inside = opaque;
    }
    return runs;
}

// Pixels in the letter's violet rather than a tile's cream.
int LetterPixels(const Raster& r) {
    int count = 0;
    for (int y = 0; y < r.Height(); ++y)
        for (int x = 0; x < r.Width(); ++x) count += r.At(x, y).a > 0.5f && r.At(x, y).g < 0.4f;
    return count;
}

TEST(LogoArtTest, EachLanguageSpellsItsWordInTiles) {
    struct Expected {
        const char* code;
        const char* word;
    };
    const Expected table[] = {{"en", "WORD"},   {"de", "WORT"},       {"fr", "MOT"},     {"es", "PALABRA"},
                              {"it", "PAROLA"}, {"pt-br", "PALAVRA"}, {"pt", "PALAVRA"}, {"nl", "WOORD"},
                              {"pl", "SŁOWO"},  {"sv", "ORD"},        {"nb", "ORD"},     {"da", "ORD"},
                              {"uk", "СЛОВО"},  {"bg", "ДУМА"}};
    const std::vector<LogoArt::Word>& words = LogoArt::Words();
    ASSERT_EQ(words.size(), std::size(table));
    const std::vector<SpriteAsset> logos = LogoArt::All();
    ASSERT_EQ(logos.size(), std::size(table));
    for (size_t i = 0; i < std::size(table); ++i) {
        SCOPED_TRACE(table[i].code);
        EXPECT_EQ(words[i].code, table[i].code);
        EXPECT_EQ(words[i].word, table[i].word);
        EXPECT_EQ(logos[i].name, std::string("logos/") + table[i].code);
        EXPECT_EQ(logos[i].raster.Width(), LogoArt::kWidth);
        EXPECT_EQ(logos[i].raster.Height(), LogoArt::kHeight);
        EXPECT_EQ(TilesAcross(logos[i].raster), static_cast<int>(StrokeFont::Decode(table[i].word).size()));
        // Every letter of these words has strokes: no tile is left blank.
        for (char32_t c : StrokeFont::Decode(table[i].word)) {
            EXPECT_FALSE(StrokeFont::Glyph(c).empty()) << static_cast<std::uint32_t>(c);
        }
        EXPECT_GT(LetterPixels(logos[i].raster), 0);
    }
    // The same word gives the same picture; different words differ.
    EXPECT_EQ(logos[5].raster.ToRgba8(), logos[6].raster.ToRgba8());
    EXPECT_NE(logos[0].raster.ToRgba8(), logos[1].raster.ToRgba8());
    EXPECT_NE(logos[3].raster.ToRgba8(), logos[5].raster.ToRgba8());
}

TEST(LogoArtTest, TilesSitInTheMiddleWithTheirLipUnderneath) {
    const SpriteAsset logo = LogoArt::Logo("en", "WORD");
    const Raster& r = logo.raster;
    int first = -1, last = -1;
    for (int x = 0; x < r.Width(); ++x) {
        if (r.At(x, r.Height() / 2).a > 0.5f) {
            if (first < 0) first = x;
            last = x;
        }
    }
    EXPECT_NEAR(first, r.Width() - 1 - last, 1) << "centred across";
    // Top of a tile cream, its bottom edge the darker lip.
    const Rgba top = r.At(first + LogoArt::kTileSide / 2, LogoArt::kMargin + 3);
    const Rgba bottom = r.At(first + LogoArt::kTileSide / 2, LogoArt::kMargin + LogoArt::kTileSide - 3);
    EXPECT_GT(top.a, 0.99f);
    EXPECT_GT(bottom.a, 0.99f);
    EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b + 0.3f);
}

TEST(LogoArtTest, OddWordsStillFitAndNeverReachOutside) {
    struct Case {
        const char* word;
        int tiles;
    };
    // Too long (smaller tiles), empty, letters the font lacks (blank tiles), and malformed UTF-8
    // (one blank tile per bad byte).
    for (const Case& c :
         {Case{"ABCDEFGHIJKL", 12}, Case{"", 0}, Case{"a?é", 3}, Case{"A\xC5", 2}, Case{"\xFF\xFE", 2}}) {
        SCOPED_TRACE(c.word);
        const SpriteAsset logo = LogoArt::Logo("xx", c.word);
        const Raster& r = logo.raster;
        ASSERT_EQ(r.Width(), LogoArt::kWidth);
        ASSERT_EQ(r.Height(), LogoArt::kHeight);
        EXPECT_EQ(TilesAcross(r), c.tiles);
        for (int y = 0; y < r.Height(); ++y) {
            EXPECT_LT(r.At(0, y).a, 0.01f);
            EXPECT_LT(r.At(r.Width() - 1, y).a, 0.01f);
        }
    }
    EXPECT_EQ(LetterPixels(LogoArt::Logo("xx", "a?").raster), 0);
}

}  // namespace
}  // namespace AssetGen
