/*
 * Pins down what RichText::Parse makes of markup: which characters show, in what style, and from
 * which code point of the source each came. Small builders make the expected styles, and a table
 * of sources is parsed and compared with the result of Runs(), run by run. The later tests cover
 * what a run list alone doesn't tell: links, per-character source indices, the source length, the
 * nesting limit and invalid UTF-8. No state is shared between tests, so they can run in any order.
 */
#include "engine/ui/text/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Text.h"

namespace Engine {
namespace {

// Equal to a style with no field set, which is what text outside recognised tags is expected to
// carry.
TextStyle Plain() { return {}; }
TextStyle Bold() {
    TextStyle style;
    style.bold = true;
    return style;
}
TextStyle Italic() {
    TextStyle style;
    style.italic = true;
    return style;
}
TextStyle BoldItalic() {
    TextStyle style = Bold();
    style.italic = true;
    return style;
}
TextStyle Colored(Color color) {
    TextStyle style;
    style.color = color;
    return style;
}
TextStyle Sized(float size) {
    TextStyle style;
    style.size = size;
    return style;
}
// Sets the link and nothing else, so a link that also brought a colour or weight of its own would
// fail the comparison.
TextStyle Linked(std::string key) {
    TextStyle style;
    style.link = std::move(key);
    return style;
}

constexpr Color kRed{1, 0, 0, 1};

TEST(RichTextTest, MarkupGivesStyledRunsWithSourceStarts) {
    struct Case {
        std::string source;
        // Neighbours of equal style must already be merged here. `sourceStart` places only the
        // run's first character: in "a</b>b</color></a>" the run "ab" starts at 0, yet its b sits
        // at 5.
        std::vector<StyledRun> runs;
    };
    // Starts count the markup too. In "a <b>bold</b> c" the opening tag takes 2 to 4, so "bold"
    // starts at 5, and the closing tag takes 9 to 12, so " c" starts at 13.
    const std::vector<Case> cases = {
        {"", {}},
        {"plain", {{"plain", Plain(), 0}}},
        {"a <b>bold</b> c", {{"a ", Plain(), 0}, {"bold", Bold(), 5}, {" c", Plain(), 13}}},
        {"<i>x</i>", {{"x", Italic(), 3}}},
        {"<b><i>x</i>y</b>", {{"x", BoldItalic(), 6}, {"y", Bold(), 11}}},
        {"<color=#FF0000>r</color>", {{"r", Colored(kRed), 15}}},
        {"<color=#00FF0080>g</color>", {{"g", Colored({0, 1, 0, 128 / 255.0f}), 17}}},
        {"<color=red>r</color>", {{"r", Colored(kRed), 11}}},
        {"<color=\"red\">r</color>", {{"r", Colored(kRed), 13}}},
        {"<color='#ff0000'>r</color>", {{"r", Colored(kRed), 17}}},
        {"<size=20>s</size>", {{"s", Sized(20), 9}}},
        {"<size=12.5>s</size>", {{"s", Sized(12.5f), 11}}},
        {"<a href=shop>buy</a>", {{"buy", Linked("shop"), 13}}},
        {"<a href=\"a b>c\">x</a>", {{"x", Linked("a b>c"), 16}}},
        {"<a href='k'>x</a>", {{"x", Linked("k"), 12}}},
        // Inner colour and size win over outer ones; closing the inner one brings the outer back.
        {"<color=red><color=blue>b</color>r</color>",
         {{"b", Colored({0, 0, 1, 1}), 23}, {"r", Colored(kRed), 32}}},
        {"<size=10><size=30>L</size>s", {{"L", Sized(30), 18}, {"s", Sized(10), 26}}},
        // Unclosed runs to the end; mis-nested closes end their own kind.
        {"<b>open", {{"open", Bold(), 3}}},
        {"<b><i>x</b>y</i>z", {{"x", BoldItalic(), 6}, {"y", Italic(), 11}, {"z", Plain(), 16}}},
        // Stray closing tags are dropped; runs of one style merge across them.
        {"a</b>b</color></a>", {{"ab", Plain(), 0}}},
        // Unknown and malformed tags show as they are.
        {"<u>x</u>", {{"<u>x</u>", Plain(), 0}}},
        {"<B>x", {{"<B>x", Plain(), 0}}},
        {"<color=#GG0000>x", {{"<color=#GG0000>x", Plain(), 0}}},
        {"<color=bad>x", {{"<color=bad>x", Plain(), 0}}},
        {"<color=nosuchname>x", {{"<color=nosuchname>x", Plain(), 0}}},
        {"<color=#>x", {{"<color=#>x", Plain(), 0}}},
        {"<color=red x", {{"<color=red x", Plain(), 0}}},
        {"<size=0>x", {{"<size=0>x", Plain(), 0}}},
        {"<size=-3>x", {{"<size=-3>x", Plain(), 0}}},
        {"<size=abc>x", {{"<size=abc>x", Plain(), 0}}},
        {"<size=1e3>x", {{"<size=1e3>x", Plain(), 0}}},
        {"<size=501>x", {{"<size=501>x", Plain(), 0}}},
        {"<size=nan>x", {{"<size=nan>x", Plain(), 0}}},
        {"<a href=>x", {{"<a href=>x", Plain(), 0}}},
        {"<a href=\"\">x", {{"<a href=\"\">x", Plain(), 0}}},
        {"<a>x</a>", {{"<a>x", Plain(), 0}}},
        {"<a href=\"unterminated>x", {{"<a href=\"unterminated>x", Plain(), 0}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", Plain(), 0}}},
        {"<<b>x", {{"<", Plain(), 0}, {"x", Bold(), 4}}},
        // Non-ASCII text counts code points, not bytes.
        {"é<b>ü</b>", {{"é", Plain(), 0}, {"ü", Bold(), 4}}},
    };
    // The source is printed on failure to tell the cases apart, and EXPECT lets the remaining ones
    // run.
    for (const Case& c : cases) {
        EXPECT_EQ(RichText::Parse(c.source, true).Runs(), c.runs) << c.source;
    }
}

TEST(RichTextTest, KnowsWhetherALinkShows) {
    EXPECT_TRUE(RichText::Parse("see <a href=k>here</a>", true).HasLinks());
    // A link around no characters leaves nothing shown to carry its key, so it doesn't count.
    EXPECT_FALSE(RichText::Parse("see <a href=k></a>", true).HasLinks());
    EXPECT_FALSE(RichText::Parse("see <a href=k>here</a>", false).HasLinks());
    EXPECT_FALSE(RichText::Parse("plain <b>text</b>", true).HasLinks());
}

TEST(RichTextTest, WithRichTextOffEveryCharacterShows) {
    const RichText parsed = RichText::Parse("<b>x</b>", false);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    ASSERT_EQ(parsed.Runs(), (std::vector<StyledRun>{{"<b>x</b>", Plain(), 0}}));
    EXPECT_EQ(parsed.SourceLength(), 8);
}

TEST(RichTextTest, EachCharacterKnowsItsSourceIndex) {
    const RichText parsed = RichText::Parse("ab<b>c</b>d", true);
    // Must stop the test on failure, since the count bounds the indexing of `expected` below.
    ASSERT_EQ(parsed.Count(), 4);
    const std::vector<int> expected = {0, 1, 5, 10};
    for (int i = 0; i < parsed.Count(); ++i) EXPECT_EQ(parsed.SourceIndexOf(i), expected[i]) << i;
    EXPECT_EQ(parsed.SourceLength(), 11);
}

TEST(RichTextTest, NestingBeyondTheLimitShowsLiterally) {
    std::string source;
    // One tag too many: 32 open and fill source indices 0 to 95, so the 33rd shows as text from
    // 96, itself italic.
    for (int i = 0; i < RichText::kMaxDepth + 1; ++i) source += "<i>";
    source += "x";
    const std::vector<StyledRun> runs = RichText::Parse(source, true).Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].text, "<i>x");
    EXPECT_TRUE(runs[0].style.italic);
    EXPECT_EQ(runs[0].sourceStart, 3 * RichText::kMaxDepth);
}

TEST(RichTextTest, InvalidUtf8ShowsAsReplacementCharactersCountedLikeTheTextHelpers) {
    // The lone lead byte must not swallow the "<" after it. The three bad bytes sit at 1, 5 and 6,
    // which puts z at 11 in a source of 12.
    const std::string source = "a\xC3<b>\xFF\xFE</b>z";
    const RichText parsed = RichText::Parse(source, true);
    EXPECT_EQ(parsed.Characters(), U"a\uFFFD\uFFFD\uFFFDz");
    EXPECT_EQ(parsed.SourceLength(), static_cast<int>(System::Text::Length(source)));
    EXPECT_EQ(parsed.SourceIndexOf(4), static_cast<int>(System::Text::IndexOf(source, U'z')));
}

}  // namespace
}  // namespace Engine
