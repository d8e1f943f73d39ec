#include "sdk/ads/Ads.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Monetization {
namespace {

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        GameData::Analytics::StartRecordingForTests();
        Ads::ResetForTests();
        _console.Clear();
    }
    void TearDown() override {
        Ads::ResetForTests();
        GameData::Analytics::ResetForTests();
        Core::Log::ResetForTests();
    }

    // Log lines under `tag`, message only.
    std::vector<std::string> Lines(const std::string& tag) const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/" + tag + ": ";
        for (const auto& entry : _console.Entries()) {
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }

    Engine::Console::Capture _console;
};

TEST_F(AdsTest, TheInterstitialIsOnePlaceholderFromFirstUse) {
    const auto first = Ads::Interstitial();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, Ads::Interstitial());
    EXPECT_FALSE(first->IsReady());
    EXPECT_EQ(0.0, first->LoadedAdEcpm());
    EXPECT_EQ(AdAttemptResult::NotReady, first->CanShow(nullptr));
}

TEST_F(AdsTest, APlaceholderShowLogsSendsTheAttemptAndAnswersNotReady) {
    std::vector<AdAttemptResult> answers;
    Ads::Interstitial()->Show("Solo", [&](AdAttemptResult result) { answers.push_back(result); });
    // Without a callback the refusal is still logged and sent.
    Ads::Interstitial()->Show("Online");

    EXPECT_EQ(std::vector<AdAttemptResult>{AdAttemptResult::NotReady}, answers);
    EXPECT_EQ((std::vector<std::string>{"Component is not initialized", "Component is not initialized"}),
              Lines("INT"));
    const auto& events = GameData::Analytics::RecordedEvents();
    ASSERT_EQ(2u, events.size());
    const std::vector<std::string> screens = {"\"Solo\"", "\"Online\""};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ("Inter_Attempt", events[i].name);
        ASSERT_EQ(2u, events[i].parameters.size());
        EXPECT_EQ("screen", events[i].parameters[0].Key());
        EXPECT_EQ(screens[i], events[i].parameters[0].ValueJson());
        EXPECT_EQ("status", events[i].parameters[1].Key());
        EXPECT_EQ("-100", events[i].parameters[1].ValueJson());
    }
}

TEST_F(AdsTest, APlaceholderCanNeitherBeActivatedNorDeactivated) {
    Ads::Interstitial()->Activate();
    Ads::Interstitial()->Deactivate();
    EXPECT_EQ((std::vector<std::string>{"Component can not be activated", "Component is already inactive"}),
              Lines("INT"));
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
