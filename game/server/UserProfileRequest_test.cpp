/*
 * Drives profile answers through both profile requests and watches the stored preferences. For the
 * player's own profile it pins the order of writes, the avatar rule, the shifting of experience
 * marks and the refusal of incomplete or mistyped answers. The request for others gets the same
 * body and must write nothing. `RecordWrites` comes after a test's setup, so that `writes` lists
 * only keys written by the answer.
 */
#include "game/server/UserProfileRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/round/GameType.h"
#include "game/server/UserProfileRequestForOthers.h"
#include "game/server/testing/RequestTypeFixture.h"

namespace {

using UserProfileRequestTest = RequestTypeFixture;

// Has the members that must be present plus a few optional ones; others, such as `gamesPlayed`,
// are left out and do not fail the answer.
const std::string kProfile = R"({"nick":"ADA","xp":1250,"dailyscore":40,"weeklyScore":90,"monthlyScore":300,
    "level":6,"cup":2,"scoreType1":5400,"scoreType2":310,"scoreType3":77,"rating":"1012.50","avatar":7,
    "xpofnextlevel":1500,"xpofcurrentlevel":1000,"rank":12,"v2stats":"1|2|3"})";

// A complete profile answer, each member's JSON text replaced where `replaced` names it and left out
// where the replacement is empty.
std::string ProfileWith(const std::vector<std::pair<std::string, std::string>>& replaced = {}) {
    // Values are raw JSON text, so strings carry their own quotes and a test can swap in another
    // kind: "1250" in quotes turns `xp` into text.
    std::vector<std::pair<std::string, std::string>> members = {
        {"nick", "\"ADA\""},          {"xp", "1250"},        {"level", "6"},
        {"scoreType1", "5400"},       {"scoreType2", "310"}, {"scoreType3", "77"},
        {"rating", "\"1012.50\""},    {"avatar", "7"},       {"xpofnextlevel", "1500"},
        {"xpofcurrentlevel", "1000"},
    };
    std::string json = "{";
    for (auto& [name, text] : members) {
        for (const auto& [replacedName, replacement] : replaced) {
            // A name that is not in the list above matches nothing and leaves the answer
            // unchanged.
            if (replacedName == name) text = replacement;
        }
        if (text.empty()) continue;
        // The string holds more than the opening brace only once a member has been added, so no
        // comma leads the list, even when the first member is left out.
        if (json.size() > 1) json += ",";
        json += "\"" + name + "\":" + text;
    }
    return json + "}";
}

TEST_F(UserProfileRequestTest, TheProfileIsStoredInItsOrderBeforeTheCallerSeesIt) {
    // The next mark is set before the current one, because its setter may rewrite the current
    // mark; this way the state is surely 500 and 1000.
    PlayerPrefsManager::SetXPNextLevel(1000);
    PlayerPrefsManager::SetXPCurrentLevel(500);
    RecordWrites();
    Watched<UserProfileRequest> watched;
    ASSERT_TRUE(watched.Answer(kProfile));
    ASSERT_EQ(1, *watched.calls);
    EXPECT_EQ("ADA", (*watched.delivered)->nick);
    EXPECT_EQ("1|2|3", (*watched.delivered)->v2stats);

    // The next-level setter moves the old mark (1000) down as the current one: it is below the new
    // next level, and so is the current mark just written.
    const std::vector<std::string> expected = {
        "2023_EN_XP",
        "2023_EN_XPCurrentLevel",
        "2023_EN_XPCurrentLevel",
        "2023_EN_XPNextLevel",
        "2023_EN_Nick",
        "2023_EN_Level",
        "2023_UserAvatarId",
        "2023_EN_Rating",
        "2023_EN_TotalScore_Classic",
        "2023_EN_TotalScore_Rationalist",
        "2023_EN_TotalScore_Idealist",
    };
    // Compares order as well as keys. XPCurrentLevel appears twice: once from the answer's own
    // value and once from the next-level setter. The avatar key has no language part, unlike the
    // others.
    EXPECT_EQ(expected, writes);
    EXPECT_EQ(1250, PlayerPrefsManager::GetXP());
    // Both writes give 1000 here, the answer's level start and the old next mark, so the order
    // alone shows that two took place.
    EXPECT_EQ(1000, PlayerPrefsManager::GetXPCurrentLevel());
    EXPECT_EQ(1500, PlayerPrefsManager::GetXPNextLevel());
    EXPECT_EQ("ADA", PlayerPrefsManager::GetNick());
    EXPECT_EQ(6, PlayerPrefsManager::GetLevel());
    EXPECT_EQ("7", PlayerPrefsManager::GetAvatarId());
    EXPECT_EQ("1012.50", PlayerPrefsManager::GetRating());
    EXPECT_EQ(5400, PlayerPrefsManager::GetTotalScore(GameType::Classic));
    EXPECT_EQ(310, PlayerPrefsManager::GetTotalScore(GameType::Rationalist));
    EXPECT_EQ(77, PlayerPrefsManager::GetTotalScore(GameType::Idealist));
}

// The avatar number in the answer and the text expected in storage.
struct AvatarCase {
    int avatar;
    std::string stored;
};

