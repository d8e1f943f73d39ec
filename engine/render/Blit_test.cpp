/*
 * Checks the pixel blitters in two ways: against SDL's software renderer, where a channel may
 * differ by one step, and against each other, where not a bit may differ. BlitTest keeps two
 * copies of one picture, an SDL surface and the vector `ours`; a case resets both to the same
 * background, draws the same thing into each and compares. The BlitLevelsTest cases need no SDL
 * and compare plain vectors. The blit level is set through Blit::Use and not passed to the drawing
 * calls, so a test holds an EachLevel while it switches, and the level it found returns at the
 * end.
 */
#include "engine/render/Blit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace Engine {
namespace {

using Blit::Level;

// Every level this CPU runs, scalar first; the level in use is put back afterwards.
class EachLevel {
public:
    // The level in use is read before a test can change it. The comparison relies on Level's
    // order: a CPU whose best is Sse2 yields Scalar and Sse2, with Scalar at index 0 as the
    // reference.
    EachLevel() : _before(Blit::Active()) {
        for (Level level : {Level::Scalar, Level::Sse2, Level::Avx2}) {
            if (level <= Blit::Supported()) levels.push_back(level);
        }
    }
    // Runs on an early return from a failed ASSERT too, so the next test starts at the level this
    // one found.
    ~EachLevel() { Blit::Use(_before); }
    std::vector<Level> levels;

private:
    Level _before;
};

// Just large enough for kBlocks: the 40x8 block at 30,4 ends exactly at 70,12. The blitters get a
// pointer and a stride but no bounds, so a larger or shifted block needs these raised.
constexpr int kWidth = 70;
constexpr int kHeight = 12;
// The alphas where rounding goes wrong first, and some between.
constexpr std::uint8_t kAlphas[] = {0, 1, 127, 128, 254, 255, 64, 200, 3, 252};

std::uint32_t Argb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    // Each byte is widened before its shift, because a byte promotes to int and 255 << 24 does not
    // fit one. Argb(1, 2, 3, 4) gives 0x04010203.
    return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | std::uint32_t{b};
}

// A source in runs of eight: wholly opaque, wholly transparent, then mixed alphas, so the wide loops meet
// their shortcuts at every offset; colours vary per pixel.
std::vector<std::uint32_t> SourcePixels(int width, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Row 0 is opaque for x 0 to 7, transparent for 8 to 15 and mixed for 16 to 23; each
            // row down starts one run later, so a column sees all three kinds.
            const int run = (x / 8 + y) % 3;
            // Steps of 7 through ten entries do not repeat within a run of eight: x 16, y 0 gives
            // index 112 % 10 = 2, alpha 127, and the next pixel index 9, alpha 252.
            const std::uint8_t alpha = run == 0   ? 255
                                       : run == 1 ? 0
                                                  : kAlphas[static_cast<std::size_t>(x * 7 + y * 3) % 10];
            // The casts wrap modulo 256: red at x 7, y 0 is 259 and becomes 3.
            pixels.push_back(Argb(static_cast<std::uint8_t>(x * 37 + y * 11),
                                  static_cast<std::uint8_t>(255 - x * 5),
                                  static_cast<std::uint8_t>(y * 53 + x), alpha));
        }
    }
    return pixels;
}

// What lies below: every channel varies, alpha too (a surface need not be opaque).
std::uint32_t Background(int x, int y) {
    return Argb(static_cast<std::uint8_t>(x * 3 + y * 17), static_cast<std::uint8_t>(x * 11),
                static_cast<std::uint8_t>(255 - y * 19),
                y % 3 == 0 ? 255 : static_cast<std::uint8_t>(y * 23));
}

// An ARGB8888 surface drawn both by SDL's software renderer and by the blitters.
class BlitTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        ours.resize(static_cast<std::size_t>(kWidth * kHeight));
    }
    void TearDown() override {
        // gtest calls TearDown even when an ASSERT in SetUp failed, hence the null checks. The
        // renderer draws into the surface and so goes first.
        if (sdl != nullptr) SDL_DestroyRenderer(sdl);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }

    // Writes the surface's memory directly, behind the renderer's back. The previous case has
    // flushed its drawing in Compare by then, so no queued command lands on the new background.
    void ResetPixels() {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                ours[static_cast<std::size_t>(y * kWidth + x)] = Background(x, y);
                SurfaceRow(y)[x] = Background(x, y);
            }
        }
    }
    std::uint32_t* SurfaceRow(int y) {
        return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                y * surface->pitch);
    }
    Blit::Pixels Ours(int x, int y) { return {ours.data() + y * kWidth + x, kWidth}; }

    // Empty when every channel of every pixel lies within one step of SDL's; else the first that does not.
    std::string Compare() {
        // SDL may queue draw calls; without the flush the surface could still hold the bare
        // background.
        SDL_RenderFlush(sdl);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t want = SurfaceRow(y)[x];
                const std::uint32_t got = ours[static_cast<std::size_t>(y * kWidth + x)];
                // Blue, green, red, then alpha, from the low byte up. One step apart passes, as
                // 127 against 128; 126 against 128 fails.
                for (int shift = 0; shift < 32; shift += 8) {
                    const int a = static_cast<int>((want >> shift) & 0xFF);
                    const int b = static_cast<int>((got >> shift) & 0xFF);
                    if (std::abs(a - b) > 1) {
                        char text[96];
                        std::snprintf(text, sizeof text, "at %d,%d SDL %08x, blitter %08x", x, y, want, got);
                        return text;
                    }
                }
            }
        }
        return {};
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::vector<std::uint32_t> ours;
};

