/*
 * Checks RemoteConfigManager's static lookups, with the admin panel's override table as the source
 * the tests fill. A test puts text under a key or leaves the key out, then looks for that text,
 * the caller's fallback or nullopt, and one test also counts the warnings logged. The table and
 * the log level are shared by the whole process, so the fixture resets both before and after each
 * test.
 */
#include "sdk/analytics/RemoteConfigManager.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Console.h"
#include "runtime/TypeBuilder.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/core/Log.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::GameData {
namespace {

// The target of the JSON lookups. Its defaults, 1 and "default", differ from the fallback's 99 and
// "fallback", so a result shows whether one member was left out or the whole text was refused.
class Limits {
    RT_CLASS(Limits);

public:
    int count = 1;
    std::string label = "default";
};

}  // namespace

// The registered field names are the JSON keys: {"count":3} fills count.
RT_DEFINE_TYPE(Limits, "Zorv.Tests.RemoteConfig.Limits", "Tests.RemoteConfig") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(count);
    RT_FIELD(label);
}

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
    // Keys are case-sensitive: "Empty" misses although "empty" is in the table.
    EXPECT_EQ(RemoteConfigManager::GetStringValue("Empty", "fallback"), "fallback");
}

TEST_F(RemoteConfigManagerTest, MissingKeyGivesTheDefaultWithOneWarning) {
    // Info lets warnings through, and clearing the capture afterwards keeps earlier output out of
    // the exact count below.
    Core::Log::SetLogRate(Core::LogLevel::Info);
    _console.Clear();
    EXPECT_EQ(RemoteConfigManager::GetStringValue("nothing", "fallback"), "fallback");
    EXPECT_EQ(RemoteConfigManager::GetStringValue("nothing"), std::nullopt);
    const auto warnings = _console.WarningLines();
    // One line per lookup: the overload without a fallback warns as well.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(
        warnings[0].find("OSTREL/DATA: Couldn't find specified key, returning default value for : nothing"),
        std::string::npos);

    // At Error the warning is filtered out, while the returned fallback stays the same.
    Core::Log::SetLogRate(Core::LogLevel::Error);
    _console.Clear();
    EXPECT_EQ(RemoteConfigManager::GetStringValue("nothing", "fallback"), "fallback");
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(RemoteConfigManagerTest, JsonClassReadsTheOverrideOrGivesTheDefaultNeverThrowing) {
    Core::Log::SetLogRate(Core::LogLevel::Error);
    Limits fallback;
    fallback.count = 99;
    fallback.label = "fallback";
    // A record that parses starts from the type's defaults, so {"count":4} gives 4 and "default",
    // not the caller's "fallback". Text that fails to parse gives the caller's object whole: the
    // cut-short record yields 99, not the 3 it had already spelled out.
    const struct {
        const char* what;
        std::optional<std::string> text;
        int count;
        std::string label;
    } cases[] = {
        {"absent", std::nullopt, 99, "fallback"},
        {"full record", std::string(R"({"count":3,"label":"x"})"), 3, "x"},
        {"missing members keep the type's defaults", std::string(R"({"count":4})"), 4, "default"},
        {"not JSON", std::string("junk"), 99, "fallback"},
        {"cut short", std::string(R"({"count":3)"), 99, "fallback"},
        {"null", std::string("null"), 99, "fallback"},
        {"empty text", std::string(), 99, "fallback"},
        {"deep nesting", std::string(600, '['), 99, "fallback"},
    };
    for (const auto& c : cases) {
        auto& overrides = Admin::RemoteConfigPanel::ModifiedParametersDict();
        overrides.Clear();
        // The absent case leaves the table empty, which differs from the empty-text case, where
        // the key exists.
        if (c.text.has_value()) overrides.Set(std::string("limits"), *c.text);
        Limits read;
        ASSERT_NO_THROW(read = RemoteConfigManager::GetJsonClass<Limits>("limits", fallback).value())
            << c.what;
        EXPECT_EQ(read.count, c.count) << c.what;
        EXPECT_EQ(read.label, c.label) << c.what;
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData
