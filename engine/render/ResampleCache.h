// The sprites the renderer resampled to a pixel size, kept as SDL textures in a bounded least-recently-
// used cache so a steady frame copies them 1:1; the oldest go first once the pixels held pass the bound.
// A cache that keeps pixels (for a context that draws into the surface itself) holds them in the surface's
// format instead of as SDL textures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/Texture2D.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class ResampleCache {
public:
    // One texture area at one pixel size; the apply count makes changed pixels a different key.
    struct Key {
        std::uint64_t identity = 0;
        int applyCount = 0;
        float sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };

    static constexpr std::size_t kDefaultCapacityBytes = std::size_t{48} << 20;

    // `sdl` is not owned and must outlive the cache.
    explicit ResampleCache(SDL_Renderer* sdl, std::size_t capacityBytes = kDefaultCapacityBytes);
    ~ResampleCache();
    ResampleCache(const ResampleCache&) = delete;
    ResampleCache& operator=(const ResampleCache&) = delete;

    // A cached picture: its texture, and whether every pixel of it is opaque.
    // An opaque picture may also have `plain`, the same pixels in the surface's format, for untinted
    // straight copies; it only uses room no picture needs and goes first when room is wanted.
    // In a cache that keeps pixels, `pixels` holds width x height words of 0xAARRGGBB, rows from the top,
    // and `sdl` and `plain` are null.
    struct Picture {
        SDL_Texture* sdl = nullptr;
        bool opaque = false;
        SDL_Texture* plain = nullptr;
        const std::uint32_t* pixels = nullptr;
        bool Found() const { return sdl != nullptr || pixels != nullptr; }
    };

    // The cached picture, now the most recently used; an empty one when absent.
    Picture Find(const Key& key);
    bool Contains(const Key& key) const { return _index.contains(key); }
    // Uploads `pixels` (key.width x key.height, rows from the top) and keeps them, dropping the least
    // recently used beyond the bound. Null, keeping nothing, when the one picture exceeds the bound or SDL
    // refuses.
    Picture Insert(const Key& key, std::span<const Color32> pixels);
    // For a cache that keeps pixels: takes `argb` (key.width x key.height words of 0xAARRGGBB, rows from
    // the top) as the picture's own, without a copy. `argb` is left empty; null as Insert.
    Picture Adopt(const Key& key, std::vector<std::uint32_t>&& argb);
    // Drops the least recently used until a picture of `bytes` fits beside the rest, so one about to be
    // made does not briefly sit beside the pictures it will push out.
    void MakeRoom(std::size_t bytes);

    // Pixels instead of SDL textures from now on; a change drops what is held.
    void SetKeepsPixels(bool keeps);
    bool KeepsPixels() const { return _keepsPixels; }

    void SetCapacityBytes(std::size_t bytes);
    std::size_t CapacityBytes() const { return _capacity; }
    std::size_t Bytes() const { return _bytes; }
    std::size_t Count() const { return _index.size(); }

private:
    struct Entry {
        Key key;
        Picture picture;
        std::size_t bytes = 0;
        std::vector<std::uint32_t> pixels;
    };
    void DropPlain(Entry& entry);
    void EvictTo(std::size_t bytes);

    SDL_Renderer* _sdl;
    std::size_t _capacity;
    std::size_t _bytes = 0;
    // Most recently used first.
    std::list<Entry> _order;
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> _index;
    std::vector<std::uint32_t> _plainPixels;
    bool _keepsPixels = false;
};

}  // namespace Engine
