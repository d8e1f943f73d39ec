/*
 * Stores glyph images and advances per strike and evicts old strikes when their estimated bytes
 * pass a bound. A caller takes a strike from StrikeFor, looks a value up and adds it on a miss,
 * then reports a new glyph image through NoteRasterised. A strike counts its own bytes as it
 * fills, and Recount carries that growth into the atlas total, so the total lags until one of
 * those two calls brings it up to date. Trim then drops the strikes with the lowest use stamp.
 */
#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace Engine {

namespace {

// A map entry's weight beyond its payload, roughly: node, bucket and key.
constexpr std::size_t kMapEntryBytes = 48;

// The previous code point fills the high 32 bits, so order matters: 0x41 then 0x56 gives
// 0x4100000056, while the reverse pair gives 0x5600000041.
std::uint64_t PairKey(char32_t previous, char32_t codePoint) {
    return static_cast<std::uint64_t>(previous) << 32 | codePoint;
}

}  // namespace

const GlyphBitmap* const* GlyphAtlas::Strike::FindGlyph(char32_t codePoint) const {
    if (codePoint < kDenseCodePoints) {
        // The flag table is needed because a null entry in _denseGlyphs is a real answer, a glyph
        // with no ink.
        if (_denseKnown.empty() || !_denseKnown[codePoint]) return nullptr;
        return &_denseGlyphs[codePoint];
    }
    const auto found = _sparseGlyphs.find(codePoint);
    return found != _sparseGlyphs.end() ? &found->second : nullptr;
}

// An empty bitmap is recorded as a known null, so a space is not rasterised again. Growing the
// deque at its end leaves earlier elements in place, which keeps the pointers in both tables
// valid.
const GlyphBitmap* GlyphAtlas::Strike::AddGlyph(char32_t codePoint, std::optional<GlyphBitmap> bitmap) {
    const GlyphBitmap* stored = nullptr;
    if (bitmap) {
        _bytes += sizeof(GlyphBitmap) + bitmap->coverage.size();
        _bitmaps.push_back(std::move(*bitmap));
        stored = &_bitmaps.back();
    }
    if (codePoint < kDenseCodePoints) {
        if (_denseKnown.empty()) {
            _denseKnown.assign(kDenseCodePoints, false);
            _denseGlyphs.assign(kDenseCodePoints, nullptr);
            _bytes += kDenseCodePoints * (sizeof(const GlyphBitmap*) + 1);
        }
        _denseKnown[codePoint] = true;
        _denseGlyphs[codePoint] = stored;
    } else {
        _sparseGlyphs[codePoint] = stored;
        _bytes += kMapEntryBytes;
    }
    return stored;
}

std::optional<int> GlyphAtlas::Strike::FindAdvance(char32_t previous, char32_t codePoint) const {
    if (previous == 0 && codePoint < kDenseCodePoints) {
        if (_denseAdvances.empty() || _denseAdvances[codePoint] == kUnknownAdvance) return std::nullopt;
        return _denseAdvances[codePoint];
    }
    if (previous < kDensePairs && codePoint < kDensePairs) {
        if (_densePairs.empty()) return std::nullopt;
        // One row of 128 entries per previous code point: 65 then 86 reads index 65 * 128 + 86 =
        // 8406.
        const std::int16_t value = _densePairs[previous * kDensePairs + codePoint];
        if (value == kUnknownPair) return std::nullopt;
        return value;
    }
    const auto found = _sparseAdvances.find(PairKey(previous, codePoint));
    if (found == _sparseAdvances.end()) return std::nullopt;
    return found->second;
}

