/*
 * Runs the override table through saving and loading against a real preference store in a
 * temporary folder. Each test fills the table or the stored text, calls the save or load step, and
 * then inspects the table, the stored text or the captured console lines. The table, the remote
 * values and the log settings are static and outlive a test, so the fixture resets them before and
 * after each one.
 */
#include "sdk/admin/RemoteConfigPanel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Admin {
namespace {

namespace fs = std::filesystem;
using Engine::PlayerPrefs;
using GameData::Internal::BaseRemoteConfigManager;

// Stands between a key and its value in the stored text, while a line break ends an entry. A value
// may itself hold line breaks, because the last one before the next separator is where the next
// key starts: "x\ny\na" between two separators is the value "x\ny" followed by the key "a".
const std::string kSeparator = "\xE2\x88\xAB";  // U+222B

class RemoteConfigPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep tests that run at the same time out of each other's store.
        _folder =
            fs::temp_directory_path() / ("remoteconfigpanel_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        PlayerPrefs::Open(_folder.string());
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        GameData::RemoteConfigManager::ResetForTests();
        Core::Log::ResetForTests();
        // Comes after the log reset, which would otherwise undo it; the tests below count warning
        // and error lines.
        Core::Log::SetLogRate(Core::LogLevel::Info);
    }
    void TearDown() override {
        GameData::RemoteConfigManager::ResetForTests();
        RemoteConfigPanel::ModifiedParametersDict().Clear();
        Core::Log::ResetForTests();
        // The store is closed before its folder is deleted.
        PlayerPrefs::Close();
        fs::remove_all(_folder);
    }

    static System::Dictionary<std::string, std::string>& Table() {
        return RemoteConfigPanel::ModifiedParametersDict();
    }

    fs::path _folder;
    Engine::Console::Capture _console;
};

TEST_F(RemoteConfigPanelTest, SavedTableReadsBackInOrderWithMultiLineValues) {
    // "b" goes in before "a" so that insertion order can be told from alphabetical order.
    Table().Set("b", "x\ny");
    Table().Set("a", "1");
    RemoteConfigPanel::SaveRemotePanelValues();
    EXPECT_EQ(SuperUser::GetModifiedRemoteConfigString(), "b" + kSeparator + "x\ny\na" + kSeparator + "1");

    Table().Clear();
    RemoteConfigPanel::ParseCustomRemoteConfigParams();
    ASSERT_EQ(Table().Count(), 2);
    EXPECT_EQ(Table().Get("b"), "x\ny");
    EXPECT_EQ(Table().Get("a"), "1");
    EXPECT_EQ(Table().begin()->Key, "b");
}

TEST_F(RemoteConfigPanelTest, EmptyTableIsStoredAsEmptyText) {
    SuperUser::SetModifiedRemoteConfigString("stale");
    RemoteConfigPanel::SaveRemotePanelValues();
    EXPECT_EQ(SuperUser::GetModifiedRemoteConfigString(), "");
    RemoteConfigPanel::ParseCustomRemoteConfigParams();
    EXPECT_EQ(Table().Count(), 0);
}

// One entry the format cannot hold must not make every other override unreadable.
TEST_F(RemoteConfigPanelTest, EntryTheFormatCannotHoldIsLeftOutWithAWarning) {
    Table().Set("good", "1");
    Table().Set("bad value", "x" + kSeparator + "y");
    // Written out after good = 1, this key would give "1\nbad\nkey" between two separators, which
    // reads back as the value "1\nbad" and the key "key".
    Table().Set("bad\nkey", "2");
    Table().Set("last", "3");
    RemoteConfigPanel::SaveRemotePanelValues();
    const auto warnings = _console.WarningLines();
    EXPECT_EQ(warnings.size(), 2u);
    // The count check above does not stop the test, so this guards the access to the first
    // element.
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("bad value"), std::string::npos);

    Table().Clear();
    RemoteConfigPanel::ParseCustomRemoteConfigParams();
    ASSERT_EQ(Table().Count(), 2);
    EXPECT_EQ(Table().Get("good"), "1");
    EXPECT_EQ(Table().Get("last"), "3");
}

TEST_F(RemoteConfigPanelTest, UnreadableStoredTextAddsNothingAndLogsAnError) {
    const std::string texts[] = {
        "a" + kSeparator + "1" + kSeparator + "2",     // a middle piece without a line break
        "a" + kSeparator + "1\na" + kSeparator + "2",  // a repeated key
    };
    for (const std::string& text : texts) {
        Table().Clear();
        _console.Clear();
        SuperUser::SetModifiedRemoteConfigString(text);
        RemoteConfigPanel::ParseCustomRemoteConfigParams();
        // In the second text the first entry is readable on its own. The table still stays empty,
        // because loading decodes the whole text before it touches the table.
        EXPECT_EQ(Table().Count(), 0) << text;
        EXPECT_EQ(_console.ErrorLines().size(), 1u) << text;
        // The stored text stays as it was until the next save.
        EXPECT_EQ(SuperUser::GetModifiedRemoteConfigString(), text);
    }
}

TEST_F(RemoteConfigPanelTest, OverrideEqualToTheLiveValueIsNotLoaded) {
    PlayerPrefs::SetString(BaseRemoteConfigManager::LAST_FETCHED_KEY,
                           "same" + kSeparator + "1\nchanged" + kSeparator + "old");
    BaseRemoteConfigManager::LoadLastFetchedValues();
    SuperUser::SetModifiedRemoteConfigString("same" + kSeparator + "1\nchanged" + kSeparator + "new\nfresh" +
                                             kSeparator + "2");
    // "same" is 1 on both sides and is dropped, "changed" differs from the live "old" and is kept,
    // and "fresh" has no live value to equal, so it is kept too.
    RemoteConfigPanel::ParseCustomRemoteConfigParams();
    EXPECT_EQ(Table().Find("same"), nullptr);
    EXPECT_EQ(Table().Get("changed"), "new");
    EXPECT_EQ(Table().Get("fresh"), "2");
}

}  // namespace
}  // namespace Zorv::Ostrel::Admin
