/*
 * Checks the flag sprites by reading their pixels rather than comparing them with stored pictures.
 * The tests take sprites from All(), Flag() and Glow() and probe single points, count pixels by
 * alpha, or convert to bytes where exact equality matters. Size and presence are asserted first,
 * because the indexing and dereferencing after them rely on both. The tests share no state and can
 * run in any order.
 */
#include "tools/assetgen/FlagArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace AssetGen {
namespace {

TEST(FlagArtTest, NamesFollowTheCatalogueWithTwoEnglishFlags) {
    const std::vector<std::string> expected = {"flags/en_0", "flags/en_1", "flags/de_0",    "flags/fr_0",
                                               "flags/es_0", "flags/it_0", "flags/pt-br_0", "flags/pt_0",
                                               "flags/nl_0", "flags/pl_0", "flags/sv_0",    "flags/nb_0",
                                               "flags/da_0", "flags/uk_0", "flags/bg_0"};
    EXPECT_EQ(FlagArt::Names(), expected);
    const std::vector<SpriteAsset> all = FlagArt::All();
    // Fifteen flags plus the glow make sixteen. This has to stop the test on a mismatch, since the
    // loop below indexes `all` by the expected list's length.
    ASSERT_EQ(all.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(all[i].name, expected[i]);
    EXPECT_EQ(all.back().name, "flags/glow");
}

TEST(FlagArtTest, UnknownLanguagesAndIndicesHaveNoFlag) {
    struct Case {
        const char* code;
        int index;
    };
    // These cover an index past the end, a negative one, a second flag for a language with one, an
    // unknown code, an empty code, wrong capitals and a path-like string. Codes therefore have to
    // match exactly: "pt-br" has a flag, "pt-BR" has none.
    for (const Case& c : {Case{"en", 2}, Case{"en", -1}, Case{"de", 1}, Case{"tr", 0}, Case{"", 0},
                          Case{"EN", 0}, Case{"pt-BR", 0}, Case{"../en", 0}}) {
        EXPECT_FALSE(FlagArt::Flag(c.code, c.index).has_value()) << c.code << " " << c.index;
    }
    // Shows that index 1 is accepted, so the refusal of "en" 2 above marks the real end of the
    // range.
    EXPECT_TRUE(FlagArt::Flag("en", 1).has_value());
}

// Rounded corners are see-through, the rest of the card is opaque up to its edge.
TEST(FlagArtTest, EveryFlagIsAnOpaqueCardWithRoundedCorners) {
    // Kept in a list and compared for equality only: GCC 12 at -O3 misreads the inlined ordering of byte
    // vectors that a std::set would need as an over-long memcmp (-Wstringop-overread).
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const SpriteAsset& flag : FlagArt::All()) {
        // The glow is larger than a card and fades out by design, so the card rules below don't
        // apply to it.
        if (flag.name == "flags/glow") continue;
        SCOPED_TRACE(flag.name);
        const Raster& r = flag.raster;
        ASSERT_EQ(r.Width(), FlagArt::kWidth);
        ASSERT_EQ(r.Height(), FlagArt::kHeight);
        EXPECT_EQ(flag.border, (std::array<int, 4>{0, 0, 0, 0}));
        // The outermost pixels lie well clear of the curve. Even the inner corner of pixel (0, 0),
        // at (1, 1), is 13 * 1.414 = 18.4 from the arc's centre at (14, 14), over 4 pixels beyond
        // the radius, so alpha must be exactly zero.
        for (auto [x, y] :
             {std::pair{0, 0}, {r.Width() - 1, 0}, {0, r.Height() - 1}, {r.Width() - 1, r.Height() - 1}}) {
            EXPECT_EQ(r.At(x, y).a, 0.0f) << x << "," << y;
        }
        for (auto [x, y] : {std::pair{r.Width() / 2, 0},
                            {0, r.Height() / 2},
                            {r.Width() / 2, r.Height() - 1},
                            {r.Width() - 1, r.Height() / 2},
                            {r.Width() / 3, r.Height() / 3}}) {
            EXPECT_GT(r.At(x, y).a, 0.99f) << x << "," << y;
        }
        // The corner is anti-aliased rather than stepped, and nowhere else is the card see-through: a
        // seam between two shapes would let the background show.
        const int corner = static_cast<int>(FlagArt::kCornerRadius);
        int partial = 0, seams = 0;
        for (int y = 0; y < r.Height(); ++y) {
            for (int x = 0; x < r.Width(); ++x) {
                // True in the four 14 by 14 squares that hold the arcs: x below 14 or from 178 on,
                // together with y below 14 or from 114 on.
                const bool inCorner =
                    (x < corner || x >= r.Width() - corner) && (y < corner || y >= r.Height() - corner);
                const float a = r.At(x, y).a;
                if (inCorner) {
                    partial += a > 0.05f && a < 0.95f;
                } else {
                    // Two soft edges that merely meet give themselves away here: half coverage
                    // painted over half coverage leaves alpha 1 - 0.5 * 0.5 = 0.75, far below the
                    // limit.
                    seams += a < 0.999f;
                }
            }
        }
        // Asks for more than 16 partly covered pixels, an average of over four a corner; a
        // hard-stepped corner would have none.
        EXPECT_GT(partial, 4 * 4);
        EXPECT_EQ(seams, 0);
        std::vector<std::uint8_t> picture = r.ToRgba8();
        EXPECT_TRUE(std::find(pictures.begin(), pictures.end(), picture) == pictures.end())
            << "same picture as another flag";
        // Added only after the search, so a flag is never compared with itself, and each pair of
        // flags is compared once.
        pictures.push_back(std::move(picture));
    }
}

// Sample points (as fractions of the flag) and the country colour expected there; the sheen on the
// upper half and the rim lift or darken a colour a little, hence the tolerance.
TEST(FlagArtTest, FlagsShowTheirCountriesColoursWhereExpected) {
    struct Sample {
        const char* code;
        int index;
        float fx, fy;
        std::uint32_t rgb;
    };
    // Flags with three equal bands are sampled near the band middles: 1/6, 1/2 and 5/6 are about
    // 0.17, 0.5 and 0.83. Upright bands are read at 0.7 of the height, below the sheen.
    const Sample samples[] = {
        {"en", 0, 0.2f, 0.08f, 0x3C3B6E},     {"en", 0, 0.7f, 0.97f, 0xB22234},
        {"en", 0, 0.7f, 0.883f, 0xFFFFFF},    {"en", 1, 0.3f, 0.12f, 0x012169},
        {"en", 1, 0.5f, 0.5f, 0xC8102E},      {"en", 1, 0.59f, 0.85f, 0xFFFFFF},
        {"de", 0, 0.5f, 0.17f, 0x000000},     {"de", 0, 0.5f, 0.5f, 0xDD0000},
        {"de", 0, 0.5f, 0.83f, 0xFFCE00},     {"fr", 0, 0.17f, 0.7f, 0x0055A4},
        {"fr", 0, 0.5f, 0.7f, 0xFFFFFF},      {"fr", 0, 0.83f, 0.7f, 0xEF4135},
        {"es", 0, 0.5f, 0.1f, 0xAA151B},      {"es", 0, 0.5f, 0.5f, 0xF1BF00},
        {"es", 0, 0.5f, 0.9f, 0xAA151B},      {"it", 0, 0.17f, 0.7f, 0x009246},
        {"it", 0, 0.5f, 0.7f, 0xFFFFFF},      {"it", 0, 0.83f, 0.7f, 0xCE2B37},
        {"pt-br", 0, 0.05f, 0.85f, 0x009C3B}, {"pt-br", 0, 0.25f, 0.5f, 0xFFDF00},
        {"pt-br", 0, 0.5f, 0.7f, 0x002776},   {"pt", 0, 0.15f, 0.8f, 0x006600},
        {"pt", 0, 0.8f, 0.8f, 0xFF0000},      {"pt", 0, 0.4f, 0.285f, 0xFFCC00},
        {"pt", 0, 0.4f, 0.5f, 0xFFFFFF},      {"nl", 0, 0.5f, 0.17f, 0xAE1C28},
        {"nl", 0, 0.5f, 0.5f, 0xFFFFFF},      {"nl", 0, 0.5f, 0.83f, 0x21468B},
        {"pl", 0, 0.5f, 0.25f, 0xFFFFFF},     {"pl", 0, 0.5f, 0.75f, 0xDC143C},
        {"sv", 0, 0.36f, 0.5f, 0xFECC00},     {"sv", 0, 0.8f, 0.8f, 0x006AA7},
        {"nb", 0, 0.36f, 0.5f, 0x00205B},     {"nb", 0, 0.8f, 0.605f, 0xFFFFFF},
        {"nb", 0, 0.8f, 0.8f, 0xBA0C2F},      {"da", 0, 0.36f, 0.5f, 0xFFFFFF},
        {"da", 0, 0.8f, 0.8f, 0xC8102E},      {"uk", 0, 0.5f, 0.25f, 0x0057B7},
        {"uk", 0, 0.5f, 0.75f, 0xFFD700},     {"bg", 0, 0.5f, 0.17f, 0xFFFFFF},
        {"bg", 0, 0.5f, 0.5f, 0x00966E},      {"bg", 0, 0.5f, 0.83f, 0xD62612},
    };
    for (const Sample& s : samples) {
        const std::optional<SpriteAsset> flag = FlagArt::Flag(s.code, s.index);
        ASSERT_TRUE(flag.has_value()) << s.code;
        // Truncates to a pixel: 0.97 of the height is 124.16, so row 124. Fractions must stay from
        // 0 to below 1, or the point falls outside the raster.
        const int x = static_cast<int>(s.fx * FlagArt::kWidth), y = static_cast<int>(s.fy * FlagArt::kHeight);
        const Rgba got = flag->raster.At(x, y), want = Rgba::FromHex(s.rgb);
        SCOPED_TRACE(std::string(s.code) + "_" + std::to_string(s.index) + " at " + std::to_string(x) + "," +
                     std::to_string(y));
        EXPECT_GT(got.a, 0.99f);
        // Channels run from 0 to 1, so 0.13 allows about 33 of 255 levels: black may be lifted to
        // 0.13 and white may drop to 0.87.
        EXPECT_NEAR(got.r, want.r, 0.13f);
        EXPECT_NEAR(got.g, want.g, 0.13f);
        EXPECT_NEAR(got.b, want.b, 0.13f);
    }
}

TEST(FlagArtTest, GlowCoversAFlagAndFadesToNothingAtItsEdge) {
    const SpriteAsset glow = FlagArt::Glow();
    const Raster& r = glow.raster;
    ASSERT_EQ(r.Width(), FlagArt::kWidth + 2 * FlagArt::kGlowReach);
    ASSERT_EQ(r.Height(), FlagArt::kHeight + 2 * FlagArt::kGlowReach);
    // Full and white wherever a flag drawn centred on it lies, its corners' curve included.
    for (auto [x, y] : {std::pair{r.Width() / 2, r.Height() / 2},
                        {FlagArt::kGlowReach + 1, r.Height() / 2},
                        {FlagArt::kGlowReach + 5, FlagArt::kGlowReach + 5}}) {
        // With a reach of 28 the flag's corner arc is centred at (42, 42). Pixel (33, 33) is at
        // most 9 * 1.414 = 12.7 from it, inside the radius of 14, so it must be as full as the
        // middle.
        const Rgba c = r.At(x, y);
        EXPECT_EQ(c.a, 1.0f) << x << "," << y;
        EXPECT_EQ(c.r, 1.0f);
        EXPECT_EQ(c.b, 1.0f);
    }
    // The border is judged in 8-bit form, the form PngEncoder writes. Any alpha left there would
    // show the sprite's rectangle as a hard edge.
    const std::vector<std::uint8_t> bytes = r.ToRgba8();
    // Four bytes a pixel, row by row, alpha last: on this 248-pixel-wide sprite, pixel (0, 1) has
    // its alpha at (248 + 0) * 4 + 3 = 995.
    auto alpha = [&](int x, int y) { return bytes[(static_cast<size_t>(y) * r.Width() + x) * 4 + 3]; };
    for (int x = 0; x < r.Width(); ++x) {
        EXPECT_EQ(alpha(x, 0), 0) << x;
        EXPECT_EQ(alpha(x, r.Height() - 1), 0) << x;
    }
    for (int y = 0; y < r.Height(); ++y) {
        EXPECT_EQ(alpha(0, y), 0) << y;
        EXPECT_EQ(alpha(r.Width() - 1, y), 0) << y;
    }
    // Fades smoothly: outward from the flag's edge it only ever weakens, and is clearly visible near it.
    const int y = r.Height() / 2;
    EXPECT_GT(r.At(FlagArt::kGlowReach - 6, y).a, 0.5f);
    // Walks from the flag's first column, 28, out to column 0, comparing neighbours. Equal values
    // pass, so flat stretches are allowed but no rise is.
    for (int x = FlagArt::kGlowReach; x > 0; --x) EXPECT_LE(r.At(x - 1, y).a, r.At(x, y).a) << x;
}

}  // namespace
}  // namespace AssetGen
