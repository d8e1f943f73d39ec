/*
 * Stores pictures as rows from the bottom up and converts them to and from PNG, whose rows run
 * top-down. RGBA32 pixels live in _pixels; an Alpha8 texture's truth is _alpha, with _pixels only
 * a cache that GetPixels32 fills on demand and each write marks stale through _expanded. Sizes are
 * checked before anything is allocated from them. LoadImage decodes into a local buffer and
 * touches the members only once that has succeeded.
 */
#include "engine/Texture2D.h"

#include <png.h>

#include <atomic>
#include <cstring>
#include <string>

#include "engine/PngWriter.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// Also keeps the byte arithmetic small: the longest row is 16384 * 4 = 65536 bytes.
constexpr int kMaxSide = 16384;
// A small file can claim a huge picture; decoding stops short of allocating for it.
constexpr size_t kMaxDecodedPixels = size_t{32} << 20;

static_assert(sizeof(Color32) == 4, "pixels are handed to libpng as packed RGBA bytes");

// Has to run before the sides are multiplied as size_t, where a negative side would turn into an
// enormous count.
void CheckSides(int width, int height) {
    if (width <= 0 || width > kMaxSide) {
        throw System::ArgumentOutOfRangeException("width", "A texture side must lie in 1 to 16384.");
    }
    if (height <= 0 || height > kMaxSide) {
        throw System::ArgumentOutOfRangeException("height", "A texture side must lie in 1 to 16384.");
    }
}

}  // namespace

std::uint64_t Texture2D::Serial::Next() {
    static std::atomic<std::uint64_t> next{1};
    // Only uniqueness matters, not the order seen by other memory operations, so a relaxed atomic
    // increment is enough even when textures are made on several threads.
    return next.fetch_add(1, std::memory_order_relaxed);
}

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : _width(width), _height(height), _format(format) {
    CheckSides(width, height);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (format == TextureFormat::Alpha8) {
        _alpha.resize(count);
    } else {
        // Compressed textures take this branch too. resize zeroes the new elements, so a fresh
        // texture is transparent black.
        _pixels.resize(count);
    }
}

Texture2D::Texture2D(int width, int height, std::vector<Color32> pixels)
    : _width(width), _height(height), _format(TextureFormat::RGBA32) {
    CheckSides(width, height);
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (pixels.size() != expected) {
        throw System::ArgumentException(
            "Expected " + std::to_string(expected) + " pixels, got " + std::to_string(pixels.size()) + ".",
            "pixels");
    }
    _pixels = std::move(pixels);
}

Texture2D::Texture2D(int width, int height, std::vector<std::uint8_t> alpha)
    : _width(width), _height(height), _format(TextureFormat::Alpha8) {
    CheckSides(width, height);
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (alpha.size() != expected) {
        throw System::ArgumentException(
            "Expected " + std::to_string(expected) + " pixels, got " + std::to_string(alpha.size()) + ".",
            "alpha");
    }
    _alpha = std::move(alpha);
}

const std::vector<Color32>& Texture2D::GetPixels32() const {
    // Only Alpha8 needs the expansion; the other formats return their stored pixels at once. The
    // flag makes repeated reads cost nothing until the next write.
    if (_format == TextureFormat::Alpha8 && !_expanded) {
        _pixels.resize(_alpha.size());
        for (size_t i = 0; i < _alpha.size(); ++i) {
            const std::uint8_t alpha = _alpha[i];
            _pixels[i] = alpha == 0 ? Color32{} : Color32{255, 255, 255, alpha};
        }
        _expanded = true;
    }
    return _pixels;
}

void Texture2D::SetPixels32(std::span<const Color32> pixels) {
    const size_t count = static_cast<size_t>(_width) * static_cast<size_t>(_height);
    if (pixels.size() != count) {
        throw System::ArgumentException(
            "Expected " + std::to_string(count) + " pixels, got " + std::to_string(pixels.size()) + ".",
            "pixels");
    }
    if (_format == TextureFormat::Alpha8) {
        for (size_t i = 0; i < count; ++i) _alpha[i] = pixels[i].a;
        // The cached colours no longer match _alpha; left set, the flag would make GetPixels32
        // return the old picture.
        _expanded = false;
        return;
    }
    std::copy(pixels.begin(), pixels.end(), _pixels.begin());
}

// Rows are stored bottom-up, so y = 0 is the bottom row. In a texture 3 wide, (2, 1) is 1 * 3 + 2
// = 5.
size_t Texture2D::IndexOf(int x, int y) const {
    if (x < 0 || x >= _width) throw System::ArgumentOutOfRangeException("x");
    if (y < 0 || y >= _height) throw System::ArgumentOutOfRangeException("y");
    return static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x);
}

Color32 Texture2D::GetPixel(int x, int y) const {
    const size_t index = IndexOf(x, y);
    // Reads the alpha byte directly, so a single pixel does not cause the whole texture to be
    // expanded. The rule for zero alpha must stay the same as in GetPixels32.
    if (_format == TextureFormat::Alpha8) {
        const std::uint8_t alpha = _alpha[index];
        return alpha == 0 ? Color32{} : Color32{255, 255, 255, alpha};
    }
    return _pixels[index];
}

void Texture2D::SetPixel(int x, int y, Color32 color) {
    const size_t index = IndexOf(x, y);
    if (_format == TextureFormat::Alpha8) {
        _alpha[index] = color.a;
        _expanded = false;
        return;
    }
    _pixels[index] = color;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const {
    if (_format == TextureFormat::ETC2_RGBA8Compressed) {
        throw System::ArgumentException(
            "A compressed texture cannot be encoded as PNG; decompress it first.");
    }
    // Our rows run bottom-up, a PNG's top-down: the last row is the picture's top.
    const auto* bottom = reinterpret_cast<const std::uint8_t*>(GetPixels32().data());
    const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(_width) * 4;
    // Starts at the last stored row and steps backwards. For a 2 x 2 texture rowBytes is 8, so the
    // rows are read from offset 8 and then 0.
    const PngWriter::Rows rows{bottom + rowBytes * (_height - 1), -rowBytes, _width, _height,
                               PngWriter::ByteOrder::Rgba};
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!PngWriter::ToMemory(rows, bytes, error)) {
        throw System::InvalidOperationException("PNG encoding failed: " + error);
    }
    return bytes;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> png) {
    if (png.empty()) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    // The sides alone are not enough: 16384 x 16384 passes them but holds 268,435,456 pixels
    // against a limit of 33,554,432. 16384 x 2048 just fits. The test must precede the vector
    // below, which allocates four bytes a pixel.
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide ||
        static_cast<size_t>(image.width) * image.height > kMaxDecodedPixels) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<Color32> pixels(static_cast<size_t>(image.width) * image.height);
    // A negative stride tells libpng to fill the buffer from its last row upwards, which gives
    // bottom-up order. Here the pointer stays at the buffer's start, unlike the encoder's, which
    // points at the last row.
    const png_int_32 stride = -static_cast<png_int_32>(image.width) * 4;
    if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // Nothing below can fail on bad input, so a refused PNG leaves the old picture whole.
    _width = static_cast<int>(image.width);
    _height = static_cast<int>(image.height);
    _format = TextureFormat::RGBA32;
    _pixels = std::move(pixels);
    _expanded = false;
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<std::uint8_t>().swap(_alpha);
    // Serial's assignment draws a fresh number instead of copying, so caches keyed on the old
    // identity do not match the new pixels.
    _identity = Serial();
    return true;
}

}  // namespace Engine
