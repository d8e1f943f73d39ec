// What the UI faces have measured and rasterised, one strike per (face, pixel size, style): each glyph's
// coverage rasterised once and kept in its strike, advances with and without kerning, and the vertical
// metrics, found by code point through tables (dense for the common code points, so laying out and
// composing a line hashes nothing). Strikes are bounded by bytes and dropped least recently used first.
// FontLibrary owns it and fills it from SDL_ttf; main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/Font.h"

namespace Engine {

class GlyphAtlas {
public:
    // Code points below this are found by index; others through a map.
    static constexpr char32_t kDenseCodePoints = 0x300;
    // Kerned pairs of two code points below this are found by index.
    static constexpr char32_t kDensePairs = 0x80;
    static constexpr std::size_t kDefaultBytes = 16u << 20;

    struct StrikeKey {
        const Font* font = nullptr;
        int pixelSize = 0;
        bool bold = false;
        bool italic = false;
        friend bool operator==(const StrikeKey&, const StrikeKey&) = default;
    };

    class Strike {
    public:
        // The glyph for `codePoint`: a pointer to a pointer that is null for a glyph with no ink, or
        // null itself when the glyph was never rasterised.
        const GlyphBitmap* const* FindGlyph(char32_t codePoint) const;
        const GlyphBitmap* AddGlyph(char32_t codePoint, std::optional<GlyphBitmap> bitmap);
        // The advance after `previous` (0 for none), if known.
        std::optional<int> FindAdvance(char32_t previous, char32_t codePoint) const;
        void AddAdvance(char32_t previous, char32_t codePoint, int advance);
        std::optional<FontPixelMetrics> metrics;

    private:
        friend class GlyphAtlas;
        static constexpr std::int32_t kUnknownAdvance = INT32_MIN;
        static constexpr std::int16_t kUnknownPair = INT16_MIN;

        std::deque<GlyphBitmap> _bitmaps;  // stable addresses
        // Per dense code point: unset (never asked), or the glyph (null for no ink).
        std::vector<const GlyphBitmap*> _denseGlyphs;
        std::vector<bool> _denseKnown;
        std::unordered_map<char32_t, const GlyphBitmap*> _sparseGlyphs;
        std::vector<std::int32_t> _denseAdvances;
        std::vector<std::int16_t> _densePairs;
        std::unordered_map<std::uint64_t, int> _sparseAdvances;
        std::size_t _bytes = 0;
        // What of _bytes the atlas has counted in its total.
        std::size_t _counted = 0;
        std::uint64_t _lastUse = 0;
    };

    struct Stats {
        // Glyph images made from the face (by SDL_ttf); a cached glyph is never made again.
        std::uint64_t rasterised = 0;
        std::uint64_t glyphHits = 0;
        std::uint64_t evictedStrikes = 0;
        std::size_t strikes = 0;
        std::size_t bytes = 0;
    };

    explicit GlyphAtlas(std::size_t maxBytes = kDefaultBytes) : _maxBytes(maxBytes) {}

    // The strike for `key`, made when absent. Valid until the next call that adds to another strike
    // drops it (only strikes other than the one being filled are dropped).
    Strike& StrikeFor(const StrikeKey& key);
    // Marks a glyph just rasterised, counting its bytes against the bound, and drops the least recently
    // used other strikes while the bound is exceeded.
    void NoteRasterised(Strike& strike);
    void NoteGlyphHit() { ++_stats.glyphHits; }

    void SetMaxBytes(std::size_t maxBytes);
    void Clear();
    Stats Counters() const;

private:
    struct KeyHash {
        std::size_t operator()(const StrikeKey& key) const;
    };
    void Recount(Strike& strike);
    void Trim(const Strike* keep);

    std::size_t _maxBytes;
    std::size_t _bytes = 0;
    std::uint64_t _clock = 0;
    std::unordered_map<StrikeKey, std::unique_ptr<Strike>, KeyHash> _strikes;
    // The strike asked for last: consecutive glyphs of a run share one.
    Strike* _last = nullptr;
    StrikeKey _lastKey;
    Stats _stats;
};

}  // namespace Engine
