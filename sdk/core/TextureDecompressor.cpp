#include "sdk/core/TextureDecompressor.h"

namespace Zorv::Ostrel::Core::Tools {

std::unique_ptr<Engine::Texture> TextureDecompressor::DecompressTexture(const Engine::Texture& source) {
    auto copy = std::make_unique<Engine::Texture>(source.Width(), source.Height());
    copy->SetPixels(source.GetPixels());
    copy->Apply();
    return copy;
}

}  // namespace Zorv::Ostrel::Core::Tools
