/*
 * Proves the level checks by damage: a good set of levels is built and shown to pass, then a fresh
 * copy is broken in one way at a time and must bring a matching message. The levels are dumped to
 * text first, so parsing is exercised along with the checks. If the good set did not pass, a
 * damaged copy's message could come from the fixture and prove nothing. The path tracer is tested
 * apart, on boards small enough to trace by hand.
 */
#include "tools/levelgen/LevelVerifier.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <nlohmann/json.hpp>

#include "tools/levelgen/LevelGenerator.h"
#include "tools/levelgen/PathTracer.h"

namespace LevelGen {
namespace {

using Json = nlohmann::ordered_json;

// 200 records on one board: the shape is what is under test here, not the boards.
Json GoodLevels() {
    Json levels = Json::array();
    for (int i = 0; i < LevelGenerator::kLevels; ++i) {
        // Each board differs in its last two cells.
        std::string board = "ABCDEFGHIJKLMN";
        // The pair (i % 16, i / 16) differs for each i, which keeps the boards distinct. With 200
        // records i / 16 ends at 12, so both letters stay within A..P; i = 199 gives H and M.
        board += static_cast<char>('A' + i % 16);
        board += static_cast<char>('A' + i / 16);
        Json words = Json::array();
        // Every 3-cell path over rows 0..2, whose letters A..L are all different, in the file's order.
        auto adjacent = [](int a, int b) {
            // Cells 3 and 4 follow each other in number but are not neighbours: their columns are
            // three apart.
            return a != b && std::abs(a / 4 - b / 4) <= 1 && std::abs(a % 4 - b % 4) <= 1;
        };
        std::vector<std::string> list;
        for (int a = 0; a < 12; ++a) {
            for (int b = 0; b < 12; ++b) {
                for (int c = 0; c < 12; ++c) {
                    if (adjacent(a, b) && adjacent(b, c) && a != c)
                        list.push_back({board[a], board[b], board[c]});
                }
            }
        }
        // Descending order: each list runs from LKJ, LKH down to ABC and holds 256 words.
        std::sort(list.begin(), list.end(), std::greater<>());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        for (const std::string& word : list) words.push_back(word);
        levels.push_back(Json{
            {"gameID", std::to_string(i + 1)}, {"board", board}, {"words", words}, {"timeRemaining", 120.0}});
    }
    return levels;
}

const std::string kAlphabet = "ABCDEFGHIJKLMNOP";

TEST(LevelVerifier, TheFixtureIsGood) {
    Json levels = GoodLevels();
    ASSERT_GE(levels[0]["words"].size(), 40u);
    EXPECT_EQ(LevelVerifier::CheckLevelText(levels.dump(), kAlphabet), std::vector<std::string>{});
}

struct Damage {
    const char* name;
    std::function<void(Json&)> apply;
    const char* problem;  // a part of the message expected
};

TEST(LevelVerifier, EachDamageIsReported) {
    // Record 3 ends in D and A, so ABA has a second A at cell 15, but that does not touch the B at
    // cell 1 and the path would need cell 0 twice. AB is appended after ABC, the lowest word, so
    // the descending order still holds and only the length is wrong.
    const std::vector<Damage> damages = {
        {"untraceable word", [](Json& l) { l[3]["words"][0] = "PAP"; }, "cannot be traced"},
        {"cell used twice", [](Json& l) { l[3]["words"][0] = "ABA"; }, "cannot be traced"},
        {"short board", [](Json& l) { l[0]["board"] = "ABCDEFGHIJKLMNO"; }, "not 16 alphabet letters"},
        {"letter outside", [](Json& l) { l[0]["board"] = "ABCDEFGHIJKLMNOZ"; }, "not 16 alphabet letters"},
        {"too few records", [](Json& l) { l.erase(l.size() - 1); }, "has 199 records"},
        {"wrong id", [](Json& l) { l[5]["gameID"] = "5"; }, "gameID is not its index"},
        {"numeric id", [](Json& l) { l[5]["gameID"] = 6; }, "gameID is not its index"},
        {"other time", [](Json& l) { l[0]["timeRemaining"] = 90.0; }, "timeRemaining"},
        {"same board", [](Json& l) { l[1] = l[0], l[1]["gameID"] = "2"; }, "repeats an earlier one"},
        {"two letters", [](Json& l) { l[0]["words"].push_back("AB"); }, "3..10"},
        {"out of order", [](Json& l) { std::swap(l[0]["words"][0], l[0]["words"][1]); }, "out of order"},
        {"repeated word", [](Json& l) { l[0]["words"][1] = l[0]["words"][0]; }, "out of order or repeated"},
        {"too few words", [](Json& l) { l[0]["words"] = Json::array({"ABC"}); }, "only 1 words"},
        {"extra field", [](Json& l) { l[0]["x"] = 1; }, "not {gameID"},
        {"words not array", [](Json& l) { l[0]["words"] = "ABC"; }, "not an array"},
        {"not an array", [](Json& l) { l = Json::object(); }, "not a JSON array"},
    };
    for (const Damage& damage : damages) {
        Json levels = GoodLevels();
        damage.apply(levels);
        std::vector<std::string> problems = LevelVerifier::CheckLevelText(levels.dump(), kAlphabet);
        // One match is enough, because a damage may break a second rule: ABA in first place is
        // also out of order.
        bool found = false;
        for (const std::string& problem : problems)
            found = found || problem.find(damage.problem) != std::string::npos;
        EXPECT_TRUE(found) << damage.name << ": " << (problems.empty() ? "no problem reported" : problems[0]);
    }
    // The whole vector is compared: text that does not parse must give this one message and
    // nothing after it.
    EXPECT_EQ(LevelVerifier::CheckLevelText("[{\"gameID\"", kAlphabet),
              std::vector<std::string>{"not valid JSON"});
    EXPECT_FALSE(LevelVerifier::CheckLevelText("[]", "\xff").empty());
}

// In AFK each step is diagonal. With sixteen equal letters the lowest free neighbour wins at each
// step, giving 0, 1, 2. AFD fails because cells 5 and 3 are two columns apart.
TEST(PathTracer, FirstPathInBoardOrder) {
    const std::u32string board = U"ABCDEFGHIJKLMNOP";
    EXPECT_EQ(PathTracer::Trace(board, U"AFK"), (std::vector<int>{0, 5, 10}));
    EXPECT_EQ(PathTracer::Trace(U"AAAAAAAAAAAAAAAA", U"AAA"), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(PathTracer::Trace(board, U"ABA").empty());
    EXPECT_TRUE(PathTracer::Trace(board, U"AFD").empty());
    EXPECT_TRUE(PathTracer::Trace(U"ABC", U"ABC").empty());
    EXPECT_TRUE(PathTracer::Trace(board, std::u32string(17, U'A')).empty());
}

}  // namespace
}  // namespace LevelGen