struct Block {
    int width, height;
    int sourceX, sourceY;
    int x, y;
};

// Unaligned widths, single pixels and odd offsets on both sides.
const Block kBlocks[] = {
    {1, 1, 0, 0, 0, 0},  {1, 1, 5, 2, 69, 11}, {3, 2, 1, 1, 1, 3},   {4, 1, 0, 0, 8, 0},
    {7, 3, 2, 0, 3, 1},  {8, 2, 0, 1, 16, 4},  {9, 4, 3, 2, 5, 5},   {16, 1, 8, 0, 31, 7},
    {17, 5, 1, 1, 2, 2}, {33, 6, 3, 0, 17, 3}, {40, 8, 0, 0, 30, 4}, {48, 10, 1, 0, 1, 1},
};

struct Modulation {
    const char* name;
    Blit::Colour colour;
};

// The opaque entries are the ones that also get a replacing copy. Red 254 is as near to no tint as
// a byte allows, so a shortcut meant for plain white must not take it.
const Modulation kModulations[] = {
    {"none", {255, 255, 255, 255}},      {"alpha 0", {255, 255, 255, 0}},
    {"alpha 1", {255, 255, 255, 1}},     {"alpha 127", {255, 255, 255, 127}},
    {"alpha 128", {255, 255, 255, 128}}, {"alpha 254", {255, 255, 255, 254}},
    {"tint", {200, 100, 50, 255}},       {"tint and alpha", {36, 255, 128, 77}},
    {"black", {0, 0, 0, 255}},           {"one step off white", {254, 255, 255, 255}},
};

TEST_F(BlitTest, CopiesMatchSdlsCopyAtEveryLevel) {
    constexpr int kSourceWidth = 52;
    constexpr int kSourceHeight = 12;
    const std::vector<std::uint32_t> source = SourcePixels(kSourceWidth, kSourceHeight);
    // SDL reads the same pixels as RGBA32 bytes (R, G, B, A), the texture format the renderer uploads.
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t pixel : source) {
        // The shifts pick red, green, blue and alpha out of the word, so 0x04010203 becomes the
        // bytes 1, 2, 3, 4.
        for (int shift : {16, 8, 0, 24}) bytes.push_back(static_cast<std::uint8_t>(pixel >> shift));
    }
    SDL_Texture* rgba =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSourceWidth, kSourceHeight);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(SDL_UpdateTexture(rgba, nullptr, bytes.data(), kSourceWidth * 4), 0);

    EachLevel each;
    for (Level level : each.levels) {
        Blit::Use(level);
        for (const Block& block : kBlocks) {
            for (const Modulation& modulation : kModulations) {
                for (bool blend : {true, false}) {
                    // A copy that replaces pixels is only made of an opaque colour.
                    if (!blend && modulation.colour.a != 255) continue;
                    ResetPixels();
                    const Blit::Colour& m = modulation.colour;
                    SDL_SetTextureColorMod(rgba, m.r, m.g, m.b);
                    SDL_SetTextureAlphaMod(rgba, m.a);
                    SDL_SetTextureBlendMode(rgba, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                    const SDL_Rect from{block.sourceX, block.sourceY, block.width, block.height};
                    const SDL_Rect to{block.x, block.y, block.width, block.height};
                    ASSERT_EQ(SDL_RenderCopy(sdl, rgba, &from, &to), 0);
                    Blit::Copy(Ours(block.x, block.y),
                               {source.data() + block.sourceY * kSourceWidth + block.sourceX, kSourceWidth},
                               block.width, block.height, m, blend);
                    EXPECT_EQ(Compare(), "")
                        << Blit::Name(level) << ", " << block.width << "x" << block.height << " from "
                        << block.sourceX << "," << block.sourceY << " to " << block.x << "," << block.y
                        << ", " << modulation.name << (blend ? ", blended" : ", replacing");
                }
            }
        }
    }
    SDL_DestroyTexture(rgba);
}

