#include "engine/render/ResampleCache.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/HeadlessSurface.h"

namespace Engine {
namespace {

std::vector<Color32> Pixels(int count, std::uint8_t alpha) {
    return std::vector<Color32>(static_cast<std::size_t>(count), Color32{10, 20, 30, alpha});
}

ResampleCache::Key KeyOf(std::uint64_t identity, int side) {
    ResampleCache::Key key;
    key.identity = identity;
    key.width = side;
    key.height = side;
    return key;
}

// Opaque pictures get a plain copy only in room no picture needs: the pictures kept are the same as
// without plain copies, and the bytes held never pass the bound.
TEST(ResampleCacheTest, PlainCopiesUseOnlySpareRoom) {
    HeadlessSurface surface(8, 8);
    constexpr std::size_t kPicture = 10 * 10 * 4;
    ResampleCache cache(surface.SdlRenderer(), 2 * kPicture + 10);

    const ResampleCache::Picture first = cache.Insert(KeyOf(1, 10), Pixels(100, 255));
    ASSERT_NE(first.sdl, nullptr);
    EXPECT_TRUE(first.opaque);
    EXPECT_NE(first.plain, nullptr);
    EXPECT_EQ(cache.Bytes(), 2 * kPicture);

    // A second picture takes the room of the first one's plain copy, not the first picture.
    const ResampleCache::Picture second = cache.Insert(KeyOf(2, 10), Pixels(100, 255));
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.Find(KeyOf(1, 10)).plain, nullptr);
    EXPECT_NE(cache.Find(KeyOf(1, 10)).sdl, nullptr);
    EXPECT_EQ(second.plain, nullptr);
    EXPECT_LE(cache.Bytes(), cache.CapacityBytes());

    // A translucent picture never has one; a smaller bound drops plain copies before pictures.
    ResampleCache other(surface.SdlRenderer(), 4 * kPicture);
    EXPECT_EQ(other.Insert(KeyOf(3, 10), Pixels(100, 200)).plain, nullptr);
    EXPECT_NE(other.Insert(KeyOf(4, 10), Pixels(100, 255)).plain, nullptr);
    EXPECT_EQ(other.Bytes(), 3 * kPicture);
    other.SetCapacityBytes(2 * kPicture);
    EXPECT_EQ(other.Count(), 2u);
    EXPECT_EQ(other.Find(KeyOf(4, 10)).plain, nullptr);
    EXPECT_EQ(other.Bytes(), 2 * kPicture);
}

// A cache that keeps pixels holds each picture as the surface's words (0xAARRGGBB) with no SDL texture,
// within the same bound; switching back drops them.
TEST(ResampleCacheTest, KeptPixelsAreTheSurfacesWordsWithinTheBound) {
    HeadlessSurface surface(8, 8);
    constexpr std::size_t kPicture = 2 * 2 * 4;
    ResampleCache cache(surface.SdlRenderer(), 2 * kPicture);
    cache.SetKeepsPixels(true);
    const std::vector<Color32> pixels{{1, 2, 3, 255}, {250, 128, 0, 255}, {9, 8, 7, 0}, {255, 255, 255, 128}};
    const ResampleCache::Picture picture = cache.Insert(KeyOf(1, 2), pixels);
    ASSERT_TRUE(picture.Found());
    EXPECT_EQ(picture.sdl, nullptr);
    EXPECT_EQ(picture.plain, nullptr);
    EXPECT_FALSE(picture.opaque);
    ASSERT_NE(picture.pixels, nullptr);
    const std::vector<std::uint32_t> words(picture.pixels, picture.pixels + 4);
    EXPECT_EQ(words, (std::vector<std::uint32_t>{0xFF010203u, 0xFFFA8000u, 0x00090807u, 0x80FFFFFFu}));
    EXPECT_EQ(cache.Find(KeyOf(1, 2)).pixels, picture.pixels);
    EXPECT_EQ(cache.Bytes(), kPicture);

    EXPECT_TRUE(cache.Insert(KeyOf(2, 2), Pixels(4, 255)).opaque);
    EXPECT_TRUE(cache.Insert(KeyOf(3, 2), Pixels(4, 255)).Found());
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_FALSE(cache.Contains(KeyOf(1, 2)));
    EXPECT_EQ(cache.Bytes(), 2 * kPicture);

    cache.SetKeepsPixels(false);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
    EXPECT_NE(cache.Insert(KeyOf(1, 2), pixels).sdl, nullptr);
}

// An adopted picture is held as given, without a copy; room made ahead drops the oldest so the picture
// about to be made fits beside the rest, and a picture too large for the bound is refused.
TEST(ResampleCacheTest, AdoptedWordsAreKeptAsGivenAndRoomIsMadeAhead) {
    HeadlessSurface surface(8, 8);
    constexpr std::size_t kPicture = 2 * 2 * 4;
    ResampleCache cache(surface.SdlRenderer(), 3 * kPicture);
    cache.SetKeepsPixels(true);
    std::vector<std::uint32_t> words{0xFF010203u, 0xFFFA8000u, 0xFF090807u, 0xFFFFFFFFu};
    const std::uint32_t* storage = words.data();
    const ResampleCache::Picture picture = cache.Adopt(KeyOf(1, 2), std::move(words));
    ASSERT_TRUE(picture.Found());
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(picture.pixels, storage);
    EXPECT_TRUE(picture.opaque);
    EXPECT_FALSE(cache.Adopt(KeyOf(2, 2), {0x00000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u}).opaque);
    EXPECT_TRUE(cache.Adopt(KeyOf(3, 2), std::vector<std::uint32_t>(4, 0xFF000000u)).Found());
    EXPECT_EQ(cache.Bytes(), 3 * kPicture);

    // Key 1 was used last: 2 and 3 go, oldest first, to leave room for two pictures.
    cache.Find(KeyOf(1, 2));
    cache.MakeRoom(kPicture);
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_FALSE(cache.Contains(KeyOf(2, 2)));
    cache.MakeRoom(2 * kPicture);
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_TRUE(cache.Contains(KeyOf(1, 2)));
    // More than the bound empties the cache rather than wrapping round.
    cache.MakeRoom(100 * kPicture);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);

    struct Refused {
        const char* name;
        ResampleCache::Key key;
        std::size_t words;
    };
    for (const Refused& c : std::vector<Refused>{{"wrong count", KeyOf(4, 2), 3},
                                                 {"no area", KeyOf(5, 0), 0},
                                                 {"past the bound", KeyOf(6, 4), 16}}) {
        EXPECT_FALSE(cache.Adopt(c.key, std::vector<std::uint32_t>(c.words, 0xFF000000u)).Found()) << c.name;
    }
    EXPECT_EQ(cache.Count(), 0u);
    cache.SetKeepsPixels(false);
    EXPECT_FALSE(cache.Adopt(KeyOf(7, 2), std::vector<std::uint32_t>(4, 0xFF000000u)).Found());
}

}  // namespace
}  // namespace Engine
