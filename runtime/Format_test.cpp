/*
 * Checks composite formatting from the outside, through Format and AppendFormat. Tables pair a
 * formatted result with its expected text, or a malformed format with its exact message, and the
 * types in namespace Game stand for user types that bring their own text. The last tests pin the
 * widest alignment accepted and the promise that a failed append leaves earlier text alone.
 */
#include "runtime/Format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Exception.h"

namespace Game {

// A type with its own FormatArgument, found beside it.
struct Score {
    int points;
};
// Hands the item's format on to the number inside, which is how "{0:D3}" with 7 points gives
// "Score(007)".
void FormatArgument(std::string& out, const Score& score, std::string_view format) {
    out += "Score(";
    System::Number::AppendFormatted(out, score.points, format);
    out += ")";
}

// Types that only have ToString members.
struct Stamp {
    // Echoes the format, so a test can see exactly what reached the member.
    std::string ToString(std::string_view format) const { return "stamp[" + std::string(format) + "]"; }
};
struct Named {
    std::string ToString() const { return "named"; }
};

}  // namespace Game

namespace System {
namespace {

// The double written as 2.675 lies slightly below that value, hence "2.67", while 2.25 is exact
// and its tie rounds away from zero to "2.3". "{0 , 4 :D2}" shows that spaces are skipped around
// the alignment, and "{0,2}" with 12345 that a narrow width never cuts text.
TEST(FormatTest, ItemsTakeFormatsAndAlignment) {
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        {Format("{0:N0}", 1234567), "1,234,567"},
        {Format("{0:P1}", 0.123), "12.3 %"},
        {Format("{0:F2}", 2.675), "2.67"},
        {Format("{0,5}", 42), "   42"},
        {Format("{0:0000000000}", -42), "-0000000042"},
        {Format("{{0}}"), "{0}"},
        {Format("{{{0}}}", 7), "{7}"},
        {Format("{0,-5}|", 42), "42   |"},
        {Format("{0,-5:N1}|", 2.25), "2.3  |"},
        {Format("{0,2}", 12345), "12345"},
        {Format("{0 , 4 :D2}", 7), "  07"},
        {Format("{0,3}", "\u00e9"), "  \u00e9"},  // two bytes, one character
        {Format("{0,-3}|", "\u20ac"), "\u20ac  |"},
        {Format("{1}{0}{1}", "a", "b"), "bab"},
        {Format("{0:}", 5), "5"},
        {Format("plain text"), "plain text"},
        {Format(""), ""},
        {Format("{0} and {0:X}", 255), "255 and FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatTest, ArgumentsOfEachKind) {
    // A null held in a const char* variable takes the pointer branch of AppendFormatArgument; a
    // literal nullptr has a branch of its own. Both must give empty text.
    const char* nullText = nullptr;
    // Larger than its text, so the unused tail of the array must not show up in the result.
    char buffer[8] = "abc";
    const std::string text = "str";
    const struct {
        std::string actual;
        const char* expected;
    } cases[] = {
        {Format("{0}|{1}", true, false), "True|False"},
        {Format("{0}", text), "str"},
        {Format("{0}", std::string_view("view")), "view"},
        {Format("[{0}]", nullText), "[]"},
        {Format("{0}", buffer), "abc"},
        {Format("{0}", 'c'), "c"},
        {Format("{0}", U'\u20ac'), "\u20ac"},
        {Format("{0}", char32_t{0xD800}), "\ufffd"},
        {Format("[{0}]", nullptr), "[]"},
        {Format("[{0}]", std::optional<int>()), "[]"},
        {Format("{0:F1}", std::optional<double>(2.25)), "2.3"},
        {Format("{0}", 0.1f), "0.1"},
        {Format("{0}", 1e15), "1E+15"},
        {Format("{0}", std::int8_t{-5}), "-5"},
        {Format("{0}", std::uint8_t{200}), "200"},
        {Format("{0:D3}", Game::Score{7}), "Score(007)"},
        {Format("{0:yyyy}", Game::Stamp{}), "stamp[yyyy]"},
        {Format("{0:ignored}", Game::Named{}), "named"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatTest, MalformedFormatsThrow) {
    const std::string badFormat = "Input string was not in a correct format.";
    const std::string badIndex =
        "Index (zero based) must be greater than or equal to zero and less than the size of the argument "
        "list.";
    const struct {
        const char* format;
        // Refers to the two strings above, which therefore have to outlive the table.
        const std::string& message;
    } cases[] = {
        {"{", badFormat},
        {"}", badFormat},
        {"a}b", badFormat},
        {"{0", badFormat},
        {"{0,", badFormat},
        {"{0,}", badFormat},
        {"{0,-}", badFormat},
        {"{0,a}", badFormat},
        {"{0:N", badFormat},
        {"{0:{}", badFormat},
        {"{a}", badFormat},
        {"{-1}", badFormat},
        {"{0 1}", badFormat},
        {"{ 0}", badFormat},
        {"{0,1000000}", badFormat},
        {"{0,-1000000}", badFormat},
        {"{0,99999999999999999999999}", badFormat},
        {"{1}", badIndex},
        {"{2}", badIndex},
        {"{99999999999999999999}", badIndex},
    };
    for (const auto& c : cases) {
        try {
            // One argument is passed, so "{1}" is the first index out of range, and the
            // twenty-digit index must report a bad index rather than wrap round to a valid one.
            Format(c.format, 1);
            ADD_FAILURE() << c.format;
        } catch (const FormatException& e) {
            EXPECT_EQ(e.Message(), c.message) << c.format;
        }
    }
    // With no arguments even index 0 is out of range.
    EXPECT_THROW(Format("{0}"), FormatException);
    // An argument's own format error comes through.
    EXPECT_THROW(Format("{0:F100}", 1.0), FormatException);
    EXPECT_THROW(Format("{0:D}", 1.5), FormatException);
}

// The size counts the digit as well as the padding: 999,998 spaces and "1".
TEST(FormatTest, AlignmentIsCappedBelowAMillion) {
    EXPECT_EQ(Format("{0,999999}", 1).size(), 999999u);
    EXPECT_EQ(Format("{0,-999999}", 1).size(), 999999u);
    EXPECT_THROW(Format("{0,1000000}", 1), FormatException);
}

TEST(FormatTest, AppendFormatKeepsTheTextOnError) {
    std::string text = "head:";
    AppendFormat(text, "{0}-{1:N1}", 1, 2.5);
    EXPECT_EQ(text, "head:1-2.5");
    // By the time "{1}" fails, "1 and " has already been appended, so this passes only if the
    // partial text is taken back.
    EXPECT_THROW(AppendFormat(text, "{0} and {1}", 1), FormatException);
    EXPECT_EQ(text, "head:1-2.5");
}

}  // namespace
}  // namespace System
