/*
 * Checks the stored player data from two sides: values go in through PlayerPrefsManager and are
 * read back as raw PlayerPrefs keys, or raw values are planted and read through the manager. That
 * pins the key texts and stored forms, which data already on a device depends on. Each test has an
 * emptied store folder and English as the device language, so until a test stores a language,
 * per-language keys start with "2023_EN_". Tests that loop over cases reuse one store, so each
 * pass overwrites what the pass before it left.
 */
#include "game/player/PlayerPrefsManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "runtime/Guid.h"

namespace {

namespace fs = std::filesystem;
using Engine::Application;
using Engine::PlayerPrefs;
using Engine::SystemLanguage;
using Language = PlayerPrefsManager::Language;

class PlayerPrefsManagerTest : public ::testing::Test {
public:
    void SetUp() override {
        _folder =
            fs::temp_directory_path() / ("player_prefs_manager_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would bring its stored values
        // into this test.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        PlayerPrefs::Open(_folder.string());
        // With no language stored, the device language picks the keys, so it is fixed here to keep
        // the machine's own out of the results.
        Application::SetSystemLanguage(SystemLanguage::English);
    }
    void TearDown() override {
        // The setting belongs to the application and not to the fixture, so it would otherwise
        // carry over into the next test of the process.
        Application::SetSystemLanguage(std::nullopt);
        PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

private:
    fs::path _folder;
};

TEST_F(PlayerPrefsManagerTest, DefaultsWithNothingStored) {
    EXPECT_FALSE(PlayerPrefsManager::GetMusic());
    EXPECT_FALSE(PlayerPrefsManager::GetSound());
    EXPECT_FALSE(PlayerPrefsManager::GetVibration());
    EXPECT_FALSE(PlayerPrefsManager::HasLanguage());
    EXPECT_EQ(PlayerPrefsManager::GetLanguageFlagIndex(), 0);
    EXPECT_EQ(PlayerPrefsManager::GetLastReviewLevel(), 0);
    EXPECT_EQ(PlayerPrefsManager::GetAvatarId(), "0");
    EXPECT_TRUE(PlayerPrefsManager::IsFirstGame());
    EXPECT_EQ(PlayerPrefsManager::GetNick(), "");
    // Built from the literal 62 and not from ACHIEVEMENT_COUNT, so a change of the constant shows
    // up as a failure.
    std::string achievements = "0";
    for (int i = 1; i < 62; ++i) achievements += "|0";
    EXPECT_EQ(PlayerPrefsManager::GetAchievements(), achievements);
    EXPECT_FALSE(PlayerPrefsManager::HasAchievements());
    EXPECT_EQ(PlayerPrefsManager::GetStats(), "0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_FALSE(PlayerPrefsManager::HasStats());
    EXPECT_EQ(PlayerPrefsManager::GetTotalScore(GameType::Idealist), 0);
    EXPECT_EQ(PlayerPrefsManager::GetRating(), "1000.00");
    EXPECT_EQ(PlayerPrefsManager::GetXP(), 0);
    EXPECT_EQ(PlayerPrefsManager::GetXPCurrentLevel(), 0);
    EXPECT_EQ(PlayerPrefsManager::GetXPNextLevel(), 0);
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 1);
    EXPECT_EQ(PlayerPrefsManager::GetFriends(), "[]");
    // Reading a default writes nothing.
    EXPECT_FALSE(PlayerPrefs::HasKey("2023_EN_Level"));
}

TEST_F(PlayerPrefsManagerTest, SwitchesStoreOneOrZeroAndReadOnlyOneAsOn) {
    PlayerPrefsManager::SetMusic(true);
    PlayerPrefsManager::SetSound(true);
    PlayerPrefsManager::SetVibration(false);
    // The fallback of -1 tells a missing key from a stored 0, which matters for the vibration
    // check below.
    EXPECT_EQ(PlayerPrefs::GetInt("2023_Music", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("2023_Sound", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("2023_Vibration", -1), 0);
    EXPECT_TRUE(PlayerPrefsManager::GetMusic());
    // Planted directly, because the setter can store only 0 or 1.
    PlayerPrefs::SetInt("2023_Music", 2);
    EXPECT_FALSE(PlayerPrefsManager::GetMusic());
}

// Portuguese maps to BR and PortuguesePortugal to PT, while Korean falls under EN along with
// English.
TEST_F(PlayerPrefsManagerTest, PerLanguageKeysFollowTheLanguageOfTheCall) {
    struct Case {
        Language language;
        std::string prefix;
    };
    const Case cases[] = {
        {Language::Turkish, "2023_TR_"},
        {Language::Korean, "2023_EN_"},
        {Language::PortuguesePortugal, "2023_PT_"},
        {Language::Portuguese, "2023_BR_"},
        {Language::English, "2023_EN_"},
    };
    for (const Case& c : cases) {
        PlayerPrefsManager::SetLanguage(c.language);
        // Built from the prefix and not from the language, so Korean and English write the same
        // text to the key they share.
        const std::string nick = "nick of " + c.prefix;
        PlayerPrefsManager::SetNick(nick);
        EXPECT_EQ(PlayerPrefs::GetString(c.prefix + "Nick"), nick) << c.prefix;
        EXPECT_EQ(PlayerPrefsManager::LocalKey("Nick"), c.prefix + "Nick");
    }
    PlayerPrefsManager::SetLanguage(Language::Turkish);
    // Four more languages were written after Turkish, and its nickname must have outlasted them.
    EXPECT_EQ(PlayerPrefsManager::GetNick(), "nick of 2023_TR_");
    PlayerPrefsManager::SetTotalScore(GameType::Rationalist, 77);
    EXPECT_EQ(PlayerPrefs::GetInt("2023_TR_TotalScore_Rationalist"), 77);
    EXPECT_EQ(PlayerPrefsManager::GetTotalScore(GameType::Rationalist), 77);
    EXPECT_EQ(PlayerPrefsManager::GetTotalScore(GameType::Classic), 0);
    PlayerPrefsManager::SetLanguage(Language::English);
    EXPECT_EQ(PlayerPrefsManager::GetNick(), "nick of 2023_EN_");
    // The 77 was stored for Turkish, so English still reads the default.
    EXPECT_EQ(PlayerPrefsManager::GetTotalScore(GameType::Rationalist), 0);
}

TEST_F(PlayerPrefsManagerTest, GlobalKeysCarryNoLanguage) {
    PlayerPrefsManager::SetLanguage(Language::German);
    PlayerPrefsManager::SetLanguageFlagIndex(1);
    PlayerPrefsManager::SetLastReviewLevel(7);
    PlayerPrefsManager::SetAvatarId("12");
    // Takes its language as an argument, so the key ends in DE because of the argument and not
    // because German is current.
    PlayerPrefsManager::SetUserIdForLanguage("abc", Language::German);
    EXPECT_EQ(PlayerPrefs::GetString("2023_SelectedLanguage"), "German");
    EXPECT_EQ(PlayerPrefs::GetInt("2023_SelectedLanguageFlagIndex"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("2023_LastReviewLevel"), 7);
    EXPECT_EQ(PlayerPrefs::GetString("2023_UserAvatarId"), "12");
    EXPECT_EQ(PlayerPrefs::GetString("2023_nudid_DE"), "abc");
    // Moves to a language with nothing stored: had the avatar or the flag index been kept per
    // language, the checks below would get defaults.
    PlayerPrefsManager::SetLanguage(Language::French);
    EXPECT_EQ(PlayerPrefsManager::GetAvatarId(), "12");
    EXPECT_EQ(PlayerPrefsManager::GetLanguageFlagIndex(), 1);
}

// German as the device language makes a wrong fallback visible; with an English device it would
// look the same as the expected English.
TEST_F(PlayerPrefsManagerTest, StoredLanguageIsReadByExactMemberNameOnly) {
    struct Case {
        std::string stored;
        Language expected;
    };
    const Case cases[] = {
        {"Turkish", Language::Turkish},
        {"turkish", Language::English},
        {"10", Language::English},
        {"37", Language::English},
        {"", Language::English},
        {" Turkish", Language::English},
        {"Portuguese", Language::Portuguese},
        {"PortuguesePortugal", Language::PortuguesePortugal},
    };
    // A stored text never falls back to the device language.
    Application::SetSystemLanguage(SystemLanguage::German);
    for (const Case& c : cases) {
        // Written raw, since SetLanguage takes an enum value and could not store texts such as
        // "turkish" or " Turkish".
        PlayerPrefs::SetString("2023_SelectedLanguage", c.stored);
        EXPECT_EQ(PlayerPrefsManager::GetLanguage(), c.expected) << '"' << c.stored << '"';
        // Reading must not repair the text: an unknown name gives English but stays stored as it
        // is.
        EXPECT_EQ(PlayerPrefs::GetString("2023_SelectedLanguage"), c.stored) << "the stored text is kept";
    }
}

TEST_F(PlayerPrefsManagerTest, WithNothingStoredTheDeviceLanguageIsReadByName) {
    struct Case {
        SystemLanguage device;
        Language expected;
    };
    const Case cases[] = {
        {SystemLanguage::Portuguese, Language::Portuguese},      // 28 on the device, 43 by name
        {SystemLanguage::ChineseSimplified, Language::English},  // number 40 is Azerbaijani, the name is none
        {SystemLanguage::German, Language::German},
        {SystemLanguage::Unknown, Language::English},  // number 43 is Portuguese
        {SystemLanguage::Korean, Language::Korean},
    };
    // Nothing is stored during the loop, so each pass has to ask the device again; a remembered
    // language would fail from the second row on.
    for (const Case& c : cases) {
        Application::SetSystemLanguage(c.device);
        EXPECT_EQ(PlayerPrefsManager::GetLanguage(), c.expected) << static_cast<int>(c.device);
    }
    // The language reads above must not have saved the device's language as if the player had
    // chosen it.
    EXPECT_FALSE(PlayerPrefsManager::HasLanguage());
}

TEST_F(PlayerPrefsManagerTest, UserIdIsAStableLowerCaseGuidPerKeyCode) {
    PlayerPrefsManager::SetLanguage(Language::English);
    const std::string english = PlayerPrefsManager::GetUserId();
    // 32 hex digits and 4 hyphens. An assertion, because the loop below checks positions that make
    // sense only at this length.
    ASSERT_EQ(english.size(), 36u);
    for (size_t i = 0; i < english.size(); ++i) {
        const char c = english[i];
        // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at 8, 8+1+4 = 13, 18 and 23.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(c, '-') << english;
        } else {
            // Capital A to F fail here, which the parse below might let through.
            EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << english;
        }
    }
    System::Guid parsed;
    EXPECT_TRUE(System::Guid::TryParseExact(english, "D", parsed));
    // A second call has to return the stored id and not make a new one.
    EXPECT_EQ(PlayerPrefsManager::GetUserId(), english);
    EXPECT_EQ(PlayerPrefs::GetString("2023_nudid_EN"), english);

    PlayerPrefsManager::SetLanguage(Language::Korean);
    EXPECT_EQ(PlayerPrefsManager::GetUserId(), english) << "Korean shares English's player";

    PlayerPrefsManager::SetLanguage(Language::Turkish);
    const std::string turkish = PlayerPrefsManager::GetUserId();
    EXPECT_NE(turkish, english);
    EXPECT_EQ(PlayerPrefs::GetString("2023_nudid_TR"), turkish);

    // Replaces an id that already exists, and the last check shows that English keeps its own.
    PlayerPrefsManager::SetUserIdForLanguage("server-id", Language::Turkish);
    EXPECT_EQ(PlayerPrefsManager::GetUserId(), "server-id");
    PlayerPrefsManager::SetLanguage(Language::English);
    EXPECT_EQ(PlayerPrefsManager::GetUserId(), english);
}

// The first row raises next from 200 to 300, so 200 becomes current. In the fourth, current drops
// from 250 to 200, since only being below the new value counts. The second row lowers next, the
// fifth has current already at 300 and the sixth sets the same next again, so current stays in all
// three.
TEST_F(PlayerPrefsManagerTest, NextLevelSetterMovesTheOldThresholdDown) {
    struct Case {
        int next, current, value;
        int expectedCurrent, expectedNext;
    };
    const Case cases[] = {
        {200, 100, 300, 200, 300}, {400, 100, 300, 100, 300}, {0, 0, 100, 0, 100},
        {200, 250, 300, 200, 300}, {200, 300, 300, 300, 300}, {300, 100, 300, 100, 300},
    };
    for (const Case& c : cases) {
        PlayerPrefsManager::SetXPNextLevel(0);
        PlayerPrefsManager::SetXPCurrentLevel(c.current);
        // Planted raw, because the setter could move the current value just stored and spoil the
        // starting state.
        PlayerPrefs::SetInt("2023_EN_XPNextLevel", c.next);
        PlayerPrefsManager::SetXPNextLevel(c.value);
        EXPECT_EQ(PlayerPrefsManager::GetXPCurrentLevel(), c.expectedCurrent)
            << c.next << "," << c.current << "," << c.value;
        EXPECT_EQ(PlayerPrefsManager::GetXPNextLevel(), c.expectedNext);
    }
}

TEST_F(PlayerPrefsManagerTest, PerLanguageValuesRoundTrip) {
    PlayerPrefsManager::SetLanguage(Language::Polish);
    PlayerPrefsManager::CompleteFirstGame();
    PlayerPrefsManager::SetAchievements("1|2");
    PlayerPrefsManager::SetStats("3|4");
    PlayerPrefsManager::SetRating("1234.50");
    PlayerPrefsManager::SetXP(900);
    PlayerPrefsManager::SetLevel(4);
    PlayerPrefsManager::SetFriends("[\"a\"]");
    // A name without a getter of its own, to test the float helpers directly. 0.25 is exact in
    // binary, so comparing for equality is fine.
    PlayerPrefsManager::LocalSetFloat("Ratio", 0.25f);
    EXPECT_FALSE(PlayerPrefsManager::IsFirstGame());
    EXPECT_EQ(PlayerPrefs::GetInt("2023_PL_FirstGame"), 1);
    EXPECT_TRUE(PlayerPrefsManager::HasAchievements());
    EXPECT_EQ(PlayerPrefs::GetString("2023_PL_Achievements"), "1|2");
    EXPECT_TRUE(PlayerPrefsManager::HasStats());
    EXPECT_EQ(PlayerPrefs::GetString("2023_PL_GameStats"), "3|4");
    EXPECT_EQ(PlayerPrefs::GetString("2023_PL_Rating"), "1234.50");
    EXPECT_EQ(PlayerPrefs::GetInt("2023_PL_XP"), 900);
    EXPECT_EQ(PlayerPrefs::GetInt("2023_PL_Level"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("2023_PL_Friends"), "[\"a\"]");
    EXPECT_EQ(PlayerPrefsManager::LocalGetFloat("Ratio"), 0.25f);
    EXPECT_TRUE(PlayerPrefsManager::LocalHasKey("Ratio"));
    // Nothing is stored for Danish, so defaults must come back although Polish has values under
    // the same names.
    PlayerPrefsManager::SetLanguage(Language::Danish);
    EXPECT_TRUE(PlayerPrefsManager::IsFirstGame());
    EXPECT_FALSE(PlayerPrefsManager::HasAchievements());
    EXPECT_EQ(PlayerPrefsManager::GetLevel(), 1);
}

}  // namespace
