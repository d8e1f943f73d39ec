/*
 * Checks which table the device's language picks, what a lookup gives without a key or a table,
 * and how the three label components write their text and then destroy themselves. The fixture
 * builds an English and a German table in memory and installs them through SetTablesForTests, so
 * most cases need no assets; the last one drops them and reads the build's own. The picked table,
 * the device language and the assets folder are global state, so TearDown puts them back for the
 * next test.
 */
#include "sdk/data/InternalLocalization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/text/Text.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/data/InternalLocalizedText.h"
#include "sdk/data/InternalPrivacyLocalizedText.h"
#include "sdk/data/InternalPubLocalizedText.h"

namespace Zorv::Ostrel::Tools::Internal {
namespace {

using GameData::Language;

std::shared_ptr<InternalLocalization> MakeTable(
    const std::vector<std::pair<std::string, std::string>>& entries) {
    auto table = std::make_shared<InternalLocalization>();
    table->TextDict = std::make_shared<StrStrDict>();
    for (const auto& [key, text] : entries) table->TextDict->Set(key, text);
    return table;
}

class InternalLocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::SceneManager::RegisterScene("Main", [] {});
        _host.Boot();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        // The two texts differ, so a lookup's result alone tells which table was picked.
        _tables.Add(Language::English, MakeTable({{"notice", "By %@, with care"}}));
        _tables.Add(Language::German, MakeTable({{"notice", "Von %@, mit Sorgfalt"}}));
        // Only a pointer is handed over, so the dictionary has to outlive its use; as a fixture
        // member it lasts past TearDown.
        InternalLocalization::SetTablesForTests(&_tables);
        // Drops what booting logged, so that a test counts only lines of its own.
        _console.Clear();
    }
    void TearDown() override {
        _host.Shutdown();
        Engine::World::Reset();
        Engine::Time::Reset();
        InternalLocalization::ResetForTests();
        Core::OstrelData::ResetForTests();
        Core::ResourceData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        // _folder stays empty unless UsePublisher ran, and then there is nothing to delete.
        if (!_folder.empty()) std::filesystem::remove_all(_folder);
        Core::Log::ResetForTests();
        Engine::Application::SetSystemLanguage(std::nullopt);
    }

    // An asset folder holding only `OstrelData` with this publisher name.
    void UsePublisher(const std::string& name) {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        _folder = std::filesystem::temp_directory_path() /
                  ("internal_localization_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the folder is put to use. The name goes in unescaped and must hold no
        // quote or backslash.
        std::ofstream(_folder / "OstrelData.json") << R"({"PublisherName":")" << name << R"("})";
        Engine::ResourcePath::SetAssetsFolder(_folder);
    }

    Engine::ManualClock _clock{1.0f / 60.0f};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
    InternalLocalization::Tables _tables;
    std::filesystem::path _folder;
};

TEST_F(InternalLocalizationTest, TheDeviceLanguagePicksTheTableOnceElseEnglish) {
    const struct {
        Engine::SystemLanguage device;
        const char* expected;
    } cases[] = {
        {Engine::SystemLanguage::German, "Von %@, mit Sorgfalt"},
        {Engine::SystemLanguage::Turkish, "By %@, with care"},
        {Engine::SystemLanguage::Vietnamese, "By %@, with care"},  // 39 is no language of ours
    };
    for (const auto& c : cases) {
        // Setting the tables again also has to forget the table picked in the pass before, or the
        // Turkish case would still read the German text.
        InternalLocalization::SetTablesForTests(&_tables);
        Engine::Application::SetSystemLanguage(c.device);
        EXPECT_EQ(InternalLocalization::GetText("notice"), c.expected);
        EXPECT_EQ(InternalLocalization::GetText("missing"), "%@");
        // Kept for the run: a later device change does not move it.
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        // The German case is the telling one: the device is English by now, yet the text must stay
        // "Von %@, mit Sorgfalt".
        EXPECT_EQ(InternalLocalization::GetText("notice"), c.expected);
    }
    // Falling back to English and asking for a missing key are both silent.
    EXPECT_TRUE(_console.WarningLines().empty());
}

TEST_F(InternalLocalizationTest, NoUsableTableGivesAnEmptyOneWithOneWarning) {
    InternalLocalization::Tables onlyGerman;
    onlyGerman.Add(Language::German, MakeTable({{"notice", "Von %@"}}));
    InternalLocalization::SetTablesForTests(&onlyGerman);
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::French);
    EXPECT_EQ(InternalLocalization::GetText("notice"), "%@");
    // The second lookup has to reuse the empty table, since choosing again would warn again.
    EXPECT_EQ(InternalLocalization::GetText("notice"), "%@");
    ASSERT_EQ(_console.WarningLines().size(), 1u);
    // rfind from position 0 can match only at the start, so this checks the line's beginning and
    // leaves the rest open.
    EXPECT_EQ(_console.WarningLines()[0].rfind("OSTREL/LOCAL: English data can not be found", 0), 0u);
}

