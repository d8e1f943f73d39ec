/*
 * Checks the resampler against small rows worked out by hand and against a plain filter that holds
 * the whole area in memory. The hand-made cases cover row order, edge handling, transparency and
 * refused input. The last test runs varied sizes and sub-areas through both output formats,
 * compares them byte for byte with the reference, and then bounds the scratch memory.
 */
#include "engine/render/Resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Engine {
namespace {

// A texture one pixel high, so filtering down the column has a single row to draw on and the
// results show the horizontal weights alone.
Texture2D Row(const std::vector<Color32>& pixels) {
    Texture2D texture(static_cast<int>(pixels.size()), 1);
    texture.SetPixels32(pixels);
    return texture;
}

TEST(ResampleTest, SameSizeCopiesExactlyAndFlipsRowsToTopDown) {
    Texture2D texture(3, 2);
    std::vector<Color32> pixels;
    // Alpha runs from 100 to 105, so the colours must also survive being multiplied by alpha and
    // divided by it again.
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
    // Expected values follow from the tent weights. In "doubling" the second centre is 0.75, which
    // is 0.25 from black's centre and 0.75 from white's, so white weighs 0.25 and red is 63.75,
    // about 64. In "halving" the first centre is 1 with a radius of 2: black gets 0.75 plus 0.25
    // from beyond the edge, the two white pixels 0.75 and 0.25, giving 127.5.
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
            // One step of tolerance leaves room for rounding of values such as 127.5.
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
    // The second centre weighs red by 0.75 and the transparent pixel by 0.25. Premultiplied red
    // and alpha are both 191.25, so dividing alpha back out restores 255. Blending the raw colours
    // would give about 191 red and 64 green.
    EXPECT_EQ(out[1].r, 255);
    EXPECT_EQ(out[1].g, 0);
    EXPECT_NEAR(out[1].a, 191, 1);
    // The last output sees only the transparent pixel, and with no alpha its green is dropped as
    // well.
    EXPECT_EQ(out[3], (Color32{0, 0, 0, 0}));
}

TEST(ResampleTest, RefusesSizesAndSourcesItCannotMake) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Texture2D texture(4, 4);
    Resample resample;
    // Starts with one pixel in it, so the first refusal has to clear the vector to pass.
    std::vector<Color32> out{Color32{}};
    struct Case {
        Engine::Rect source;
        int width, height;
    };
    // In turn: a zero and a negative size, one past the 16384 limit, a source that is not a
    // number, one without width, and one lying wholly outside the 4 x 4 texture, which has no area
    // left once clamped.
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

// The reference: every source pixel premultiplied and filtered across, then down, over the whole area at
// once, as a plain two-pass filter does it. The resampler keeps only a few filtered rows at a time and
// must give the very same bytes.
std::vector<Color32> WholeAreaLinear(const Texture2D& texture, int left, int bottom, int regionWidth,
                                     int regionHeight, int width, int height) {
    // Lists for each output pixel the first source pixel it draws on and the weights from there
    // on, which add up to 1. The same routine serves columns and rows.
    auto taps = [](int first, int size, int outputs) {
        struct Tap {
            int first;
            std::vector<float> weights;
        };
        std::vector<Tap> result;
        const float step = static_cast<float>(size) / static_cast<float>(outputs);
        // Never below 1, so growing still spans the two nearest pixels. Shrinking 53 rows to 2 has
        // a step of 26.5 and reaches that far to each side.
        const float radius = std::max(1.0f, step);
        for (int i = 0; i < outputs; ++i) {
            const float centre = static_cast<float>(first) + (static_cast<float>(i) + 0.5f) * step;
            // Pixel j has its centre at j + 0.5, hence the extra half. A centre of 0.75 with
            // radius 1 reaches pixels 0 to 1.
            const int reachLow = static_cast<int>(std::ceil(centre - radius - 0.5f));
            const int reachHigh = static_cast<int>(std::floor(centre + radius - 0.5f));
            const int low = std::clamp(reachLow, first, first + size - 1);
            const int high = std::clamp(reachHigh, first, first + size - 1);
            Tap tap{low, std::vector<float>(static_cast<std::size_t>(high - low + 1), 0.0f)};
            float sum = 0.0f;
            for (int j = reachLow; j <= reachHigh; ++j) {
                const float weight = 1.0f - std::fabs(static_cast<float>(j) + 0.5f - centre) / radius;
                if (weight <= 0.0f) continue;
                // Weight falling outside the area is added to the edge pixel, as if that pixel
                // were repeated. For a centre of 0.25 growing from pixel 0, pixel -1 would weigh
                // 0.25 and pixel 0 weighs 0.75; both land on pixel 0, which gets 1.
                tap.weights[static_cast<std::size_t>(std::clamp(j, low, high) - low)] += weight;
                sum += weight;
            }
            if (sum > 0.0f) {
                for (float& weight : tap.weights) weight /= sum;
            } else {
                // Without any weight there is nothing to divide by, so the pixel holding the
                // centre takes it all.
                tap.weights[static_cast<std::size_t>(
                    std::clamp(static_cast<int>(std::floor(centre)), low, high) - low)] = 1.0f;
            }
            result.push_back(std::move(tap));
        }
        return result;
    };
    const auto columns = taps(left, regionWidth, width);
    const auto rows = taps(bottom, regionHeight, height);
    const std::vector<Color32>& pixels = texture.GetPixels32();
    std::vector<float> across(static_cast<std::size_t>(regionHeight) * static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < regionHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < columns[static_cast<std::size_t>(x)].weights.size(); ++k) {
                const Color32 pixel =
                    pixels[static_cast<std::size_t>(bottom + y) * texture.Width() +
                           static_cast<std::size_t>(columns[static_cast<std::size_t>(x)].first) + k];
                // Colours are scaled by alpha as a fraction, while alpha itself stays in 0..255;
                // the division at the end depends on that.
                const float alpha = static_cast<float>(pixel.a) / 255.0f;
                const float premultiplied[4] = {
                    static_cast<float>(pixel.r) * alpha, static_cast<float>(pixel.g) * alpha,
                    static_cast<float>(pixel.b) * alpha, static_cast<float>(pixel.a)};
                for (int c = 0; c < 4; ++c)
                    sum[c] += premultiplied[c] * columns[static_cast<std::size_t>(x)].weights[k];
            }
            for (int c = 0; c < 4; ++c) across[(static_cast<std::size_t>(y) * width + x) * 4 + c] = sum[c];
        }
    }
    auto toByte = [](float value) -> std::uint8_t {
        // Written as a negation so that a NaN also becomes 0 and never reaches the cast. The next
        // check keeps the cast within a byte.
        if (!(value > 0.0f)) return 0;
        if (value >= 255.0f) return 255;
        return static_cast<std::uint8_t>(value + 0.5f);
    };
    std::vector<Color32> out;
    for (int outRow = 0; outRow < height; ++outRow) {
        // Row taps count from the bottom and the output from the top, so the first output row uses
        // the last tap.
        const auto& tap = rows[static_cast<std::size_t>(height - 1 - outRow)];
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < tap.weights.size(); ++k) {
                // `tap.first` is a texture row, but `across` begins at the area's bottom row, so
                // the offset is taken off.
                const float* pixel =
                    across.data() + ((static_cast<std::size_t>(tap.first - bottom) + k) * width + x) * 4;
                for (int c = 0; c < 4; ++c) sum[c] += pixel[c] * tap.weights[k];
            }
            // Guards the division below, since a fully transparent result has no colour to
            // recover.
            if (!(sum[3] > 0.0f)) {
                out.push_back({0, 0, 0, 0});
                continue;
            }
            const float unpremultiply = 255.0f / sum[3];
            out.push_back({toByte(sum[0] * unpremultiply), toByte(sum[1] * unpremultiply),
                           toByte(sum[2] * unpremultiply), toByte(sum[3])});
        }
    }
    return out;
}

