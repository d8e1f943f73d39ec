#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/Console.h"

namespace Engine {

TextureCache::TextureCache(SDL_Renderer* sdl) : _sdl(sdl) {}

TextureCache::~TextureCache() {
    for (auto& [identity, entry] : _entries) SDL_DestroyTexture(entry.sdl);
}

bool TextureCache::Upload(const Texture2D& texture, Entry& entry) {
    const int width = texture.Width();
    const int height = texture.Height();
    if (entry.sdl == nullptr || entry.width != width || entry.height != height) {
        if (entry.sdl != nullptr) SDL_DestroyTexture(entry.sdl);
        // RGBA32 is the byte order R, G, B, A in memory (ABGR8888 on little-endian machines), which is
        // Color32's layout, so the pixels go up without conversion.
        entry.sdl = SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        if (entry.sdl == nullptr) return false;
        SDL_SetTextureBlendMode(entry.sdl, SDL_BLENDMODE_BLEND);
        // Used only by scaled copies of sizes that are still animating.
        SDL_SetTextureScaleMode(entry.sdl, SDL_ScaleModeLinear);
        entry.width = width;
        entry.height = height;
    }
    const std::vector<Color32>& pixels = texture.GetPixels32();
    _flipped.resize(pixels.size());
    const std::size_t rowLength = static_cast<std::size_t>(width);
    for (int row = 0; row < height; ++row) {
        std::copy_n(pixels.data() + static_cast<std::size_t>(height - 1 - row) * rowLength, rowLength,
                    _flipped.data() + static_cast<std::size_t>(row) * rowLength);
    }
    if (SDL_UpdateTexture(entry.sdl, nullptr, _flipped.data(), width * 4) != 0) return false;
    entry.applyCount = texture.ApplyCount();
    ++_uploads;
    return true;
}

SDL_Texture* TextureCache::Get(const Texture2D& texture, std::int64_t pass) {
    if (texture.Format() != TextureFormat::RGBA32) return nullptr;
    auto [at, added] = _entries.try_emplace(texture.Identity());
    Entry& entry = at->second;
    entry.lastPass = pass;
    if (added || entry.applyCount != texture.ApplyCount() || entry.width != texture.Width() ||
        entry.height != texture.Height()) {
        if (!Upload(texture, entry)) {
            if (!_reportedFailure) {
                _reportedFailure = true;
                Console::Error(std::string("The renderer could not upload a texture: ") + SDL_GetError());
            }
            if (entry.sdl != nullptr) SDL_DestroyTexture(entry.sdl);
            _entries.erase(at);
            return nullptr;
        }
    }
    return entry.sdl;
}

void TextureCache::Trim(std::int64_t pass, std::int64_t keepPasses) {
    for (auto at = _entries.begin(); at != _entries.end();) {
        if (at->second.lastPass < pass - keepPasses) {
            SDL_DestroyTexture(at->second.sdl);
            at = _entries.erase(at);
        } else {
            ++at;
        }
    }
}

}  // namespace Engine
