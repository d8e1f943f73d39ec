// Arbitrary bytes through the PNG decoder: no crash, and a picture it accepts re-encodes and decodes to
// the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::Texture texture(1, 1);
    if (!texture.DecodePng(std::span<const std::uint8_t>(data, size))) {
        if (texture.Width() != 1 || texture.Height() != 1) std::abort();
        return 0;
    }
    if (texture.GetPixels().size() != static_cast<std::size_t>(texture.Width()) * texture.Height())
        std::abort();
    Engine::Texture again(1, 1);
    if (!again.DecodePng(texture.EncodePng()) || again.GetPixels() != texture.GetPixels()) std::abort();
    return 0;
}
