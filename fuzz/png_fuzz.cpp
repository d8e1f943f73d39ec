// Arbitrary bytes through the PNG decoder: no crash, and a picture it accepts re-encodes and decodes to
// the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Engine::Texture2D texture(1, 1);
    if (!texture.LoadImage(std::span<const std::uint8_t>(data, size))) {
        if (texture.Width() != 1 || texture.Height() != 1) std::abort();
        return 0;
    }
    if (texture.GetPixels32().size() != static_cast<std::size_t>(texture.Width()) * texture.Height())
        std::abort();
    Engine::Texture2D again(1, 1);
    if (!again.LoadImage(texture.EncodeToPNG()) || again.GetPixels32() != texture.GetPixels32()) std::abort();
    return 0;
}
