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

}  // namespace
}  // namespace Engine
