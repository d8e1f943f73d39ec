/*
 * Checks that pixels survive storage, PNG encoding and decoding in the right place and order, and
 * that bad sizes, counts, coordinates and files are refused. Most tests draw on Pattern, whose
 * pixels vary along both axes, so a flipped or swapped picture compares unequal. RawRgba decodes
 * with libpng alone, so that an error made alike in Texture2D's encoder and decoder cannot cancel
 * itself out. The Alpha8 test takes one texture through reads, writes and a decode in turn, so the
 * order of its steps matters.
 */
#include "engine/Texture2D.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "runtime/Exception.h"

namespace Engine {
namespace {

// Red follows x and green follows y, so no two pixels within a 256 x 256 block are alike. For
// example (1, 0) is {1, 0, 7, 254}. Alpha reaches 0 where x + y is 255, so large patterns also
// hold invisible pixels that still carry colour.
Texture2D Pattern(int width, int height) {
    Texture2D texture(width, height);
    std::vector<Color32> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            pixels.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                              static_cast<std::uint8_t>(x * 7 + y * 3),
                              static_cast<std::uint8_t>(255 - (x + y) % 256)});
        }
    }
    texture.SetPixels32(pixels);
    return texture;
}

// Reads PNG bytes independently of Texture2D: rows top-down as the format stores them.
std::vector<std::uint8_t> RawRgba(const std::vector<std::uint8_t>& png, png_uint_32& width,
                                  png_uint_32& height) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows in the file's own top-down order, unlike the
    // negative stride LoadImage uses.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    width = image.width;
    height = image.height;
    return rgba;
}

TEST(TextureTest, PngRoundTripKeepsEveryPixel) {
    // A wide picture, the smallest one, and one with odd sides that is taller than wide, so that
    // mixing up width and height shows.
    for (auto [width, height] : {std::pair{512, 256}, std::pair{1, 1}, std::pair{3, 5}}) {
        Texture2D original = Pattern(width, height);
        std::vector<std::uint8_t> png = original.EncodeToPNG();
        // Stops the test here if the output is too short, since memcmp below reads eight bytes.
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
        // Begins at another size than most of the pictures, so LoadImage has to replace the
        // dimensions as well as the pixels.
        Texture2D decoded(1, 1);
        ASSERT_TRUE(decoded.LoadImage(png));
        EXPECT_EQ(decoded.Width(), width);
        EXPECT_EQ(decoded.Height(), height);
        EXPECT_EQ(decoded.GetPixels32(), original.GetPixels32()) << width << "x" << height;
    }
}

TEST(TextureTest, BottomRowComesFirstInPixelsAndLastInThePng) {
    Texture2D texture(2, 2);
    texture.SetPixel(0, 0, {255, 0, 0, 255});  // bottom left
    texture.SetPixel(1, 1, {0, 0, 255, 255});  // top right
    EXPECT_EQ(texture.GetPixels32()[0], (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture.GetPixels32()[3], (Color32{0, 0, 255, 255}));
    png_uint_32 width = 0, height = 0;
    std::vector<std::uint8_t> rgba = RawRgba(texture.EncodeToPNG(), width, height);
    // 2 x 2 pixels at 4 bytes each. It is an ASSERT because the ranges below would run past a
    // shorter vector.
    ASSERT_EQ(rgba.size(), 16u);
    // PNG row 0 is the top: its right pixel is blue; row 1's left pixel is red.
    EXPECT_EQ((std::vector<std::uint8_t>(rgba.begin() + 4, rgba.begin() + 8)),
              (std::vector<std::uint8_t>{0, 0, 255, 255}));
    // Bytes 8 to 11 are the first pixel of the second row, which is the bottom left.
    EXPECT_EQ((std::vector<std::uint8_t>(rgba.begin() + 8, rgba.begin() + 12)),
              (std::vector<std::uint8_t>{255, 0, 0, 255}));
}

TEST(TextureTest, OtherPngKindsDecodeAsRgba) {
    // An 8-bit grey picture written directly with libpng.
    const std::uint8_t grey[] = {0, 128, 255, 64};  // top row 0,128; bottom row 255,64
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // With no buffer given, libpng only reports the size needed; the second call does the writing.
    // The vector is then trimmed to the size that call reports.
    ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, grey, 0, nullptr));
    std::vector<std::uint8_t> png(size);
    ASSERT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, grey, 0, nullptr));
    png.resize(size);

    Texture2D texture(1, 1);
    ASSERT_TRUE(texture.LoadImage(png));
    // (0, 0) is the bottom left, so it reads 255 from the second grey row, and (1, 1) reads 128
    // from the first. Grey is repeated in all three colour channels, and the missing alpha becomes
    // 255.
    EXPECT_EQ(texture.GetPixel(0, 0), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(texture.GetPixel(1, 1), (Color32{128, 128, 128, 255}));
}

