// The SDL copies of the textures the UI draws, one per texture (by Texture2D::Identity), uploaded again
// when the texture's ApplyCount() or size changed, and dropped once nothing drew them for a while. Each
// knows which of its areas are fully opaque, so those are copied without blending. A cache that keeps
// pixels (for a context that draws into the surface itself) holds each texture in the surface's format and
// makes its SDL copy only when one is asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Texture2D.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class TextureCache {
public:
    // A texture as uploaded.
    struct Uploaded {
        SDL_Texture* sdl = nullptr;
        // For a texture whose every pixel is opaque, the same pixels in the surface's own format (blend
        // mode NONE): an untinted opaque 1:1 copy from it is a straight copy of rows rather than a
        // conversion per pixel. Null otherwise.
        SDL_Texture* plain = nullptr;
        int width = 0;
        int height = 0;
        // In a cache that keeps pixels: width x height words of 0xAARRGGBB, rows from the top (and `sdl`
        // and `plain` stay null until SdlTexture). Empty otherwise.
        std::vector<std::uint32_t> pixels;
        // Whether every pixel in [x0, x1) x [y0, y1) (texture pixels, rows from the bottom, inside the
        // texture) has alpha 255.
        bool IsOpaque(int x0, int y0, int x1, int y1) const;

    private:
        friend class TextureCache;
        bool _allOpaque = false;
        // Summed counts of pixels that are not opaque, (width + 1) x (height + 1); empty when every pixel
        // is opaque, or for textures too large to keep one (their areas count as not opaque).
        std::vector<std::uint32_t> _translucent;
    };

    // `sdl` is not owned and must outlive the cache.
    explicit TextureCache(SDL_Renderer* sdl);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // `texture` as uploaded (blend mode BLEND), uploading its pixels when needed and marking it used in
    // `pass`. Null for a compressed texture or when SDL refuses (logged once). Valid until the next Get
    // or Trim.
    const Uploaded* Get(const Texture2D& texture, std::int64_t pass);

    // Pixels instead of SDL textures from now on (see the top); a change drops what is held.
    void SetKeepsPixels(bool keeps);
    bool KeepsPixels() const { return _keepsPixels; }
    // The SDL copy of `texture` as Get last uploaded it, made now in a cache that keeps pixels; null when
    // Get did not take the texture or SDL refuses.
    SDL_Texture* SdlTexture(const Texture2D& texture);

    // Converts `count` pixels to words of 0xAARRGGBB.
    static void ToArgb(const Color32* pixels, std::size_t count, std::uint32_t* out);
    // An ARGB8888 texture (the surface's format, blend mode NONE) of `width` x `height` opaque pixels
    // given rows from the top; null when SDL refuses. `buffer` is scratch space kept between calls.
    static SDL_Texture* MakePlainTexture(SDL_Renderer* sdl, const Color32* rowsFromTop, int width, int height,
                                         std::vector<std::uint32_t>& buffer);
    // Destroys the textures no pass since `pass - keepPasses` used.
    void Trim(std::int64_t pass, std::int64_t keepPasses);

    // Uploads since the cache was made, and textures held now.
    int Uploads() const { return _uploads; }
    std::size_t Count() const { return _entries.size(); }

private:
    struct Entry {
        Uploaded uploaded;
        int applyCount = 0;
        std::int64_t lastPass = 0;
    };
    bool Upload(const Texture2D& texture, Entry& entry);
    bool UploadSdl(const Texture2D& texture, Entry& entry);
    void Clear();

    SDL_Renderer* _sdl;
    std::unordered_map<std::uint64_t, Entry> _entries;
    // Rows flipped to the screen's top-down order before upload.
    std::vector<Color32> _flipped;
    std::vector<std::uint32_t> _plainPixels;
    int _uploads = 0;
    bool _reportedFailure = false;
    bool _keepsPixels = false;
};

}  // namespace Engine
