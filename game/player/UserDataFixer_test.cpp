/*
 * Checks the code table number by number, then the old nickname lookup against a simulated Android
 * device. The fixture gives each test an empty preference store in its own folder, so no flag or
 * first-game state carries over between tests. Inside a test that loops over cases, the loop body
 * must do that wiping itself. The lookup tests cover its outcomes: nickname found, none found,
 * bridge failing, and not on Android. Each checks the returned text, the fixed flag and the
 * first-game state together.
 */
#include "game/player/UserDataFixer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/java/AndroidJavaException.h"
#include "engine/java/AndroidJavaObject.h"
#include "engine/java/JavaClass.h"
#include "engine/java/JavaClassRegistry.h"
#include "game/player/PlayerPrefsManager.h"
#include "sdks/android/SimulatedDevice.h"
#include "sdks/android/SimulatedDeviceScope.h"

namespace {

namespace fs = std::filesystem;
using Language = UserDataFixer::Language;
using Sdks::Android::SimulatedDevice;

// Every number from -1 to 45: the members with a code of their own, everything else English's.
TEST(UserDataFixer, KeyCodeOfEveryNumber) {
    const std::map<int, std::string> own{
        {0, "AF"},  {1, "AR"},  {4, "BU"},  {7, "CS"},  {8, "DA"},  {9, "NL"},  {10, "EN"}, {13, "FI"},
        {14, "FR"}, {15, "DE"}, {16, "GR"}, {17, "HE"}, {18, "HU"}, {19, "IS"}, {20, "ID"}, {21, "IT"},
        {22, "JA"}, {24, "LV"}, {25, "LT"}, {26, "NO"}, {27, "PL"}, {28, "PT"}, {29, "RO"}, {30, "RU"},
        {31, "HR"}, {32, "SK"}, {33, "SL"}, {34, "ES"}, {35, "SE"}, {37, "TR"}, {38, "UK"}, {39, "AL"},
        {40, "AZ"}, {41, "KK"}, {42, "MA"}, {43, "BR"},
    };
    for (int number = -1; number <= 45; ++number) {
        // The range runs past both ends of the table, so -1, 44 and 45 exercise the bounds test
        // and gaps such as 36 exercise the empty slots.
        const auto found = own.find(number);
        const std::string expected = found == own.end() ? "EN" : found->second;
        EXPECT_EQ(UserDataFixer::GetLangCode(static_cast<Language>(number)), expected) << number;
    }
}

// Ties the enum's names to the table: Portuguese must sit at the "BR" slot and PortuguesePortugal
// at "PT". The loop over bare numbers would not notice if the members were renumbered.
TEST(UserDataFixer, NamedMembersKeepTheirCodes) {
    EXPECT_EQ(UserDataFixer::GetLangCode(Language::Korean), "EN");
    EXPECT_EQ(UserDataFixer::GetLangCode(Language::Portuguese), "BR");
    EXPECT_EQ(UserDataFixer::GetLangCode(Language::PortuguesePortugal), "PT");
    EXPECT_EQ(UserDataFixer::GetLangCode(Language::Swedish), "SE");
    EXPECT_EQ(UserDataFixer::GetLangCode(Language::Bulgarian), "BU");
}

// The old app's nickname lookup on a fresh data folder and preference store, Turkish ("TR") chosen.
class UserDataFixerOldNickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // folder.
        _folder =
            fs::temp_directory_path() / ("user_data_fixer_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same id would bring its stored flags along, so
        // it goes before the store is opened.
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        Engine::PlayerPrefs::Open(_folder.string());
        PlayerPrefsManager::SetLanguage(Language::Turkish);
    }
    void TearDown() override {
        // Needed by the desktop test, which installs the device directly and leaves the removal to
        // this step.
        if (SimulatedDevice::IsInstalled()) SimulatedDevice::Uninstall();
        // The store is closed before its folder is deleted.
        Engine::PlayerPrefs::Close();
        Engine::Application::Reset();
        // With an error code, remove_all reports a file system failure there instead of throwing,
        // so a folder that cannot be deleted does not fail the test.
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    fs::path _folder;
};

TEST_F(UserDataFixerOldNickTest, FixedFlagIsStoredPerKeyCode) {
    EXPECT_FALSE(UserDataFixer::IsFixed(Language::Turkish));
    UserDataFixer::SetFixed(Language::Turkish);
    EXPECT_TRUE(UserDataFixer::IsFixed(Language::Turkish));
    // Reads the flag by its literal key, so a change to the prefix or the code shows up here; a
    // change made to both SetFixed and IsFixed would otherwise pass unnoticed.
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("FixedUserLanguage_TR"), 1);
    EXPECT_FALSE(UserDataFixer::IsFixed(Language::German));
    // Korean has no player of its own: it shares English's key code and so its flag.
    Engine::PlayerPrefs::SetInt("FixedUserLanguage_EN", 1);
    EXPECT_TRUE(UserDataFixer::IsFixed(Language::English));
    EXPECT_TRUE(UserDataFixer::IsFixed(Language::Korean));
}