TEST(TextureTest, BadPngLeavesTheTextureUnchanged) {
    Texture2D texture = Pattern(4, 4);
    // Must be a copy: GetPixels32 returns a reference to the texture's own vector, and comparing
    // through that would match whatever LoadImage had done.
    const std::vector<Color32> before = texture.GetPixels32();
    std::vector<std::uint8_t> good = Pattern(8, 8).EncodeToPNG();
    std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'n', 'o', 't', ' ', 'p', 'n', 'g'},
        std::vector<std::uint8_t>(good.begin(), good.begin() + 8),                // signature only
        std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2),  // cut short
    };
    std::vector<std::uint8_t> corrupt = good;
    // Inverts one byte halfway through, so the signature and the length stay right and only the
    // content is damaged.
    corrupt[corrupt.size() / 2] ^= 0xff;
    bad.push_back(corrupt);
    // A header claiming 16000 x 16000, a gigabyte of pixels: refused before anything is allocated.
    std::vector<std::uint8_t> huge = good;
    // Width and height are big-endian 32-bit numbers at bytes 16 and 20 of the file; 0x3e80 is 62
    // * 256 + 128 = 16000.
    huge[16] = 0, huge[17] = 0, huge[18] = 0x3e, huge[19] = 0x80;
    huge[20] = 0, huge[21] = 0, huge[22] = 0x3e, huge[23] = 0x80;
    // The header chunk's check sum covers its type and data (bytes 12 to 28), stored after them.
    uLong crc = crc32(0L, huge.data() + 12, 17);
    // The sum is stored most significant byte first. Without the new value the file would be
    // turned down for a wrong check sum and the size limit would go untested.
    huge[29] = static_cast<std::uint8_t>(crc >> 24), huge[30] = static_cast<std::uint8_t>(crc >> 16);
    huge[31] = static_cast<std::uint8_t>(crc >> 8), huge[32] = static_cast<std::uint8_t>(crc);
    {
        png_image header;
        std::memset(&header, 0, sizeof header);
        header.version = PNG_IMAGE_VERSION;
        // Shows that libpng itself accepts the altered header, so the refusal below comes from
        // LoadImage's limit. Each side is under 16384; it is the total of 256,000,000 pixels that
        // is too large.
        ASSERT_TRUE(png_image_begin_read_from_memory(&header, huge.data(), huge.size()));
        EXPECT_EQ(header.width, 16000u);
        png_image_free(&header);
    }
    bad.push_back(huge);
    // The printed index names the input: 0 empty, 1 plain text, 2 signature only, 3 cut short, 4
    // corrupt, 5 huge.
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(texture.LoadImage(bad[i])) << i;
        EXPECT_EQ(texture.Width(), 4) << i;
        EXPECT_EQ(texture.GetPixels32(), before) << i;
    }
}