TEST_F(InternalLocalizationTest, ScreenLabelsSetTheirTextOnceAndLeave) {
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
    Engine::Ref<Engine::GameObject> object = Engine::GameObject::Create("notice");
    // The object is inactive while its label is set up, so Awake waits for SetActive(true) and
    // finds _text and _key filled in.
    object->SetActive(false);
    Engine::Ref<Engine::Text> plainText = object->AddComponent<Engine::Text>();
    Engine::Ref<InternalLocalizedText> plain = object->AddComponent<InternalLocalizedText>();
    plain->_text = plainText;
    plain->_key = "notice";
    Engine::Ref<Engine::GameObject> privacyObject = Engine::GameObject::Create("privacy");
    privacyObject->SetActive(false);
    Engine::Ref<Engine::Text> privacyText = privacyObject->AddComponent<Engine::Text>();
    Engine::Ref<InternalPrivacyLocalizedText> privacy =
        privacyObject->AddComponent<InternalPrivacyLocalizedText>();
    privacy->_text = privacyText;
    privacy->_key = "notice";
    // Has to come before publisherObject is activated, because the label reads PublisherName in
    // its Awake.
    UsePublisher("Zorv Games");
    Engine::Ref<Engine::GameObject> publisherObject = Engine::GameObject::Create("publisher");
    publisherObject->SetActive(false);
    Engine::Ref<Engine::Text> publisherText = publisherObject->AddComponent<Engine::Text>();
    Engine::Ref<InternalPubLocalizedText> publisher =
        publisherObject->AddComponent<InternalPubLocalizedText>();
    publisher->_text = publisherText;
    publisher->_key = "notice";
    // A label without a widget only leaves.
    Engine::Ref<InternalLocalizedText> bare = privacyObject->AddComponent<InternalLocalizedText>();
    object->SetActive(true);
    privacyObject->SetActive(true);
    publisherObject->SetActive(true);

    EXPECT_EQ(plainText->GetText(), "By %@, with care");
    // Only the "%@" goes; the space before it and the comma after it stay.
    EXPECT_EQ(privacyText->GetText(), "By , with care");
    EXPECT_EQ(publisherText->GetText(), "By Zorv Games, with care");
    // Destroy takes effect with the frame, so one step is needed before the references read as
    // empty.
    _clock.Step(1.0f / 60.0f);
    EXPECT_FALSE(plain);
    EXPECT_FALSE(privacy);
    EXPECT_FALSE(publisher);
    EXPECT_FALSE(bare);
    EXPECT_EQ(plainText->GetText(), "By %@, with care");
}

TEST_F(InternalLocalizationTest, TheBuildsTablesComeFromResourceData) {
    InternalLocalization::ResetForTests();
    // Three parent_path calls lead from this source file through sdk/data and sdk to the root that
    // holds assets.
    Engine::ResourcePath::SetAssetsFolder(
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets");
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::German);  // no SDK table: English
    ASSERT_TRUE(InternalLocalization::Instance());
    EXPECT_EQ(InternalLocalization::Instance()->Name(), "InternalLocalization_English");
    EXPECT_TRUE(_console.Entries().empty());
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools::Internal
