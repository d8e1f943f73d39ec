/*
 * Keeps renderer-side copies of textures in step with their pixels. Get is the way in: it finds or
 * adds the entry for a texture and calls Upload when the apply count or size differs. Upload then
 * either converts the pixels to words or has UploadSdl fill the SDL textures, and last builds the
 * count table that IsOpaque reads. SdlTexture works only on entries Get has filled. Source rows
 * run from the bottom and so does the table, while everything handed to SDL or kept as words runs
 * from the top.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/Console.h"

namespace Engine {
namespace {

// Beyond this many pixels a texture keeps no table of its opaque areas.
constexpr std::size_t kMaxTablePixels = std::size_t{4} << 20;

}  // namespace

// Counts the translucent pixels of a rectangle with four table reads, whatever its size. In a 2 x
// 2 texture whose only translucent pixel is (1, 1), the table is zero except at (2, 2), which
// holds 1. The rectangle (0, 0, 2, 1) gives 0 and is opaque; (0, 0, 2, 2) gives 1 and is not.
bool TextureCache::Uploaded::IsOpaque(int x0, int y0, int x1, int y1) const {
    if (_allOpaque) return true;
    // No table means the answer is unknown, and false only costs the caller a blended copy. The
    // bounds keep the reads inside the table; x1 == width is fine because the table has one more
    // column than the texture.
    if (_translucent.empty() || x0 < 0 || y0 < 0 || x1 > width || y1 > height || x0 >= x1 || y0 >= y1)
        return false;
    const std::size_t stride = static_cast<std::size_t>(width) + 1;
    auto at = [&](int x, int y) {
        return _translucent[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
    };
    // The unsigned steps may wrap below zero on the way, but the last addition brings the sum back
    // to the true count.
    return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0) == 0;
}

TextureCache::TextureCache(SDL_Renderer* sdl) : _sdl(sdl) {}

namespace {

// Nulling the pointers makes a second call harmless and tells UploadSdl that it must create the
// texture anew. Sizes, kept words and the table stay.
void Release(TextureCache::Uploaded& uploaded) {
    if (uploaded.sdl != nullptr) SDL_DestroyTexture(uploaded.sdl);
    if (uploaded.plain != nullptr) SDL_DestroyTexture(uploaded.plain);
    uploaded.sdl = nullptr;
    uploaded.plain = nullptr;
}

}  // namespace

void TextureCache::ToArgb(const Color32* pixels, std::size_t count, std::uint32_t* out) {
    for (std::size_t i = 0; i < count; ++i) {
        const Color32 pixel = pixels[i];
        // Each channel is widened before its shift, since a byte would promote to int and an alpha
        // of 128 or more would not fit after << 24. For example {10, 11, 12, 100} becomes
        // 0x640A0B0C.
        out[i] = (std::uint32_t{pixel.a} << 24) | (std::uint32_t{pixel.r} << 16) |
                 (std::uint32_t{pixel.g} << 8) | std::uint32_t{pixel.b};
    }
}

// The caller owns the texture returned. The pixels are not checked for opacity, and with blending
// off a translucent one would overwrite what lies beneath it.
SDL_Texture* TextureCache::MakePlainTexture(SDL_Renderer* sdl, const Color32* rowsFromTop, int width,
                                            int height, std::vector<std::uint32_t>& buffer) {
    buffer.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    ToArgb(rowsFromTop, buffer.size(), buffer.data());
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (texture == nullptr) return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, buffer.data(), width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

TextureCache::~TextureCache() { Clear(); }

// An Entry does not free its SDL textures when destroyed, so they have to be released before the
// map lets go of them.
void TextureCache::Clear() {
    for (auto& [identity, entry] : _entries) Release(entry.uploaded);
    _entries.clear();
}

// Entries filled in one mode lack what the other mode's readers need, and Get would not notice, as
// it compares only apply count and size. So a real change starts from an empty cache, which also
// ends the life of pointers Get returned.
void TextureCache::SetKeepsPixels(bool keeps) {
    if (keeps == _keepsPixels) return;
    Clear();
    _keepsPixels = keeps;
}

// Reads `_allOpaque`, which Upload has to set first, and compares against the size of the previous
// upload. A texture of the same size is refilled rather than recreated.
bool TextureCache::UploadSdl(const Texture2D& texture, Entry& entry) {
    Uploaded& uploaded = entry.uploaded;
    const int width = texture.Width();
    const int height = texture.Height();
    if (uploaded.sdl == nullptr || uploaded.width != width || uploaded.height != height) {
        if (uploaded.sdl != nullptr) SDL_DestroyTexture(uploaded.sdl);
        uploaded.sdl = nullptr;
        // RGBA32 is the byte order R, G, B, A in memory (ABGR8888 on little-endian machines): Color32's
        // layout. Not the surface's own ARGB8888: SDL's fast copy between equal formats rounds alpha
        // (opaque over opaque gives 253), while this pair takes its exact blender.
        uploaded.sdl =
            SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        if (uploaded.sdl == nullptr) return false;
        SDL_SetTextureBlendMode(uploaded.sdl, SDL_BLENDMODE_BLEND);
        // Used only by scaled copies of sizes that are still animating.
        SDL_SetTextureScaleMode(uploaded.sdl, SDL_ScaleModeLinear);
    }
    const std::vector<Color32>& pixels = texture.GetPixels32();
    _flipped.resize(pixels.size());
    const std::size_t rowLength = static_cast<std::size_t>(width);
    // Row 0 of the result is the last source row: with a height of 2, result rows 0 and 1 come
    // from source rows 1 and 0.
    for (int row = 0; row < height; ++row) {
        std::copy_n(pixels.data() + static_cast<std::size_t>(height - 1 - row) * rowLength, rowLength,
                    _flipped.data() + static_cast<std::size_t>(row) * rowLength);
    }
    // A failure here leaves `sdl` set without the new pixels, so both callers destroy it rather
    // than hand it out.
    if (SDL_UpdateTexture(uploaded.sdl, nullptr, _flipped.data(), width * 4) != 0) return false;
    if (uploaded.plain != nullptr) SDL_DestroyTexture(uploaded.plain);
    // Without it the texture still draws, through the converting copy. A cache that keeps pixels copies
    // opaque pictures from those.
    uploaded.plain = uploaded._allOpaque && !_keepsPixels
                         ? MakePlainTexture(_sdl, _flipped.data(), width, height, _plainPixels)
                         : nullptr;
    return true;
}

// Refreshes everything an entry holds. A false return leaves the entry half updated, and Get then
// releases and erases it.
bool TextureCache::Upload(const Texture2D& texture, Entry& entry) {
    Uploaded& uploaded = entry.uploaded;
    const int width = texture.Width();
    const int height = texture.Height();
    const std::vector<Color32>& pixels = texture.GetPixels32();
    const std::size_t rowLength = static_cast<std::size_t>(width);
    uploaded._allOpaque =
        std::all_of(pixels.begin(), pixels.end(), [](Color32 pixel) { return pixel.a == 255; });
    if (_keepsPixels) {
        // The SDL copies are made again from the new pixels when asked for.
        Release(uploaded);
        uploaded.pixels.resize(pixels.size());
        for (int row = 0; row < height; ++row) {
            ToArgb(pixels.data() + static_cast<std::size_t>(height - 1 - row) * rowLength, rowLength,
                   uploaded.pixels.data() + static_cast<std::size_t>(row) * rowLength);
        }
        uploaded.width = width;
        uploaded.height = height;
    } else {
        // The new size is stored only after this call. Stored earlier, it would make UploadSdl
        // keep an SDL texture of the old size and push rows of the new size into it.
        if (!UploadSdl(texture, entry)) return false;
        uploaded.width = width;
        uploaded.height = height;
    }
    uploaded._translucent.clear();
    // The limit is inclusive: 2048 x 2048 is exactly 4194304 pixels and still gets a table.
    if (!uploaded._allOpaque && pixels.size() <= kMaxTablePixels) {
        const std::size_t stride = rowLength + 1;
        // Row 0 and column 0 stay zero, so rectangles touching the bottom or left edge need no
        // special case in IsOpaque.
        uploaded._translucent.assign(stride * (static_cast<std::size_t>(height) + 1), 0);
        for (int y = 0; y < height; ++y) {
            std::uint32_t rowSum = 0;
            const Color32* row = pixels.data() + static_cast<std::size_t>(y) * rowLength;
            std::uint32_t* below = uploaded._translucent.data() + static_cast<std::size_t>(y) * stride;
            std::uint32_t* here = below + stride;
            for (std::size_t x = 0; x < rowLength; ++x) {
                rowSum += row[x].a != 255 ? 1u : 0u;
                // `rowSum` covers this row up to x and `below` covers the rows beneath. With
                // alphas 100, 255 in the bottom row and 255, 100 above it, the table rows become 0
                // 0 0, then 0 1 1, then 0 1 2.
                here[x + 1] = below[x + 1] + rowSum;
            }
        }
    }
    entry.applyCount = texture.ApplyCount();
    // Counts kept-pixel conversions too, but not the SDL copies SdlTexture makes later.
    ++_uploads;
    return true;
}

// Neither compares apply counts nor marks the entry as used, so a changed texture must go through
// Get first.
SDL_Texture* TextureCache::SdlTexture(const Texture2D& texture) {
    const auto at = _entries.find(texture.Identity());
    if (at == _entries.end()) return nullptr;
    Entry& entry = at->second;
    if (entry.uploaded.sdl != nullptr) return entry.uploaded.sdl;
    if (!UploadSdl(texture, entry)) {
        // Left in place, the unfilled texture would be returned as good by the next call.
        if (entry.uploaded.sdl != nullptr) SDL_DestroyTexture(entry.uploaded.sdl);
        entry.uploaded.sdl = nullptr;
        return nullptr;
    }
    return entry.uploaded.sdl;
}

const TextureCache::Uploaded* TextureCache::Get(const Texture2D& texture, std::int64_t pass) {
    // An Alpha8 texture uploads as the RGBA pixels it reads as.
    if (texture.Format() != TextureFormat::RGBA32 && texture.Format() != TextureFormat::Alpha8)
        return nullptr;
    auto [at, added] = _entries.try_emplace(texture.Identity());
    Entry& entry = at->second;
    // Set on a hit as well as on an upload; this is what saves the entry from Trim.
    entry.lastPass = pass;
    // A new entry's apply count is 0, which might equal the texture's own, so `added` forces the
    // first upload.
    if (added || entry.applyCount != texture.ApplyCount() || entry.uploaded.width != texture.Width() ||
        entry.uploaded.height != texture.Height()) {
        if (!Upload(texture, entry)) {
            if (!_reportedFailure) {
                _reportedFailure = true;
                Console::Error(std::string("The renderer could not upload a texture: ") + SDL_GetError());
            }
            Release(entry.uploaded);
            // With the entry gone, the next Get tries the upload again, silently if a failure was
            // already reported.
            _entries.erase(at);
            return nullptr;
        }
    }
    return &entry.uploaded;
}

// An entry last used exactly `keepPasses` ago stays: with pass 10 and keepPasses 3, entries last
// used in pass 6 go and those of pass 7 remain.
void TextureCache::Trim(std::int64_t pass, std::int64_t keepPasses) {
    for (auto at = _entries.begin(); at != _entries.end();) {
        if (at->second.lastPass < pass - keepPasses) {
            Release(at->second.uploaded);
            at = _entries.erase(at);
        } else {
            ++at;
        }
    }
}

}  // namespace Engine
