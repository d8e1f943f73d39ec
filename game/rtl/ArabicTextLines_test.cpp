/*
 * Checks the two text functions without a widget, giving by hand the line starts that a layout
 * would supply. The tables cover reversal, cutting and trimming; the last test covers malformed
 * bytes.
 */
#include "game/rtl/ArabicTextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ArabicTextLinesTest, ReverseWordsKeepsEmptyWords) {
    struct Case {
        std::string line;
        std::string expected;
    };
    // Outer and repeated spaces produce empty words that move with the others, so reversing a
    // result again restores the line.
    const std::vector<Case> cases = {
        {"a bb ccc", "ccc bb a"},
        {"a  b", "b  a"},
        {" a", "a "},
        {"", ""},
        {"one", "one"},
        {"\u05D0\u05D1 \u05D2", "\u05D2 \u05D0\u05D1"},
    };
    for (const Case& c : cases) EXPECT_EQ(ArabicTextLines::ReverseWords(c.line), c.expected) << c.line;
}

TEST(ArabicTextLinesTest, EachDisplayLineIsReversedBackAndTrimmed) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> starts;
        std::string expected;
    };
    // In the code point case the second line starts at code point 3, which is byte 5: two letters
    // of two bytes each and a space.
    const std::vector<Case> cases = {
        {"two lines, the break space hangs", "a b c d", {0, 4}, "b a\nd c\n"},
        {"one line", "x y", {0}, "y x\n"},
        // Code points, not bytes: the second line starts at the fourth letter.
        {"counted by code point", "\u05D0\u05D1 \u05D2\u05D3", {0, 3}, "\u05D0\u05D1\n\u05D2\u05D3\n"},
        {"unicode white space trimmed", "a\u3000 b", {0}, "b a\n"},
        {"empty line", "", {0}, "\n"},
        {"starts past the end", "ab", {0, 9, 12}, "ab\n\n\n"},
        {"a falling start repeats the one before", "ab cd", {0, 3, 1}, "ab\n\ncd\n"},
        {"no starts", "ab", {}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArabicTextLines::RebuildLines(c.text, c.starts), c.expected) << c.name;
}

// The literal is split after "\xFF" because the "a" would otherwise be read as another hex digit.
// Once repaired, the text is U+FFFD, "a", a space and "b", so code point 3 is "b".
TEST(ArabicTextLinesTest, MalformedTextCountsAsTheWidgetCountsIt) {
    // "\xFF" is one U+FFFD, so the second line starts at "b".
    EXPECT_EQ(ArabicTextLines::RebuildLines(std::string("\xFF"
                                                        "a b",
                                                        4),
                                            std::vector<int>{0, 3}),
              "\xEF\xBF\xBD"
              "a\nb\n");
}

}  // namespace
