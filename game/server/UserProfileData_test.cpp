/*
 * Guards the contract between the server's JSON and the answer records. The first test walks the
 * runtime type registry and compares each listed record's fields with a written-out list. The
 * others deserialize short JSON texts and check defaults, nested rows and the members whose kind
 * differs between records. No request is involved, so these tests cover plain reading without the
 * checks that requests add.
 */
#include "game/server/UserProfileData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/server/GameResultData.h"
#include "game/server/LeaderboardData.h"
#include "game/server/NickChangeResultData.h"
#include "game/server/SetAvatarData.h"
#include "game/server/SetRatingData.h"
#include "game/server/StatsData.h"
#include "game/server/SubmitResultData.h"
#include "game/server/UDIDRetrieveData.h"
#include "game/server/UserAchievementsData.h"
#include "runtime/FieldInfo.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"
#include "sdk/data/JsonSerializable.h"
#include "sdk/data/OstrelJson.h"

namespace {

using Zorv::Ostrel::Tools::OstrelJson;

// What the registry should report for one record: its name and its fields in order.
struct RecordShape {
    std::string typeName;
    std::vector<std::string> members;
};

// The member names are the wire format: a slip in case ("weeklyscore") would silently read as 0.
TEST(AnswerRecordsTest, EveryRecordIsRegisteredWithItsMembersInDeclarationOrder) {
    // An empty list is a real expectation too: such a record must be registered, yet expose no
    // field. Adding, renaming or reordering a field in one of these records means changing its
    // entry here.
    const std::vector<RecordShape> shapes = {
        {"StatsData", {"userCount"}},
        {"SubmitResultData", {"levelup", "level", "xp", "xpofnextlevel"}},
        {"GameResultData", {"stats", "results"}},
        {"GameResultStats", {"totalPlayers", "myRank", "myRating"}},
        {"GameResultUserData",
         {"classicScore", "cup", "gameMode", "gameid", "idealistScore", "level", "longestWord", "nick",
          "rationalScore", "udid"}},
        {"LeaderboardData", {"rank", "total", "score", "results"}},
        {"LeaderboardDataItem", {"udid", "nick", "score", "cup", "avatar", "level"}},
        {"NickChangeResultData", {"success"}},
        {"SetAvatarData", {}},
        {"SetRatingData", {}},
        {"UDIDRetrieveData", {"status", "udid"}},
        {"UserAchievementsData", {"achievements", "stats"}},
        {"UserProfileData",
         {"nick",
          "xp",
          "dailyscore",
          "weeklyScore",
          "monthlyScore",
          "gamesPlayed",
          "singleGamesPlayed",
          "level",
          "cup",
          "scoreType1",
          "scoreType2",
          "scoreType3",
          "playedType1",
          "playedType2",
          "playedType3",
          "scoreType1Day",
          "scoreType2Day",
          "scoreType3Day",
          "scoreType1Week",
          "scoreType2Week",
          "scoreType3Week",
          "scoreType1Month",
          "scoreType2Month",
          "scoreType3Month",
          "playedType1Day",
          "playedType2Day",
          "playedType3Day",
          "playedType1Week",
          "playedType2Week",
          "playedType3Week",
          "playedType1Month",
          "playedType2Month",
          "playedType3Month",
          "rating",
          "avatar",
          "xpofnextlevel",
          "xpofcurrentlevel",
          "rank",
          "v2stats"}},
    };
    for (const auto& shape : shapes) {
        // Types are looked up by name and module, for example "StatsData, Game", matching the name
        // and "Game" given at registration.
        const System::TypeInfo* type = System::TypeInfo::GetType(shape.typeName + ", Game");
        // A missing type ends the test here, since the next lines dereference it.
        ASSERT_NE(nullptr, type) << shape.typeName;
        // The record must carry the attribute that marks it for JSON reading, not just be known to
        // the registry.
        EXPECT_TRUE(type->GetAttribute<Zorv::Ostrel::Tools::JsonSerializable>() != nullptr) << shape.typeName;
        std::vector<std::string> members;
        for (const System::FieldInfo* field : type->GetFields(static_cast<System::BindingFlags>(60))) {
            members.push_back(field->Name());
        }
        // Comparing whole vectors catches a missing, extra, renamed or misplaced field at once.
        EXPECT_EQ(shape.members, members) << shape.typeName;
    }
}

TEST(AnswerRecordsTest, MissingMembersKeepTheirDefaults) {
    const auto stats = OstrelJson::Deserialize<std::shared_ptr<StatsData>>("{}");
    ASSERT_TRUE(stats);
    // -1 keeps "no count read" apart from a true count of 0 players.
    EXPECT_EQ(-1, stats->userCount);

    // The row is present but empty and `stats` is absent, so this covers defaults at both levels.
    const auto result = OstrelJson::Deserialize<std::shared_ptr<GameResultData>>(R"({"results":[{}]})");
    ASSERT_TRUE(result);
    // An absent `stats` still yields an object with defaults, so readers of a result without
    // statistics find -1 as rank rather than a null pointer.
    ASSERT_TRUE(result->stats);
    EXPECT_EQ(0, result->stats->totalPlayers);
    EXPECT_EQ(-1, result->stats->myRank);
    EXPECT_EQ(-1.0, result->stats->myRating);
    ASSERT_EQ(1u, result->results.size());
    const GameResultUserData& row = *result->results[0];
    // The missing score reads as 90000, not 0, so a reader must not take 0 as the sign of an
    // absent idealist score.
    EXPECT_EQ(90000, row.idealistScore);
    EXPECT_EQ(1, row.gameMode);
    EXPECT_EQ(1, row.level);
    EXPECT_EQ("", row.cup);
    EXPECT_EQ("", row.udid);
}

TEST(AnswerRecordsTest, ARoundResultReadsItsRowsAndTypes) {
    // The first row has all ten members and the second only three, which shows that rows are
    // filled independently of each other.
    const std::string json = R"({"stats":{"totalPlayers":3,"myRank":2,"myRating":1012.5},
        "results":[{"classicScore":120,"cup":"gold","gameMode":1,"gameid":14523,"idealistScore":4100,
        "level":7,"longestWord":"PLANT","nick":"ADA","rationalScore":12,"udid":"me"},
        {"classicScore":80,"nick":"BOB","udid":"p-2"}]})";
    const auto result = OstrelJson::Deserialize<std::shared_ptr<GameResultData>>(json);
    ASSERT_TRUE(result);
    EXPECT_EQ(3, result->stats->totalPlayers);
    EXPECT_EQ(2, result->stats->myRank);
    // 1012.5 has an exact binary form; the tolerant comparison merely avoids relying on that.
    EXPECT_DOUBLE_EQ(1012.5, result->stats->myRating);
    ASSERT_EQ(2u, result->results.size());
    const GameResultUserData& first = *result->results[0];
    EXPECT_EQ(120, first.classicScore);
    EXPECT_EQ("gold", first.cup);
    EXPECT_EQ(14523, first.gameid);
    EXPECT_EQ(4100, first.idealistScore);
    EXPECT_EQ(7, first.level);
    EXPECT_EQ("PLANT", first.longestWord);
    EXPECT_EQ("ADA", first.nick);
    EXPECT_EQ(12, first.rationalScore);
    EXPECT_EQ("me", first.udid);
    EXPECT_EQ("BOB", result->results[1]->nick);
    // The first row's 4100 must not carry over: the second row falls back to its own default.
    EXPECT_EQ(90000, result->results[1]->idealistScore);
}