TEST_F(BlitTest, FillsMatchSdlsFillAtEveryLevel) {
    const Blit::Colour colours[] = {{0, 0, 0, 0},       {255, 255, 255, 255}, {12, 200, 99, 0},
                                    {12, 200, 99, 1},   {12, 200, 99, 127},   {12, 200, 99, 128},
                                    {255, 1, 128, 254}, {255, 1, 128, 255},   {90, 90, 90, 33}};
    EachLevel each;
    for (Level level : each.levels) {
        Blit::Use(level);
        for (const Block& block : kBlocks) {
            for (const Blit::Colour& colour : colours) {
                ResetPixels();
                SDL_SetRenderDrawColor(sdl, colour.r, colour.g, colour.b, colour.a);
                // Blit::Fill has no blend flag, so SDL's mode follows the alpha. At 255 blending
                // would give the colour itself anyway, and at 0 it leaves the background as it
                // was.
                SDL_SetRenderDrawBlendMode(sdl, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                const SDL_Rect rect{block.x, block.y, block.width, block.height};
                ASSERT_EQ(SDL_RenderFillRect(sdl, &rect), 0);
                Blit::Fill(Ours(block.x, block.y), block.width, block.height, colour);
                EXPECT_EQ(Compare(), "")
                    << Blit::Name(level) << ", " << block.width << "x" << block.height << " at " << block.x
                    << "," << block.y << ", colour " << int(colour.r) << "," << int(colour.g) << ","
                    << int(colour.b) << " alpha " << int(colour.a);
            }
        }
    }
}

// Every level gives the same pixels, bit for bit, on a wide block of every source alpha over every
// background: the wide loops and the scalar tails are one arithmetic.
TEST(BlitLevelsTest, EveryLevelGivesTheScalarPixels) {
    // Row y has source alpha y and column x has background alpha 255 - x, so the 256 x 256 pixels
    // hold each pair of alphas once.
    constexpr int kSide = 256;
    std::vector<std::uint32_t> source;
    std::vector<std::uint32_t> below;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            source.push_back(Argb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(255 - x),
                                  static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(y)));
            below.push_back(Argb(static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x * 3),
                                 static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x)));
        }
    }
    const Blit::Colour modulations[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {7, 180, 255, 201}};
    EachLevel each;
    for (const Blit::Colour& m : modulations) {
        // Replacing runs here with alphas 128 and 201 too, unlike in the SDL comparison, because
        // the levels are only held against each other.
        for (bool blend : {true, false}) {
            std::vector<std::vector<std::uint32_t>> results;
            for (Level level : each.levels) {
                Blit::Use(level);
                std::vector<std::uint32_t> pixels = below;
                Blit::Copy({pixels.data(), kSide}, {source.data(), kSide}, kSide, kSide, m, blend);
                // The fill lands on the copied pixels, from column 3 to the row's end in the first
                // nine rows. Its 253 pixels are 31 groups of eight and 5 over, so a wide loop
                // leaves a tail.
                Blit::Fill({pixels.data() + 3, kSide}, kSide - 3, 9, {m.b, m.r, m.g, m.a});
                results.push_back(std::move(pixels));
            }
            for (std::size_t i = 1; i < results.size(); ++i) {
                EXPECT_TRUE(results[i] == results[0])
                    << Blit::Name(each.levels[i]) << " differs from scalar, modulation alpha " << int(m.a)
                    << (blend ? ", blended" : ", replacing");
            }
        }
    }
}

