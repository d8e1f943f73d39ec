/*
 * Tests that generation repeats for a seed, that the written records have the order and form the
 * game needs, that kept boards are distinct and rich enough, and that hopeless input ends in an
 * exception. Generated text is also passed through LevelVerifier, so the writer and the checker
 * are held to the same format.
 */
#include "tools/levelgen/LevelGenerator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/levelgen/LevelVerifier.h"
#include "tools/levelgen/TestConfigs.h"

namespace LevelGen {
namespace {

// Every word of 3 and 4 letters over A..E: any board of those letters traces far more than 40.
WordList RichList(const Alphabet& alphabet) {
    // Gives 125 words of three letters and 625 of four, 750 in all, with repeated letters such as
    // AAA included.
    std::vector<std::u32string> words;
    const std::u32string letters = U"ABCDE";
    for (char32_t a : letters) {
        for (char32_t b : letters) {
            for (char32_t c : letters) {
                words.push_back({a, b, c});
                for (char32_t d : letters) words.push_back({a, b, c, d});
            }
        }
    }
    return WordList::FromUpperCase(words, alphabet);
}

// Members are initialised in the order they are declared: the list needs the alphabet and the trie
// needs the list, so they must not be reordered.
struct Fixture {
    Alphabet alphabet{U"EDCBAZ"};  // Z has no words, so it is never drawn
    WordList list = RichList(alphabet);
    Trie trie{list.words};
};

TEST(LevelGenerator, SameSeedSameBytesOtherSeedOtherBytes) {
    Fixture f;
    std::string first =
        LevelGenerator::LevelFileText(LevelGenerator::Generate(f.list, f.trie, 1), f.list, f.alphabet);
    std::string again =
        LevelGenerator::LevelFileText(LevelGenerator::Generate(f.list, f.trie, 1), f.list, f.alphabet);
    std::string other =
        LevelGenerator::LevelFileText(LevelGenerator::Generate(f.list, f.trie, 2), f.list, f.alphabet);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // Works only with the default arguments of Generate, since the check wants kLevels records
    // with at least kMinWords words each.
    EXPECT_TRUE(LevelVerifier::CheckLevelText(first, "ABCDEZ").empty());
    EXPECT_EQ(first.find('Z'), std::string::npos);
}

TEST(LevelGenerator, RecordsAreIndexedAndWordsOrderedForTheGamesSort) {
    Alphabet alphabet(U"ABCDEFGHIJKLMNOP");
    WordList list =
        WordList::FromUpperCase({U"ABC", U"ABF", U"AFK", U"ABCD", U"EFG", U"BCD", U"ABFE"}, alphabet);
    Trie trie(list.words);
    LevelSet set;
    Level level;
    for (int i = 0; i < 16; ++i) level.board[i] = static_cast<std::uint8_t>(i);
    // The level is built by hand, without the solver. All seven indices are used, so the result
    // does not depend on how the list orders its words.
    level.words = {0, 1, 2, 3, 4, 5, 6};
    set.levels = {level, level};
    auto json = nlohmann::json::parse(LevelGenerator::LevelFileText(set, list, alphabet));
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[1]["gameID"], "2");
    EXPECT_EQ(json[0]["board"], "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(json[0]["timeRemaining"].dump(), "120.0");
    std::vector<std::string> words = json[0]["words"];
    EXPECT_EQ(words, (std::vector<std::string>{"EFG", "BCD", "AFK", "ABF", "ABC", "ABFE", "ABCD"}));

    // What the game does with them: stable sort by length, then reverse.
    std::stable_sort(words.begin(), words.end(),
                     [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    std::reverse(words.begin(), words.end());
    EXPECT_EQ(words, (std::vector<std::string>{"ABCD", "ABFE", "ABC", "ABF", "AFK", "BCD", "EFG"}));
}

TEST(LevelGenerator, BoardsAreNewAndHaveEnoughWords) {
    Fixture f;
    LevelSet set = LevelGenerator::Generate(f.list, f.trie, 9, 50, 40);
    ASSERT_EQ(set.levels.size(), 50u);
    std::set<Board> boards;
    for (const Level& level : set.levels) {
        EXPECT_TRUE(boards.insert(level.board).second);
        EXPECT_GE(level.words.size(), 40u);
    }
}

TEST(LevelGenerator, GivesUpWithAClearErrorWhenBoardsAreTooPoor) {
    Alphabet alphabet(U"ABC");
    WordList list = WordList::FromUpperCase({U"ABC"}, alphabet);
    Trie trie(list.words);
    // With ABC as the only word no board can reach 40, so the loop runs through its 2 * 5000 =
    // 10000 draws and throws.
    EXPECT_THROW(LevelGenerator::Generate(list, trie, 1, 2, 40), std::runtime_error);
    WordList none = WordList::FromUpperCase({}, alphabet);
    Trie empty(none.words);
    // invalid_argument derives from logic_error, not runtime_error, so this expectation cannot be
    // met by the draw limit's exception.
    EXPECT_THROW(LevelGenerator::Generate(none, empty, 1, 2, 40), std::invalid_argument);
}

}  // namespace
}  // namespace LevelGen
