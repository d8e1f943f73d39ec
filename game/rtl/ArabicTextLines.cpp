/*
 * Reverses the word order of a line and, once the widget has wrapped it, turns each display line
 * back. RebuildLines maps the widget's code point starts to byte offsets, cuts the text there and
 * passes each piece through ReverseWords.
 */
#include "game/rtl/ArabicTextLines.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "runtime/Text.h"

namespace Text = System::Text;

std::string ArabicTextLines::ReverseWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        if (space == std::string_view::npos) {
            words.push_back(line.substr(start));
            break;
        }
        words.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    std::string out;
    out.reserve(line.size());
    for (auto word = words.rbegin(); word != words.rend(); ++word) {
        if (word != words.rbegin()) out.push_back(' ');
        out.append(*word);
    }
    return out;
}

std::string ArabicTextLines::RebuildLines(std::string_view textAsSet, std::span<const int> lineStarts) {
    const std::string valid =
        Text::IsValidUtf8(textAsSet) ? std::string(textAsSet) : Text::ToValidUtf8(textAsSet);
    // Byte offsets of the starts, found in one walk over the text (starts only rise).
    std::vector<std::size_t> offsets;
    offsets.reserve(lineStarts.size() + 1);
    std::size_t byte = 0;
    long long codePoint = 0;
    long long previousStart = 0;
    for (int start : lineStarts) {
        // Starts 0, 3, 1 are read as 0, 3, 3, which makes the second line empty and leaves the
        // rest to the third.
        const long long wanted = std::max<long long>(start, previousStart);
        previousStart = wanted;
        while (codePoint < wanted && byte < valid.size()) {
            Text::DecodeNext(valid, byte);
            ++codePoint;
        }
        offsets.push_back(byte);
    }
    // The end offset closes the last line, so each start yields one line and no starts yield an
    // empty result.
    offsets.push_back(valid.size());
    std::string out;
    out.reserve(valid.size() + lineStarts.size());
    for (std::size_t line = 0; line + 1 < offsets.size(); ++line) {
        const std::string_view source =
            std::string_view(valid).substr(offsets[line], offsets[line + 1] - offsets[line]);
        // Trimming follows the reversal because a space hanging at the break moves to the front:
        // "a b " becomes " b a", then "b a".
        out.append(Text::TrimWhiteSpaceView(ReverseWords(source)));
        out.push_back('\n');
    }
    return out;
}
