#include "engine/ui/text/ArabicFixer.h"

#include <fribidi.h>
#include <unicode/uchar.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Text.h"

namespace Engine {

namespace {

constexpr char32_t kZeroWidthNoBreakSpace = U'\uFEFF';

bool IsArabicCombiningMark(char32_t letter) {
    return letter >= U'\u0610' && letter <= U'\u06ED' &&
           u_charType(static_cast<UChar32>(letter)) == U_NON_SPACING_MARK;
}

// One line (no "\n") in logical order to visual order, appended to `out` without fillers.
void AppendFixedLine(std::u32string_view line, bool showTashkeel, bool useHinduNumbers, std::string& out) {
    std::vector<FriBidiChar> logical;
    logical.reserve(line.size());
    for (char32_t letter : line) {
        if (!showTashkeel && IsArabicCombiningMark(letter)) continue;
        if (useHinduNumbers && letter >= U'0' && letter <= U'9') letter = U'\u0660' + (letter - U'0');
        logical.push_back(static_cast<FriBidiChar>(letter));
    }
    if (logical.empty()) return;
    std::vector<FriBidiChar> visual(logical.size());
    bool shaped = false;
    // fribidi counts in int; longer lines (never met in a text widget) keep their logical order.
    if (logical.size() <= static_cast<std::size_t>(std::numeric_limits<FriBidiStrIndex>::max())) {
        FriBidiParType direction = FRIBIDI_PAR_RTL;
        // log2vis runs the bidi algorithm with Arabic joining, shaping (presentation forms and lam-alef
        // ligatures), mirroring and non-spacing marks reordered after their base in visual order.
        shaped = fribidi_log2vis(logical.data(), static_cast<FriBidiStrIndex>(logical.size()), &direction,
                                 visual.data(), nullptr, nullptr, nullptr) != 0;
    }
    const std::vector<FriBidiChar>& result = shaped ? visual : logical;
    for (FriBidiChar letter : result) {
        if (letter == kZeroWidthNoBreakSpace) continue;
        System::Text::AppendCodePoint(out, static_cast<char32_t>(letter));
    }
}

}  // namespace

std::string ArabicFixer::Fix(std::string_view text, bool showTashkeel, bool useHinduNumbers) {
    const std::u32string letters = System::Text::Decode(text);
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    std::size_t lineStart = 0;
    while (true) {
        const std::size_t lineEnd = letters.find(U'\n', lineStart);
        const std::size_t end = lineEnd == std::u32string::npos ? letters.size() : lineEnd;
        AppendFixedLine(std::u32string_view(letters).substr(lineStart, end - lineStart), showTashkeel,
                        useHinduNumbers, out);
        if (lineEnd == std::u32string::npos) break;
        out.push_back('\n');
        lineStart = lineEnd + 1;
    }
    return out;
}

}  // namespace Engine