// Rows kept in a ring, and the surface's words, change nothing: shrinking far (many rows per output row),
// growing, odd sizes and a sub-area each give the bytes of the whole-area filter, in both formats.
TEST(ResampleTest, FewRowsAtATimeGiveTheWholeAreaFiltersBytesInBothFormats) {
    Texture2D texture(37, 53);
    std::vector<Color32> pixels;
    // Every fifth pixel is fully transparent and the other values wrap round a byte, so neighbours
    // differ sharply in colour and alpha.
    for (int i = 0; i < 37 * 53; ++i) {
        pixels.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13 + 5),
                          static_cast<std::uint8_t>(i / 3),
                          static_cast<std::uint8_t>(i % 5 == 0 ? 0 : i * 11)});
    }
    texture.SetPixels32(pixels);
    struct Case {
        int left, bottom, regionWidth, regionHeight, width, height;
    };
    // These shrink both ways, keep the size, grow both ways, and mix the two: 20 x 30 to 9 x 61
    // shrinks across and grows down, 33 x 13 to 70 x 5 the reverse. The single pixel at 36, 52 is
    // the texture's top right corner, where each tap has only that pixel to use.
    const std::vector<Case> cases = {
        {0, 0, 37, 53, 3, 2}, {0, 0, 37, 53, 37, 53}, {0, 0, 37, 53, 111, 160}, {5, 7, 20, 30, 9, 61},
        {0, 0, 37, 53, 1, 1}, {36, 52, 1, 1, 4, 3},   {2, 40, 33, 13, 70, 5},
    };
    // One instance serves all the cases, so rows or weights left over from a previous size would
    // show up as wrong bytes.
    Resample resample;
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.regionWidth) + "x" + std::to_string(c.regionHeight) +
                                 " to " + std::to_string(c.width) + "x" + std::to_string(c.height);
        const std::vector<Color32> expected =
            WholeAreaLinear(texture, c.left, c.bottom, c.regionWidth, c.regionHeight, c.width, c.height);
        const Engine::Rect source{static_cast<float>(c.left), static_cast<float>(c.bottom),
                                  static_cast<float>(c.regionWidth), static_cast<float>(c.regionHeight)};
        std::vector<Color32> out;
        ASSERT_TRUE(resample.Linear(texture, source, c.width, c.height, out)) << name;
        // Exact equality, with no tolerance. The reference's order of float operations therefore
        // matters: regrouping its sums could change a rounded byte.
        EXPECT_EQ(out, expected) << name;
        std::vector<std::uint32_t> argb;
        ASSERT_TRUE(resample.LinearArgb(texture, source, c.width, c.height, argb)) << name;
        ASSERT_EQ(argb.size(), expected.size()) << name;
        for (std::size_t i = 0; i < argb.size(); ++i) {
            const Color32 pixel = expected[i];
            ASSERT_EQ(argb[i], (std::uint32_t{pixel.a} << 24) | (std::uint32_t{pixel.r} << 16) |
                                   (std::uint32_t{pixel.g} << 8) | pixel.b)
                << name << " pixel " << i;
        }
    }
    // The scratch is a few rows, not the area: a tall picture keeps no float copy of itself.
    Resample tall;
    std::vector<Color32> out;
    ASSERT_TRUE(tall.Linear(texture, {0, 0, 37, 53}, 40, 2000, out));
    // A float copy of the 40 x 2000 output would take 1,280,000 bytes, so the limit is 12,800. One
    // filtered row of 40 pixels takes 640 bytes.
    EXPECT_LT(tall.ScratchBytes(), std::size_t{40} * 2000 * 4 * sizeof(float) / 100);
}

}  // namespace
}  // namespace Engine
