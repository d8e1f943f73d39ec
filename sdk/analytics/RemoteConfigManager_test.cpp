#include "sdk/analytics/RemoteConfigManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Console.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::GameData {
namespace {

class RemoteConfigManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Core::Log::ResetForTests();
    }
    void TearDown() override {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Core::Log::ResetForTests();
    }

    Engine::Console::Capture _console;
};

TEST_F(RemoteConfigManagerTest, OverrideTableAnswersFirstAndEmptyTextIsAValue) {
    auto& overrides = Admin::RemoteConfigPanel::ModifiedParametersDict();
    overrides.Set(std::string("OST_admin_key"), std::string("1234"));
    overrides.Set(std::string("empty"), std::string());

    EXPECT_EQ(RemoteConfigManager::GetStringValue("OST_admin_key", "fallback"), "1234");
    EXPECT_EQ(RemoteConfigManager::GetStringValue("OST_admin_key"), std::optional<std::string>("1234"));
    EXPECT_EQ(RemoteConfigManager::GetStringValue("empty", "fallback"), "");
    EXPECT_EQ(RemoteConfigManager::GetStringValue("Empty", "fallback"), "fallback");
}

TEST_F(RemoteConfigManagerTest, MissingKeyGivesTheDefaultWithOneWarning) {
    Core::Log::SetLogRate(Core::LogLevel::Info);
    _console.Clear();
    EXPECT_EQ(RemoteConfigManager::GetStringValue("nothing", "fallback"), "fallback");
    EXPECT_EQ(RemoteConfigManager::GetStringValue("nothing"), std::nullopt);
    const auto warnings = _console.WarningLines();
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(
        warnings[0].find("OSTREL/DATA: Couldn't find specified key, returning default value for : nothing"),
        std::string::npos);

    Core::Log::SetLogRate(Core::LogLevel::Error);
    _console.Clear();
    EXPECT_EQ(RemoteConfigManager::GetStringValue("nothing", "fallback"), "fallback");
    EXPECT_TRUE(_console.Entries().empty());
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData
