/*
 * Checks how remote text turns into banner settings: which members are taken, which fall back to
 * their defaults, and when the earlier settings stay. Each test plants text in the remote config
 * panel's override dictionary, calls Refresh and reads the result through the static accessors.
 * Settings and overrides outlive a single test, so the fixture resets them before and after each
 * one. The bad-member tests also send a valid member, which tells one dropped member apart from a
 * whole record refused.
 */
#include "sdk/ads/BannerConfig.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Console.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Monetization {
namespace {

class BannerConfigTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs on both sides of a test, so a test neither inherits settings or overrides from an
    // earlier one nor leaves its own behind.
    static void Reset() {
        GameData::RemoteConfigManager::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Core::Log::ResetForTests();
        BannerConfig::ResetForTests();
    }
    // The remote value the next Refresh reads (none: the key has no value).
    static void SetRemote(const std::optional<std::string>& text) {
        auto& overrides = Admin::RemoteConfigPanel::ModifiedParametersDict();
        // Clearing first is what makes an absent text mean "no value": otherwise the override from
        // the previous call would still answer.
        overrides.Clear();
        if (text.has_value()) overrides.Set(std::string("OST_banner_config"), *text);
    }
    // The timer is a parameter because it is the one member some callers set remotely. The what
    // text names the failing stage in the output.
    static void ExpectDefaultsExceptTimer(int timer, const std::string& what) {
        EXPECT_EQ(BannerConfig::BannerTimer(), timer) << what;
        EXPECT_TRUE(BannerConfig::AdaptiveBanner()) << what;
        EXPECT_EQ(BannerConfig::BannerMinLevel(), 10) << what;
        EXPECT_EQ(BannerConfig::BannerShiftRange(), 0) << what;
        EXPECT_FALSE(BannerConfig::BannerRefreshOnClick()) << what;
        EXPECT_EQ(BannerConfig::BannerBackground().color, "#00000000") << what;
        EXPECT_FALSE(BannerConfig::BannerBackground().softPenalty) << what;
        EXPECT_FALSE(BannerConfig::BannerBackground().hardPenalty) << what;
        EXPECT_EQ(BannerConfig::BannerBlocker().height, 0.0f) << what;
        EXPECT_EQ(BannerConfig::BannerBlocker().heightType, BlockedAreaType::None) << what;
    }

    Engine::Console::Capture _console;
};

// Covers the untouched defaults and then the early return of Refresh when the key has no value.
TEST_F(BannerConfigTest, NoRemoteValueAnswersEveryDefault) {
    ExpectDefaultsExceptTimer(10, "before any refresh");
    SetRemote(std::nullopt);
    BannerConfig::Refresh();
    ExpectDefaultsExceptTimer(10, "after a refresh without a value");
}

TEST_F(BannerConfigTest, PartialRecordTakesTheDefaultsForEveryOtherMember) {
    SetRemote(R"({"min_level":3,"adaptive_banner":false})");
    BannerConfig::Refresh();
    EXPECT_EQ(BannerConfig::BannerMinLevel(), 3);
    EXPECT_FALSE(BannerConfig::AdaptiveBanner());
    // The next record is read over fresh defaults, not over the members the last one set.
    SetRemote(R"({"timer":30})");
    BannerConfig::Refresh();
    ExpectDefaultsExceptTimer(30, "timer only");
}

