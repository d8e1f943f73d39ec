/*
 * Runs single lines through filters for six small language configs and compares the verdict and,
 * for kept lines, the word turned back into UTF-8. The languages are chosen for what they stress:
 * folding, kept capitals, locale casing, Cyrillic composition and a Latin-1 list. Separate tests
 * cover an encoding that does not match the bytes, the reading of names and the verdict counters.
 */
#include "tools/levelgen/WordFilter.h"

#include <gtest/gtest.h>

#include "tools/levelgen/TestConfigs.h"

namespace LevelGen {
namespace {

using Testing::Config;
using Testing::kLatin;

// `word` is compared only for Kept, so other cases leave it empty.
struct LineCase {
    const char* language;
    std::string line;
    LineVerdict verdict;
    const char* word;  // UTF-8, when kept
};

class WordFilterTest : public ::testing::TestWithParam<LineCase> {};

// An unlisted language throws, so a typo in a case cannot run under the wrong config.
LanguageConfig ConfigFor(const std::string& language) {
    if (language == "en") return Config("en", "en_US", kLatin);
    if (language == "de") {
        // The fold entry is for the capital ẞ; the small ß already becomes SS in upper-casing.
        return Config("de", "de_DE", std::string(kLatin) + "ÄÖÜ", ",\"fold\":{\"ẞ\":\"SS\"}", "UTF-8",
                      "keepCapitalised");
    }
    if (language == "fr") return Config("fr", "fr_FR", kLatin, ",\"fold\":{\"É\":\"E\",\"Œ\":\"OE\"}");
    if (language == "tr") return Config("tr", "tr_TR", "ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ");
    if (language == "uk") return Config("uk", "uk_UA", "АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ");
    if (language == "sv") return Config("sv", "sv_SE", std::string(kLatin) + "ÅÄÖ", "", "ISO-8859-1");
    throw std::logic_error("no fixture config");
}

TEST_P(WordFilterTest, LineGivesVerdictAndWord) {
    const LineCase& c = GetParam();
    LanguageConfig config = ConfigFor(c.language);
    // Passed to every language, but only the config that keeps capitals reads it: "Peter" is
    // Capitalised in English although it is listed, while "Berlin" is a Name in German.
    std::unordered_set<std::string> names = {"Berlin", "Peter"};
    WordFilter filter(config, &names);
    std::string word;
    EXPECT_EQ(filter.Filter(c.line, word), c.verdict) << c.line;
    if (c.verdict == LineVerdict::Kept) {
        EXPECT_EQ(config.alphabet.ToUtf8(word), c.word) << c.line;
    }
}

// Lengths sit on the edges: 2 and 11 letters fail, 3 and 10 pass, and 257 bytes is one over the
// line limit. "cœur" grows from four characters to five letters. "naïve" and "Café" fail because
// their configs neither hold nor fold the accented letter. The literal after \xaf is split because
// a hex escape would otherwise take in the "ab" as further digits.
INSTANTIATE_TEST_SUITE_P(
    Lines, WordFilterTest,
    ::testing::Values(
        LineCase{"en", "cat", LineVerdict::Kept, "CAT"}, LineCase{"en", "cat\r", LineVerdict::Kept, "CAT"},
        LineCase{"en", "ab", LineVerdict::Length, ""},
        LineCase{"en", "abcdefghij", LineVerdict::Kept, "ABCDEFGHIJ"},
        LineCase{"en", "abcdefghijk", LineVerdict::Length, ""},
        LineCase{"en", "Peter", LineVerdict::Capitalised, ""},
        LineCase{"en", "NASA", LineVerdict::AllCaps, ""},
        LineCase{"en", "don't", LineVerdict::OutsideAlphabet, ""},
        LineCase{"en", "naïve", LineVerdict::OutsideAlphabet, ""}, LineCase{"en", "", LineVerdict::Empty, ""},
        LineCase{"en", std::string(257, 'a'), LineVerdict::TooLong, ""},
        LineCase{"en", "ca\xff", LineVerdict::Undecodable, ""},
        LineCase{"en",
                 "\xc0\xaf"
                 "ab",
                 LineVerdict::Undecodable, ""},
        LineCase{"en", "ab\xe2\x82", LineVerdict::Undecodable, ""},
        // German keeps its nouns, drops listed names, and upper-cases ß before counting.
        LineCase{"de", "Fuß", LineVerdict::Kept, "FUSS"}, LineCase{"de", "Haus", LineVerdict::Kept, "HAUS"},
        LineCase{"de", "Mädchen", LineVerdict::Kept, "MÄDCHEN"},
        LineCase{"de", "Berlin", LineVerdict::Name, ""}, LineCase{"de", "BMW", LineVerdict::AllCaps, ""},
        LineCase{"de", "groß", LineVerdict::Kept, "GROSS"},
        LineCase{"de", "Café", LineVerdict::OutsideAlphabet, ""},
        LineCase{"fr", "été", LineVerdict::Kept, "ETE"},
        LineCase{"fr", "e\xcc\x81te\xcc\x81", LineVerdict::Kept, "ETE"},  // decomposed
        LineCase{"fr", "cœur", LineVerdict::Kept, "COEUR"},
        LineCase{"fr", "Paris", LineVerdict::Capitalised, ""},
        LineCase{"tr", "iki", LineVerdict::Kept, "İKİ"}, LineCase{"tr", "ılık", LineVerdict::Kept, "ILIK"},
        LineCase{"uk", "мій", LineVerdict::Kept, "МІЙ"},
        LineCase{"uk", "кра\xd0\xb8\xcc\x86", LineVerdict::Kept, "КРАЙ"},  // и + breve
        LineCase{"uk", "і\xcc\x88жак", LineVerdict::Kept, "ЇЖАК"},         // і + diaeresis
        LineCase{"uk", "ёлка", LineVerdict::OutsideAlphabet, ""},
        LineCase{"sv", "b\xe5t", LineVerdict::Kept, "BÅT"}));

// Why a Latin-1 list must be configured as such: its UTF-8 twin decodes to other letters.
TEST(WordFilter, Utf8BytesReadAsLatin1AreNotTheWord) {
    LanguageConfig config = ConfigFor("sv");
    WordFilter filter(config);
    std::string word;
    // Read as Latin-1, C3 is Ã, which the alphabet lacks, so the line fails at its second
    // character.
    EXPECT_EQ(filter.Filter("b\xc3\xa5t", word), LineVerdict::OutsideAlphabet);
}

TEST(WordFilter, Latin1ByteIsUndecodableAsUtf8) {
    // Leaves the encoding at its UTF-8 default.
    LanguageConfig config = Config("sv8", "sv_SE", std::string(kLatin) + "ÅÄÖ");
    WordFilter filter(config);
    std::string word;
    // E5 opens a three-byte sequence, but a plain "t" follows.
    EXPECT_EQ(filter.Filter("b\xe5t", word), LineVerdict::Undecodable);
    // The same filter takes a good line next, so a failed conversion must leave nothing behind in
    // the converter.
    EXPECT_EQ(filter.Filter("b\xc3\xa5t", word), LineVerdict::Kept);
    EXPECT_EQ(config.alphabet.ToUtf8(word), "BÅT");
}

TEST(WordFilter, CapitalisedEntriesAreTheNames) {
    // "berlin" has no capital, "NASA" is all capitals, and the empty and undecodable lines are
    // passed over. "Peter's" stays because no alphabet is applied here, and "Zoe" loses its
    // carriage return.
    auto names =
        WordFilter::CapitalisedEntries("Berlin\nberlin\nNASA\nPeter's\n\n\xff\xfe\nZoe\r\n", Encoding::Utf8);
    EXPECT_EQ(names, (std::unordered_set<std::string>{"Berlin", "Peter's", "Zoe"}));
}

TEST(WordFilter, CountsEveryVerdict) {
    FilterCounts counts;
    for (LineVerdict verdict : {LineVerdict::Kept, LineVerdict::Kept, LineVerdict::TooLong,
                                LineVerdict::Undecodable, LineVerdict::Name}) {
        counts.Add(verdict);
    }
    // Five lines in all: two kept and one for each of the other three verdicts.
    EXPECT_EQ(counts.lines, 5u);
    EXPECT_EQ(counts.kept, 2u);
    EXPECT_EQ(counts.tooLong, 1u);
    EXPECT_EQ(counts.undecodable, 1u);
    EXPECT_EQ(counts.names, 1u);
}

}  // namespace
}  // namespace LevelGen
