/*
 * Checks pattern matching, the order of table lookup, sampling by parameter value and the reload
 * after a fetch. Each table test puts JSON text into the panel's dictionary, fixes the user group,
 * loads through SetRates or Init, and then asks the Check methods. The state behind these steps is
 * static, so the fixture resets it before and after each test.
 */
#include "sdk/analytics/EventRate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManagerPlaceholder.h"
#include "sdk/core/Log.h"
#include "sdk/core/UserData.h"

namespace Zorv::Ostrel::GameData::Internal {
namespace {

// A remote-configuration backend whose fetch the test ends.
class FetchedByTheTest : public Data::RemoteConfigManagerPlaceholder {
public:
    // The status is set before the callbacks run, so a callback that looks at it finds the fetch
    // already successful.
    void Succeed() {
        _FetchStatus = true;
        InvokeCallbacks();
    }
};

class EventRateTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        EventRate::ResetForTests();
        RemoteConfigManager::ResetForTests();
        Core::UserData::ResetForTests();
        Core::Log::ResetForTests();
        // Set after the log's own reset, so that this is the level the test runs with.
        Core::Log::SetLogRate(Core::LogLevel::Error);
    }
    // Changes only the configuration text. The rate tables follow when SetRates next runs.
    static void Remote(std::string_view key, std::string_view json) {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string(key), std::string(json));
    }
};