// An alpha-only source gives, bit for bit, what Copy gives for the same pixels widened (white at the
// alpha, transparent black at 0), at every level, on rows stored either way up: blended, and also
// replacing where the block is wholly opaque under an opaque colour. Rows run 150 wide so runs of no
// coverage, of full coverage and of mixed alphas cross the widening's 64-pixel steps.
TEST(BlitLevelsTest, AlphaSourcesGiveTheWidenedSourcesPixels) {
    constexpr int kSourceWidth = 150;
    constexpr int kSourceHeight = 9;
    std::vector<std::uint8_t> alpha;
    for (int y = 0; y < kSourceHeight; ++y) {
        for (int x = 0; x < kSourceWidth; ++x) {
            // Row 0 has no coverage for x 0 to 69, full coverage up to 139 and mixed alphas to the
            // end. Row 1 is shifted by 13 and starts with full coverage up to x 56.
            const int run = ((x + y * 13) / 70 + y) % 3;
            alpha.push_back(run == 0   ? 0
                            : run == 1 ? 255
                                       : kAlphas[static_cast<std::size_t>(x * 7 + y * 3) % 10]);
        }
    }
    const std::vector<std::uint8_t> opaque(alpha.size(), 255);
    const std::vector<std::uint8_t>* const sources[] = {&alpha, &opaque};
    auto widen = [](const std::vector<std::uint8_t>& bytes) {
        std::vector<std::uint32_t> words;
        for (std::uint8_t a : bytes) words.push_back(a == 0 ? 0u : Argb(255, 255, 255, a));
        return words;
    };
    struct Area {
        int width, height, sourceX, sourceY;
    };
    // 1x1 at 149,8 is the last source pixel, 17 wide from 63 crosses column 64, and widths 64 and
    // 65 sit at and just past one full step. 65 from 85 ends exactly at the row's end, 150.
    const Area areas[] = {{1, 1, 0, 0},   {1, 1, 149, 8}, {3, 2, 1, 1},   {7, 3, 60, 2},
                          {17, 5, 63, 1}, {64, 4, 0, 0},  {65, 9, 85, 0}, {150, 9, 0, 0}};
    // Blocks start at column 5, so the widest ends at 155 and the columns on both sides reveal a
    // write outside the block.
    constexpr int kTargetWidth = 160;
    std::vector<std::uint32_t> below;
    for (int y = 0; y < kSourceHeight; ++y) {
        for (int x = 0; x < kTargetWidth; ++x) below.push_back(Background(x, y));
    }
    EachLevel each;
    for (Level level : each.levels) {
        Blit::Use(level);
        for (const std::vector<std::uint8_t>* bytes : sources) {
            const std::vector<std::uint32_t> words = widen(*bytes);
            // The same rows stored bottom-up, as textures hold them.
            std::vector<std::uint8_t> flipped;
            for (int y = kSourceHeight - 1; y >= 0; --y) {
                flipped.insert(flipped.end(), bytes->begin() + y * kSourceWidth,
                               bytes->begin() + (y + 1) * kSourceWidth);
            }
            for (const Area& area : areas) {
                for (const Modulation& modulation : kModulations) {
                    const Blit::Colour& m = modulation.colour;
                    const int offset = area.sourceY * kSourceWidth + area.sourceX;
                    std::vector<std::uint32_t> want = below;
                    Blit::Copy({want.data() + 5, kTargetWidth}, {words.data() + offset, kSourceWidth},
                               area.width, area.height, m, true);
                    std::vector<std::uint32_t> got = below;
                    Blit::CopyAlpha({got.data() + 5, kTargetWidth}, {bytes->data() + offset, kSourceWidth},
                                    area.width, area.height, m);
                    std::vector<std::uint32_t> gotFlipped = below;
                    // Points at the block's top row in the flipped store; the negative stride then
                    // walks down the picture. For sourceY 2 that is stored row 6, followed by rows
                    // 5 and 4, which hold source rows 3 and 4.
                    const int flippedOffset =
                        (kSourceHeight - 1 - area.sourceY) * kSourceWidth + area.sourceX;
                    Blit::CopyAlpha({gotFlipped.data() + 5, kTargetWidth},
                                    {flipped.data() + flippedOffset, -kSourceWidth}, area.width, area.height,
                                    m);
                    const std::string what = std::string(Blit::Name(level)) + ", " +
                                             std::to_string(area.width) + "x" + std::to_string(area.height) +
                                             " from " + std::to_string(area.sourceX) + "," +
                                             std::to_string(area.sourceY) + ", " + modulation.name +
                                             (bytes == &opaque ? ", opaque" : "");
                    EXPECT_TRUE(got == want) << what;
                    EXPECT_TRUE(gotFlipped == want) << what << ", rows bottom-up";
                    // Blending an opaque pixel under an opaque colour gives the tinted pixel
                    // alone, so the replacing copy has to agree. With a lower alpha the background
                    // would show through.
                    if (bytes == &opaque && m.a == 255) {
                        std::vector<std::uint32_t> replaced = below;
                        Blit::Copy({replaced.data() + 5, kTargetWidth}, {words.data() + offset, kSourceWidth},
                                   area.width, area.height, m, false);
                        EXPECT_TRUE(got == replaced) << what << ", against the replacing copy";
                    }
                }
            }
        }
    }
}

TEST(BlitLevelsTest, AskingForMoreThanTheCpuHasGivesTheBestItHas) {
    EachLevel each;
    // Avx2 is the highest level these tests know, so the request is capped to the CPU's best, and
    // Use returns the level it really set. The EachLevel here is only for putting the level back.
    EXPECT_EQ(Blit::Use(Level::Avx2), Blit::Supported());
    EXPECT_EQ(Blit::Active(), Blit::Supported());
    EXPECT_EQ(Blit::Use(Level::Scalar), Level::Scalar);
    EXPECT_EQ(Blit::Active(), Level::Scalar);
}

}  // namespace
}  // namespace Engine
