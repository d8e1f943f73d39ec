#include "engine/ui/text/ArabicFixer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/Text.h"

namespace {

using Engine::ArabicFixer;

std::u32string Fixed(const std::string& text, bool showTashkeel, bool useHinduNumbers) {
    return System::Text::Decode(ArabicFixer::Fix(text, showTashkeel, useHinduNumbers));
}

struct FixCase {
    const char* name;
    std::string input;
    bool showTashkeel;
    bool useHinduNumbers;
    std::u32string expected;
};

// The visual order a left-to-right renderer draws, right-to-left base, ligature fillers removed.
TEST(ArabicFixerTest, LinesComeOutShapedInVisualOrder) {
    const std::vector<FixCase> cases = {
        {"joined word with lam-alef", "سلام", false, false, U"\uFEE1\uFEFC\uFEB3"},
        {"lam-alef alone", "لا", false, false, U"\uFEFB"},
        {"digits stay left to right", "مرحبا 123", false, false, U"123 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        {"Hindu digits", "مرحبا 123", false, true, U"\u0661\u0662\u0663 \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        {"tashkeel dropped", "مَرْحَبًا", false, false, U"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        {"tashkeel kept after its letter", "مَرْحَبًا", true, false,
         U"\uFE8E\uFE92\u064B\uFEA3\u064E\uFEAE\u0652\uFEE3\u064E"},
        {"brackets mirrored", "(سلام)", false, false, U"(\uFEE1\uFEFC\uFEB3)"},
        {"Hebrew reversed", "שלום עולם", false, false, U"\u05DD\u05DC\u05D5\u05E2 \u05DD\u05D5\u05DC\u05E9"},
    };
    for (const FixCase& c : cases) {
        EXPECT_EQ(Fixed(c.input, c.showTashkeel, c.useHinduNumbers), c.expected) << c.name;
    }
}

TEST(ArabicFixerTest, EachLineIsFixedOnItsOwn) {
    // Reordered across the whole text, the second line's word would come first.
    EXPECT_EQ(Fixed("لا\nשלום\n\nab", false, false), U"\uFEFB\n\u05DD\u05D5\u05DC\u05E9\n\nab");
    EXPECT_EQ(Fixed("\n", false, false), U"\n");
    EXPECT_EQ(Fixed("", true, true), U"");
}

TEST(ArabicFixerTest, OnlyArabicNonSpacingMarksAreDropped) {
    // U+06DD (end of ayah) is a format character and U+06E5 a modifier letter inside the range; U+0300
    // and the Hebrew point U+05B8 are marks outside it.
    const std::u32string kept = Fixed("\u06DD\u06E5\u0300\u05B8", false, false);
    for (char32_t letter : {U'\u06DD', U'\u06E5', U'\u0300', U'\u05B8'}) {
        EXPECT_NE(kept.find(letter), std::u32string::npos) << std::hex << static_cast<unsigned>(letter);
    }
    const std::u32string dropped = Fixed("\u0610\u061A\u0670\u06D6\u06ED\u065F", false, false);
    EXPECT_EQ(dropped, U"");
    // Western digits only; the Arabic-Indic ones pass through with the flag off.
    EXPECT_EQ(Fixed("٤", false, false), U"\u0664");
    EXPECT_EQ(Fixed("x9", false, true), U"x\u0669");
}

TEST(ArabicFixerTest, MalformedInputGivesValidTextWithoutFillers) {
    const std::vector<std::string> inputs = {
        std::string("\xC3", 1),
        std::string("\xD9\x84\xFF\xD8\xA7", 5),      // lam, a stray byte, alef: no ligature across it
        std::string("\xED\xA0\x80\xD8\xB3", 5),      // an encoded surrogate, then seen
        std::string("\xEF\xBB\xBF\xEF\xBB\xBF", 6),  // U+FEFF twice
        std::string("\x00\xD8\xA7", 3),
    };
    for (const std::string& input : inputs) {
        for (int flags = 0; flags < 4; ++flags) {
            const std::string out = ArabicFixer::Fix(input, (flags & 1) != 0, (flags & 2) != 0);
            EXPECT_TRUE(System::Text::IsValidUtf8(out));
            EXPECT_EQ(System::Text::Decode(out).find(U'\uFEFF'), std::u32string::npos);
        }
    }
    EXPECT_EQ(Fixed(std::string("\xD9\x84\xFF\xD8\xA7", 5), false, false).find(U'\uFEFB'),
              std::u32string::npos);
    EXPECT_NE(Fixed(std::string("\xD9\x84\xFF\xD8\xA7", 5), false, false).find(U'\uFFFD'),
              std::u32string::npos);
}

TEST(ArabicFixerTest, ALongParagraphKeepsEveryLetter) {
    // Deep nesting of embeddings and brackets past fribidi's limits, over a long line.
    std::string text;
    for (int i = 0; i < 200; ++i) text += "\u202B(\u2067";
    for (int i = 0; i < 20000; ++i) text += "سلام [abc] ";
    const std::string out = ArabicFixer::Fix(text, true, true);
    EXPECT_TRUE(System::Text::IsValidUtf8(out));
    const std::u32string letters = System::Text::Decode(out);
    std::size_t ligatures = 0;
    for (char32_t letter : letters) ligatures += letter == U'\uFEFC' ? 1 : 0;
    EXPECT_EQ(ligatures, 20000u);
}

}  // namespace
