#include "tools/assetgen/StrokeFont.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace AssetGen {
namespace {

// The glyph drawn 40 px high into a raster with room around it, as a string of covered pixels.
std::string Silhouette(const std::string& text, int* outside = nullptr) {
    const int margin = 10, height = 40, stroke = 6;
    const float width = StrokeFont::TextWidth(text, height, stroke);
    Raster raster(static_cast<int>(width) + 2 * margin, height + stroke + 2 * margin);
    StrokeFont::Draw(raster, text, static_cast<float>(raster.Width()) / 2,
                     static_cast<float>(margin + height + stroke / 2), height, stroke, Rgba{1, 1, 1, 1});
    std::string bits;
    int stray = 0;
    for (int y = 0; y < raster.Height(); ++y) {
        for (int x = 0; x < raster.Width(); ++x) {
            const bool covered = raster.At(x, y).a > 0.5f;
            bits.push_back(covered ? '#' : '.');
            // The drawing stays within the box TextWidth promised, plus the anti-aliasing pixel.
            const bool inBox =
                x >= margin - 1 && x <= margin + width && y >= margin - 1 && y <= margin + height + stroke;
            if (raster.At(x, y).a > 0 && !inBox) ++stray;
        }
    }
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
    EXPECT_EQ(shapes.size(), 10u);
}

TEST(StrokeFontTest, OtherCharactersDrawNothingButKeepTheirPlace) {
    for (char c : {' ', 'a', '?', '\0', '\xff'}) EXPECT_TRUE(StrokeFont::Glyph(c).empty());
    EXPECT_EQ(Silhouette("x").find('#'), std::string::npos);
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
    EXPECT_NEAR(most, 0.5f, 1e-6);
}

}  // namespace
}  // namespace AssetGen