TEST(AnswerRecordsTest, ALeaderboardKeepsScoresAsTextAndTheProfileCupAsANumber) {
    // Scores and the avatar are quoted in this answer, while rank, total and level are bare
    // numbers.
    const auto board = OstrelJson::Deserialize<std::shared_ptr<LeaderboardData>>(
        R"({"rank":4,"total":90,"score":"1012.50","results":[{"udid":"p-1","nick":"ADA","score":"1100.00",
        "cup":"gold","avatar":"12","level":9}]})");
    ASSERT_TRUE(board);
    EXPECT_EQ(4, board->rank);
    EXPECT_EQ(90, board->total);
    // As text the score keeps its trailing zero; read as a number, "1012.50" would lose it.
    EXPECT_EQ("1012.50", board->score);
    ASSERT_EQ(1u, board->results.size());
    EXPECT_EQ("1100.00", board->results[0]->score);
    EXPECT_EQ("gold", board->results[0]->cup);
    EXPECT_EQ("12", board->results[0]->avatar);
    EXPECT_EQ(9, board->results[0]->level);

    // The same member names take other kinds here: `cup` is the number 2, where the leaderboard
    // row had "gold".
    const auto profile = OstrelJson::Deserialize<std::shared_ptr<UserProfileData>>(
        R"({"nick":"ADA","cup":2,"dailyscore":5,"weeklyScore":6,"monthlyScore":7,"rating":"1012.50",
        "v2stats":"1|2||4","scoreType3Month":33})");
    ASSERT_TRUE(profile);
    EXPECT_EQ(2, profile->cup);
    // Three different values show that the mixed spellings `dailyscore` and `weeklyScore` each
    // reach their own field.
    EXPECT_EQ(5, profile->dailyscore);
    EXPECT_EQ(6, profile->weeklyScore);
    EXPECT_EQ(7, profile->monthlyScore);
    EXPECT_EQ(33, profile->scoreType3Month);
    EXPECT_EQ("1012.50", profile->rating);
    // The empty slot between 2 and 4 survives because the text is not split while reading.
    EXPECT_EQ("1|2||4", profile->v2stats);
}

}  // namespace
