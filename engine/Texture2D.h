// A picture in memory: width by height 32-bit RGBA pixels, rows from the bottom up, with PNG encoding
// and decoding. Screen captures and decompressed images use it; Apply() marks where the pixels would
// be handed to the renderer. An Alpha8 texture (text lines) holds one byte of alpha a pixel and reads as
// white at that alpha, so the renderer can tint it by the draw colour.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Engine {

// One pixel, 8 bits a channel.
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Color32&, const Color32&) = default;
};

enum class TextureFormat {
    RGBA32,
    // Alpha alone: a pixel reads as white at its alpha, or as transparent black where the alpha is 0.
    Alpha8,
    // Pixels the application has not unpacked yet; they cannot be encoded as PNG.
    ETC2_RGBA8Compressed,
};

class Texture2D {
public:
    // ArgumentOutOfRangeException unless each side lies in 1 to 16384.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32);
    // An RGBA32 texture that takes `pixels` (rows from the bottom up) as its own, neither cleared nor
    // copied: for pixels composed just before, as text lines are. The side checks as above, and
    // ArgumentException unless there is exactly one colour per pixel.
    Texture2D(int width, int height, std::vector<Color32> pixels);
    // The same for an Alpha8 texture: `alpha` holds one byte a pixel, rows from the bottom up.
    Texture2D(int width, int height, std::vector<std::uint8_t> alpha);

    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }

    // Row by row from the bottom row up, left to right. An Alpha8 texture's are made on the first read
    // after a change and kept with it.
    const std::vector<Color32>& GetPixels32() const;
    // An Alpha8 texture's own bytes, in the same order; empty for other formats.
    const std::vector<std::uint8_t>& GetAlpha8() const { return _alpha; }
    // ArgumentException unless there is exactly one colour per pixel; the pixels are then unchanged. An
    // Alpha8 texture keeps only the alpha of what it is given.
    void SetPixels32(std::span<const Color32> pixels);
    // ArgumentOutOfRangeException outside the texture.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 color);
    // Hands the pixels to the renderer: it uploads a texture when first drawn and again once this count
    // changed, so pixels changed after the first draw show only after Apply().
    void Apply() { ++_applyCount; }
    int ApplyCount() const { return _applyCount; }
    // Tells these pixels apart from every other texture's, also from one made later at the same address
    // (renderer caches key on it). A copy gets its own; LoadImage gives a new one.
    std::uint64_t Identity() const { return _identity.value; }

    // PNG bytes, 8-bit RGBA (an Alpha8 texture as it reads), encoded in one pass at zlib's fastest
    // level; ArgumentException for a compressed format.
    std::vector<std::uint8_t> EncodeToPNG() const;
    // Replaces size and pixels with the PNG's (any bit depth or colour type, as 8-bit RGBA) and
    // sets the format to RGBA32. Returns false and leaves the texture unchanged for bytes that are not
    // a sound PNG, or one over 16384 pixels on a side or 32 million pixels in all.
    bool LoadImage(std::span<const std::uint8_t> png);

private:
    size_t IndexOf(int x, int y) const;

    int _width;
    int _height;
    TextureFormat _format;
    // RGBA32: the pixels. Alpha8: what `_alpha` reads as, once read (`_expanded`).
    mutable std::vector<Color32> _pixels;
    mutable bool _expanded = false;
    std::vector<std::uint8_t> _alpha;
    int _applyCount = 0;

    // Copied and assigned textures hold other pixels from then on, so they never share the number.
    struct Serial {
        Serial() : value(Next()) {}
        Serial(const Serial&) : value(Next()) {}
        Serial& operator=(const Serial&) {
            value = Next();
            return *this;
        }
        static std::uint64_t Next();
        std::uint64_t value;
    };
    Serial _identity;
};

}  // namespace Engine
