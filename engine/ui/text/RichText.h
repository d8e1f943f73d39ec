// A text read for display: every character shown, where it came from in the text as set (a code-point
// index, markup included) and its style from the markup. Markup only styles: unknown or malformed tags stay
// as text, and a link does nothing but carry its key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace Engine {

// What the markup around a character asks for; nothing set means the text's own settings.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    std::optional<Engine::Color> color;
    // In canvas units, replacing the text's font size.
    std::optional<float> size;
    // The key of the `<a href=KEY>` around the character.
    std::optional<std::string> link;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Consecutive characters of one style.
struct StyledRun {
    std::string text;
    TextStyle style;
    // Code-point index into the source of the run's first character.
    int sourceStart = 0;

    friend bool operator==(const StyledRun&, const StyledRun&) = default;
};

class RichText {
public:
    // Tags open at once beyond this show as text.
    static constexpr int kMaxDepth = 32;
    // `<size=N>` beyond this is malformed (it would ask for glyphs larger than any screen).
    static constexpr float kMaxSize = 500.0f;

    RichText() = default;

    // Reads `<b>`, `<i>`, `<color=#RRGGBB[AA]>` (or a colour name, either quoted), `<size=N>` and
    // `<a href=KEY>` (KEY unquoted or quoted) with their closing tags when `richText` is on; otherwise
    // every character shows. An unclosed tag runs to the end; a closing tag with nothing of its kind open
    // is dropped; invalid UTF-8 shows as U+FFFD.
    static RichText Parse(std::string_view source, bool richText);

    // What is displayed, one code point a character.
    const std::u32string& Characters() const { return _characters; }
    int Count() const { return static_cast<int>(_characters.size()); }
    // Code-point index into the source of character `index`.
    int SourceIndexOf(int index) const { return _sourceIndices[static_cast<std::size_t>(index)]; }
    const TextStyle& StyleOf(int index) const { return _styles[_styleIds[static_cast<std::size_t>(index)]]; }
    // Equal ids mean equal styles; different ids may still hold equal styles.
    int StyleIdOf(int index) const { return static_cast<int>(_styleIds[static_cast<std::size_t>(index)]); }
    const TextStyle& Style(int styleId) const { return _styles[static_cast<std::size_t>(styleId)]; }
    // The source's length in code points.
    int SourceLength() const { return _sourceLength; }

    // Whether any shown character lies in a link.
    bool HasLinks() const { return _hasLinks; }

    // The characters grouped into runs of equal style, in order.
    std::vector<StyledRun> Runs() const;

private:
    std::u32string _characters;
    std::vector<int> _sourceIndices;
    std::vector<std::uint32_t> _styleIds;
    std::vector<TextStyle> _styles{TextStyle{}};
    int _sourceLength = 0;
    bool _hasLinks = false;
};

}  // namespace Engine
