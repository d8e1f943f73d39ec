/*
 * Checks the identifier's text forms, byte layout, ordering, hashes, parsing and random
 * generation. Most tests start from one sample value whose text is written out by hand, so writing
 * and parsing are each compared with a literal and not just with each other. Malformed texts run
 * through both the throwing and the non-throwing parser, which must agree. The generator is tested
 * by gathering bits over many values, since no single result can be predicted.
 */
#include "runtime/Guid.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/Text.h"

namespace System {
namespace {

// All sixteen bytes differ, so a swapped or repeated byte changes the result, and the digits a to
// f make letter case visible.
const Guid kSample(0x00112233, 0x4455, 0x6677, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF);

TEST(GuidTest, WritesTheFourFormsInLowerCase) {
    EXPECT_EQ(kSample.ToString(), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(kSample.ToString(""), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(kSample.ToString("D"), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(kSample.ToString("d"), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(kSample.ToString("N"), "00112233445566778899aabbccddeeff");
    EXPECT_EQ(kSample.ToString("b"), "{00112233-4455-6677-8899-aabbccddeeff}");
    EXPECT_EQ(kSample.ToString("P"), "(00112233-4455-6677-8899-aabbccddeeff)");
    EXPECT_EQ(Guid::Empty.ToString(), "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(ToText(kSample), kSample.ToString());
    std::ostringstream stream;
    stream << kSample;
    EXPECT_EQ(stream.str(), kSample.ToString());
}

// "DD" shows that the format must be a single letter, and " " that a format, unlike the text to
// parse, is not trimmed.
TEST(GuidTest, UnknownFormatsThrow) {
    for (const char* format : {"X", "x", "DD", "G", " "}) {
        EXPECT_THROW(kSample.ToString(format), FormatException) << format;
    }
}

TEST(GuidTest, ByteFormHasLittleEndianLeadingFields) {
    const std::array<std::uint8_t, 16> expected = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                                   0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(kSample.ToByteArray(), expected);
    EXPECT_EQ(Guid(expected), kSample);

    // Counting bytes show the layout directly: 1 2 3 4 turns round into 04030201 and 5 6 into
    // 0605, while 9 to 16 keep their order.
    const std::vector<std::uint8_t> counting = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(Guid::FromBytes(counting).ToString(), "04030201-0605-0807-090a-0b0c0d0e0f10");

    // One byte too few and one too many, on either side of the only accepted size.
    const std::vector<std::uint8_t> shortBytes(15);
    const std::vector<std::uint8_t> longBytes(17);
    EXPECT_THROW(Guid::FromBytes(shortBytes), ArgumentException);
    EXPECT_THROW(Guid::FromBytes(longBytes), ArgumentException);
}

// The words are 0x04030201, 0x08070605, 0x0C0B0A09 and 0x100F0E0D. In the lower three bytes the
// XOR cancels to zero, and in the top byte 04, 08, 0C and 10 leave 10.
TEST(GuidTest, HashCodeIsThePlatformValue) {
    const std::vector<std::uint8_t> counting = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    EXPECT_EQ(Guid::FromBytes(counting).GetHashCode(), 0x10000000);
    EXPECT_EQ(Guid::Empty.GetHashCode(), 0);
}

// Takes the 128 ids with a single bit set plus the empty one and expects 129 different hashes, so
// no bit may be lost and no two may collide.
TEST(GuidTest, StdHashSeparatesNeighbours) {
    std::unordered_set<std::size_t> hashes;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t bit = 0; bit < 128; ++bit) {
        bytes.fill(0);
        // Bit 10, for example, sets byte 1 to 4.
        bytes[bit / 8] = static_cast<std::uint8_t>(1u << (bit % 8));
        hashes.insert(std::hash<Guid>()(Guid(bytes)));
    }
    hashes.insert(std::hash<Guid>()(Guid::Empty));
    EXPECT_EQ(hashes.size(), 129u);
    // Equal ids must hash alike however they were made, here from fields and from text.
    EXPECT_EQ(std::hash<Guid>()(kSample), std::hash<Guid>()(Guid::Parse(kSample.ToString())));
}

TEST(GuidTest, OrdersByFieldsAsTheText) {
    // In byte order these two compare the other way round.
    const Guid higherA(0x00000100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Its bytes begin 01 00 where those of higherA begin 00 01, so a plain byte comparison would
    // put this one last.
    const Guid lowerA(0x00000001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_GT(higherA, lowerA);
    // The first field decides, however large the second is.
    EXPECT_LT(Guid(0, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 0), Guid(1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
    // As signed bytes 0x80 would sort below 0x7F. The 0xFF that follows must not matter either,
    // since an earlier byte has already decided.
    EXPECT_GT(Guid(0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0), Guid(0, 0, 0, 0x7F, 0xFF, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(Guid(), Guid::Empty);
    EXPECT_NE(kSample, Guid::Empty);
}

// The last text is wrapped in a no-break space and an ideographic space, two and three bytes long
// in UTF-8, so trimming has to work on characters rather than bytes.
TEST(GuidTest, ParseAcceptsEveryFormInAnyCase) {
    const char* texts[] = {
        "00112233-4455-6677-8899-aabbccddeeff",
        "00112233-4455-6677-8899-AABBCCDDEEFF",
        "00112233445566778899aAbBcCdDeEfF",
        "{00112233-4455-6677-8899-aabbccddeeff}",
        "(00112233-4455-6677-8899-AABBccddeeff)",
        " \t00112233-4455-6677-8899-aabbccddeeff\r\n",
        "\xC2\xA0{00112233-4455-6677-8899-aabbccddeeff}\xE3\x80\x80",
    };
    for (const char* text : texts) {
        EXPECT_EQ(Guid::Parse(text), kSample) << text;
        Guid parsed;
        EXPECT_TRUE(Guid::TryParse(text, parsed)) << text;
        EXPECT_EQ(parsed, kSample) << text;
    }
}

// A null message means that the text must fail but its wording is not checked. The text is a
// std::string because one case contains a NUL byte, which would end a C string early.
struct BadCase {
    const char* label;
    std::string text;
    const char* message;
};

// Several cases keep the right length of 36 so that they get past the first check. "dashes moved"
// has a digit at position 8, and "extra dash as digit" has all four dashes in place with a fifth
// among the last digits, which is why their messages differ.
TEST(GuidTest, ParseRejectsMalformedText) {
    const BadCase cases[] = {
        {"empty", "", "Unrecognized Guid format."},
        {"white space only", " \t ", "Unrecognized Guid format."},
        {"one digit short", "00112233-4455-6677-8899-aabbccddeef",
         "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)."},
        {"one digit more", "00112233-4455-6677-8899-aabbccddeeff0",
         "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)."},
        {"digits short", "00112233445566778899aabbccddeef",
         "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx)."},
        {"dashes moved", "0011223-34455-6677-8899-aabbccddeeff",
         "Dashes are in the wrong position for GUID parsing."},
        {"not hex", "00112233-4455-6677-8899-aabbccddeefg",
         "Guid string should only contain hexadecimal characters."},
        {"extra dash as digit", "00112233-4455-6677-8899-aabbccdd-eff",
         "Guid string should only contain hexadecimal characters."},
        {"mismatched brackets", "{00112233-4455-6677-8899-aabbccddeeff)", "Unrecognized Guid format."},
        {"parentheses then brace", "(00112233-4455-6677-8899-aabbccddeeff}", "Unrecognized Guid format."},
        {"brace missing", "{00112233-4455-6677-8899-aabbccddeeff", nullptr},
        {"hex prefixes", "{0x00112233,0x4455,0x6677,{0x88,0x99,0xaa,0xbb,0xcc,0xdd,0xee,0xff}}", nullptr},
        {"sign", "+0112233-4455-6677-8899-aabbccddeeff", nullptr},
        {"inner space", "00112233-4455-6677-8899-aabbccdd eff", nullptr},
        {"embedded zero", std::string("00112233-4455-6677-8899-aabbccddee\0f", 36), nullptr},
        {"non-ascii digit", "00112233-4455-6677-8899-aabbccddee\xC3\xA9", nullptr},
        {"malformed bytes", "00112233-4455-6677-8899-aabbccddeef\xC3", nullptr},
        {"dashes in digits form", "0011223344556677-8899aabbccddeeff", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts with a value other than Empty, so the test notices if a failed parse leaves the
        // old one in place.
        Guid result = kSample;
        EXPECT_FALSE(Guid::TryParse(c.text, result));
        EXPECT_EQ(result, Guid::Empty);
        try {
            Guid::Parse(c.text);
            ADD_FAILURE() << "no exception";
        } catch (const FormatException& error) {
            if (c.message != nullptr) {
                EXPECT_EQ(error.Message(), c.message);
            }
        }
    }
}

TEST(GuidTest, ParseExactTakesOnlyTheNamedForm) {
    const std::string d = kSample.ToString("D");
    const std::string n = kSample.ToString("N");
    const std::string b = kSample.ToString("B");
    const std::string p = kSample.ToString("P");
    EXPECT_EQ(Guid::ParseExact(d, "D"), kSample);
    // Letter case is free in both the text and the format letter.
    EXPECT_EQ(Guid::ParseExact(Text::ToUpperInvariant(n), "n"), kSample);
    EXPECT_EQ(Guid::ParseExact(b, "B"), kSample);
    // Even the exact parser accepts white space around the text.
    EXPECT_EQ(Guid::ParseExact(" " + p + " ", "p"), kSample);

    // Each form is refused under another form's letter, although Parse would accept all four of
    // these texts.
    EXPECT_THROW(Guid::ParseExact(d, "N"), FormatException);
    EXPECT_THROW(Guid::ParseExact(n, "D"), FormatException);
    EXPECT_THROW(Guid::ParseExact(b, "P"), FormatException);
    EXPECT_THROW(Guid::ParseExact(p, "B"), FormatException);
    EXPECT_THROW(Guid::ParseExact(d, "X"), FormatException);

    Guid parsed;
    EXPECT_TRUE(Guid::TryParseExact(b, "b", parsed));
    EXPECT_EQ(parsed, kSample);
    // The variable still holds the sample from the successful parse, so the next check proves that
    // failure clears it.
    EXPECT_FALSE(Guid::TryParseExact(d, "B", parsed));
    EXPECT_EQ(parsed, Guid::Empty);
    // A format that names no form gives false, not an exception.
    EXPECT_FALSE(Guid::TryParseExact(d, "DD", parsed));
}

TEST(GuidTest, NewGuidIsRandomVersionFour) {
    constexpr int kCount = 256;
    std::unordered_set<std::string> seen;
    // One array gathers the bits ever seen as 1, the other those ever seen as 0. A bit stuck at
    // either value stays missing from one of them after all rounds.
    std::array<std::uint8_t, 16> everSet{};
    std::array<std::uint8_t, 16> everClear{};
    for (int index = 0; index < kCount; ++index) {
        const Guid guid = Guid::NewGuid();
        const std::string text = guid.ToString();
        // Position 14 is the first digit of the third group, after 8 + 1 + 4 + 1 characters, and
        // holds the version. Position 19 starts the fourth group and shows the variant.
        ASSERT_EQ(text[14], '4') << text;
        ASSERT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        seen.insert(text);
        const auto bytes = guid.ToByteArray();
        for (std::size_t at = 0; at < 16; ++at) {
            everSet[at] |= bytes[at];
            everClear[at] |= static_cast<std::uint8_t>(~bytes[at]);
        }
    }
    // A repeated id would make the set smaller than the number of rounds.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kCount));
    // Every bit but the six fixed ones took both values (a failure by chance has odds of 2^-255).
    for (std::size_t at = 0; at < 16; ++at) {
        // Bits that never change are filled in by this mask, so both comparisons can expect 0xFF
        // for every byte. The version sits in byte 7, not 6, because the third field is stored
        // little-endian.
        std::uint8_t fixed = 0;
        if (at == 7) fixed = 0xF0;  // version nibble: the high half of the third field's high byte
        if (at == 8) fixed = 0xC0;  // variant bits
        EXPECT_EQ(everSet[at] | fixed, 0xFF) << "byte " << at;
        EXPECT_EQ(everClear[at] | fixed, 0xFF) << "byte " << at;
    }
}

}  // namespace
}  // namespace System
