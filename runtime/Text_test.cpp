/*
 * Pins down how text held as UTF-8 bytes is decoded, indexed, searched, changed and printed. Most
 * tests walk a table of inputs and expected results and compare them with what the Text functions
 * return. One rule links them: positions and lengths count code points, and malformed bytes read
 * as U+FFFD, so results that pass through decoding come back repaired. The later tests cover
 * ToText, which turns strings, pointers, optionals, exceptions, numbers and enums into text, and
 * then Join, Format and the Dictionary messages that print values the same way. The tests share
 * only constants, so they can run in any order.
 */
#include "runtime/Text.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Dictionary.h"
#include "runtime/Enum.h"
#include "runtime/Format.h"

namespace {

// Has no ToString member, so its text can come only from the TextFormatter specialization below.
struct Point {
    int x = 0;
    int y = 0;
};

// The opposite of Point: no formatter is specialized for it, so ToText has to find the ToString
// member.
struct Named {
    std::string ToString() const { return "named"; }
};

// The fixed underlying type makes it well defined to cast a number with no member, such as 7, to
// Side. A later test relies on that.
enum class Side : std::int8_t { Left = -1, Right = 1 };
RT_ENUM(Side);
// The member names registered here are the text that ToText, Format and the Dictionary messages
// are expected to print.
RT_DEFINE_ENUM(Side, "Tests.Text.Side", "Tests.Text") {
    RT_ENUM_MEMBER(Left);
    RT_ENUM_MEMBER(Right);
}

// Left unregistered on purpose: a static_assert below checks that TextFormattable rejects it.
enum class Unnamed { One = 1 };

}  // namespace

// A type given its text through the customization point, as numbers and enums are.
template <>
struct System::TextFormatter<Point> {
    // Point{1, -2} becomes "(1, -2)". The specialization has to be declared before anything makes
    // the compiler instantiate TextFormatter<Point>, so keep it above the tests.
    static std::string Format(const Point& point) {
        return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
    }
};

