#include "engine/render/Resample.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace Engine {
namespace {

Texture2D Row(const std::vector<Color32>& pixels) {
    Texture2D texture(static_cast<int>(pixels.size()), 1);
    texture.SetPixels32(pixels);
    return texture;
}

TEST(ResampleTest, SameSizeCopiesExactlyAndFlipsRowsToTopDown) {
    Texture2D texture(3, 2);
    std::vector<Color32> pixels;
    for (int i = 0; i < 6; ++i)
        pixels.push_back({static_cast<std::uint8_t>(i * 40), 7, 9, static_cast<std::uint8_t>(100 + i)});
    texture.SetPixels32(pixels);
    Resample resample;
    std::vector<Color32> out;
    ASSERT_TRUE(resample.Linear(texture, {0, 0, 3, 2}, 3, 2, out));
    // The texture's top row (y = 1) comes first.
    const std::vector<Color32> expected = {pixels[3], pixels[4], pixels[5], pixels[0], pixels[1], pixels[2]};
    EXPECT_EQ(out, expected);
}

TEST(ResampleTest, ResizesLinearlyWithinTheSourceArea) {
    const Color32 black{0, 0, 0, 255};
    const Color32 white{255, 255, 255, 255};
    struct Case {
        std::string name;
        std::vector<Color32> row;
        Engine::Rect source;
        int width;
        std::vector<std::uint8_t> expectedRed;
    };
    const std::vector<Case> cases = {
        // Output centres at 0.25, 0.75, 1.25, 1.75: the outer ones clamp to the edge pixels.
        {"doubling", {black, white}, {0, 0, 2, 1}, 4, {0, 64, 191, 255}},
        // A tent twice the step wide: the first output sees black and white alike.
        {"halving", {black, white, white, white}, {0, 0, 4, 1}, 2, {128, 255}},
        {"to one pixel", {black, white, black, white}, {0, 0, 4, 1}, 1, {128}},
        // A slice never reaches into its neighbours: the white pixel beside it stays out.
        {"slice keeps to itself", {black, black, white}, {0, 0, 2, 1}, 5, {0, 0, 0, 0, 0}},
        {"fractional source", {black, white}, {0, 0, 1.5f, 1}, 3, {0, 64, 191}},
    };
    Resample resample;
    for (const Case& c : cases) {
        std::vector<Color32> out;
        ASSERT_TRUE(resample.Linear(Row(c.row), c.source, c.width, 1, out)) << c.name;
        ASSERT_EQ(out.size(), c.expectedRed.size()) << c.name;
        for (std::size_t i = 0; i < out.size(); ++i) {
            EXPECT_NEAR(out[i].r, c.expectedRed[i], 1) << c.name << " pixel " << i;
        }
    }
}

TEST(ResampleTest, TransparentPixelsDoNotBleedTheirColourIntoEdges) {
    // Opaque red beside fully transparent green: the blend is red of falling alpha, never brownish.
    const Texture2D texture = Row({{255, 0, 0, 255}, {0, 255, 0, 0}});
    Resample resample;
    std::vector<Color32> out;
    ASSERT_TRUE(resample.Linear(texture, {0, 0, 2, 1}, 4, 1, out));
    EXPECT_EQ(out[1].r, 255);
    EXPECT_EQ(out[1].g, 0);
    EXPECT_NEAR(out[1].a, 191, 1);
    EXPECT_EQ(out[3], (Color32{0, 0, 0, 0}));
}

TEST(ResampleTest, RefusesSizesAndSourcesItCannotMake) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Texture2D texture(4, 4);
    Resample resample;
    std::vector<Color32> out{Color32{}};
    struct Case {
        Engine::Rect source;
        int width, height;
    };
    for (const Case& c : std::vector<Case>{{{0, 0, 4, 4}, 0, 4},
                                           {{0, 0, 4, 4}, 4, -1},
                                           {{0, 0, 4, 4}, 16385, 4},
                                           {{nan, 0, 4, 4}, 4, 4},
                                           {{0, 0, 0, 4}, 4, 4},
                                           {{10, 10, 4, 4}, 4, 4}}) {
        EXPECT_FALSE(resample.Linear(texture, c.source, c.width, c.height, out));
        EXPECT_TRUE(out.empty());
    }
    // A source reaching past the texture is cut to it.
    EXPECT_TRUE(resample.Linear(texture, {-2, -2, 8, 8}, 2, 2, out));
    EXPECT_EQ(out.size(), 4u);
}

}  // namespace
}  // namespace Engine