TEST(TextureTest, PixelAccessChecksItsArguments) {
    Texture2D texture(3, 2);
    EXPECT_EQ(texture.GetPixels32().size(), 6u);
    EXPECT_EQ(texture.Format(), TextureFormat::RGBA32);
    // One colour too few and one too many for 3 x 2; the pixels must still be the initial
    // transparent black afterwards.
    EXPECT_THROW(texture.SetPixels32(std::vector<Color32>(5)), System::ArgumentException);
    EXPECT_THROW(texture.SetPixels32(std::vector<Color32>(7)), System::ArgumentException);
    EXPECT_EQ(texture.GetPixels32(), std::vector<Color32>(6));
    // Each pair is one step outside a different edge. (3, 0) matters most: unchecked, it would
    // give index 3, which is a real pixel in the next row.
    for (auto [x, y] : {std::pair{-1, 0}, std::pair{3, 0}, std::pair{0, -1}, std::pair{0, 2}}) {
        EXPECT_THROW(texture.GetPixel(x, y), System::ArgumentOutOfRangeException) << x << "," << y;
        EXPECT_THROW(texture.SetPixel(x, y, {}), System::ArgumentOutOfRangeException) << x << "," << y;
    }
    texture.SetPixel(2, 1, {1, 2, 3, 4});
    // (2, 1) is the top right corner, 1 * 3 + 2 = 5, the last of the six pixels.
    EXPECT_EQ(texture.GetPixels32()[5], (Color32{1, 2, 3, 4}));
    texture.Apply();
    EXPECT_EQ(texture.ApplyCount(), 1);
    EXPECT_THROW(Texture2D(0, 5), System::ArgumentOutOfRangeException);
    EXPECT_THROW(Texture2D(5, -1), System::ArgumentOutOfRangeException);
    EXPECT_THROW(Texture2D(16385, 1), System::ArgumentOutOfRangeException);
}

TEST(TextureTest, TextureMadeFromPixelsOwnsThemAsGiven) {
    const Texture2D pattern = Pattern(5, 3);
    std::vector<Color32> pixels = pattern.GetPixels32();
    // Moving a vector keeps its buffer, so finding the same address inside the texture proves that
    // the pixels were not copied on the way.
    const Color32* storage = pixels.data();
    const Texture2D taken(5, 3, std::move(pixels));
    EXPECT_EQ(taken.GetPixels32().data(), storage);
    EXPECT_EQ(taken.GetPixels32(), pattern.GetPixels32());
    EXPECT_EQ(taken.GetPixel(4, 2), pattern.GetPixel(4, 2));
    EXPECT_EQ(taken.Format(), TextureFormat::RGBA32);
    EXPECT_NE(taken.Identity(), pattern.Identity());
    EXPECT_EQ(taken.EncodeToPNG(), pattern.EncodeToPNG());

    // The wrong count or a side out of range throws as the other constructor and SetPixels32 do.
    struct Case {
        int width, height;
        std::size_t count;
    };
    // 5 x 3 needs 15 colours: one short, one over, and none.
    for (const Case& bad : {Case{5, 3, 14}, Case{5, 3, 16}, Case{5, 3, 0}}) {
        EXPECT_THROW(Texture2D(bad.width, bad.height, std::vector<Color32>(bad.count)),
                     System::ArgumentException)
            << bad.count;
    }
    // Sides are checked before the count. 16385 x 1 comes with exactly 16385 colours, so only the
    // side check can refuse it.
    for (const Case& bad : {Case{0, 3, 0}, Case{5, -1, 0}, Case{16385, 1, 16385}}) {
        EXPECT_THROW(Texture2D(bad.width, bad.height, std::vector<Color32>(bad.count)),
                     System::ArgumentOutOfRangeException)
            << bad.width << "x" << bad.height;
    }
}

TEST(TextureTest, CompressedTextureIsNotEncoded) {
    Texture2D compressed(4, 4, TextureFormat::ETC2_RGBA8Compressed);
    EXPECT_THROW(compressed.EncodeToPNG(), System::ArgumentException);
    // Decoding into it gives plain pixels, which do encode.
    ASSERT_TRUE(compressed.LoadImage(Pattern(4, 4).EncodeToPNG()));
    EXPECT_EQ(compressed.Format(), TextureFormat::RGBA32);
    EXPECT_FALSE(compressed.EncodeToPNG().empty());
}

