/*
 * Pins what callers get from the placeholders for attribution, social events, location and
 * consent, together with the text forms of ad types and event parameters. The fixture sets the log
 * level to Info so that the "not sent" lines are written, and Lines strips the time from them
 * before they are compared.
 */
#include "sdk/analytics/AppsFlyer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "sdk/ads/AdType.h"
#include "sdk/analytics/FacebookSDK.h"
#include "sdk/core/Log.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/TCFManager.h"

namespace Zorv::Ostrel::GameData {
namespace {

// The seams of subsystems not built yet: each says exactly what it did not do.
class PlaceholderSeamsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
    }
    void TearDown() override { Core::Log::ResetForTests(); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        // A captured line is the message, a newline and a time. No clock is fixed in this fixture,
        // so only the part before the newline can be compared; without a newline, find gives npos
        // and the line is kept whole.
        for (const std::string& line : _console.InfoLines()) lines.push_back(line.substr(0, line.find('\n')));
        return lines;
    }

    Engine::Console::Capture _console;
};

TEST_F(PlaceholderSeamsTest, AttributionAndSocialSayWhyTheEventWasNotSent) {
    _console.Clear();
    AppsFlyer::LogEvent("inter_reached_10");
    AppsFlyer::LogEvent("Last_Level_Played", {EventParam("level", 3)});
    FacebookSDK::LogEvent("level_reached_4");
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  "OSTREL/DATA: Cannot log inter_reached_10 event to attribution SDK. Reason: Placeholder",
                  "OSTREL/DATA: Cannot log Last_Level_Played event to attribution SDK. Reason: Placeholder",
                  "OSTREL/DATA: Cannot log level_reached_4 event to Facebook SDK. Reason: Placeholder"}));

    // At Warning neither facade may write, so the capture has to stay empty.
    Core::Log::SetLogRate(Core::LogLevel::Warning);
    _console.Clear();
    AppsFlyer::LogEvent("x");
    FacebookSDK::LogEvent("x");
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(PlaceholderSeamsTest, LocationConsentAndAdTypeNamesHaveTheirFallbacks) {
    const Tools::LocationData location = Tools::GeoLocation::GetLocationData();
    EXPECT_EQ(location.CountryCode, "US");
    EXPECT_EQ(location.Region, "");
    EXPECT_FALSE(location.IsIPBased);
    EXPECT_FALSE(Privacy::TCFManager::HasBeenShownBefore());

    using Monetization::AdType;
    EXPECT_EQ(Monetization::AdTypeName(AdType::Banner), "Banner");
    EXPECT_EQ(Monetization::AdTypeName(AdType::Inter), "Inter");
    EXPECT_EQ(Monetization::AdTypeName(AdType::Rewarded), "Rewarded");
    EXPECT_EQ(Monetization::AdTypeName(AdType::RewardedInter), "RewardedInter");
    EXPECT_EQ(Monetization::AdTypeName(AdType::Unknown), "Unknown");
    // A value outside the enum falls back to its number as text, so 9 gives "9" and not "Unknown".
    EXPECT_EQ(Monetization::AdTypeName(static_cast<AdType>(9)), "9");
}

TEST_F(PlaceholderSeamsTest, EventParamTextIsTheKeyAndTheValueAsJson) {
    // Text is quoted and escaped, 0.1f prints as 0.1 and not as its widened double value, 2.0
    // loses its fraction, a bool is written True with a capital, and both nullptr and an empty
    // object read null.
    const struct {
        EventParam parameter;
        const char* text;
    } cases[] = {
        {EventParam("id", 7), "id: 7"},
        {EventParam("l", std::int64_t{-5}), "l: -5"},
        {EventParam("f", 0.1f), "f: 0.1"},
        {EventParam("d", 2.0), "d: 2"},
        {EventParam("s", "a\"b"), R"(s: "a\"b")"},
        {EventParam("x", nullptr), "x: null"},
        {EventParam("b", true), "b: True"},
        {EventParam("list", System::Object(std::vector<int>{1, 2})), "list: [1,2]"},
        {EventParam("o", System::Object()), "o: null"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.parameter.ToString(), c.text);
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData
