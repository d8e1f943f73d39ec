/*
 * Tests the conversion of rects to pixels, what a pass refuses to draw or counts as a copy, and
 * whether different drawing paths produce the same picture. The picture tests run DrawScript on
 * pairs of Targets, first cold and then warm, so the warm pass finds the resampled pictures the
 * cold one cached. They repeat this for each blit level the machine supports. The active level is
 * shared state, so they remember it at the start and set it back at the end.
 */
#include "engine/render/SdlDrawContext.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Blit.h"
#include "engine/render/RenderTestScene.h"

namespace Engine {
namespace {

using PixelRect = SdlDrawContext::PixelRect;

// The output height is 48 throughout, so the bottom row of the screen is y = 47 in SDL's view and
// the top row is y = 0.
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
        // Both rects round the same edge, one as its right side and one as its left: 3.5 must
        // become 4 in both, and 12.49 must become 12. A difference would show as a gap or an
        // overlap of one pixel.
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
    // No width at all, then a width lost to rounding: 3 and 3.2 both become 3.
    EXPECT_FALSE(context.SetClip(Engine::Rect{3, 3, 0, 5}));
    EXPECT_FALSE(context.SetClip(Engine::Rect{3, 3, 0.2f, 5}));
    // A clip that can't be converted refuses drawing instead of counting as no clip.
    EXPECT_FALSE(context.SetClip(Engine::Rect{std::numeric_limits<float>::quiet_NaN(), 0, 5, 5}));
    context.EndPass();
}

TEST_F(SdlDrawContextDrawTest, AnAreaAtItsOwnSizeStaysACopyWhereverItLies) {
    // A line of text at device pixels: its float size is its pixel size only up to float error, and
    // its edges may round apart; it is placed by its lower-left corner.
    Texture2D line(10, 4);
    // Alternating columns show up a shift by one pixel, and filtering would mix neighbours into
    // grey.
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
        // The pass is warm, so a line not recognised as 1:1 would be counted as a scaled copy on
        // first sight.
        context.BeginPass(kWidth, kHeight, true);
        SDL_SetRenderDrawColor(surface->SdlRenderer(), 255, 0, 0, 255);
        SDL_RenderClear(surface->SdlRenderer());
        context.DrawTexture(line, {0, 0, 10, 4}, c.screen, Engine::Color::White());
        context.EndPass();
        EXPECT_EQ(context.PassStats().copies, 1) << c.left;
        EXPECT_EQ(context.PassStats().resamples + context.PassStats().scaledCopies, 0) << c.left;
        auto frame = surface->ReadPixels();
        // Row 5 lies inside the line in each case, which covers rows 4 to 7 or 3 to 6. The red
        // columns on either side prove that the line is neither wider nor displaced.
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
    // Each call is stopped by a different check: the compressed format, a source that is not
    // finite, and an area beside the 2 x 2 texture.
    context.DrawTexture(compressed, {0, 0, 2, 2}, {0, 0, 2, 2}, Engine::Color::White());
    context.DrawTexture(plain, {nan, 0, 2, 2}, {0, 0, 2, 2}, Engine::Color::White());
    context.DrawTexture(plain, {5, 5, 2, 2}, {0, 0, 2, 2}, Engine::Color::White());
    // A NaN alpha becomes 0 in Channel, so this counts as invisible.
    context.DrawTexture(plain, {0, 0, 2, 2}, {0, 0, 2, 2}, {1, 1, 1, nan});
    // The target's edges 0 and 0.2 both round to 0, which leaves no column to draw.
    context.DrawTexture(plain, {0, 0, 2, 2}, {0, 0, 0.2f, 2}, Engine::Color::White());
    context.FillRect({0, 0, nan, 2}, Engine::Color::White());
    context.FillRect({0, 0, 2, 2}, {1, 1, 1, 0});
    context.EndPass();
    EXPECT_EQ(context.PassStats().copies + context.PassStats().scaledCopies + context.PassStats().fills, 0);
    // An empty cache shows that the refused textures were turned away before an upload, not merely
    // left undrawn.
    EXPECT_EQ(context.Textures().Count(), 0u);
}

// A surface with SDL's software renderer on it, and a context drawing there directly or through SDL.
struct Target {
    explicit Target(bool direct) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, RenderTestScene::kWidth, RenderTestScene::kHeight, 32,
                                                 SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        context = std::make_unique<SdlDrawContext>(sdl);
        // Without SetSurface the context draws the same things on the same kind of surface, but
        // wholly through SDL, which makes it the reference.
        if (direct) context->SetSurface(surface);
    }
    // The order matters: the context's caches hold textures of the renderer, and the renderer
    // draws into the surface.
    ~Target() {
        context.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // Returns the ARGB word, with y counted from the top. Commands SDL still holds queued are not
    // in the surface yet, so callers flush first.
    std::uint32_t Pixel(int x, int y) const {
        // Rows are stepped in bytes, because the pitch is in bytes; x then counts whole words
        // after the cast.
        return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                      y * surface->pitch)[x];
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlDrawContext> context;
};

// What a frame of UI asks of the context: fills, opaque and translucent copies 1:1 and resampled, tinted
// and faded, half off screen, under clips that cut them, one a single pixel wide, and in the warm pass a
// size still animating (SDL's scaled copy) with direct draws over and under it.
void DrawScript(Target& target, const Texture2D& translucent, const Texture2D& opaque, bool warm) {
    SdlDrawContext& context = *target.context;
    context.BeginPass(RenderTestScene::kWidth, RenderTestScene::kHeight, warm);
    // Clear takes its colour from the renderer, and the alpha of 255 lets the direct target use
    // its own fill.
    SDL_SetRenderDrawBlendMode(target.sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target.sdl, 20, 40, 60, 255);
    context.Clear();
    SDL_SetRenderDrawBlendMode(target.sdl, SDL_BLENDMODE_BLEND);
    const Engine::Rect whole{0, 0, 13, 7};
    const Engine::Rect opaqueWhole{0, 0, 9, 5};
    context.FillRect({2, 3, 30, 20}, {0.9f, 0.2f, 0.1f, 1});
    // Fractional edges: x runs from 10 to 50 and y from 9 to 26, and the alpha of 0.5 becomes 128.
    context.FillRect({10.4f, 8.6f, 40, 17}, {0.1f, 0.8f, 0.5f, 0.5f});
    context.DrawTexture(translucent, whole, {5.5f, 4.5f, 13, 7}, Engine::Color::White());
    context.DrawTexture(translucent, whole, {21, 30, 13, 7}, {0.3f, 1, 0.7f, 0.6f});
    // The same opaque sprite under three colours: white, an opaque tint, which still needs no
    // blending, and half alpha, which does.
    context.DrawTexture(opaque, opaqueWhole, {40, 2, 9, 5}, Engine::Color::White());
    context.DrawTexture(opaque, opaqueWhole, {40, 9, 9, 5}, {0.5f, 0.25f, 1, 1});
    context.DrawTexture(opaque, opaqueWhole, {50, 9, 9, 5}, {1, 1, 1, 0.5f});
    // Part of the texture, one column off the left side: the cut must skip the first of its three
    // source columns too.
    context.DrawTexture(opaque, {2, 1, 3, 2}, {-1, 40, 3, 2}, Engine::Color::White());
    // At y = -3 three of the seven rows fall below the screen.
    context.DrawTexture(translucent, whole, {58, -3, 13, 7}, Engine::Color::White());
    // This sprite and the next are drawn at other sizes than their own. The cold pass resamples
    // both, and the warm pass copies the cached pictures.
    context.DrawTexture(translucent, whole, {3, 24, 29, 17}, {1, 0.9f, 0.8f, 0.9f});
    context.DrawTexture(opaque, opaqueWhole, {33, 20, 20, 11}, Engine::Color::White());
    // The clip cuts the sprite on its left and bottom: of columns 4 to 17 and rows 9 to 16, those
    // from 8 and from 10 remain.
    if (context.SetClip(Engine::Rect{8, 10, 12, 9})) {
        context.DrawTexture(translucent, whole, {4, 9, 13, 7}, Engine::Color::White());
        context.FillRect({0, 0, 64, 48}, {1, 1, 1, 0.25f});
    }
    // Here the clip itself reaches below the screen.
    if (context.SetClip(Engine::Rect{50, -5, 30, 20})) {
        context.DrawTexture(opaque, opaqueWhole, {55, 0, 9, 5}, {0.2f, 0.4f, 0.6f, 1});
    }
    // Only column 30 may change, which is the sprite's column 5, counted from 0.
    if (context.SetClip(Engine::Rect{30, 0, 1, 48})) {
        context.DrawTexture(translucent, whole, {25, 38, 13, 7}, {1, 1, 1, 0.5f});
        context.FillRect({0, 0, 64, 48}, {0, 0, 1, 1});
    }
    context.SetClip(std::nullopt);
    if (warm) {
        context.FillRect({20, 20, 10, 10}, {1, 1, 0, 0.5f});
        // No earlier pass drew 31 x 19, so this goes to SDL's queue as a scaled copy. The fill
        // after it is written directly, and it lands on top only if that queue is flushed first.
        context.DrawTexture(translucent, whole, {14, 14, 31, 19}, Engine::Color::White());
        context.FillRect({18, 18, 10, 10}, {0, 1, 1, 0.5f});
    }
    context.EndPass();
}

TEST(SdlDrawContextSurfaceTest, DrawingIntoTheSurfaceGivesSdlsPixels) {
    Texture2D translucent(13, 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x) {
            // The alphas include both ends and their neighbours as well as the middle, where
            // rounding in blending is most likely to differ. Each row of 13 pixels holds all
            // seven.
            const std::uint8_t alphas[] = {0, 1, 127, 128, 254, 255, 90};
            translucent.SetPixel(x, y,
                                 Color32{static_cast<std::uint8_t>(x * 19), static_cast<std::uint8_t>(y * 36),
                                         200, alphas[(x + y) % 7]});
        }
    }
    translucent.Apply();
    Texture2D opaque(9, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 9; ++x) {
            opaque.SetPixel(
                x, y,
                Color32{static_cast<std::uint8_t>(x * 28), 100, static_cast<std::uint8_t>(y * 60), 255});
        }
    }
    opaque.Apply();

    const Blit::Level before = Blit::Active();
    for (Blit::Level level : {Blit::Level::Scalar, Blit::Level::Sse2, Blit::Level::Avx2}) {
        // Levels are compared by order, so those above what the processor supports are skipped.
        if (level > Blit::Supported()) continue;
        Blit::Use(level);
        // New targets for each level make its cold pass start with empty caches.
        Target direct(true);
        Target viaSdl(false);
        ASSERT_TRUE(direct.context->DrawsDirectly());
        ASSERT_FALSE(viaSdl.context->DrawsDirectly());
        for (bool warm : {false, true}) {
            DrawScript(direct, translucent, opaque, warm);
            DrawScript(viaSdl, translucent, opaque, warm);
            SDL_RenderFlush(direct.sdl);
            SDL_RenderFlush(viaSdl.sdl);
            const SdlDrawContext::Stats& a = direct.context->PassStats();
            const SdlDrawContext::Stats& b = viaSdl.context->PassStats();
            EXPECT_EQ(a.fills, b.fills);
            EXPECT_EQ(a.copies, b.copies);
            EXPECT_EQ(a.resamples, b.resamples);
            EXPECT_EQ(a.scaledCopies, b.scaledCopies);
            // Only the 31 x 19 sprite in the warm pass is left to SDL's scaling.
            EXPECT_EQ(a.scaledCopies, warm ? 1 : 0);
            int worst = 0;
            std::string where;
            for (int y = 0; y < RenderTestScene::kHeight; ++y) {
                for (int x = 0; x < RenderTestScene::kWidth; ++x) {
                    // Channels are compared one byte at a time, because a difference between whole
                    // words would weigh alpha far above blue.
                    for (int shift = 0; shift < 32; shift += 8) {
                        const int step = std::abs(static_cast<int>((direct.Pixel(x, y) >> shift) & 0xFF) -
                                                  static_cast<int>((viaSdl.Pixel(x, y) >> shift) & 0xFF));
                        if (step > worst) {
                            worst = step;
                            where = std::to_string(x) + "," + std::to_string(y);
                        }
                    }
                }
            }
            // One step per channel is allowed for rounding; the place of the worst difference
            // helps to find the draw that caused it.
            EXPECT_LE(worst, 1) << Blit::Name(level) << (warm ? " warm" : " cold") << " pass, at " << where;
        }
    }
    Blit::Use(before);
}

