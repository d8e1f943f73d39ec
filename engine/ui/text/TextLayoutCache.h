// The shaped and measured glyph runs of texts, shared by every text widget: the parsed markup and the
// laid-out lines per (face, pixel density, size, style, box and layout settings, text), in a bounded LRU.
// A text set again, on this widget or another, skips parsing and layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/text/LineSignature.h"
#include "engine/ui/text/LruCache.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextLayout.h"

namespace Engine {

// Everything a layout follows from. `measure` names what measures the glyphs (the face) and `scale` its
// pixel density, so two faces or densities never share an entry.
struct TextLayoutKey {
    const void* measure = nullptr;
    // Font::Generation() when the key was made: faces reopened at the same address are other faces.
    std::uint64_t generation = 0;
    float scale = 1.0f;
    TextLayoutSettings settings;
    // Auto-size: the best whole size in [minSize, maxSize] replaces settings.fontSize.
    bool bestFit = false;
    int minSize = 0;
    int maxSize = 0;
    bool richText = true;
    std::string text;

    friend bool operator==(const TextLayoutKey& a, const TextLayoutKey& b);
};

struct TextLayoutKeyHash {
    std::size_t operator()(const TextLayoutKey& key) const;
};

struct CachedTextLayout {
    // Held in place (a text keeps it through a pointer that shares this entry).
    RichText parsed;
    TextLayout layout;
    // The size the text was laid out at: the settings' size, or the best fit's choice.
    float appliedSize = 0.0f;
    // The shown lines' signatures in the line cache (LineRasterCache), filled by the first text that
    // draws this layout; they follow from the key.
    mutable std::optional<std::vector<LineSignature>> lineSignatures;
};

class TextLayoutCache {
public:
    static constexpr std::size_t kDefaultEntries = 4096;
    static constexpr std::size_t kDefaultBytes = 8u << 20;

    static TextLayoutCache& Shared();

    TextLayoutCache();

    // The layout for `key`, computed with `measure` (which must measure as `key.measure` and `key.scale`
    // say) when no entry holds it.
    std::shared_ptr<const CachedTextLayout> Layout(TextLayoutKey key, ITextMeasure& measure);

    void SetCapacity(std::size_t maxEntries, std::size_t maxBytes);
    void Clear();

    struct Stats {
        std::uint64_t layoutHits = 0;
        std::uint64_t layoutMisses = 0;
        std::size_t layouts = 0;
        std::size_t layoutBytes = 0;
    };
    Stats Counters() const;

    // What an entry weighs, for the byte bound.
    static std::size_t BytesOf(const CachedTextLayout& entry);

private:
    LruCache<TextLayoutKey, CachedTextLayout, TextLayoutKeyHash> _layouts;
};

}  // namespace Engine
