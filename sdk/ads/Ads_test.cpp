#include "sdk/ads/Ads.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/RewardedPlaceholder.h"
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
    EXPECT_EQ(AdAttemptResult::NotReady, first->CanShow(std::nullopt));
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

TEST_F(AdsTest, TheBannerAndTheRewardedAreOnePlaceholderEachFromFirstUse) {
    const auto banner = Ads::Banner();
    const auto rewarded = Ads::RewardedVideo();
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(rewarded, nullptr);
    EXPECT_EQ(banner, Ads::Banner());
    EXPECT_EQ(rewarded, Ads::RewardedVideo());
    EXPECT_NE(nullptr, dynamic_cast<Internal::BannerPlaceholder*>(banner.get()));
    EXPECT_NE(nullptr, dynamic_cast<Internal::RewardedPlaceholder*>(rewarded.get()));
    EXPECT_FALSE(banner->OnScreen());
    EXPECT_EQ(0.0, banner->LoadedAdEcpm());
    // Ready although every show is refused: the loader's wait for a rewarded ad ends at once.
    EXPECT_TRUE(rewarded->IsReady());
    EXPECT_EQ(0.0, rewarded->LoadedAdEcpm());
}

// Each placeholder member: the one Info line it writes and the banner wishes it leaves behind.
TEST_F(AdsTest, BannerAndRewardedPlaceholderRows) {
    const struct {
        const char* label;
        std::function<void()> call;
        const char* tag;
        const char* line;
        bool hideBefore, destroyBefore;  // the shared wishes before the call
        bool hideAfter, destroyAfter;
    } rows[] = {
        {"banner Activate", [] { Ads::Banner()->Activate(); }, "BNR", "Banner component can not be activated",
         false, true, false, true},
        {"banner Deactivate", [] { Ads::Banner()->Deactivate(); }, "BNR",
         "Banner component is already inactive", false, true, false, true},
        {"banner Show", [] { Ads::Banner()->Show(); }, "BNR", "Banner component is not initialized", true,
         false, false, false},
        {"banner Hide", [] { Ads::Banner()->Hide(); }, "BNR", "Banner component is not initialized", false,
         false, true, false},
        {"banner Create", [] { Ads::Banner()->Create(); }, "BNR", "Banner component is not initialized", true,
         true, true, false},
        {"banner Destroy", [] { Ads::Banner()->Destroy(); }, "BNR", "Banner component is not initialized",
         true, false, true, true},
        {"rewarded Activate", [] { Ads::RewardedVideo()->Activate(); }, "RWD",
         "Component can not be activated", false, true, false, true},
        {"rewarded Deactivate", [] { Ads::RewardedVideo()->Deactivate(); }, "RWD",
         "Component is already inactive", false, true, false, true},
    };
    for (const auto& row : rows) {
        _console.Clear();
        Internal::BannerPlaceholder::ManualHide = row.hideBefore;
        Internal::BannerPlaceholder::ManualDestroy = row.destroyBefore;
        row.call();
        EXPECT_EQ(std::vector<std::string>{row.line}, Lines(row.tag)) << row.label;
        EXPECT_EQ(1u, _console.Entries().size()) << row.label;
        for (const auto& entry : _console.Entries()) {
            EXPECT_EQ(Engine::Console::Channel::Info, entry.channel) << row.label;
        }
        EXPECT_EQ(row.hideAfter, Internal::BannerPlaceholder::ManualHide) << row.label;
        EXPECT_EQ(row.destroyAfter, Internal::BannerPlaceholder::ManualDestroy) << row.label;
    }
    EXPECT_TRUE(GameData::Analytics::RecordedEvents().empty());
}

TEST_F(AdsTest, ARewardedPlaceholderShowLogsSendsTheAttemptAndAnswersNotReady) {
    std::vector<RewardedAttemptResult> answers;
    Ads::RewardedVideo()->Show("Hint", [&](RewardedAttemptResult result) { answers.push_back(result); });
    Ads::RewardedVideo()->Show("Extra time");

    EXPECT_EQ(std::vector<RewardedAttemptResult>{RewardedAttemptResult::NotReady}, answers);
    EXPECT_EQ((std::vector<std::string>{"Component is not initialized", "Component is not initialized"}),
              Lines("RWD"));
    const auto& events = GameData::Analytics::RecordedEvents();
    ASSERT_EQ(2u, events.size());
    const std::vector<std::string> screens = {"\"Hint\"", "\"Extra time\""};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ("Rewarded_Attempt", events[i].name);
        ASSERT_EQ(2u, events[i].parameters.size());
        EXPECT_EQ("screen", events[i].parameters[0].Key());
        EXPECT_EQ(screens[i], events[i].parameters[0].ValueJson());
        EXPECT_EQ("status", events[i].parameters[1].Key());
        EXPECT_EQ("-100", events[i].parameters[1].ValueJson());
    }
}

// A rewarded component that never gets an ad, as a loader test would put in place.
class NeverReadyRewarded : public Internal::IRewardedController {
public:
    void Activate() override {}
    void Deactivate() override {}
    double LoadedAdEcpm() const override { return 0.0; }
    void Show(std::string_view, Callback callback) override {
        if (callback) callback(RewardedAttemptResult::NoFill);
    }
    bool IsReady() const override { return false; }
    float TimeSinceLastImpression() const override { return 0.0f; }
};

TEST_F(AdsTest, ASubstitutedRewardedStaysUntilResetAndResetForgetsEveryComponent) {
    const auto substitute = std::make_shared<NeverReadyRewarded>();
    Ads::SetRewardedVideoForTests(substitute);
    EXPECT_EQ(std::shared_ptr<Internal::IRewardedController>(substitute), Ads::RewardedVideo());
    EXPECT_FALSE(Ads::RewardedVideo()->IsReady());

    const auto banner = Ads::Banner();
    banner->Show();
    banner->Destroy();
    Ads::ResetForTests();
    EXPECT_TRUE(Ads::RewardedVideo()->IsReady());
    EXPECT_NE(banner, Ads::Banner());
    EXPECT_TRUE(Internal::BannerPlaceholder::ManualHide);
    EXPECT_FALSE(Internal::BannerPlaceholder::ManualDestroy);
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
