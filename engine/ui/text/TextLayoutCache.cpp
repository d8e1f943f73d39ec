/*
 * Answers layout requests from a bounded store, doing the parse, the size fit and the line
 * breaking only when no entry matches. A request's key is hashed and compared field by field; on a
 * miss its settings are copied, adjusted by the fit if asked, and turned into an entry weighed by
 * an estimate of its bytes. Equality and hash must change together: a field that equality ignores
 * must stay out of the hash too, or equal keys would land apart.
 */
#include "engine/ui/text/TextLayoutCache.h"

#include <bit>
#include <functional>

namespace Engine {

namespace {

// Shifting the running seed makes the order of the values count, so a 10 by 20 box and a 20 by 10
// box normally mix differently.
std::size_t Mix(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

// Floats compare by bits, so a NaN setting finds its own entry rather than none, and -0 and 0 differ
// harmlessly.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

bool SameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
    return Bits(a.width) == Bits(b.width) && Bits(a.height) == Bits(b.height) &&
           Bits(a.fontSize) == Bits(b.fontSize) && a.bold == b.bold && a.italic == b.italic &&
           Bits(a.markupSizeScale) == Bits(b.markupSizeScale) && a.alignment == b.alignment &&
           a.horizontalOverflow == b.horizontalOverflow && a.verticalOverflow == b.verticalOverflow &&
           Bits(a.lineSpacing) == Bits(b.lineSpacing);
}

}  // namespace

bool operator==(const TextLayoutKey& a, const TextLayoutKey& b) {
    // The size bounds count only under best fit, and the text comes last, so a difference in the
    // cheaper fields spares the string comparison.
    return a.measure == b.measure && a.generation == b.generation && Bits(a.scale) == Bits(b.scale) &&
           SameSettings(a.settings, b.settings) && a.bestFit == b.bestFit &&
           (!a.bestFit || (a.minSize == b.minSize && a.maxSize == b.maxSize)) && a.richText == b.richText &&
           a.text == b.text;
}

std::size_t TextLayoutKeyHash::operator()(const TextLayoutKey& key) const {
    std::size_t seed = std::hash<std::string>()(key.text);
    seed = Mix(seed, std::hash<const void*>()(key.measure));
    seed = Mix(seed, key.generation);
    seed = Mix(seed, Bits(key.scale));
    const TextLayoutSettings& s = key.settings;
    seed = Mix(seed, Bits(s.width));
    seed = Mix(seed, Bits(s.height));
    seed = Mix(seed, Bits(s.fontSize));
    seed = Mix(seed, Bits(s.markupSizeScale));
    seed = Mix(seed, Bits(s.lineSpacing));
    // Small values share one word in separate bit ranges; an enum value too wide for its range
    // would only add collisions, since equality has the last say.
    seed = Mix(seed, static_cast<std::size_t>(s.alignment) |
                         static_cast<std::size_t>(s.horizontalOverflow) << 4 |
                         static_cast<std::size_t>(s.verticalOverflow) << 8 | (s.bold ? 1u << 12 : 0u) |
                         (s.italic ? 1u << 13 : 0u) | (key.richText ? 1u << 14 : 0u) |
                         (key.bestFit ? 1u << 15 : 0u));
    if (key.bestFit) seed = Mix(Mix(seed, static_cast<std::size_t>(key.minSize)), key.maxSize);
    return seed;
}

TextLayoutCache& TextLayoutCache::Shared() {
    static TextLayoutCache cache;
    return cache;
}

TextLayoutCache::TextLayoutCache() : _layouts(kDefaultEntries, kDefaultBytes) {}

std::size_t TextLayoutCache::BytesOf(const CachedTextLayout& entry) {
    // Per character: the code point, its source index and its style id; styles are few. Per glyph, also
    // the line signatures a drawing text adds later (up to five code points a glyph).
    const std::size_t glyphs = entry.layout.Glyphs().size();
    const std::size_t lines = entry.layout.Lines().size();
    return sizeof(CachedTextLayout) + static_cast<std::size_t>(entry.parsed.Count()) * 12 +
           glyphs * (sizeof(LaidOutGlyph) + 5 * sizeof(char32_t)) +
           lines * (sizeof(LaidOutLine) + sizeof(LineSignature));
}

std::shared_ptr<const CachedTextLayout> TextLayoutCache::Layout(TextLayoutKey key, ITextMeasure& measure) {
    if (auto found = _layouts.Find(key)) return found;
    auto entry = std::make_shared<CachedTextLayout>();
    entry->parsed = RichText::Parse(key.text, key.richText);
    TextLayoutSettings settings = key.settings;
    if (key.bestFit) {
        const float baseSize = settings.fontSize;
        const int size = TextLayout::BestFitSize(entry->parsed, settings, key.minSize, key.maxSize, measure);
        // The fitted size replaces the base size, so sizes written in the markup are scaled by the
        // same ratio: a fit of 21 over a base of 14 gives 1.5. A base of zero, below zero or NaN
        // gives 1 and avoids the division.
        settings.markupSizeScale = baseSize > 0.0f ? static_cast<float>(size) / baseSize : 1.0f;
        settings.fontSize = static_cast<float>(size);
    }
    entry->appliedSize = settings.fontSize;
    entry->layout = TextLayout::Compute(entry->parsed, settings, measure);
    // Weighed before the insert, which moves the key and its text away. The caller's pointer keeps
    // the entry alive even if the store drops it.
    const std::size_t bytes = BytesOf(*entry) + key.text.size();
    _layouts.Insert(std::move(key), entry, bytes);
    return entry;
}

void TextLayoutCache::SetCapacity(std::size_t maxEntries, std::size_t maxBytes) {
    _layouts.SetCapacity(maxEntries, maxBytes);
}

void TextLayoutCache::Clear() { _layouts.Clear(); }

TextLayoutCache::Stats TextLayoutCache::Counters() const {
    Stats stats;
    stats.layoutHits = _layouts.Counters().hits;
    stats.layoutMisses = _layouts.Counters().misses;
    stats.layouts = _layouts.Count();
    stats.layoutBytes = _layouts.Bytes();
    return stats;
}

}  // namespace Engine
