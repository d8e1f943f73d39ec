/*
 * Checks that a support request keeps the caller's mail lines and logs once, and that a mail line
 * reads label, colon, value. The held lines and the log settings are static, so the fixture resets
 * them before and after each test, and a console capture shows what was logged.
 */
#include "sdk/support/HelpCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Tools::Support {
namespace {

using Engine::Console;

class HelpCenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        HelpCenter::ResetForTests();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        _console.Clear();
    }
    void TearDown() override {
        HelpCenter::ResetForTests();
        Core::Log::ResetForTests();
    }

    Console::Capture _console;
};

TEST_F(HelpCenterTest, GetSupportKeepsTheLinesAndWritesOneSupportLine) {
    const std::vector<MailInfo> extra = {{"A", "1"}, {"B", "2"}};
    EXPECT_FALSE(HelpCenter::IsFAQActive());
    HelpCenter::GetSupport(extra);

    EXPECT_EQ(extra, HelpCenter::ExtraContactUsInfo());
    ASSERT_EQ(1u, _console.Entries().size());
    EXPECT_EQ(Console::Channel::Info, _console.Entries()[0].channel);
    const std::string text = _console.Entries()[0].text;
    // Only the entry's first line is compared. Without a newline, find returns npos and substr
    // keeps the whole text.
    EXPECT_EQ("OSTREL/FAQ: Support requested", text.substr(0, text.find('\n')));

    // The game's own call hands in no lines: the earlier ones are replaced, not added to.
    HelpCenter::GetSupport({});
    EXPECT_TRUE(HelpCenter::ExtraContactUsInfo().empty());
    // The capture was not cleared in between, so the first call's entry still counts.
    EXPECT_EQ(2u, _console.Entries().size());
}

TEST_F(HelpCenterTest, AMailLineIsLabelColonValue) {
    // An empty label or value keeps the separator, and a colon inside the value is left as it is.
    const struct {
        const char* label;
        const char* value;
        const char* text;
    } cases[] = {
        {"A", "1", "A: 1"}, {"User", "", "User: "}, {"", "x", ": x"}, {"Höhe", "ü: 2", "Höhe: ü: 2"}};
    for (const auto& c : cases) {
        const MailInfo info(c.label, c.value);
        EXPECT_EQ(c.label, info.Label());
        EXPECT_EQ(c.value, info.Value());
        EXPECT_EQ(c.text, info.ToString()) << c.label;
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools::Support
