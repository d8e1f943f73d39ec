/*
 * Weighs, hashes and counts the line textures held in the shared LRU cache. Stored keys and
 * borrowed probes go through one hash function, so a probe finds the entry its key was stored
 * under. Insert works out an entry's weight, which the LRU then holds against its byte bound.
 */
#include "engine/ui/text/LineRasterCache.h"

#include <functional>

namespace Engine {

std::size_t TextLineRaster::Bytes() const {
    // Widened before multiplying, so the product is not computed in int.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The plain runs' coverage takes a byte a pixel, the coloured runs' a Color32.
    return sizeof(TextLineRaster) + (plain ? pixels + sizeof(Texture2D) : 0) +
           (colored ? pixels * sizeof(Color32) + sizeof(Texture2D) : 0);
}

namespace {

std::size_t HashOf(const void* face, std::uint64_t generation, const LineSignature& signature) {
    const std::size_t seed = signature.hash ^ generation;
    return seed ^ (std::hash<const void*>()(face) + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

}  // namespace

std::size_t LineRasterKeyHash::operator()(const LineRasterKey& key) const {
    return HashOf(key.face, key.generation, key.signature);
}

std::size_t LineRasterKeyHash::operator()(const LineRasterProbe& probe) const {
    return HashOf(probe.face, probe.generation, *probe.signature);
}

LineRasterCache& LineRasterCache::Shared() {
    static LineRasterCache cache;
    return cache;
}

void LineRasterCache::Insert(LineRasterKey key, std::shared_ptr<const TextLineRaster> raster) {
    // Lines without ink are cached too, but not counted as rasterised.
    if (raster->width > 0) ++_rasterised;
    // The signature's code units count towards the weight, and must be measured before the key is
    // moved away below.
    const std::size_t bytes = raster->Bytes() + key.signature.units.size() * sizeof(char32_t);
    _lines.Insert(std::move(key), std::move(raster), bytes);
}

LineRasterCache::Stats LineRasterCache::Counters() const {
    Stats stats;
    stats.hits = _lines.Counters().hits;
    stats.misses = _lines.Counters().misses;
    stats.rasterised = _rasterised;
    stats.entries = _lines.Count();
    stats.bytes = _lines.Bytes();
    return stats;
}

}  // namespace Engine
