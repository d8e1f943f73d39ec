// Writes 8-bit RGBA pictures as PNG in one pass with libpng, into memory or straight into a file, at
// zlib's fastest level (screen captures favour time over size). Texture2D::EncodeToPNG and the screen
// capture's worker use it; the rows are read where they lie, so no copy of the picture is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class PngWriter {
public:
    PngWriter() = delete;

    enum class ByteOrder { Rgba, Bgra };

    // A picture's rows as they lie in memory: `top` is the first byte of the picture's top row, the next
    // row below it `stride` bytes further on (negative for rows stored from the bottom up).
    struct Rows {
        const std::uint8_t* top = nullptr;
        std::ptrdiff_t stride = 0;
        int width = 0;
        int height = 0;
        ByteOrder order = ByteOrder::Rgba;
    };

    // The PNG's bytes appended to `png`; false with libpng's reason in `error`.
    static bool ToMemory(const Rows& rows, std::vector<std::uint8_t>& png, std::string& error);
    // Creates or replaces the file; false with the reason in `error` when it cannot be opened or a write
    // fails (the file may then be partly written).
    static bool ToFile(const Rows& rows, const std::string& path, std::string& error);
};

}  // namespace Engine
