/*
 * Tests the answer readers on literal texts, without a request or a server. The tables pair each
 * text with its expected values or its refusal and print the text on failure, so a broken row can
 * be found at once. The JSON checks run against real record types, so their rows also depend on
 * the field types declared in those records.
 */
#include "game/server/ServerAnswer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/server/GameResultStats.h"
#include "game/server/SubmitResultData.h"
#include "game/server/UserAchievementsData.h"
#include "game/server/UserProfileData.h"
#include "runtime/Exception.h"
#include "runtime/TypeOf.h"

namespace {

struct PlayerCountCase {
    std::string text;
    std::optional<std::int32_t> count;  // none: the text is refused
};

// White space is dropped only at the ends, so "5 7" is refused, as are a fraction and a thousands
// separator. 2147483647 is the largest count that fits, and one more is refused.
TEST(ServerAnswerTest, PlayerCountIsTheTrimmedTextAsAnInt32) {
    const std::vector<PlayerCountCase> cases = {
        {" 57 ", 57},
        {"57", 57},
        {"\r\n12\n", 12},
        {"0", 0},
        {"-3", -3},
        {"2147483647", 2147483647},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"5 7", std::nullopt},
        {"57.0", std::nullopt},
        {"2147483648", std::nullopt},
        {"1,000", std::nullopt},
        {"<html>57</html>", std::nullopt},
    };
    for (const auto& c : cases) {
        if (c.count) {
            EXPECT_EQ(*c.count, ServerAnswer::ReadPlayerCount(c.text)) << '"' << c.text << '"';
        } else {
            EXPECT_THROW(ServerAnswer::ReadPlayerCount(c.text), System::Exception) << '"' << c.text << '"';
        }
    }
}

// The table above accepts any System::Exception; this test pins down which one, so that a number
// too large can be told from a text that is no number.
TEST(ServerAnswerTest, AnOverflowingCountIsAnOverflowNotAFormatError) {
    EXPECT_THROW(ServerAnswer::ReadPlayerCount("99999999999"), System::OverflowException);
    EXPECT_THROW(ServerAnswer::ReadPlayerCount("abc"), System::FormatException);
}

// When `ok` is false the two lists are not compared and stay empty.
struct SyncCase {
    std::string text;
    bool ok;
    std::vector<std::int32_t> achievements;
    std::vector<std::int32_t> stats;
};

// The comma separates the two lists and the bar their items. "1||2" fails on its empty middle
// item, and "1,2|x" shows that a fault in the second list refuses the whole text.
TEST(ServerAnswerTest, SyncTextSplitsIntoAchievementsAndStatistics) {
    const std::vector<SyncCase> cases = {
        {"1|0|3,0|2", true, {1, 0, 3}, {0, 2}},
        {"4|5", true, {4, 5}, {}},
        {"4|5,", false, {}, {}},  // the empty second part holds one empty item
        {"7,8,not|read", true, {7}, {8}},
        {"2147483647,0", true, {2147483647}, {0}},
        {"", false, {}, {}},
        {"1||2", false, {}, {}},
        {"1|x,2", false, {}, {}},
        {"1,2|x", false, {}, {}},
        {"2147483648", false, {}, {}},
        {"<html>", false, {}, {}},
    };
    for (const auto& c : cases) {
        // A new record for each row, because the reader appends to what is already there.
        UserAchievementsData data;
        if (c.ok) {
            ServerAnswer::ReadAchievementSync(c.text, data);
            EXPECT_EQ(c.achievements, data.achievements) << c.text;
            EXPECT_EQ(c.stats, data.stats) << c.text;
        } else {
            EXPECT_THROW(ServerAnswer::ReadAchievementSync(c.text, data), System::Exception) << c.text;
        }
    }
}

// In "1|2,3|x" three items are read before the "x" fails. The record must still hold just the 9 it
// started with, which would break if items were added as they were read.
TEST(ServerAnswerTest, AFailedSyncLeavesTheRecordAsItWas) {
    UserAchievementsData data;
    data.achievements = {9};
    EXPECT_THROW(ServerAnswer::ReadAchievementSync("1|2,3|x", data), System::Exception);
    EXPECT_EQ(std::vector<std::int32_t>{9}, data.achievements);
    EXPECT_TRUE(data.stats.empty());
}