// Each value sent differs from its default, so a member that is not read under its remote name
// fails its check. The height 0.25 is exact in binary, which allows the exact float comparison.
TEST_F(BannerConfigTest, FullRecordSetsEveryMemberUnderItsRemoteName) {
    SetRemote(R"({"timer":25,"adaptive_banner":false,"blocker":{"height":0.25,"heightType":3},)"
              R"("min_level":4,"shift_range":12,"refresh_on_click":true,)"
              R"("background":{"color":"#FF000080","soft_penalty":true,"hard_penalty":true}})");
    BannerConfig::Refresh();
    EXPECT_EQ(BannerConfig::BannerTimer(), 25);
    EXPECT_FALSE(BannerConfig::AdaptiveBanner());
    EXPECT_EQ(BannerConfig::BannerBlocker().height, 0.25f);
    EXPECT_EQ(BannerConfig::BannerBlocker().heightType, BlockedAreaType::RatioBased);
    EXPECT_EQ(BannerConfig::BannerMinLevel(), 4);
    EXPECT_EQ(BannerConfig::BannerShiftRange(), 12);
    EXPECT_TRUE(BannerConfig::BannerRefreshOnClick());
    EXPECT_EQ(BannerConfig::BannerBackground().color, "#FF000080");
    EXPECT_TRUE(BannerConfig::BannerBackground().softPenalty);
    EXPECT_TRUE(BannerConfig::BannerBackground().hardPenalty);
    // Compares addresses: the accessor must return a reference into the current record, not to a
    // copy of it.
    EXPECT_EQ(&BannerConfig::BannerBackground(), &BannerConfig::Config().bannerBackground);
}

TEST_F(BannerConfigTest, UnreadableRemoteTextKeepsTheSettingsAsTheyWere) {
    for (const char* text : {"junk", "[1,2]", "[]", "42", "\"text\"", "null", "", R"({"timer":30)", "{{{{"}) {
        // Timer 30 and shift 7 differ from the defaults 10 and 0, so a Refresh that wrongly fell
        // back to defaults on the bad text would be noticed. They are planted anew in each round.
        SetRemote(R"({"timer":30,"shift_range":7})");
        BannerConfig::Refresh();
        SetRemote(std::string(text));
        ASSERT_NO_THROW(BannerConfig::Refresh()) << text;
        EXPECT_EQ(BannerConfig::BannerTimer(), 30) << text;
        EXPECT_EQ(BannerConfig::BannerShiftRange(), 7) << text;
        EXPECT_EQ(BannerConfig::BannerMinLevel(), 10) << text;
    }
    // An array opened 4000 times and never closed: deep nesting must also end in a quiet refusal,
    // leaving timer 30 from the last round of the loop.
    SetRemote(std::string(4000, '['));
    ASSERT_NO_THROW(BannerConfig::Refresh());
    EXPECT_EQ(BannerConfig::BannerTimer(), 30);
}

TEST_F(BannerConfigTest, BadMemberKeepsItsDefaultWhileTheOthersAreRead) {
    // Each entry fails the Int32 check in its own way: 2147483648 is an integer but one above the
    // 32-bit maximum, 30.5 is a real number, and the others are not numbers at all.
    const char* const badTimers[] = {R"("abc")", "[1]", R"({"a":1})", "null", "true", "2147483648", "30.5"};
    for (const char* bad : badTimers) {
        // Without this reset, the min_level 3 read in the previous round would hide a Refresh that
        // gave up early.
        BannerConfig::ResetForTests();
        SetRemote(std::string(R"({"timer":)") + bad + R"(,"min_level":3})");
        ASSERT_NO_THROW(BannerConfig::Refresh()) << bad;
        EXPECT_EQ(BannerConfig::BannerTimer(), 10) << bad;
        EXPECT_EQ(BannerConfig::BannerMinLevel(), 3) << bad;
    }
    // A blocker or background that is not an object is dropped as a whole, so the nested record
    // keeps its defaults while min_level beside it is still read.
    const char* const badRecords[] = {R"({"blocker":null,"min_level":3})", R"({"blocker":5,"min_level":3})",
                                      R"({"background":"red","min_level":3})",
                                      R"({"background":[1],"min_level":3})"};
    for (const char* text : badRecords) {
        BannerConfig::ResetForTests();
        SetRemote(std::string(text));
        ASSERT_NO_THROW(BannerConfig::Refresh()) << text;
        EXPECT_EQ(BannerConfig::BannerMinLevel(), 3) << text;
        EXPECT_EQ(BannerConfig::BannerBlocker().heightType, BlockedAreaType::None) << text;
        EXPECT_EQ(BannerConfig::BannerBackground().color, "#00000000") << text;
    }
}

TEST_F(BannerConfigTest, BlockedAreaTypeOutsideTheEnumerationBlocksNothing) {
    // Types 5, -1 and 2147483647 all fit in 32 bits, so they pass the kind check and reach the
    // switch in Refresh that turns undeclared values into None. Types 1 and 4 are declared and
    // must come through unchanged.
    const struct {
        const char* blocker;
        BlockedAreaType expected;
    } cases[] = {
        {R"({"height":120,"heightType":1})", BlockedAreaType::PixelBased},
        {R"({"height":1,"heightType":4})", BlockedAreaType::BannerRelativeRatio},
        {R"({"height":1,"heightType":5})", BlockedAreaType::None},
        {R"({"height":1,"heightType":-1})", BlockedAreaType::None},
        {R"({"height":1,"heightType":2147483647})", BlockedAreaType::None},
    };
    for (const auto& c : cases) {
        BannerConfig::ResetForTests();
        SetRemote(std::string(R"({"timer":5,"blocker":)") + c.blocker + "}");
        BannerConfig::Refresh();
        // The timer shows that the rest of the record is accepted even when the blocked-area type
        // is replaced.
        EXPECT_EQ(BannerConfig::BannerTimer(), 5) << c.blocker;
        EXPECT_EQ(BannerConfig::BannerBlocker().heightType, c.expected) << c.blocker;
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
