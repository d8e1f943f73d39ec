/*
 * Reads the source's pixels as 32-bit colours and writes them to a new texture of equal size that
 * the caller owns.
 */
#include "sdk/core/TextureDecompressor.h"

namespace Zorv::Ostrel::Core::Tools {

std::unique_ptr<Engine::Texture2D> TextureDecompressor::DecompressTexture(const Engine::Texture2D& source) {
    auto copy = std::make_unique<Engine::Texture2D>(source.Width(), source.Height());
    copy->SetPixels32(source.GetPixels32());
    copy->Apply();
    return copy;
}

}  // namespace Zorv::Ostrel::Core::Tools