TEST_F(EventRateTest, PatternsMatchAsTheRemoteTablesExpect) {
    // In "a*x*c" against "a_b_c" the prefix "a" fits, but the middle piece "x" is not found, so
    // the answer is false before the ending is looked at. A lone "*" has two empty outer pieces
    // and therefore accepts even an empty name.
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"level_advanced", "level_*", true},
        {"Inter_Impression", "level_*", false},
        {"load_ad_x", "*ad*", true},
        // A middle piece must first occur after the name's first character.
        {"ad_click", "*ad*", false},
        {"adXad", "*ad*", false},
        {"Inter_Impression_Impression", "*_Impression", true},
        {"Inter_Impressions", "*_Impression", false},
        {"anything", "*", true},
        {"", "*", true},
        {"default", "default", false},
        {"level_advanced", "level_advanced", false},
        {"a_b_c", "a*c", true},
        {"a_b_c", "a*x*c", false},
        {"Level_advanced", "level_*", false},
        {"xab", "**ab", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EventRate::CheckMatch(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
}

TEST_F(EventRateTest, ExactNameThenFirstPatternThenDefaultAgainstTheGroup) {
    // A group passes when it is below the rate. With 10 for "level_*" and 50 as default, group 7
    // sends both events, group 30 sends only the one under the default, and group 50 no longer
    // passes a rate of 50. Where neither a name, a pattern nor "default" applies, the rate is 100,
    // so group 99 still sends.
    const struct {
        const char* table;
        int group;
        const char* name;
        bool sent;
    } cases[] = {
        {R"({"level_*":10,"default":50})", 7, "level_advanced", true},
        {R"({"level_*":10,"default":50})", 7, "Inter_Impression", true},
        {R"({"level_*":10,"default":50})", 30, "level_advanced", false},
        {R"({"level_*":10,"default":50})", 30, "Inter_Impression", true},
        {R"({"level_*":10,"default":50})", 50, "Inter_Impression", false},
        {R"({"*_Impression":0,"Inter_Impression":100})", 99, "Inter_Impression", true},
        {R"({"*_Impression":0,"Inter_Impression":100})", 0, "Banner_Impression", false},
        // The first matching pattern in member order decides.
        {R"({"*_Impression":0,"Banner*":100})", 0, "Banner_Impression", false},
        {R"({"Banner*":100,"*_Impression":0})", 0, "Banner_Impression", true},
        {"{}", 99, "anything", true},
        {R"({"default":0})", 0, "anything", false},
        {R"({"other":0})", 99, "anything", true},
        {"not json", 99, "anything", true},
    };
    for (const auto& c : cases) {
        // An unreadable value keeps the table already loaded, so without this reset the "not json"
        // case would run on the table of the case before it.
        Reset();
        Remote(EventRate::FIREBASE_RATE_KEY, c.table);
        Remote(EventRate::APPSFLYER_RATE_KEY, c.table);
        Core::UserData::SetGroupForTests(c.group);
        EventRate::SetRates();
        // Without parameters the Firebase check comes down to the name table, so both checks must
        // agree on the same JSON.
        EXPECT_EQ(EventRate::CheckFirebaseEvent(c.name, std::nullopt), c.sent) << c.table << " " << c.name;
        EXPECT_EQ(EventRate::CheckAppsflyerEvent(c.name), c.sent) << c.table << " " << c.name;
    }
}

TEST_F(EventRateTest, ParameterTableSamplesByTheParameterValue) {
    // The levels are event name, parameter key, then a list of rows.
    Remote(EventRate::PARAM_RATE_KEY,
           R"({"level_advanced":{"status":[{"value":"-1","rate":20}],"mode":[{"value":"on*","rate":0}]}})");
    EventRate::SetRates();
    // The number -1 is compared as the text "-1" and meets the 20 percent row. The value 1 and the
    // null, which becomes "", fit no row and pass, while "online" fits "on*" with rate 0 and is
    // refused for each group.
    const EventParam failed[] = {EventParam("status", -1)};
    const EventParam won[] = {EventParam("status", 1)};
    const EventParam online[] = {EventParam("mode", "online")};
    const EventParam noStatus[] = {EventParam("status", nullptr)};
    // Groups 19 and 20 lie on either side of the rate 20, where the answer changes.
    for (int group : {0, 19, 20, 99}) {
        Core::UserData::SetGroupForTests(group);
        EXPECT_EQ(EventRate::CheckFirebaseEvent("level_advanced", failed), group < 20) << group;
        EXPECT_TRUE(EventRate::CheckFirebaseEvent("level_advanced", won)) << group;
        EXPECT_TRUE(EventRate::CheckFirebaseEvent("level_advanced", noStatus)) << group;
        EXPECT_FALSE(EventRate::CheckFirebaseEvent("level_advanced", online)) << group;
        EXPECT_TRUE(EventRate::CheckFirebaseEvent("level_start", failed)) << group;
        EXPECT_TRUE(EventRate::CheckFirebaseEvent("level_advanced", std::nullopt)) << group;
    }
}

TEST_F(EventRateTest, TablesReloadAtTheFirstSuccessfulFetchOnly) {
    // Group 50 is refused at rate 10 and accepted at rate 100, so each answer shows which table is
    // loaded.
    Core::UserData::SetGroupForTests(50);
    auto remote = std::make_shared<FetchedByTheTest>();
    // The backend is put in place before Init, so that the listener added there hears this
    // object's fetch.
    RemoteConfigManager::SetInstanceForTests(remote);
    Remote(EventRate::FIREBASE_RATE_KEY, R"({"default":10})");
    EventRate::Init();
    EXPECT_FALSE(EventRate::CheckFirebaseEvent("x", std::nullopt));

    // New text alone changes nothing: the table with rate 10 stays in force until the fetch
    // succeeds.
    Remote(EventRate::FIREBASE_RATE_KEY, R"({"default":100})");
    EXPECT_FALSE(EventRate::CheckFirebaseEvent("x", std::nullopt));
    remote->Succeed();
    EXPECT_TRUE(EventRate::CheckFirebaseEvent("x", std::nullopt));

    // A later fetch keeps the tables of the first one; an unreadable value keeps the table too.
    Remote(EventRate::FIREBASE_RATE_KEY, R"({"default":0})");
    remote->Succeed();
    EXPECT_TRUE(EventRate::CheckFirebaseEvent("x", std::nullopt));
    Remote(EventRate::FIREBASE_RATE_KEY, "{broken");
    // Called directly because the fetch listener has already had its one run.
    EventRate::SetRates();
    EXPECT_TRUE(EventRate::CheckFirebaseEvent("x", std::nullopt));
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData::Internal
