// Turns logical-order right-to-left text into what the engine's left-to-right text drawing shows
// correctly: Arabic letters joined into their presentation forms, lam-alef ligatures, mirrored brackets
// and every line in visual order. Used by the game's right-to-left text components before they wrap.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

class ArabicFixer {
public:
    ArabicFixer() = delete;

    // Each line between "\n" is fixed on its own, with a right-to-left base direction: without
    // `showTashkeel` the Arabic combining marks (U+0610-U+06ED, non-spacing) are dropped first; with
    // `useHinduNumbers` the digits 0-9 become U+0660-U+0669; then the bidi algorithm with Arabic joining
    // and shaping reorders the line, and the U+FEFF fillers a ligature leaves are removed. Malformed
    // UTF-8 reads as U+FFFD; the result is always valid UTF-8.
    static std::string Fix(std::string_view text, bool showTashkeel, bool useHinduNumbers);
};

}  // namespace Engine
