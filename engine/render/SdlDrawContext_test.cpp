#include "engine/render/SdlDrawContext.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/render/RenderTestScene.h"

namespace Engine {
namespace {

using PixelRect = SdlDrawContext::PixelRect;

TEST(SdlDrawContextTest, ScreenRectsBecomeTopLeftPixelRectsEdgeByEdge) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string name;
        Engine::Rect rect;
        std::optional<PixelRect> expected;
    };
    const std::vector<Case> cases = {
        {"bottom row", {0, 0, 10, 1}, PixelRect{0, 47, 10, 1}},
        {"top row", {0, 47, 10, 1}, PixelRect{0, 0, 10, 1}},
        {"whole screen", {0, 0, 64, 48}, PixelRect{0, 0, 64, 48}},
        // Each edge rounds on its own: 0.4 to 0, 10.6 to 11.
        {"fractional", {0.4f, 1.6f, 10.2f, 2.0f}, PixelRect{0, 44, 11, 2}},
        {"negative size turned round", {10, 10, -4, -2}, PixelRect{6, 38, 4, 2}},
        {"huge is clamped", {-1e30f, 0, 2e30f, 1}, PixelRect{-4194304, 47, 8388608, 1}},
        {"nan", {nan, 0, 1, 1}, std::nullopt},
        {"infinite", {0, 0, inf, 1}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlDrawContext::ToPixels(c.rect, 48), c.expected) << c.name;

    // Rects that share an edge share the pixel boundary, whatever the fraction.
    for (float edge : {3.2f, 3.5f, 3.7f, 12.49f}) {
        const auto left = SdlDrawContext::ToPixels(Engine::Rect::MinMax(0.3f, 0, edge, 1), 48);
        const auto right = SdlDrawContext::ToPixels(Engine::Rect::MinMax(edge, 0, 20.6f, 1), 48);
        EXPECT_EQ(left->x + left->width, right->x) << edge;
    }
}

using SdlDrawContextDrawTest = RenderTestScene;

TEST_F(SdlDrawContextDrawTest, AClipWithoutPixelsRefusesDrawing) {
    SdlDrawContext context(surface->SdlRenderer());
    context.BeginPass(kWidth, kHeight, false);
    EXPECT_TRUE(context.SetClip(std::nullopt));
    EXPECT_TRUE(context.SetClip(Engine::Rect{0, 0, 5, 5}));
    EXPECT_FALSE(context.SetClip(Engine::Rect{3, 3, 0, 5}));
    EXPECT_FALSE(context.SetClip(Engine::Rect{3, 3, 0.2f, 5}));
    EXPECT_FALSE(context.SetClip(Engine::Rect{std::numeric_limits<float>::quiet_NaN(), 0, 5, 5}));
    context.EndPass();
}

TEST_F(SdlDrawContextDrawTest, AnAreaAtItsOwnSizeStaysACopyWhereverItLies) {
    // A line of text at device pixels: its float size is its pixel size only up to float error, and
    // its edges may round apart; it is placed by its lower-left corner.
    Texture2D line(10, 4);
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 4; ++y) line.SetPixel(x, y, x % 2 == 0 ? kWhite : Color32{0, 0, 0, 255});
    }
    SdlDrawContext context(surface->SdlRenderer());
    struct Case {
        Engine::Rect screen;
        int left;
    };
    for (const Case& c : std::vector<Case>{{{10.5f, 3.5f, 9.9999f, 4.0001f}, 11},
                                           {{10.4999f, 3, 10.0001f, 3.9999f}, 10},
                                           {{20.25f, 3, 10, 4}, 20}}) {
        context.BeginPass(kWidth, kHeight, true);
        SDL_SetRenderDrawColor(surface->SdlRenderer(), 255, 0, 0, 255);
        SDL_RenderClear(surface->SdlRenderer());
        context.DrawTexture(line, {0, 0, 10, 4}, c.screen, Engine::Color::White());
        context.EndPass();
        EXPECT_EQ(context.PassStats().copies, 1) << c.left;
        EXPECT_EQ(context.PassStats().resamples + context.PassStats().scaledCopies, 0) << c.left;
        auto frame = surface->ReadPixels();
        EXPECT_EQ(frame->GetPixel(c.left - 1, 5), kRed) << c.left;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(frame->GetPixel(c.left + i, 5), i % 2 == 0 ? kWhite : kBlack) << c.left << " " << i;
        }
        EXPECT_EQ(frame->GetPixel(c.left + 10, 5), kRed) << c.left;
    }
}

TEST_F(SdlDrawContextDrawTest, DrawsOnlyWhatItCanDrawSafely) {
    SdlDrawContext context(surface->SdlRenderer());
    Texture2D compressed(2, 2, TextureFormat::ETC2_RGBA8Compressed);
    Texture2D plain(2, 2);
    context.BeginPass(kWidth, kHeight, false);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    context.DrawTexture(compressed, {0, 0, 2, 2}, {0, 0, 2, 2}, Engine::Color::White());
    context.DrawTexture(plain, {nan, 0, 2, 2}, {0, 0, 2, 2}, Engine::Color::White());
    context.DrawTexture(plain, {5, 5, 2, 2}, {0, 0, 2, 2}, Engine::Color::White());
    context.DrawTexture(plain, {0, 0, 2, 2}, {0, 0, 2, 2}, {1, 1, 1, nan});
    context.DrawTexture(plain, {0, 0, 2, 2}, {0, 0, 0.2f, 2}, Engine::Color::White());
    context.FillRect({0, 0, nan, 2}, Engine::Color::White());
    context.FillRect({0, 0, 2, 2}, {1, 1, 1, 0});
    context.EndPass();
    EXPECT_EQ(context.PassStats().copies + context.PassStats().scaledCopies + context.PassStats().fills, 0);
    EXPECT_EQ(context.Textures().Count(), 0u);
}

}  // namespace
}  // namespace Engine
