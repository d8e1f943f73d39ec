#include "engine/ui/text/LineRasterCache.h"

#include <functional>

namespace Engine {

std::size_t TextLineRaster::Bytes() const {
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return sizeof(TextLineRaster) +
           ((plain ? 1 : 0) + (colored ? 1 : 0)) * (pixels * sizeof(Color32) + sizeof(Texture2D));
}

std::size_t LineRasterKeyHash::operator()(const LineRasterKey& key) const {
    const std::size_t seed = std::hash<std::u32string>()(key.signature) ^ key.generation;
    return seed ^ (std::hash<const void*>()(key.face) + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

LineRasterCache& LineRasterCache::Shared() {
    static LineRasterCache cache;
    return cache;
}

void LineRasterCache::Insert(const LineRasterKey& key, std::shared_ptr<const TextLineRaster> raster) {
    if (raster->width > 0) ++_rasterised;
    const std::size_t bytes = raster->Bytes() + key.signature.size() * sizeof(char32_t);
    _lines.Insert(key, std::move(raster), bytes);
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