// Rows that are not accepted must throw a FormatException in both tests that use this table type.
struct MemberKindCase {
    std::string text;
    bool accepted;
};

// SubmitResultData supplies number and flag fields. Unknown members and missing ones pass, since
// only members that match a field are judged. 4294967546 is 2^32 + 250, whose low 32 bits would
// look like a normal xp of 250; -2147483648 is the lowest value that fits, and one less is
// refused.
TEST(ServerAnswerTest, StoredMembersMustHoldTheirOwnJsonKind) {
    const std::vector<MemberKindCase> cases = {
        {R"({"levelup":true,"level":3,"xp":250,"xpofnextlevel":300})", true},
        {R"({"xp":250,"unknown":"x","other":[1]})", true},
        {"{}", true},
        {"not an object", true},  // left to the object rule of the sender
        {R"({"xp":"250"})", false},
        {R"({"xp":250.5})", false},
        {R"({"xp":null})", false},
        {R"({"xp":[250]})", false},
        {R"({"xp":{"v":1}})", false},
        {R"({"xp":4294967546})", false},
        {R"({"xp":-2147483649})", false},
        {R"({"xp":-2147483648})", true},
        {R"({"levelup":1})", false},
        {R"({"levelup":"true"})", false},
    };
    for (const auto& c : cases) {
        if (c.accepted) {
            EXPECT_NO_THROW(ServerAnswer::RequireMemberKinds(c.text, System::TypeOf<SubmitResultData>()))
                << c.text;
        } else {
            EXPECT_THROW(ServerAnswer::RequireMemberKinds(c.text, System::TypeOf<SubmitResultData>()),
                         System::FormatException)
                << c.text;
        }
    }
}

TEST(ServerAnswerTest, TextAndRealMembersAreCheckedByTheirFieldTypes) {
    const std::vector<MemberKindCase> cases = {
        {R"({"nick":"ADA","rating":"1012.50","avatar":7})", true},
        {R"({"rating":1012.5})", false},
        {R"({"nick":57})", false},
        {R"({"v2stats":null})", false},
    };
    for (const auto& c : cases) {
        if (c.accepted) {
            EXPECT_NO_THROW(ServerAnswer::RequireMemberKinds(c.text, System::TypeOf<UserProfileData>()))
                << c.text;
        } else {
            EXPECT_THROW(ServerAnswer::RequireMemberKinds(c.text, System::TypeOf<UserProfileData>()),
                         System::FormatException)
                << c.text;
        }
    }
    // myRating is a double field, the reverse of the profile's rating: whole and fractional
    // numbers pass, while the same number in quotes is refused.
    EXPECT_NO_THROW(
        ServerAnswer::RequireMemberKinds(R"({"myRating":1012})", System::TypeOf<GameResultStats>()));
    EXPECT_NO_THROW(
        ServerAnswer::RequireMemberKinds(R"({"myRating":1012.5})", System::TypeOf<GameResultStats>()));
    EXPECT_THROW(
        ServerAnswer::RequireMemberKinds(R"({"myRating":"1012.5"})", System::TypeOf<GameResultStats>()),
        System::FormatException);
}

// A null level counts as present, an empty list asks for nothing, and names must match in case, so
// "XP" does not stand for "xp". An array that holds the names as elements has no members and is
// refused.
TEST(ServerAnswerTest, RequiredMembersMustAllBePresent) {
    EXPECT_NO_THROW(ServerAnswer::RequireMembers(R"({"xp":1,"level":null,"extra":2})", {"xp", "level"}));
    EXPECT_NO_THROW(ServerAnswer::RequireMembers("{}", {}));
    EXPECT_THROW(ServerAnswer::RequireMembers(R"({"xp":1})", {"xp", "level"}), System::FormatException);
    EXPECT_THROW(ServerAnswer::RequireMembers(R"({"XP":1,"level":1})", {"xp", "level"}),
                 System::FormatException);
    EXPECT_THROW(ServerAnswer::RequireMembers("[\"xp\",\"level\"]", {"xp", "level"}),
                 System::FormatException);
}

}  // namespace