namespace System {
namespace {

using Strings = std::vector<std::string>;

// U+FFFD in UTF-8. It takes three bytes, so repairing a single bad byte makes a string longer.
const std::string kReplacement = "\xEF\xBF\xBD";

// The bytes are a std::string because one case holds a zero byte, which would end a C string
// early. The expected code points also give the expected length and the expected repaired bytes.
struct DecodeCase {
    const char* label;
    std::string bytes;
    std::u32string codePoints;
};

// Malformed input reads as one U+FFFD per maximal subpart.
const DecodeCase kDecodeCases[] = {
    {"ascii", "abc", U"abc"},
    {"mixed widths", "\xC3\xA9\xF0\x9F\x98\x80\xC3\x9F", U"\u00E9\U0001F600\u00DF"},
    {"euro", "\xE2\x82\xAC", U"\u20AC"},
    {"lone two-byte lead", "\xC3", U"\uFFFD"},
    {"truncated three-byte", "\xE2\x82", U"\uFFFD"},
    {"truncated four-byte", "\xF0\x9F\x98", U"\uFFFD"},
    {"truncated before ascii",
     "\xF0\x9F\x98"
     "A",
     U"\uFFFDA"},
    {"truncated before lead", "\xE2\x82\xC3\xA9", U"\uFFFD\u00E9"},
    {"stray continuations", "\x80\xBF", U"\uFFFD\uFFFD"},
    {"extra continuation", "\xF0\x9F\x98\x80\xBF", U"\U0001F600\uFFFD"},
    {"overlong two-byte", "\xC0\xAF", U"\uFFFD\uFFFD"},
    {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"never-valid bytes", "\xF5\xFF\xFE", U"\uFFFD\uFFFD\uFFFD"},
    {"highest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
    {"unicode example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     U"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    {"long ascii then bad", "0123456789abcdef\xC3", U"0123456789abcdef\uFFFD"},
    {"embedded zero", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
};

// A maximal subpart is the longest run that could still begin a valid sequence. F0 9F 98 before
// "A" is a good start cut short, so it gives one U+FFFD. In E0 80 AF, 80 may not follow E0, so
// each of the three bytes gives its own. Decode, Length, the iterator, ToValidUtf8 and IsValidUtf8
// must all agree on this.
TEST(TextTest, DecodingReplacesEachMaximalSubpart) {
    for (const auto& c : kDecodeCases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Text::Decode(c.bytes), c.codePoints);
        EXPECT_EQ(Text::Length(c.bytes), c.codePoints.size());
        std::vector<char32_t> iterated;
        for (char32_t letter : Text::CodePoints(c.bytes)) iterated.push_back(letter);
        EXPECT_EQ(std::u32string(iterated.begin(), iterated.end()), c.codePoints);

        // Built from the expected code points, not from what Decode returned, so a decoding error
        // cannot hide itself here.
        const std::string repaired = Text::Encode(c.codePoints);
        EXPECT_EQ(Text::ToValidUtf8(c.bytes), repaired);
        EXPECT_TRUE(Text::IsValidUtf8(repaired));
        // Bytes are valid exactly when repair leaves them unchanged. A genuine EF BF BD in the
        // input therefore counts as valid, while a lone C3, which repairs to EF BF BD, does not.
        EXPECT_EQ(Text::IsValidUtf8(c.bytes), repaired == c.bytes);
    }
}

TEST(TextTest, EncodingCoversEveryWidthAndRejectsNonScalars) {
    // The values sit on both sides of each change in encoded width (7F/80, 7FF/800, FFFF/10000)
    // and of the surrogate gap (D7FF/E000). Zero is included because it must encode to one real
    // byte, not to an empty string.
    const char32_t roundTrips[] = {0x0,    0x7F,   0x80,   0x7FF,   0x800,   0xD7FF,
                                   0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
    for (char32_t letter : roundTrips) {
        const std::string bytes = Text::FromCodePoint(letter);
        EXPECT_EQ(Text::Decode(bytes), std::u32string(1, letter))
            << std::hex << static_cast<std::uint32_t>(letter);
    }
    // Surrogates and values above 10FFFF are not scalar values. FromCodePoint replaces them
    // instead of throwing.
    EXPECT_EQ(Text::FromCodePoint(0xD800), kReplacement);
    EXPECT_EQ(Text::FromCodePoint(0xDFFF), kReplacement);
    EXPECT_EQ(Text::FromCodePoint(0x110000), kReplacement);
    EXPECT_EQ(Text::FromCodePoint(0xFFFFFFFF), kReplacement);
    EXPECT_EQ(Text::FromCodePoint(0x7FF).size(), 2u);
    EXPECT_EQ(Text::FromCodePoint(0xFFFF).size(), 3u);
}

TEST(TextTest, CodePointIteratorReportsBytePositions) {
    const std::string text = "\xC3\xA9\xF0\x9F\x98\x80\xC3z";
    std::vector<std::size_t> positions;
    // The begin and end iterators come from different temporary ranges, and the first range is
    // gone once the loop starts. Iterators must therefore stay usable without their range and
    // compare equal across ranges over the same text.
    for (auto it = Text::CodePoints(text).begin(); it != Text::CodePoints(text).end(); ++it) {
        positions.push_back(it.BytePosition());
    }
    // é fills bytes 0-1 and the emoji 2-5, so the lone C3 is at 6 and z at 7. The bad byte moves
    // the position by the one byte it occupies, not by the three its replacement would need.
    EXPECT_EQ(positions, (std::vector<std::size_t>{0, 2, 6, 7}));
}

TEST(TextTest, DecodeNextOutsideTheTextThrows) {
    // 3 is the size of "abc", so this checks that even the end position is refused: there is
    // nothing left to decode there.
    std::size_t position = 3;
    EXPECT_THROW(Text::DecodeNext("abc", position), ArgumentOutOfRangeException);
}

// The sample has 3 code points in 8 bytes (2 + 4 + 2), so mixing up the two units gives wrong
// answers at once. A substring may start at the length, 3, and is then empty.
TEST(TextTest, LengthIndexAndSubstringCountCodePoints) {
    const std::string text = "\xC3\xA9\xF0\x9F\x98\x80\xC3\x9F";  // é😀ß
    EXPECT_EQ(Text::Length(text), 3u);
    EXPECT_EQ(Text::CodePointAt(text, 0), U'\u00E9');
    EXPECT_EQ(Text::CodePointAt(text, 1), U'\U0001F600');
    EXPECT_EQ(Text::CodePointAt(text, 2), U'\u00DF');
    EXPECT_EQ(Text::Substring(text, 1, 1), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Text::Substring(text, 2), "\xC3\x9F");
    EXPECT_EQ(Text::Substring(text, 0, 3), text);
    EXPECT_EQ(Text::Substring(text, 3), "");
    EXPECT_EQ(Text::Substring(text, 3, 0), "");
    // Code point 2 starts after the 2-byte é and the 4-byte emoji. Asking for the offset of the
    // length gives the end of the text and is not an error.
    EXPECT_EQ(Text::ByteOffsetOf(text, 2), 6u);
    EXPECT_EQ(Text::ByteOffsetOf(text, 3), text.size());
}

TEST(TextTest, IndexingInvalidBytesSeesReplacementCharacters) {
    // The literal is broken before "b" because b is a hex digit and would otherwise be read as
    // part of the \x82 escape.
    const std::string text =
        "a\xE2\x82"
        "b\xC3";  // a, U+FFFD, b, U+FFFD
    EXPECT_EQ(Text::Length(text), 4u);
    EXPECT_EQ(Text::CodePointAt(text, 1), Text::ReplacementCharacter);
    EXPECT_EQ(Text::CodePointAt(text, 2), U'b');
    // Substring returns repaired text, so the two source bytes E2 82 come back as the three bytes
    // of U+FFFD.
    EXPECT_EQ(Text::Substring(text, 1, 1), kReplacement);
    EXPECT_EQ(Text::Substring(text, 1), kReplacement + "b" + kReplacement);
    EXPECT_EQ(Text::Substring(text, 2, 1), "b");
    // Offsets still refer to the source bytes: a is at 0, the truncated sequence at 1-2 and b at
    // 3.
    EXPECT_EQ(Text::ByteOffsetOf(text, 2), 3u);
}

TEST(TextTest, IndexingOutsideTheTextThrows) {
    // Three code points in four bytes. An index of 3 or a start of 4 would pass a check made
    // against the byte size, so these calls show that the limits are in code points.
    const std::string text = "a\xC3\xA9z";
    EXPECT_THROW(Text::CodePointAt(text, 3), IndexOutOfRangeException);
    EXPECT_THROW(Text::CodePointAt("", 0), IndexOutOfRangeException);
    EXPECT_THROW(Text::Substring(text, 4), ArgumentOutOfRangeException);
    EXPECT_THROW(Text::Substring(text, 4, 0), ArgumentOutOfRangeException);
    // Start 1 plus length 3 reaches 4, past the end. The length is refused, not cut down to what
    // remains.
    EXPECT_THROW(Text::Substring(text, 1, 3), ArgumentOutOfRangeException);
    // Adding 1 to the largest size_t wraps to 0, so a check written as start + length <= size
    // would let this through. The next call does the same with the operands swapped.
    EXPECT_THROW(Text::Substring(text, 1, std::numeric_limits<std::size_t>::max()),
                 ArgumentOutOfRangeException);
    EXPECT_THROW(Text::Substring(text, std::numeric_limits<std::size_t>::max(), 1),
                 ArgumentOutOfRangeException);
    EXPECT_THROW(Text::ByteOffsetOf(text, 4), ArgumentOutOfRangeException);
}

TEST(TextTest, ReverseKeepsEachCodePointWhole) {
    EXPECT_EQ(Text::Reverse("\xC3\xA9\xF0\x9F\x98\x80\xC3\x9F"), "\xC3\x9F\xF0\x9F\x98\x80\xC3\xA9");
    // The bad byte is decoded before the order is turned round, so it arrives at the front as a
    // whole U+FFFD.
    EXPECT_EQ(Text::Reverse("ab\xC3"), kReplacement + "ba");
    EXPECT_EQ(Text::Reverse(""), "");
    EXPECT_EQ(Text::Reverse("x"), "x");
}

TEST(TextTest, Utf16CountsAndConvertsUnits) {
    const std::string text = "\xC3\xA9\xF0\x9F\x98\x80\xC3\x9F";
    // The emoji lies above U+FFFF and takes a surrogate pair, so the units are 1 + 2 + 1 = 4.
    EXPECT_EQ(Text::Utf16Length(text), 4u);
    EXPECT_EQ(Text::ToUtf16(text), u"\u00E9\U0001F600\u00DF");
    EXPECT_EQ(Text::FromUtf16(u"\u00E9\U0001F600\u00DF"), text);
    EXPECT_EQ(Text::ToUtf16("x\xC3"), u"x\uFFFD");
    EXPECT_EQ(Text::Utf16Length("\xF0\x9F\x98"), 1u);

    const std::u16string loneHigh = {u'a', char16_t(0xD83D), u'b'};
    const std::u16string loneLow = {char16_t(0xDE00), u'a'};
    const std::u16string highAtEnd = {u'a', char16_t(0xD83D)};
    const std::u16string swapped = {char16_t(0xDE00), char16_t(0xD83D)};
    // A high surrogate with no partner becomes U+FFFD without swallowing the b that follows it. In
    // the swapped pair the low unit comes first, so the two do not combine and each is replaced.
    EXPECT_EQ(Text::FromUtf16(loneHigh), "a" + kReplacement + "b");
    EXPECT_EQ(Text::FromUtf16(loneLow), kReplacement + "a");
    EXPECT_EQ(Text::FromUtf16(highAtEnd), "a" + kReplacement);
    EXPECT_EQ(Text::FromUtf16(swapped), kReplacement + kReplacement);
}

// Both results are expected from the original text, not from each other, because some mappings go
// one way only: long s has the upper case S, but S does not lower to long s.
struct CaseCase {
    const char* text;
    const char* upper;
    const char* lower;
};

// A simple mapping turns one code point into exactly one, so ß keeps its form instead of becoming
// SS. The byte count can still change: the Kelvin sign takes three bytes and lowers to the single
// byte k.
TEST(TextTest, CaseMappingIsSimpleAndPerCodePoint) {
    const CaseCase cases[] = {
        {"abcXYZ 019", "ABCXYZ 019", "abcxyz 019"},
        {"\xC3\xA9\xF0\x9F\x98\x80\xC3\x9F", "\xC3\x89\xF0\x9F\x98\x80\xC3\x9F",
         "\xC3\xA9\xF0\x9F\x98\x80\xC3\x9F"},
        {"\xC7\x85", "\xC7\x84", "\xC7\x86"},                          // titlecase Dž
        {"\xC4\xB1", "I", "\xC4\xB1"},                                 // dotless ı
        {"\xC4\xB0", "\xC4\xB0", "i"},                                 // dotted İ
        {"\xC5\xBF", "S", "\xC5\xBF"},                                 // long s
        {"\xCF\x82\xCE\xA3", "\xCE\xA3\xCE\xA3", "\xCF\x82\xCF\x83"},  // final sigma has no context rule
        {"\xE2\x84\xAA", "\xE2\x84\xAA", "k"},                         // Kelvin sign
        {"\xEF\xAC\x80", "\xEF\xAC\x80", "\xEF\xAC\x80"},              // ligature ff has no simple upper case
        {"\xC3x\xE2\x82", "\xEF\xBF\xBDX\xEF\xBF\xBD", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::ToUpperInvariant(c.text), c.upper) << c.text;
        EXPECT_EQ(Text::ToLowerInvariant(c.text), c.lower) << c.text;
    }
    EXPECT_EQ(Text::ToUpperInvariant(U'\u00E9'), U'\u00C9');
    EXPECT_EQ(Text::ToLowerInvariant(U'\u0130'), U'i');
    // The single-letter overload returns a value outside Unicode unchanged, unlike FromCodePoint,
    // which replaces it.
    EXPECT_EQ(Text::ToUpperInvariant(char32_t(0x110000)), char32_t(0x110000));
}

TEST(TextTest, WhiteSpaceIsTheUnicodeProperty) {
    const char32_t spaces[] = {U' ',   U'\t',  U'\n',  U'\v',  U'\f',  U'\r',  0x85,   0xA0,
                               0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // U+200B, U+FEFF and U+180E are invisible but lack the White_Space property. 0x110000 is no
    // code point at all and must give false.
    const char32_t others[] = {U'a', U'\0', 0x1F, 0x200B, 0xFEFF, 0x180E, 0xFFFD, 0x110000};
    for (char32_t letter : spaces)
        EXPECT_TRUE(Text::IsWhiteSpace(letter)) << std::hex << static_cast<std::uint32_t>(letter);
    for (char32_t letter : others)
        EXPECT_FALSE(Text::IsWhiteSpace(letter)) << std::hex << static_cast<std::uint32_t>(letter);
    EXPECT_TRUE(Text::IsNullOrWhiteSpace(""));
    EXPECT_TRUE(Text::IsNullOrWhiteSpace(" \t\xE3\x80\x80"));
    EXPECT_FALSE(Text::IsNullOrWhiteSpace(" x "));
}

// An empty trimChars stands for white space, and it also decides whether the overloads without a
// letter set are tested.
struct TrimCase {
    const char* label;
    std::string text;
    std::u32string trimChars;
    std::string both;
    std::string start;
    std::string end;
};

TEST(TextTest, TrimRemovesWhiteSpaceOrTheGivenLetters) {
    const TrimCase cases[] = {
        {"ascii", "  a b \t", U"", "a b", "a b \t", "  a b"},
        {"unicode spaces",
         "\xE3\x80\x80"
         "a\xC2\xA0",
         U"", "a", "a\xC2\xA0",
         "\xE3\x80\x80"
         "a"},
        {"non-ascii before the space", "\xC3\xA9 ", U"", "\xC3\xA9", "\xC3\xA9 ", "\xC3\xA9"},
        {"space between non-ascii", "\xC2\xA0\xC3\xA9\xC2\xA0\xC3\xA9\xC2\xA0", U"",
         "\xC3\xA9\xC2\xA0\xC3\xA9", "\xC3\xA9\xC2\xA0\xC3\xA9\xC2\xA0", "\xC2\xA0\xC3\xA9\xC2\xA0\xC3\xA9"},
        {"all space", " \xC2\xA0 ", U"", "", "", ""},
        {"empty", "", U"", "", "", ""},
        {"given letters", "xyaxy", U"xy", "a", "axy", "xya"},
        {"given non-ascii letter",
         "\xE2\x80\x94"
         "a\xE2\x80\x94",
         U"\u2014", "a", "a\xE2\x80\x94",
         "\xE2\x80\x94"
         "a"},
        {"given letters keep spaces", " xa ", U"x", " xa ", " xa ", " xa "},
        {"invalid bytes kept as U+FFFD", " \xC3 ", U"", "\xEF\xBF\xBD", "\xEF\xBF\xBD ", " \xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.trimChars.empty()) {
            EXPECT_EQ(Text::Trim(c.text), c.both);
            EXPECT_EQ(Text::TrimStart(c.text), c.start);
            EXPECT_EQ(Text::TrimEnd(c.text), c.end);
        }
        // Runs for every case, so an empty set has to behave just like the overload that takes
        // none. A non-empty set takes the place of white space instead of adding to it: " xa "
        // trimmed of x keeps its spaces and therefore its x.
        EXPECT_EQ(Text::Trim(c.text, c.trimChars), c.both);
        EXPECT_EQ(Text::TrimStart(c.text, c.trimChars), c.start);
        EXPECT_EQ(Text::TrimEnd(c.text, c.trimChars), c.end);
    }
}

// Note the difference between {""} and {} in expected: splitting empty text gives one empty entry
// unless empty entries are removed.
struct SplitCase {
    const char* label;
    std::string text;
    std::string separator;
    int count;
    StringSplitOptions options;
    Strings expected;
};

// Count limits the parts, and the last one holds the unsplit rest. With "a,,b,c", count 2 and
// empties removed, "a" is taken, the empty entry is skipped without using up the count, and "b,c"
// remains. Trimming comes before removal, so the blank entry in " a , , b " is dropped. Matches do
// not overlap: "aaa" split by "aa" gives "" and "a".
TEST(TextTest, SplitFollowsThePlatformRules) {
    constexpr int kAll = std::numeric_limits<int>::max();
    constexpr auto kNone = StringSplitOptions::None;
    constexpr auto kRemove = StringSplitOptions::RemoveEmptyEntries;
    constexpr auto kTrim = StringSplitOptions::TrimEntries;
    const SplitCase cases[] = {
        {"plain", "a,b,c", ",", kAll, kNone, {"a", "b", "c"}},
        {"empty entries kept", ",a,,b,", ",", kAll, kNone, {"", "a", "", "b", ""}},
        {"empty entries removed", ",a,,b,", ",", kAll, kRemove, {"a", "b"}},
        {"empty text", "", ",", kAll, kNone, {""}},
        {"empty text removed", "", ",", kAll, kRemove, {}},
        {"only separators removed", ",,,", ",", kAll, kRemove, {}},
        {"count caps parts", "a,b,c", ",", 2, kNone, {"a", "b,c"}},
        {"count skips empties before the rest", "a,,b,c", ",", 2, kRemove, {"a", "b,c"}},
        {"count with leading empties", ",,a,b", ",", 2, kRemove, {"a", "b"}},
        {"count above parts", "a,b", ",", 5, kNone, {"a", "b"}},
        {"count one", "a,b", ",", 1, kNone, {"a,b"}},
        {"count one trimmed", " a,b ", ",", 1, kTrim, {"a,b"}},
        {"count zero", "a,b", ",", 0, kNone, {}},
        {"trim entries", " a , b ,c", ",", kAll, kTrim, {"a", "b", "c"}},
        {"trim then remove", " a , , b ", ",", kAll, kTrim | kRemove, {"a", "b"}},
        {"trim keeps emptied entries", "a, ,b", ",", kAll, kTrim, {"a", "", "b"}},
        {"text separator", "a->b->c", "->", kAll, kNone, {"a", "b", "c"}},
        {"no overlap", "aaa", "aa", kAll, kNone, {"", "a"}},
        {"empty separator does not split", "a,b", "", kAll, kNone, {"a,b"}},
        {"separator absent", "abc", ";", kAll, kNone, {"abc"}},
        {"non-ascii separator",
         "\xC3\xA9\xF0\x9F\x98\x80\xC3\x9F",
         "\xF0\x9F\x98\x80",
         kAll,
         kNone,
         {"\xC3\xA9", "\xC3\x9F"}},
        {"invalid byte is U+FFFD", "x\xC3y", "\xEF\xBF\xBD", kAll, kNone, {"x", "y"}},
        {"partial letter never matches", "\xC3\xA9,\xC3\xA9", "\xC3", kAll, kNone, {"\xC3\xA9,\xC3\xA9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Text::Split(c.text, c.separator, c.count, c.options), c.expected);
        const std::u32string separatorLetters = Text::Decode(c.separator);
        // A separator of one code point must split the same way through the char32_t overload. The
        // test is made on decoded letters, so the four-byte emoji qualifies, and a lone C3 is
        // passed as U+FFFD.
        if (separatorLetters.size() == 1) {
            EXPECT_EQ(Text::Split(c.text, separatorLetters[0], c.count, c.options), c.expected);
        }
    }
    EXPECT_EQ(Text::Split("a;b", ';'), (Strings{"a", "b"}));
    EXPECT_EQ(Text::Split("a;;b", ";", kRemove), (Strings{"a", "b"}));
    // The bytes ED A0 80 read as three U+FFFD, and the separator is a surrogate. It must match
    // nothing; if it were first turned into U+FFFD, as FromCodePoint does, the text would be split
    // three times.
    EXPECT_EQ(Text::Split("a\xED\xA0\x80"
                          "b",
                          char32_t(0xD800)),
              (Strings{"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
                       "b"}));
    // Zero is a valid count that yields no parts; only a negative one is refused.
    EXPECT_THROW(Text::Split("a", ',', -1), ArgumentOutOfRangeException);
}

TEST(TextTest, JoinWritesPartsWithToText) {
    EXPECT_EQ(Text::Join(", ", Strings{"a", "b", "c"}), "a, b, c");
    EXPECT_EQ(Text::Join("-", {"x"}), "x");
    EXPECT_EQ(Text::Join("-", Strings{}), "");
    EXPECT_EQ(Text::Join("", Strings{"", ""}), "");
    // A null part prints as empty text but keeps its place, so both separators are still written.
    // The empty optional below leaves a trailing comma for the same reason.
    EXPECT_EQ(Text::Join("|", std::vector<const char*>{"a", nullptr, "b"}), "a||b");
    EXPECT_EQ(Text::Join(",", std::vector<Point>{{1, 2}, {3, 4}}), "(1, 2),(3, 4)");
    EXPECT_EQ(Text::Join(",", std::vector<std::optional<std::string>>{"a", std::nullopt}), "a,");
    // The separator is repaired as well as the parts.
    EXPECT_EQ(Text::Join("\xC3", Strings{"a", "b\xE2\x82"}), "a" + kReplacement + "b" + kReplacement);
}

TEST(TextTest, ReplaceSubstitutesEveryOccurrence) {
    struct Case {
        const char* text;
        const char* oldValue;
        const char* newValue;
        const char* expected;
    };
    // The search goes left to right and does not overlap: in "aaa" the first two letters become b
    // and the last stays, giving "ba".
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "x", "y", "abc"},
        {"abc", "b", "", "ac"},
        {"", "a", "b", ""},
        {"\xC3\xA9\xC3\xA9", "\xC3\xA9", "e", "ee"},
        {"\xC3\xA9", "\xC3", "x", "\xC3\xA9"},  // a lone lead byte is U+FFFD, not half of é
        {"a\xC3"
         "b",
         "\xEF\xBF\xBD", "?", "a?b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text::Replace(c.text, c.oldValue, c.newValue), c.expected) << c.text;
    EXPECT_EQ(Text::Replace("\xC3\xA9t\xC3\xA9", U'\u00E9', U'e'), "ete");
    // A surrogate cannot occur in decoded text, so there is nothing to replace and no error.
    EXPECT_EQ(Text::Replace("abc", char32_t(0xDC00), U'x'), "abc");
    // Written with try and catch because EXPECT_THROW checks only the type, while the parameter
    // name and message matter here too. FAIL reports a call that returns normally.
    try {
        Text::Replace("abc", "", "x");
        FAIL() << "no exception";
    } catch (const ArgumentException& error) {
        EXPECT_EQ(error.ParamName(), "oldValue");
        EXPECT_EQ(error.Message(), "String cannot be of zero length. (Parameter 'oldValue')");
    }
}

TEST(TextTest, OrdinalSearchesMatchWholeCodePoints) {
    const std::string text = "\xC3\xA9\xF0\x9F\x98\x80\xC3\x9F";  // é😀ß
    EXPECT_TRUE(Text::StartsWith(text, "\xC3\xA9"));
    EXPECT_TRUE(Text::StartsWith(text, ""));
    EXPECT_TRUE(Text::StartsWith(text, text));
    EXPECT_FALSE(Text::StartsWith(text, "\xC3"));  // half a letter
    EXPECT_FALSE(Text::StartsWith("ab", "abc"));
    // Here C3 is malformed in both the text and the prefix, so both read as U+FFFD and match. Two
    // checks above, the same byte is the first half of é and must not match.
    EXPECT_TRUE(Text::StartsWith("\xC3z", "\xC3"));
    EXPECT_TRUE(Text::StartsWith(text, U'\u00E9'));
    EXPECT_FALSE(Text::StartsWith("", U'a'));

    EXPECT_TRUE(Text::EndsWith(text, "\xC3\x9F"));
    EXPECT_TRUE(Text::EndsWith(text, ""));
    EXPECT_FALSE(Text::EndsWith("a", "ba"));
    EXPECT_FALSE(Text::EndsWith(text, "\x9F"));
    EXPECT_TRUE(Text::EndsWith(text, U'\u00DF'));
    EXPECT_TRUE(Text::EndsWith("a\xE2\x82", U'\uFFFD'));

    // The result is a code point index: ß begins at byte 6 but is letter 2.
    EXPECT_EQ(Text::IndexOf(text, "\xC3\x9F"), 2);
    EXPECT_EQ(Text::IndexOf(text, U'\U0001F600'), 1);
    // The start only says where to begin looking; the result is still counted from the beginning
    // of the text.
    EXPECT_EQ(Text::IndexOf("abcabc", "c", 3), 5);
    EXPECT_EQ(Text::IndexOf("abcabc", 'a', 1), 3);
    EXPECT_EQ(Text::IndexOf("abc", "x"), Text::NotFound);
    // An empty value is found at the start position itself, even when that is the end of the text.
    EXPECT_EQ(Text::IndexOf("abc", "", 1), 1);
    EXPECT_EQ(Text::IndexOf("abc", "", 3), 3);
    EXPECT_EQ(Text::IndexOf("\xC3z\xC3\xA9", "\xC3\xA9"), 2);
    EXPECT_EQ(Text::IndexOf("\xC3\xA9", "\xC3"), Text::NotFound);
    EXPECT_EQ(Text::IndexOf("abc", char32_t(0xD800)), Text::NotFound);
    EXPECT_THROW(Text::IndexOf("abc", "a", 4), ArgumentOutOfRangeException);
    // The start is checked even for a letter that can never match, so this throws where a valid
    // start gives NotFound.
    EXPECT_THROW(Text::IndexOf("abc", char32_t(0xD800), 4), ArgumentOutOfRangeException);

    EXPECT_TRUE(Text::Contains(text, "\xF0\x9F\x98\x80"));
    EXPECT_TRUE(Text::Contains(text, ""));
    EXPECT_FALSE(Text::Contains(text, "\x98\x80"));
    EXPECT_TRUE(Text::Contains(text, U'\u00DF'));
    EXPECT_FALSE(Text::Contains(text, U'x'));
}

TEST(TextTest, EqualsIgnoreCaseFoldsEachCodePoint) {
    struct Case {
        const char* left;
        const char* right;
        bool equal;
    };
    const Case cases[] = {
        {"Hello", "hELLO", true},
        {"", "", true},
        {"a", "ab", false},
        {"ab", "a", false},
        {"a[", "A{", false},             // '[' and '{' are 32 apart but no case pair
        {"\xC3\xA9", "\xC3\x89", true},  // é É
        {"stra\xC3\x9F"
         "e",
         "STRASSE", false},              // no full folding
        {"\xE2\x84\xAA", "k", true},     // Kelvin sign
        {"\xCF\x82", "\xCE\xA3", true},  // final sigma and capital sigma
        {"\xC4\xB0", "i", false},        // dotted capital I has no simple folding
        {"\xC3", "\xEF\xBF\xBD", true},  // invalid bytes read as U+FFFD
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::EqualsIgnoreCase(c.left, c.right), c.equal) << c.left << " / " << c.right;
        // Repeated with the sides swapped, since equality must not depend on the order of the
        // arguments.
        EXPECT_EQ(Text::EqualsIgnoreCase(c.right, c.left), c.equal) << c.right << " / " << c.left;
    }
}

TEST(TextTest, EscapeDataStringKeepsOnlyUnreserved) {
    struct Case {
        // A std::string, so that the case with a zero byte keeps its full length.
        std::string text;
        const char* escaped;
    };
    // Each UTF-8 byte outside the unreserved set becomes % and two upper case hex digits, so é
    // gives %C3%A9. Repair comes first: a lone C3 is escaped as the three bytes of U+FFFD, not as
    // %C3.
    const Case cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/e?f#g", "a%20b%26c%3Dd%2Fe%3Ff%23g"},
        {"!*'()+,;:@[]%", "%21%2A%27%28%29%2B%2C%3B%3A%40%5B%5D%25"},
        {"\xC3\xA9", "%C3%A9"},
        {"\xF0\x9F\x98\x80", "%F0%9F%98%80"},
        {"\xC3", "%EF%BF%BD"},
        {"\xE2\x82"
         "a",
         "%EF%BF%BDa"},
        {std::string("\0\x7F", 2), "%00%7F"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::EscapeDataString(c.text), c.escaped) << c.text;
}

TEST(TextTest, ToTextWritesValuesAsThePlatform) {
    const char* nullText = nullptr;
    // A writable array of four chars counting the terminator, which must not show up in the text.
    char buffer[] = "buf";
    std::optional<std::string> noText;
    std::optional<bool> someFlag = true;
    std::shared_ptr<std::string> noPointee;
    auto pointee = std::make_shared<std::string>("shared");
    auto owned = std::make_unique<Named>();
    std::unique_ptr<Named> noOwned;
    // Needs two steps: ToText has to follow the pointer and then use Point's formatter.
    std::shared_ptr<Point> sharedPoint = std::make_shared<Point>(Point{5, 6});

    // Every ToText call runs while the table is being built, so one that throws ends the test
    // before any case is compared.
    struct Case {
        const char* label;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"string", ToText(std::string("x y")), "x y"},
        {"string_view", ToText(std::string_view("view")), "view"},
        {"literal", ToText("literal"), "literal"},
        {"char array", ToText(buffer), "buf"},
        {"null const char*", ToText(nullText), ""},
        {"nullptr", ToText(nullptr), ""},
        {"true", ToText(true), "True"},
        {"false", ToText(false), "False"},
        {"char", ToText('c'), "c"},
        {"char32_t", ToText(U'\u00E9'), "\xC3\xA9"},
        {"empty optional", ToText(noText), ""},
        {"nullopt", ToText(std::nullopt), ""},
        {"optional", ToText(someFlag), "True"},
        {"null shared_ptr", ToText(noPointee), ""},
        {"shared_ptr", ToText(pointee), "shared"},
        {"unique_ptr", ToText(owned), "named"},
        {"null unique_ptr", ToText(noOwned), ""},
        {"ToString member", ToText(Named{}), "named"},
        {"customization point", ToText(Point{1, -2}), "(1, -2)"},
        {"customization point through shared_ptr", ToText(sharedPoint), "(5, 6)"},
        {"foreign exception", ToText(std::runtime_error("low")), "std::runtime_error: low"},
        {"null exception_ptr", ToText(std::exception_ptr()), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.label;
}

TEST(TextTest, ToTextOfAnExceptionIsItsToString) {
    const InvalidOperationException error("boom");
    EXPECT_EQ(ToText(error), error.ToString());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Whatever ToString writes after the message is left open.
    EXPECT_EQ(ToText(error).rfind("System.InvalidOperationException: boom", 0), 0u);

    const Exception& asBase = error;
    EXPECT_EQ(ToText(asBase), error.ToString());  // virtual type name, not the static type's

    std::exception_ptr caught;
    try {
        throw FormatException("bad");
    } catch (...) {
        caught = std::current_exception();
    }
    EXPECT_EQ(ToText(caught).rfind("System.FormatException: bad", 0), 0u);
}

TEST(TextTest, NumbersAndRegisteredEnumsReadAsThePlatformWritesThem) {
    // The float must be printed by its own precision; widened to double it would show digits
    // beyond 0.1.
    EXPECT_EQ(ToText(0.1f), "0.1");
    EXPECT_EQ(ToText(1e15), "1E+15");
    EXPECT_EQ(ToText(-42), "-42");
    EXPECT_EQ(ToText(Side::Left), "Left");
    // No member has the value 7, so the number itself is printed.
    EXPECT_EQ(ToText(static_cast<Side>(7)), "7");
    // "Left" is padded on the left to width 6, which with the literal space makes three spaces
    // after "Right". 2.25 is exact in binary, so the expected 2.3 shows that a tie rounds away
    // from zero; rounding to even would give 2.2.
    EXPECT_EQ(Format("{0} {1,6}|{2:F1}", Side::Right, Side::Left, 2.25), "Right   Left|2.3");
    // Checked at compile time, so giving every enum a text would break the build instead of
    // failing a test.
    static_assert(!TextFormattable<Unnamed>, "an unregistered enum has no text of its own");
}

TEST(TextTest, CollectionErrorsNameTheKeyByItsText) {
    Dictionary<Side, int> bySide;
    bySide.Add(Side::Left, 1);
    // The messages are compared in full because the key's text is what is being tested: the enum
    // must appear by its name, not as -1.
    try {
        bySide.Add(Side::Left, 2);
        FAIL() << "expected a duplicate-key error";
    } catch (const ArgumentException& error) {
        EXPECT_EQ(error.Message(), "An item with the same key has already been added. Key: Left");
    }
    try {
        Dictionary<double, int>().Get(0.5);
        FAIL() << "expected KeyNotFoundException";
    } catch (const KeyNotFoundException& error) {
        EXPECT_EQ(error.Message(), "The given key '0.5' was not present in the dictionary.");
    }
}

}  // namespace
}  // namespace System