TEST_F(UserProfileRequestTest, AvatarZeroIsStoredAsTheFirstAvatar) {
    // 0 and 1 end up the same, as "1"; 999 shows that no upper limit is applied.
    const std::vector<AvatarCase> cases = {{0, "1"}, {7, "7"}, {1, "1"}, {999, "999"}};
    for (const auto& c : cases) {
        Watched<UserProfileRequest> watched;
        ASSERT_TRUE(watched.Answer(ProfileWith({{"avatar", std::to_string(c.avatar)}})));
        EXPECT_EQ(c.stored, PlayerPrefsManager::GetAvatarId()) << c.avatar;
    }
}

// Marks stored before the answer, marks in the answer, and marks expected afterwards.
// `storedBefore` separates a device with no marks from one that holds them.
struct LevelMarkCase {
    const char* name;
    bool storedBefore;
    int storedCurrent;
    int storedNext;
    int answerCurrent;
    int answerNext;
    int current;
    int next;
};

TEST_F(UserProfileRequestTest, TheNextLevelRuleAppliesToTheServersMarks) {
    // The answer's current mark is written first, then the old next mark replaces it if that lies
    // below the new one. On a first fetch 100 is written, then 0 replaces it, as 0 is below 300.
    // For "stored ahead" the old 600 is not below 300, so 100 stays.
    const std::vector<LevelMarkCase> cases = {
        // Nothing stored yet: the old next mark is 0, so it becomes the current one.
        {"first fetch", false, 0, 0, 100, 300, 0, 300},
        {"first fetch at level 1", false, 0, 0, 0, 100, 0, 100},
        {"level up", true, 0, 300, 300, 600, 300, 600},
        {"same level", true, 100, 300, 100, 300, 100, 300},
        {"stored ahead", true, 100, 600, 100, 300, 100, 300},
    };
    for (const auto& c : cases) {
        // Each case needs empty storage, or the marks of the previous one would count as the old
        // marks.
        Engine::PlayerPrefs::DeleteAll();
        // Marks are kept per language, so the language is set again after the wipe and before the
        // keys are used.
        PlayerPrefsManager::SetLanguage(RequestSources::Language::English);
        if (c.storedBefore) {
            // Written by key to bypass the setters, so the state is exactly the one in the table.
            PlayerPrefsManager::LocalSetInt("XPCurrentLevel", c.storedCurrent);
            PlayerPrefsManager::LocalSetInt("XPNextLevel", c.storedNext);
        }
        Watched<UserProfileRequest> watched;
        ASSERT_TRUE(watched.Answer(ProfileWith({{"xpofcurrentlevel", std::to_string(c.answerCurrent)},
                                                {"xpofnextlevel", std::to_string(c.answerNext)}})))
            << c.name;
        EXPECT_EQ(c.current, PlayerPrefsManager::GetXPCurrentLevel()) << c.name;
        EXPECT_EQ(c.next, PlayerPrefsManager::GetXPNextLevel()) << c.name;
    }
}

TEST_F(UserProfileRequestTest, AMistypedOrPartialProfileStoresNothing) {
    PlayerPrefsManager::SetNick("KEPT");
    PlayerPrefsManager::SetXP(880);
    // Each body after "{}" breaks a single member. The first group has the wrong kind: quoted
    // numbers, a bare number for the rating, null, a fraction, an array, and 99999999999, which
    // does not fit an int32. The last four use an empty replacement, which leaves the member out.
    const std::vector<std::string> bodies = {
        "{}",
        ProfileWith({{"xp", "\"1250\""}}),
        ProfileWith({{"rating", "1012.5"}}),
        ProfileWith({{"nick", "null"}}),
        ProfileWith({{"level", "6.5"}}),
        ProfileWith({{"avatar", "\"7\""}}),
        ProfileWith({{"xp", "99999999999"}}),
        ProfileWith({{"scoreType3", "[77]"}}),
        ProfileWith({{"nick", ""}}),
        ProfileWith({{"rating", ""}}),
        ProfileWith({{"xpofcurrentlevel", ""}}),
        ProfileWith({{"scoreType2", ""}}),
    };
    RecordWrites();
    for (const std::string& body : bodies) {
        Watched<UserProfileRequest> watched;
        EXPECT_FALSE(watched.Answer(body)) << body;
        EXPECT_EQ(0, *watched.calls) << body;
    }
    // Even members that are valid and come before the broken one must not be written, so a refused
    // answer cannot leave a half-updated profile.
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ("KEPT", PlayerPrefsManager::GetNick());
    EXPECT_EQ(880, PlayerPrefsManager::GetXP());
    // The same answer whole is stored.
    Watched<UserProfileRequest> whole;
    // Shows that the refusals above come from the changed member and not from the way ProfileWith
    // builds its text.
    EXPECT_TRUE(whole.Answer(ProfileWith()));
    EXPECT_EQ("ADA", PlayerPrefsManager::GetNick());
}

TEST_F(UserProfileRequestTest, AnotherPlayersProfileIsShownButNeverStored) {
    PlayerPrefsManager::SetNick("ME");
    RecordWrites();
    Watched<UserProfileRequestForOthers> watched;
    // Set before the answer arrives, as a caller must do before sending.
    watched.request->userID = "p-9f2c";
    ASSERT_TRUE(watched.Answer(kProfile));
    EXPECT_EQ("ADA", (*watched.delivered)->nick);
    EXPECT_EQ(1250, (*watched.delivered)->xp);
    // The body is the one that causes eleven writes in the first test, so the difference lies in
    // the request type alone.
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ("ME", PlayerPrefsManager::GetNick());
}

}  // namespace