void GlyphAtlas::Strike::AddAdvance(char32_t previous, char32_t codePoint, int advance) {
    if (previous == 0 && codePoint < kDenseCodePoints) {
        if (_denseAdvances.empty()) {
            _denseAdvances.assign(kDenseCodePoints, kUnknownAdvance);
            _bytes += kDenseCodePoints * sizeof(std::int32_t);
        }
        _denseAdvances[codePoint] = advance;
        return;
    }
    if (previous < kDensePairs && codePoint < kDensePairs && advance > INT16_MIN && advance <= INT16_MAX) {
        if (_densePairs.empty()) {
            _densePairs.assign(kDensePairs * kDensePairs, kUnknownPair);
            _bytes += kDensePairs * kDensePairs * sizeof(std::int16_t);
        }
        _densePairs[previous * kDensePairs + codePoint] = static_cast<std::int16_t>(advance);
        return;
    }
    if (_sparseAdvances.emplace(PairKey(previous, codePoint), advance).second) _bytes += kMapEntryBytes;
}

std::size_t GlyphAtlas::KeyHash::operator()(const StrikeKey& key) const {
    const std::size_t seed = std::hash<const void*>()(key.font);
    // The two lowest bits hold the style flags, so size 24 in bold gives 24 * 4 + 1 = 97.
    const std::size_t value =
        static_cast<std::size_t>(key.pixelSize) << 2 | (key.bold ? 1u : 0u) | (key.italic ? 2u : 0u);
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

GlyphAtlas::Strike& GlyphAtlas::StrikeFor(const StrikeKey& key) {
    // The repeated key skips the hash lookup but still takes a new stamp, or a strike in steady
    // use would look old to Trim.
    if (_last != nullptr && _lastKey == key) {
        _last->_lastUse = ++_clock;
        return *_last;
    }
    auto& slot = _strikes[key];
    if (!slot) slot = std::make_unique<Strike>();
    _last = slot.get();
    _lastKey = key;
    _last->_lastUse = ++_clock;
    // Advances and metrics added since it was last asked for count now.
    Recount(*_last);
    if (_bytes > _maxBytes) Trim(_last);
    return *_last;
}

void GlyphAtlas::Recount(Strike& strike) {
    // Only the growth since the last count is added: a strike at 900 bytes with 600 counted adds
    // 300.
    _bytes += strike._bytes - strike._counted;
    strike._counted = strike._bytes;
}

void GlyphAtlas::NoteRasterised(Strike& strike) {
    ++_stats.rasterised;
    Recount(strike);
    if (_bytes > _maxBytes) Trim(&strike);
}

void GlyphAtlas::Trim(const Strike* keep) {
    // With a strike to keep, the loop stops once it is the only one left, so a single large strike
    // may stay over the bound.
    while (_bytes > _maxBytes && _strikes.size() > (keep != nullptr ? 1u : 0u)) {
        auto oldest = _strikes.end();
        for (auto it = _strikes.begin(); it != _strikes.end(); ++it) {
            if (it->second.get() == keep) continue;
            if (oldest == _strikes.end() || it->second->_lastUse < oldest->second->_lastUse) oldest = it;
        }
        if (oldest == _strikes.end()) break;
        // Subtracts the counted bytes, not the strike's full size, because uncounted growth never
        // entered the total.
        _bytes -= oldest->second->_counted;
        // Without this, StrikeFor's shortcut could return a destroyed strike for the same key.
        if (_last == oldest->second.get()) _last = nullptr;
        _strikes.erase(oldest);
        ++_stats.evictedStrikes;
    }
}

void GlyphAtlas::SetMaxBytes(std::size_t maxBytes) {
    // No strike is kept here, so references from StrikeFor and glyph pointers may dangle after a
    // lower bound is set.
    _maxBytes = maxBytes;
    Trim(nullptr);
}

void GlyphAtlas::Clear() {
    _strikes.clear();
    _last = nullptr;
    _bytes = 0;
}

GlyphAtlas::Stats GlyphAtlas::Counters() const {
    Stats stats = _stats;
    stats.strikes = _strikes.size();
    stats.bytes = _bytes;
    return stats;
}

}  // namespace Engine
