// Copies any texture, compressed ones included, into a new uncompressed 32-bit one that can be encoded.
#pragma once

#include <memory>

#include "engine/Texture2D.h"

namespace Zorv::Ostrel::Core::Tools {

class TextureDecompressor {
public:
    TextureDecompressor() = delete;

    // Same size, the default format, the source's pixels, applied; the source is left as it is.
    static std::unique_ptr<Engine::Texture2D> DecompressTexture(const Engine::Texture2D& source);
};

}  // namespace Zorv::Ostrel::Core::Tools
