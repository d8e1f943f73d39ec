// The pixels of text lines, shared by every text widget: one line's coverage textures per (face, line
// signature: the glyphs, their places, sizes, styles and markup colours), in a bounded LRU. A line shown
// before, by this widget or another, is drawn from the textures it already has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Texture2D.h"
#include "engine/ui/text/LineSignature.h"
#include "engine/ui/text/LruCache.h"

namespace Engine {

// One line's pixels: the coverage of runs that take the text's colour (an Alpha8 texture, white at that
// alpha, which the draw colour tints), and the RGBA runs whose markup sets a colour apart, drawn with only
// the text's alpha, so markup colours stay what they say.
struct TextLineRaster {
    // Held in place: one allocation a line fewer to make and to drop.
    std::optional<Texture2D> plain;
    std::optional<Texture2D> colored;
    // The textures' upper-left corner from the line's upper-left corner, in pixels (y down).
    int offsetX = 0;
    int offsetY = 0;
    // 0 for a line with no ink (spaces only).
    int width = 0;
    int height = 0;

    std::size_t Bytes() const;
};

// A glyph placed on a line, as the line cache rasterises it: pen position in pixels from the line's left
// edge, and the ink (white for runs that take the text's colour).
struct PlacedGlyph {
    char32_t codePoint = 0;
    int pixelSize = 0;
    bool bold = false;
    bool italic = false;
    int penX = 0;
    bool colored = false;
    Color32 ink;
};

struct LineRasterKey {
    const void* face = nullptr;
    // Font::Generation() when the line was made: faces reopened at the same address are other faces.
    std::uint64_t generation = 0;
    LineSignature signature;
    friend bool operator==(const LineRasterKey&, const LineRasterKey&) = default;
};

// A look-up of a line without a key of its own: the signature is the layout's, not copied.
struct LineRasterProbe {
    const void* face = nullptr;
    std::uint64_t generation = 0;
    const LineSignature* signature = nullptr;
    friend bool operator==(const LineRasterKey& key, const LineRasterProbe& probe) {
        return key.face == probe.face && key.generation == probe.generation &&
               key.signature == *probe.signature;
    }
};

struct LineRasterKeyHash {
    std::size_t operator()(const LineRasterKey& key) const;
    std::size_t operator()(const LineRasterProbe& probe) const;
};

class LineRasterCache {
public:
    // Two screens' worth of line textures at a phone's density (coverage takes a byte a pixel).
    static constexpr std::size_t kDefaultEntries = 4096;
    static constexpr std::size_t kDefaultBytes = 8u << 20;

    static LineRasterCache& Shared();

    LineRasterCache() : _lines(kDefaultEntries, kDefaultBytes) {}

    std::shared_ptr<const TextLineRaster> Find(const LineRasterKey& key) { return _lines.Find(key); }
    std::shared_ptr<const TextLineRaster> Find(const LineRasterProbe& probe) { return _lines.Find(probe); }
    // Keeps a line just rasterised, and counts it.
    void Insert(LineRasterKey key, std::shared_ptr<const TextLineRaster> raster);

    void SetCapacity(std::size_t maxEntries, std::size_t maxBytes) {
        _lines.SetCapacity(maxEntries, maxBytes);
    }
    void Clear() { _lines.Clear(); }

    struct Stats {
        std::uint64_t hits = 0;
        std::uint64_t misses = 0;
        // Lines whose pixels were composed from glyphs (every miss that had ink).
        std::uint64_t rasterised = 0;
        std::size_t entries = 0;
        std::size_t bytes = 0;
    };
    Stats Counters() const;

private:
    LruCache<LineRasterKey, TextLineRaster, LineRasterKeyHash> _lines;
    std::uint64_t _rasterised = 0;
};

}  // namespace Engine