// Alpha8 textures (text lines) draw exactly the pixels of the RGBA textures they read as, whether the
// context tints their bytes into the surface itself, resamples them, or leaves the copy to SDL; a wholly
// opaque one as well, which the RGBA path copies without blending.
TEST(SdlDrawContextSurfaceTest, AlphaTexturesDrawAsTheRgbaTheyReadAs) {
    std::vector<std::uint8_t> coverage;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 13; ++x) {
            const std::uint8_t alphas[] = {0, 1, 127, 128, 254, 255, 90};
            // Since 3 and 7 share no factor, seven neighbouring pixels in a row take seven
            // different alphas.
            coverage.push_back(alphas[(x * 3 + y) % 7]);
        }
    }
    Texture2D alphaTranslucent(13, 7, std::move(coverage));
    Texture2D alphaOpaque(9, 5, std::vector<std::uint8_t>(45, 255));
    // The RGBA textures are built from what the Alpha8 ones read as, so a difference in the result
    // can only come from the drawing path.
    Texture2D rgbaTranslucent(13, 7, std::vector<Color32>(alphaTranslucent.GetPixels32()));
    Texture2D rgbaOpaque(9, 5, std::vector<Color32>(alphaOpaque.GetPixels32()));
    for (Texture2D* texture : {&alphaTranslucent, &alphaOpaque, &rgbaTranslucent, &rgbaOpaque})
        texture->Apply();

    const Blit::Level before = Blit::Active();
    for (Blit::Level level : {Blit::Level::Scalar, Blit::Level::Sse2, Blit::Level::Avx2}) {
        if (level > Blit::Supported()) continue;
        Blit::Use(level);
        // Both targets use the same mode, so only the texture format differs. Drawn directly at
        // 1:1, one goes through CopyAlphaDirect and the other through CopyDirect.
        for (bool direct : {true, false}) {
            Target fromAlpha(direct);
            Target fromRgba(direct);
            for (bool warm : {false, true}) {
                DrawScript(fromAlpha, alphaTranslucent, alphaOpaque, warm);
                DrawScript(fromRgba, rgbaTranslucent, rgbaOpaque, warm);
                SDL_RenderFlush(fromAlpha.sdl);
                SDL_RenderFlush(fromRgba.sdl);
                const SdlDrawContext::Stats& a = fromAlpha.context->PassStats();
                const SdlDrawContext::Stats& b = fromRgba.context->PassStats();
                EXPECT_EQ(a.copies, b.copies);
                EXPECT_EQ(a.resamples, b.resamples);
                EXPECT_EQ(a.scaledCopies, b.scaledCopies);
                int differing = 0;
                std::string first;
                for (int y = 0; y < RenderTestScene::kHeight; ++y) {
                    for (int x = 0; x < RenderTestScene::kWidth; ++x) {
                        // Whole words must match here, with no allowance for rounding.
                        if (fromAlpha.Pixel(x, y) == fromRgba.Pixel(x, y)) continue;
                        if (differing++ == 0) first = std::to_string(x) + "," + std::to_string(y);
                    }
                }
                EXPECT_EQ(differing, 0) << Blit::Name(level) << (direct ? " direct" : " through SDL")
                                        << (warm ? ", warm" : ", cold") << " pass, first at " << first;
            }
        }
    }
    Blit::Use(before);
}

}  // namespace
}  // namespace Engine
