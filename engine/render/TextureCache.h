// The SDL copies of the textures the UI draws, one per texture (by Texture2D::Identity), uploaded again
// when the texture's ApplyCount() or size changed, and dropped once nothing drew them for a while.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Texture2D.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class TextureCache {
public:
    // `sdl` is not owned and must outlive the cache.
    explicit TextureCache(SDL_Renderer* sdl);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The SDL texture holding `texture`'s pixels (blend mode BLEND), uploading them when needed and
    // marking it used in `pass`. Null for a compressed texture or when SDL refuses (logged once).
    SDL_Texture* Get(const Texture2D& texture, std::int64_t pass);
    // Destroys the textures no pass since `pass - keepPasses` used.
    void Trim(std::int64_t pass, std::int64_t keepPasses);

    // Uploads since the cache was made, and textures held now.
    int Uploads() const { return _uploads; }
    std::size_t Count() const { return _entries.size(); }

private:
    struct Entry {
        SDL_Texture* sdl = nullptr;
        int applyCount = 0;
        int width = 0;
        int height = 0;
        std::int64_t lastPass = 0;
    };
    bool Upload(const Texture2D& texture, Entry& entry);

    SDL_Renderer* _sdl;
    std::unordered_map<std::uint64_t, Entry> _entries;
    // Rows flipped to the screen's top-down order before upload.
    std::vector<Color32> _flipped;
    int _uploads = 0;
    bool _reportedFailure = false;
};

}  // namespace Engine
