#include "tools/levelgen/BoardSolver.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "tools/levelgen/BaselineSolver.h"
#include "tools/levelgen/TestConfigs.h"
#include "tools/levelgen/WordList.h"

namespace LevelGen {
namespace {

std::set<std::string> Solved(const WordList& list, const Alphabet& alphabet, const std::u32string& board) {
    Trie trie(list.words);
    BoardSolver solver(trie);
    Board cells{};
    for (int i = 0; i < 16; ++i) cells[i] = static_cast<std::uint8_t>(alphabet.IndexOf(board[i]));
    std::set<std::string> words;
    for (std::uint32_t index : solver.Solve(cells)) words.insert(alphabet.ToUtf8(list.words[index]));
    return words;
}

// A B C D
// E F G H
// I J K L
// M N O P
TEST(BoardSolver, TinyDictionaryThroughTheWholeFilter) {
    LanguageConfig config = Testing::Config("en", "en_US", Testing::kLatin);
    const char* lines =
        "afk\n"      // diagonal
        "abfe\n"     // a square
        "pokjinm\n"  // bottom rows, backwards and across
        "aba\n"      // needs A twice
        "abc\n"
        "ab\n"           // too short
        "abcdhgfeij\n"   // ten cells
        "abcdhgfeijk\n"  // eleven cells: too long
        "Abcd\n"         // a name
        "EFGH\n"         // all capitals
        "mnä\n"          // a foreign letter
        "afd\n"          // F and D are not neighbours
        "ponm\n";
    WordList list = WordList::Build(lines, config);
    std::set<std::string> expected = {"ABC", "ABCDHGFEIJ", "ABFE", "AFK", "PONM", "POKJINM"};
    EXPECT_EQ(Solved(list, config.alphabet, U"ABCDEFGHIJKLMNOP"), expected);
}

// Letters made by upper-casing and folding land on the board's cells like any other.
TEST(BoardSolver, FoldedAndLocaleLettersOnTheBoard) {
    struct Case {
        LanguageConfig config;
        const char* lines;
        std::u32string board;
        std::set<std::string> words;
    };
    const std::vector<Case> cases = {
        {Testing::Config("de", "de_DE", "ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÜ", "", "UTF-8", "keepCapitalised"),
         "Fuß\nFuss\nFüße\nsuß\n",
         U"FUSSÜEAAAAAAAAAA",
         {"FUSS"}},  // SUSS would need an S on each side of the U
        {Testing::Config("tr", "tr_TR", "ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ"),
         "iki\nıkı\n",
         U"İKİAAAAAAAAAAAAA",
         {"İKİ"}},
        {Testing::Config("fr", "fr_FR", Testing::kLatin, ",\"fold\":{\"É\":\"E\"}"),
         "été\nêtre\n",
         U"ETEAAAAAAAAAAAAA",
         {"ETE"}},
        {Testing::Config("uk", "uk_UA", "АБВГҐДЕЄЖЗИІЇЙКЛМНОПРСТУФХЦЧШЩЬЮЯ"),
         "мій\nмиі\n",
         U"МІЙААААААААААААА",
         {"МІЙ"}},
    };
    for (const Case& c : cases) {
        WordList list = WordList::Build(c.lines, c.config);
        EXPECT_EQ(Solved(list, c.config.alphabet, c.board), c.words) << c.config.code;
    }
}

TEST(BoardSolver, RepeatedLettersFindEachWordOnce) {
    Alphabet alphabet(U"AB");
    WordList list = WordList::FromUpperCase({U"AAA", U"AAAA", U"ABA", U"BBBBBBBBBB"}, alphabet);
    Trie trie(list.words);
    BoardSolver solver(trie);
    Board allA{};
    std::vector<std::uint32_t> found = solver.Solve(allA);
    EXPECT_EQ(found, (std::vector<std::uint32_t>{0, 1}));  // AAA, AAAA; no B on the board
    Board allB{};
    allB.fill(1);
    EXPECT_EQ(solver.Solve(allB), (std::vector<std::uint32_t>{3}));
    Board outside{};
    outside.fill(200);  // letters the alphabet lacks match nothing
    EXPECT_TRUE(solver.Solve(outside).empty());
}

TEST(BoardSolver, NeighboursOfCornersEdgesAndMiddle) {
    EXPECT_EQ(BoardSolver::Neighbours(0), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(BoardSolver::Neighbours(7), (std::vector<int>{2, 3, 6, 10, 11}));
    EXPECT_EQ(BoardSolver::Neighbours(5), (std::vector<int>{0, 1, 2, 4, 6, 8, 9, 10}));
    EXPECT_EQ(BoardSolver::Neighbours(15), (std::vector<int>{10, 11, 14}));
}

// Random words over a small alphabet make boards with hundreds of paths each, deep prefixes and many
// dead ends: where a solver's stepping or bookkeeping is off, the two disagree.
TEST(BoardSolver, AgreesWithTheBaselineOnSeededBoards) {
    const std::u32string letters = U"AEIRST";
    Alphabet alphabet(letters);
    std::mt19937_64 random(12345);
    std::vector<std::u32string> words;
    for (int i = 0; i < 6000; ++i) {
        std::u32string word;
        int length = 3 + static_cast<int>(random() % 8);
        for (int k = 0; k < length; ++k) word.push_back(letters[random() % letters.size()]);
        words.push_back(word);
    }
    WordList list = WordList::FromUpperCase(words, alphabet);
    Trie trie(list.words);
    BoardSolver solver(trie);
    BaselineSolver baseline(words);
    for (int b = 0; b < 300; ++b) {
        std::u32string text;
        Board board{};
        for (int i = 0; i < 16; ++i) {
            text.push_back(letters[random() % letters.size()]);
            board[i] = static_cast<std::uint8_t>(alphabet.IndexOf(text.back()));
        }
        std::set<std::u32string> fast;
        for (std::uint32_t index : solver.Solve(board)) fast.insert(alphabet.ToCodePoints(list.words[index]));
        ASSERT_EQ(fast, baseline.Solve(text)) << "board " << b;
    }
}

TEST(Trie, RejectsUnsortedOrRepeatedWords) {
    EXPECT_THROW(Trie({"\x01\x02", "\x01\x01"}), std::invalid_argument);
    EXPECT_THROW(Trie({"\x01\x02", "\x01\x02"}), std::invalid_argument);
    EXPECT_THROW(Trie({std::string(1, char(64))}), std::invalid_argument);
    Trie empty({});
    EXPECT_EQ(empty.Nodes().size(), 1u);
}

}  // namespace
}  // namespace LevelGen
