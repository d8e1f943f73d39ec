#include "sdk/data/InternalLocalization.h"

#include <gtest/gtest.h>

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
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "sdk/core/Log.h"
#include "sdk/data/InternalLocalizedText.h"
#include "sdk/data/InternalPrivacyLocalizedText.h"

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
        _tables.Add(Language::English, MakeTable({{"notice", "By %@, with care"}}));
        _tables.Add(Language::German, MakeTable({{"notice", "Von %@, mit Sorgfalt"}}));
        InternalLocalization::SetTablesForTests(&_tables);
        _console.Clear();
    }
    void TearDown() override {
        _host.Shutdown();
        Engine::World::Reset();
        Engine::Time::Reset();
        InternalLocalization::ResetForTests();
        Core::Log::ResetForTests();
        Engine::Application::SetSystemLanguage(std::nullopt);
    }

    Engine::ManualClock _clock{1.0f / 60.0f};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
    InternalLocalization::Tables _tables;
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
        InternalLocalization::SetTablesForTests(&_tables);
        Engine::Application::SetSystemLanguage(c.device);
        EXPECT_EQ(InternalLocalization::GetText("notice"), c.expected);
        EXPECT_EQ(InternalLocalization::GetText("missing"), "%@");
        // Kept for the run: a later device change does not move it.
        Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
        EXPECT_EQ(InternalLocalization::GetText("notice"), c.expected);
    }
    EXPECT_TRUE(_console.WarningLines().empty());
}

TEST_F(InternalLocalizationTest, NoUsableTableGivesAnEmptyOneWithOneWarning) {
    InternalLocalization::Tables onlyGerman;
    onlyGerman.Add(Language::German, MakeTable({{"notice", "Von %@"}}));
    InternalLocalization::SetTablesForTests(&onlyGerman);
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::French);
    EXPECT_EQ(InternalLocalization::GetText("notice"), "%@");
    EXPECT_EQ(InternalLocalization::GetText("notice"), "%@");
    ASSERT_EQ(_console.WarningLines().size(), 1u);
    EXPECT_EQ(_console.WarningLines()[0].rfind("OSTREL/LOCAL: English data can not be found", 0), 0u);
}

TEST_F(InternalLocalizationTest, ScreenLabelsSetTheirTextOnceAndLeave) {
    Engine::Application::SetSystemLanguage(Engine::SystemLanguage::English);
    Engine::Ref<Engine::GameObject> object = Engine::GameObject::Create("notice");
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
    // A label without a widget only leaves.
    Engine::Ref<InternalLocalizedText> bare = privacyObject->AddComponent<InternalLocalizedText>();
    object->SetActive(true);
    privacyObject->SetActive(true);

    EXPECT_EQ(plainText->GetText(), "By %@, with care");
    EXPECT_EQ(privacyText->GetText(), "By , with care");
    _clock.Step(1.0f / 60.0f);
    EXPECT_FALSE(plain);
    EXPECT_FALSE(privacy);
    EXPECT_FALSE(bare);
    EXPECT_EQ(plainText->GetText(), "By %@, with care");
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools::Internal
