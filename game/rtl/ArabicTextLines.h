// The word reversal that lets right-to-left text wrap in a left-to-right text widget: a shaped line goes
// into the widget word-reversed, the widget wraps it, and each display line is word-reversed back.
// Pure text functions, so tests and the fuzz target reach them without a widget.
#pragma once

#include <span>
#include <string>
#include <string_view>

class ArabicTextLines {
public:
    ArabicTextLines() = delete;

    // Split at single spaces (empty words kept where spaces repeat), reverse the order, join with single
    // spaces.
    static std::string ReverseWords(std::string_view line);

    // The display lines of `textAsSet` as the widget wrapped it, `lineStarts` being each line's first
    // code point (the last line runs to the end): each line word-reversed, trimmed of white space and
    // followed by "\n". Starts are clamped into the text and a start below the one before it counts as
    // that one; malformed UTF-8 reads as U+FFFD, as the widget counts it.
    static std::string RebuildLines(std::string_view textAsSet, std::span<const int> lineStarts);
};