// An Alpha8 texture reads as white at each pixel's alpha and as transparent black where the alpha is 0,
// through every reader; writes keep only the alpha and show on the next read.
TEST(TextureTest, AlphaTextureReadsAsWhiteAtItsAlpha) {
    // Holds both ends of the range and 1, the lowest alpha that must read as white and not as
    // transparent black.
    std::vector<std::uint8_t> alpha{0, 1, 128, 255, 7, 0};
    const std::uint8_t* storage = alpha.data();
    Texture2D texture(3, 2, std::move(alpha));
    EXPECT_EQ(texture.Format(), TextureFormat::Alpha8);
    EXPECT_EQ(texture.GetAlpha8().data(), storage);
    const std::vector<Color32> expected{{0, 0, 0, 0},         {255, 255, 255, 1}, {255, 255, 255, 128},
                                        {255, 255, 255, 255}, {255, 255, 255, 7}, {0, 0, 0, 0}};
    // This read also fills the cached colours, which the writes further down must then invalidate.
    EXPECT_EQ(texture.GetPixels32(), expected);
    EXPECT_EQ(texture.GetPixel(1, 0), (Color32{255, 255, 255, 1}));
    EXPECT_EQ(texture.GetPixel(2, 1), (Color32{}));

    const Texture2D rgba(3, 2, std::vector<Color32>(expected));
    // The encoder goes through GetPixels32, so equal readings have to give equal files whatever
    // the storage format.
    EXPECT_EQ(texture.EncodeToPNG(), rgba.EncodeToPNG());

    // The colour part is dropped and only 40 is kept. GetPixel reads the alpha byte itself while
    // GetPixels32 goes through the cache, so both are checked.
    texture.SetPixel(0, 0, Color32{10, 20, 30, 40});
    EXPECT_EQ(texture.GetPixel(0, 0), (Color32{255, 255, 255, 40}));
    EXPECT_EQ(texture.GetPixels32()[0], (Color32{255, 255, 255, 40}));
    // With alpha 0 the given colour must vanish entirely and read as {0, 0, 0, 0}.
    texture.SetPixels32(std::vector<Color32>(6, Color32{1, 2, 3, 0}));
    EXPECT_EQ(texture.GetAlpha8(), std::vector<std::uint8_t>(6, 0));
    EXPECT_EQ(texture.GetPixels32(), std::vector<Color32>(6, Color32{}));
    EXPECT_THROW(texture.SetPixels32(std::vector<Color32>(5)), System::ArgumentException);
    EXPECT_THROW(texture.GetPixel(3, 0), System::ArgumentOutOfRangeException);

    const Texture2D blank(4, 2, TextureFormat::Alpha8);
    EXPECT_EQ(blank.GetAlpha8(), std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(blank.GetPixels32(), std::vector<Color32>(8, Color32{}));
    EXPECT_THROW(Texture2D(3, 2, std::vector<std::uint8_t>(5)), System::ArgumentException);
    // An empty vector is the right count for 0 x 2, so the exception must come from the side
    // check.
    EXPECT_THROW(Texture2D(0, 2, std::vector<std::uint8_t>()), System::ArgumentOutOfRangeException);

    // Decoding into it makes it an RGBA32 texture.
    ASSERT_TRUE(texture.LoadImage(Pattern(4, 4).EncodeToPNG()));
    // The alpha bytes must be gone along with the format, and the pixels read as decoded instead
    // of being expanded from the old alpha.
    EXPECT_EQ(texture.Format(), TextureFormat::RGBA32);
    EXPECT_TRUE(texture.GetAlpha8().empty());
    EXPECT_EQ(texture.GetPixels32(), Pattern(4, 4).GetPixels32());
}

}  // namespace
}  // namespace Engine