// What the device's preferences hold decides the answer; only a found nickname leaves the language
// unfixed (the server's answer fixes it later) and counts the first game as played.
TEST_F(UserDataFixerOldNickTest, ReadsTheLanguagesOldPreferencesOnTheDevice) {
    struct Case {
        const char* name;
        std::optional<std::string> seededFile;  // none: no file is seeded
        std::string seededNick;
        bool found;
        std::string nick;
    };
    // The second and third cases reach the same empty answer by different ways: a stored empty
    // text and no file at all. The last seeds the "EN" file while "TR" is asked for, which shows
    // that the code is part of the file name.
    const Case cases[] = {
        {"nick found", "DARARARIRATR", "Old Fox", true, "Old Fox"},
        {"empty nick", "DARARARIRATR", "", false, ""},
        {"no old preferences", std::nullopt, "", false, ""},
        {"another language's preferences", "DARARARIRAEN", "Old Fox", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the flag that the previous case set at its end; with it still stored, the lookup
        // would return false without looking.
        Engine::PlayerPrefs::DeleteAll();
        // "any" serves only to get at the folder holding the preference files. Without this, the
        // nickname seeded by the first case would still be found in the third.
        fs::remove_all(fs::path(SimulatedDevice::PreferencesPath("any")).parent_path());
        PlayerPrefsManager::SetLanguage(Language::Turkish);
        Sdks::Android::SimulatedDeviceScope device;
        if (c.seededFile) SimulatedDevice::SeedPreference(*c.seededFile, "nick", c.seededNick);
        // Starts non-empty to prove that a false result clears it.
        std::string nick = "left over";
        EXPECT_EQ(UserDataFixer::TryGetOldNick(Language::Turkish, nick), c.found);
        EXPECT_EQ(nick, c.nick);
        EXPECT_EQ(UserDataFixer::IsFixed(Language::Turkish), !c.found);
        EXPECT_EQ(PlayerPrefsManager::IsFirstGame(), !c.found);
        // Until the language is fixed the lookup answers the same; once fixed it no longer looks.
        std::string again;
        // The two outcomes repeat for different reasons: a found nickname is read from the device
        // again, while a missing one now stops at the flag.
        EXPECT_EQ(UserDataFixer::TryGetOldNick(Language::Turkish, again), c.found);
        EXPECT_EQ(again, c.nick);
        // Changes something only in the found case, where the nickname is still on the device but
        // must no longer be returned.
        UserDataFixer::SetFixed(Language::Turkish);
        std::string afterFixed = "left over";
        EXPECT_FALSE(UserDataFixer::TryGetOldNick(Language::Turkish, afterFixed));
        EXPECT_EQ(afterFixed, "");
    }
}

// A failing bridge is not an answer: nothing is fixed, so the next lookup tries again.
TEST_F(UserDataFixerOldNickTest, BridgeFailureWarnsOnceAndLeavesTheLanguageUnfixed) {
    using Replace = std::function<void()>;
    // Swaps the player class for one of the same name whose currentActivity comes from the given
    // function, so a case can choose what the lookup's first read yields.
    const auto replacePlayer = [](std::function<Engine::AndroidJavaObject()> currentActivity) {
        Engine::JavaClassRegistry::Unregister(SimulatedDevice::kPlayerClass);
        auto player = std::make_shared<Engine::JavaClass>(SimulatedDevice::kPlayerClass);
        player->StaticField("currentActivity", std::move(currentActivity));
        Engine::JavaClassRegistry::Register(player);
    };
    struct Case {
        const char* name;
        Replace breakBridge;
    };
    // The chain breaks at a different point in each case: the class is missing, reading its field
    // throws, or the field gives a null activity on which the next call fails.
    const Case cases[] = {
        {"no player class", [] { Engine::JavaClassRegistry::Unregister(SimulatedDevice::kPlayerClass); }},
        {"activity throws",
         [&] {
             replacePlayer([]() -> Engine::AndroidJavaObject {
                 throw Engine::AndroidJavaException("java.lang.IllegalStateException", "no activity");
             });
         }},
        {"null activity", [&] { replacePlayer([] { return Engine::AndroidJavaObject(); }); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::PlayerPrefs::DeleteAll();
        PlayerPrefsManager::SetLanguage(Language::Turkish);
        Sdks::Android::SimulatedDeviceScope device;
        // A readable nickname is in place, so only the broken bridge can explain the false result.
        SimulatedDevice::SeedPreference("DARARARIRATR", "nick", "Old Fox");
        c.breakBridge();
        // Capturing starts after the setup, so the counts below cover the lookup alone.
        Engine::Console::Capture console;
        std::string nick = "left over";
        EXPECT_FALSE(UserDataFixer::TryGetOldNick(Language::Turkish, nick));
        EXPECT_EQ(nick, "");
        EXPECT_EQ(console.WarningLines().size(), 1u);
        EXPECT_TRUE(console.ErrorLines().empty());
        EXPECT_FALSE(UserDataFixer::IsFixed(Language::Turkish));
        EXPECT_TRUE(PlayerPrefsManager::IsFirstGame());
    }
}

// Off Android there is no old app: the first lookup fixes the language without asking the bridge, even
// with the device's classes registered and a nickname in their preferences.
TEST_F(UserDataFixerOldNickTest, DesktopFixesTheLanguageWithoutTheBridge) {
    SimulatedDevice::Install();
    SimulatedDevice::SeedPreference("DARARARIRATR", "nick", "Old Fox");
    // An assertion that ends the test, because on Android the lookup would take the bridge path
    // and the checks below would mean nothing.
    ASSERT_EQ(Engine::Application::Platform(), Engine::Platform::DesktopPlayer);
    Engine::Console::Capture console;
    std::string nick = "left over";
    EXPECT_FALSE(UserDataFixer::TryGetOldNick(Language::Turkish, nick));
    EXPECT_EQ(nick, "");
    EXPECT_TRUE(UserDataFixer::IsFixed(Language::Turkish));
    EXPECT_TRUE(PlayerPrefsManager::IsFirstGame());
    // A failed bridge call would have left a warning here.
    EXPECT_TRUE(console.Entries().empty());
}

}  // namespace
