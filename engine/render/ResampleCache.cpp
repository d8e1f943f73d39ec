/*
 * Keeps resampled pictures in a list ordered by last use, with a hash index holding iterators into
 * that list. Each picture is charged to one byte counter, and its plain copy, when it has one, is
 * charged the same amount again. Insert and Adopt refuse bad sizes, hand back a picture already
 * held under the key, and otherwise evict down to what leaves room before adding the new one. The
 * pointers in a returned picture belong to the cache, so they last only until its entry, or its
 * plain copy, is evicted.
 */
#include "engine/render/ResampleCache.h"

#include <SDL.h>

#include <algorithm>
#include <bit>

#include "engine/render/TextureCache.h"

namespace Engine {

std::size_t ResampleCache::KeyHash::operator()(const Key& key) const noexcept {
    std::uint64_t hash = key.identity * 0x9E3779B97F4A7C15ull;
    auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 0x100000001B3ull; };
    mix(static_cast<std::uint32_t>(key.applyCount));
    mix(std::bit_cast<std::uint32_t>(key.sourceX));
    mix(std::bit_cast<std::uint32_t>(key.sourceY));
    mix(std::bit_cast<std::uint32_t>(key.sourceWidth));
    mix(std::bit_cast<std::uint32_t>(key.sourceHeight));
    // Both sizes go into one word, width in the high half, so 200 x 100 and 100 x 200 mix in
    // different values.
    mix((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.width)) << 32) |
        static_cast<std::uint32_t>(key.height));
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

ResampleCache::ResampleCache(SDL_Renderer* sdl, std::size_t capacityBytes)
    : _sdl(sdl), _capacity(capacityBytes) {}

ResampleCache::~ResampleCache() { EvictTo(0); }

void ResampleCache::SetKeepsPixels(bool keeps) {
    if (keeps == _keepsPixels) return;
    // Emptying the cache at the switch means SDL textures and kept pixels never sit in the list
    // together.
    EvictTo(0);
    _keepsPixels = keeps;
}

// A plain copy costs exactly as much as its picture, so the same count is given back. Nulling the
// pointer makes a second call harmless, which EvictTo relies on.
void ResampleCache::DropPlain(Entry& entry) {
    if (entry.picture.plain == nullptr) return;
    SDL_DestroyTexture(entry.picture.plain);
    entry.picture.plain = nullptr;
    _bytes -= entry.bytes;
}

ResampleCache::Picture ResampleCache::Find(const Key& key) {
    auto at = _index.find(key);
    if (at == _index.end()) return {};
    // Splicing relinks the node without moving it, so the iterator in the index stays valid.
    _order.splice(_order.begin(), _order, at->second);
    return at->second->picture;
}

ResampleCache::Picture ResampleCache::Insert(const Key& key, std::span<const Color32> pixels) {
    const std::size_t bytes = pixels.size() * sizeof(Color32);
    if (key.width <= 0 || key.height <= 0 ||
        pixels.size() != static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height)) {
        return {};
    }
    // Must precede the evictions below: `_capacity - bytes` is unsigned and would wrap for a
    // larger picture.
    if (bytes > _capacity) return {};
    if (const Picture existing = Find(key); existing.Found()) return existing;
    const bool opaque =
        std::all_of(pixels.begin(), pixels.end(), [](Color32 pixel) { return pixel.a == 255; });
    if (_keepsPixels) {
        EvictTo(_capacity - bytes);
        _order.push_front(Entry{key, Picture{nullptr, opaque}, bytes, {}});
        Entry& entry = _order.front();
        entry.pixels.resize(pixels.size());
        TextureCache::ToArgb(pixels.data(), pixels.size(), entry.pixels.data());
        // Set only after the resize, which may allocate. List nodes do not move, so the pointer
        // then holds for the entry's life.
        entry.picture.pixels = entry.pixels.data();
        _index.emplace(key, _order.begin());
        _bytes += bytes;
        return entry.picture;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, key.width, key.height);
    if (texture == nullptr) return {};
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    if (SDL_UpdateTexture(texture, nullptr, pixels.data(), key.width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return {};
    }
    // Eviction waits until SDL has accepted the texture, so a refusal costs no cached picture.
    EvictTo(_capacity - bytes);
    const Picture picture{texture, opaque};
    _order.push_front(Entry{key, picture, bytes, {}});
    _index.emplace(key, _order.begin());
    _bytes += bytes;
    // The plain copy must fit without evicting anything. With a bound of 810 and a picture of 400
    // bytes, 400 + 400 fits and the copy is made.
    if (picture.opaque && _bytes + bytes <= _capacity) {
        Entry& entry = _order.front();
        entry.picture.plain =
            TextureCache::MakePlainTexture(_sdl, pixels.data(), key.width, key.height, _plainPixels);
        if (entry.picture.plain != nullptr) _bytes += bytes;
    }
    return _order.front().picture;
}

ResampleCache::Picture ResampleCache::Adopt(const Key& key, std::vector<std::uint32_t>&& argb) {
    // Taken before the checks, so the caller's vector ends up empty even when the picture is
    // refused.
    std::vector<std::uint32_t> pixels = std::move(argb);
    argb.clear();
    const std::size_t bytes = pixels.size() * sizeof(std::uint32_t);
    if (!_keepsPixels || key.width <= 0 || key.height <= 0 ||
        pixels.size() != static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height)) {
        return {};
    }
    if (bytes > _capacity) return {};
    if (const Picture existing = Find(key); existing.Found()) return existing;
    const bool opaque =
        std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t pixel) { return pixel >> 24 == 255; });
    EvictTo(_capacity - bytes);
    _order.push_front(Entry{key, Picture{nullptr, opaque}, bytes, std::move(pixels)});
    Entry& entry = _order.front();
    entry.picture.pixels = entry.pixels.data();
    _index.emplace(key, _order.begin());
    _bytes += bytes;
    return entry.picture;
}

void ResampleCache::MakeRoom(std::size_t bytes) { EvictTo(bytes > _capacity ? 0 : _capacity - bytes); }

void ResampleCache::SetCapacityBytes(std::size_t bytes) {
    _capacity = bytes;
    EvictTo(bytes);
}

// `bytes` is the total that may remain held, not the amount to free.
void ResampleCache::EvictTo(std::size_t bytes) {
    // Plain copies are only a speed-up: they all go, oldest first, before any picture does.
    for (auto entry = _order.rbegin(); entry != _order.rend() && _bytes > bytes; ++entry) DropPlain(*entry);
    while (_bytes > bytes && !_order.empty()) {
        Entry& oldest = _order.back();
        DropPlain(oldest);
        if (oldest.picture.sdl != nullptr) SDL_DestroyTexture(oldest.picture.sdl);
        _bytes -= oldest.bytes;
        // The key is read from the list node, so the index entry has to go before the node does.
        _index.erase(oldest.key);
        _order.pop_back();
    }
}

}  // namespace Engine
