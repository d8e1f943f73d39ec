/*
 * Runs submit answers through the request and checks what lands in the player's stored progress.
 * Good answers must update level, experience and both level marks and raise the profile flag; bad
 * ones must leave storage and flag alone. The last test covers the sending side, where numbers go
 * into the address.
 */
#include "game/server/SubmitResultRequest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/player/PlayerPrefsManager.h"
#include "game/profile/ProfilePopup.h"
#include "game/server/testing/RequestTypeFixture.h"
#include "sdk/testing/ScopedDecimalCommaLocale.h"

namespace {

using SubmitResultRequestTest = RequestTypeFixture;

// One answer body with the values expected in storage afterwards; `current` and `next` are the
// experience marks where the level starts and ends.
struct SubmitCase {
    const char* name;
    std::string body;
    int level;
    int xp;
    int current;
    int next;
};

TEST_F(SubmitResultRequestTest, TheAnswerStoresLevelAndExperienceAndAsksForAProfileRefresh) {
    const std::vector<SubmitCase> cases = {
        // Stored before each: level 2, xp 150, current mark 100, next mark 300.
        {"no level up", R"({"levelup":false,"level":2,"xp":207,"xpofnextlevel":300})", 2, 207, 100, 300},
        // Only the new next mark arrives: the old one moves down as the current level's start.
        {"level up", R"({"levelup":true,"level":3,"xp":320,"xpofnextlevel":600})", 3, 320, 300, 600},
        {"levelup missing", R"({"level":2,"xp":207,"xpofnextlevel":300})", 2, 207, 100, 300},
    };
    for (const auto& c : cases) {
        PlayerPrefsManager::SetLevel(2);
        PlayerPrefsManager::SetXP(150);
        // Both marks are written by key, not through SetXPNextLevel, which could move the current
        // mark and spoil the starting state.
        PlayerPrefsManager::LocalSetInt("XPCurrentLevel", 100);
        PlayerPrefsManager::LocalSetInt("XPNextLevel", 300);
        // Cleared for each case, so a flag left by the previous one cannot satisfy the check
        // below.
        ProfilePopup::UpdateNeeded = false;
        Watched<SubmitResultRequest> watched;
        ASSERT_TRUE(watched.Answer(c.body)) << c.name;
        EXPECT_EQ(1, *watched.calls) << c.name;
        EXPECT_EQ(c.level, PlayerPrefsManager::GetLevel()) << c.name;
        EXPECT_EQ(c.xp, PlayerPrefsManager::GetXP()) << c.name;
        EXPECT_EQ(c.current, PlayerPrefsManager::GetXPCurrentLevel()) << c.name;
        EXPECT_EQ(c.next, PlayerPrefsManager::GetXPNextLevel()) << c.name;
        EXPECT_TRUE(ProfilePopup::UpdateNeeded) << c.name;
    }
}

TEST_F(SubmitResultRequestTest, ABrokenOrMistypedAnswerStoresNothingAndAsksForNoRefresh) {
    PlayerPrefsManager::SetLevel(4);
    PlayerPrefsManager::SetXP(880);
    // Besides bodies that are no object, the list has one without `level`, one without
    // `xpofnextlevel` and one cut off before its closing brace. `levelup` may be absent, but as
    // text it still fails the answer, and 900.5 does not pass for a whole number.
    const std::vector<std::string> bodies = {
        "",
        "<html><body>502 Bad Gateway</body></html>",
        "[]",
        "{}",
        R"({"levelup":true,"xp":900,"xpofnextlevel":1000})",
        R"({"levelup":true,"level":5,"xp":900})",
        R"({"levelup":true,"level":5,"xp":9)",
        R"({"levelup":"yes","level":5,"xp":900,"xpofnextlevel":1000})",
        R"({"levelup":true,"level":"5","xp":900,"xpofnextlevel":1000})",
        R"({"levelup":true,"level":5,"xp":900.5,"xpofnextlevel":1000})",
    };
    // Recording starts after the two setters above, so `writes` holds only what the answers cause.
    RecordWrites();
    for (const std::string& body : bodies) {
        Watched<SubmitResultRequest> watched;
        EXPECT_FALSE(watched.Answer(body)) << body;
        EXPECT_EQ(0, *watched.calls) << body;
    }
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(4, PlayerPrefsManager::GetLevel());
    EXPECT_EQ(880, PlayerPrefsManager::GetXP());
    EXPECT_FALSE(ProfilePopup::UpdateNeeded);
}

TEST_F(SubmitResultRequestTest, TheRoundIsSentWithInvariantNumbersUnderADecimalCommaLocale) {
    // While this object lives, the locale writes decimals with a comma; a locale-bound formatter
    // would send 12345,5.
    Zorv::Ostrel::Testing::ScopedDecimalCommaLocale comma;
    auto request = std::make_shared<SubmitResultRequest>();
    const std::string ids = std::string("&udid=") + kUserId + "&nudid=" + kUserId;
    // The arguments fill {0} to {6} in order, so 12345.5 lands in `longestwordtime` and the final
    // 1 in `gamemode`. The player's id follows the operation's own text, once as udid and once as
    // nudid.
    EXPECT_EQ(std::optional<std::string>(
                  "https://game.example/en/submit.php?gameid=123&xp=57&classicscore=57&totalwords=12"
                  "&longestword=PLANT&longestwordtime=12345.5&levelcheck=1&gamemode=1&cds=&tid=" +
                  ids),
              request->Url({RequestArg("123"), RequestArg(57), RequestArg(57), RequestArg(12),
                            RequestArg("PLANT"), RequestArg(12345.5), RequestArg(1)}));
}

}  // namespace
