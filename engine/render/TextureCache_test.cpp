#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/Texture2D.h"
#include "engine/render/HeadlessSurface.h"

namespace Engine {
namespace {

std::vector<Color32> Pixels(int count, std::uint8_t alpha) {
    return std::vector<Color32>(static_cast<std::size_t>(count), Color32{10, 20, 30, alpha});
}

// A texture gets a plain copy while every pixel is opaque, and loses it when a changed upload is not.
TEST(TextureCacheTest, PlainCopyFollowsTheTexturesOpacity) {
    HeadlessSurface surface(8, 8);
    TextureCache cache(surface.SdlRenderer());
    Texture2D texture(4, 4);
    texture.SetPixels32(Pixels(16, 255));
    const TextureCache::Uploaded* uploaded = cache.Get(texture, 1);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_NE(uploaded->plain, nullptr);
    texture.SetPixel(1, 1, Color32{0, 0, 0, 128});
    texture.Apply();
    uploaded = cache.Get(texture, 2);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(uploaded->plain, nullptr);
    EXPECT_FALSE(uploaded->IsOpaque(0, 0, 4, 4));
}

// A plain copy holds the picture's pixels exactly: drawn through it they read back unchanged.
TEST(TextureCacheTest, PlainCopyHoldsThePixelsExactly) {
    HeadlessSurface surface(3, 2);
    std::vector<Color32> rows{{255, 0, 0, 255}, {0, 255, 0, 255},   {0, 0, 255, 255},
                              {1, 2, 3, 255},   {250, 128, 7, 255}, {255, 255, 255, 255}};
    std::vector<std::uint32_t> buffer;
    SDL_Texture* plain = TextureCache::MakePlainTexture(surface.SdlRenderer(), rows.data(), 3, 2, buffer);
    ASSERT_NE(plain, nullptr);
    ASSERT_EQ(SDL_RenderCopy(surface.SdlRenderer(), plain, nullptr, nullptr), 0);
    const auto back = surface.ReadPixels();
    SDL_DestroyTexture(plain);
    ASSERT_NE(back, nullptr);
    // ReadPixels gives rows from the bottom; `rows` are from the top.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Color32 expected = rows[static_cast<std::size_t>((1 - y) * 3 + x)];
            const Color32 got = back->GetPixel(x, y);
            EXPECT_EQ(got.r, expected.r) << x << "," << y;
            EXPECT_EQ(got.g, expected.g) << x << "," << y;
            EXPECT_EQ(got.b, expected.b) << x << "," << y;
            EXPECT_EQ(got.a, 255) << x << "," << y;
        }
    }
}

// A cache that keeps pixels holds the texture as the surface's words, rows from the top, with no SDL
// texture until one is asked for; a changed upload takes the new pixels and drops the SDL copy.
TEST(TextureCacheTest, KeptPixelsAreTheSurfacesRowsAndTheSdlCopyComesWhenAsked) {
    HeadlessSurface surface(8, 8);
    TextureCache cache(surface.SdlRenderer());
    cache.SetKeepsPixels(true);
    Texture2D texture(2, 2);
    // Rows from the bottom, as a texture holds them.
    const std::vector<Color32> pixels{{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}, {10, 11, 12, 100}};
    texture.SetPixels32(pixels);
    const TextureCache::Uploaded* uploaded = cache.Get(texture, 1);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(uploaded->sdl, nullptr);
    EXPECT_EQ(uploaded->plain, nullptr);
    EXPECT_EQ(uploaded->pixels,
              (std::vector<std::uint32_t>{0xFF070809u, 0x640A0B0Cu, 0xFF010203u, 0xFF040506u}));
    EXPECT_TRUE(uploaded->IsOpaque(0, 0, 2, 1));
    EXPECT_FALSE(uploaded->IsOpaque(0, 0, 2, 2));
    SDL_Texture* sdl = cache.SdlTexture(texture);
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(cache.SdlTexture(texture), sdl);

    texture.SetPixel(0, 0, Color32{200, 0, 0, 255});
    texture.Apply();
    uploaded = cache.Get(texture, 2);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(uploaded->sdl, nullptr);
    EXPECT_EQ(uploaded->pixels[2], 0xFFC80000u);
    EXPECT_EQ(cache.Uploads(), 2);

    Texture2D unseen(1, 1);
    EXPECT_EQ(cache.SdlTexture(unseen), nullptr);
}

}  // namespace
}  // namespace Engine
