/*
 * Pins the round record's defaults, its JSON reading and writing, and the names and numbers of the
 * three round enums. The JSON cases go through OstrelJson and so depend on the registered fields:
 * one renamed, or no longer ignored, fails a comparison here. Each test builds its own records and
 * needs no running engine.
 */
#include "game/round/GameInfoData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/round/GameMode.h"
#include "game/round/GameTimer.h"
#include "game/round/GameType.h"
#include "runtime/Enum.h"
#include "sdk/data/OstrelJson.h"

namespace {

using Zorv::Ostrel::Tools::OstrelJson;

TEST(GameInfoDataTest, ANewRecordIsThePlayableSampleRound) {
    const GameInfoData data;
    EXPECT_EQ("-1", data.gameID);
    EXPECT_EQ("ABCDEFGHIJKLMNOP", data.board);
    EXPECT_EQ((std::vector<std::string>{"EFGHL", "ABCDH", "ABCD", "EFGH", "IJKL", "MNOP", "ABC", "BCD", "EFG",
                                        "FGH", "IJK", "JKL", "MNO", "NOP"}),
              data.words);
    EXPECT_EQ(120.0, data.timeRemaining);
    EXPECT_EQ(0.0, data.previousFrameTimeRemaining);
    EXPECT_TRUE(data.totalWordCounts.empty());
}

TEST(GameInfoDataTest, AServerAnswerReadsItsFieldsAndNeverTheWorkingState) {
    // Both ignored fields arrive with values other than their defaults, so the last two checks
    // fail if either is read.
    const std::string json = R"({"gameID":"4711","board":"ÄBCDEFGHIJKLMNOP","words":["ÄBC","BCD"],
        "timeRemaining":37.5,"previousFrameTimeRemaining":9,"totalWordCounts":[1,2,3,4,5,6,7,8]})";
    const auto data = OstrelJson::Deserialize<GameInfoData>(json);
    EXPECT_EQ("4711", data.gameID);
    // The board is 16 letters but 17 bytes, since "Ä" takes two bytes in UTF-8.
    EXPECT_EQ("ÄBCDEFGHIJKLMNOP", data.board);
    EXPECT_EQ((std::vector<std::string>{"ÄBC", "BCD"}), data.words);
    // 37.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(37.5, data.timeRemaining);
    EXPECT_EQ(0.0, data.previousFrameTimeRemaining);
    EXPECT_TRUE(data.totalWordCounts.empty());
}

TEST(GameInfoDataTest, MissingMembersKeepTheDefaultsAndNullWordsReadAsEmpty) {
    const auto partial = OstrelJson::Deserialize<std::shared_ptr<GameInfoData>>(R"({"gameID":"7"})");
    ASSERT_TRUE(partial);
    EXPECT_EQ("7", partial->gameID);
    EXPECT_EQ("ABCDEFGHIJKLMNOP", partial->board);
    // An absent key leaves the whole sample list of 14 words in place.
    EXPECT_EQ(14u, partial->words.size());
    EXPECT_EQ(120.0, partial->timeRemaining);

    // An explicit null differs from an absent key: it empties the list.
    const auto nullWords = OstrelJson::Deserialize<GameInfoData>(R"({"gameID":"8","words":null})");
    EXPECT_TRUE(nullWords.words.empty());
}

TEST(GameInfoDataTest, WritingGivesTheFourRoundFieldsInDeclarationOrder) {
    GameInfoData data;
    data.gameID = "12";
    data.board = "QWERTYUIOPASDFGH";
    data.words = {"QWE"};
    data.timeRemaining = 5.25;
    // Filled on purpose, so that their absence from the output comes from JsonIgnore and not from
    // empty values.
    data.previousFrameTimeRemaining = 6.0;
    data.totalWordCounts = {1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(R"({"gameID":"12","board":"QWERTYUIOPASDFGH","words":["QWE"],"timeRemaining":5.25})",
              OstrelJson::Serialize(data));
}

TEST(GameInfoDataTest, TheRoundEnumsHaveTheirMembersAndValues) {
    using Names = std::vector<std::string_view>;
    EXPECT_EQ((Names{"Online", "Solo", "PassAndPlay"}), System::Enum::GetNames<GameMode>());
    EXPECT_EQ((Names{"Classic", "Rationalist", "Idealist"}), System::Enum::GetNames<GameType>());
    EXPECT_EQ((Names{"Regular", "Extended", "Infinite"}), System::Enum::GetNames<GameTimer>());
    EXPECT_EQ(2, static_cast<int>(GameMode::PassAndPlay));
    EXPECT_EQ(1, static_cast<int>(GameType::Rationalist));
    EXPECT_EQ(90, static_cast<int>(GameTimer::Regular));
    EXPECT_EQ(150, static_cast<int>(GameTimer::Extended));
    EXPECT_EQ(2147483647, static_cast<int>(GameTimer::Infinite));
}

}  // namespace
