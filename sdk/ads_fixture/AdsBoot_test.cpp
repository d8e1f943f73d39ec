// The start-up stages booted as the app registers them, with no usable ad manager: every format ends on
// the placeholder manager, and the game's calls answer at once.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/HeadlessHost.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/AdManagerPlaceholder.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/ads_fixture/AdManagerFixtures.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventRate.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/OrientationManager.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/core/UserData.h"
#include "sdk/device/NotificationManager.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/NativeConsentManager.h"
#include "sdk/privacy/PrivacyManager.h"
#include "sdk/privacy/PrivacyNoticeManager.h"
#include "sdk/privacy/TCFManager.h"
#include "sdk/testing/SdkSceneTest.h"

namespace Zorv::Ostrel::Monetization {
namespace {

using Internal::Orvel::OrvelAdManager;

class AdsBootTest : public Ostrel::Testing::SdkSceneTest {
protected:
    // Runs before the host boots, so the entry points and the recording are in place when the
    // stages start.
    void BeforeBoot() override {
        Engine::SceneManager::RegisterScene("Game", [] {});
        // Clears whatever earlier tests in this process left in the static state, before anything
        // is set for this boot.
        ResetSystems();
        OrvelAdManager::ResetCounts();
        // ResetCounts leaves this flag alone, so it is set here and has to be cleared by hand in
        // AfterShutdown; otherwise later tests in the same process could not create the fixture
        // manager.
        OrvelAdManager::Unavailable = true;
        // The mediation_changed event is sent while the stages run, so recording has to begin
        // before the boot.
        GameData::Analytics::StartRecordingForTests();
        using Core::Internal::Initializer;
        using Engine::LoadStage;
        _host.AddEntryPoint(LoadStage::BeforeSplashScreen, "SplashInitializeSystems",
                            &Initializer::SplashInitializeSystems);
        _host.AddEntryPoint(LoadStage::BeforeFirstSceneLoad, "EarlyInitializeSystems",
                            &Initializer::EarlyInitializeSystems);
        _host.AddEntryPoint(LoadStage::AfterFirstSceneLoad, "LateInitializeSystems",
                            &Initializer::LateInitializeSystems);
    }
    void AfterShutdown() override {
        ResetSystems();
        OrvelAdManager::Unavailable = false;
        GameData::Analytics::ResetForTests();
    }

    // What the stages start, put back.
    static void ResetSystems() {
        Ads::ResetForTests();
        Core::Internal::Initializer::ResetForTests();
        GameData::RemoteConfigManager::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Admin::SuperUser::ResetForTests();
        Tools::Misc::Internal::MainThreadDispatcher::ResetForTests();
        Core::ConnectionListener::ResetForTests();
        Core::PeriodicUpdater::ResetForTests();
        Core::AppPauseTracker::ResetForTests();
        Core::SessionTracker::ResetForTests();
        Core::UserData::ResetForTests();
        GameData::Internal::EventRate::ResetForTests();
        Privacy::PrivacyManager::ResetForTests();
        Privacy::TCFManager::ResetForTests();
        Privacy::GdprManager::ResetForTests();
        Privacy::Internal::PrivacyNoticeManager::ResetForTests();
        Privacy::Internal::NativeConsentManager::ResetForTests();
        Core::OrientationManager::ResetForTests();
        Tools::NotificationManager::ResetForTests();
        Tools::PenaltyManager::ResetForTests();
        BannerConfig::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        Core::BaseMonoManager::ResetForTests();
    }

    // Gives one string per matching event, with parameters in recorded order, such as
    // screen="Solo";status=-100. An event without parameters still adds an empty string, so the
    // size of the result remains the number of events.
    static std::vector<std::string> Events(const std::string& name) {
        std::vector<std::string> found;
        for (const auto& event : GameData::Analytics::RecordedEvents()) {
            if (event.name != name) continue;
            std::string text;
            for (const auto& parameter : event.parameters) {
                if (!text.empty()) text += ";";
                text += parameter.Key() + "=" + parameter.ValueJson();
            }
            found.push_back(text);
        }
        return found;
    }
};

TEST_F(AdsBootTest, TheStagesEndOnThePlaceholderManagersAndTheGamesCallsAnswerAtOnce) {
    Frames(3);

    ASSERT_TRUE(Ads::IsInitialized());
    const auto& managers = Ads::ActiveAdManagers();
    // The count is asserted before the loop reads a manager for each format.
    ASSERT_EQ(3, managers.Count());
    for (const AdType format : {AdType::Banner, AdType::Inter, AdType::Rewarded}) {
        EXPECT_EQ("placeholder", Ads::ActiveMediations.Get(format)) << AdTypeName(format);
        // The recorded name and the object are checked separately, since a format can keep one
        // name while another manager serves it. The cast gives null for any other manager type.
        EXPECT_NE(nullptr, dynamic_cast<Internal::AdManagerPlaceholder*>(managers.Get(format).get()))
            << AdTypeName(format);
    }
    EXPECT_EQ("placeholder,placeholder,placeholder",
              Engine::PlayerPrefs::GetString(Ads::LATEST_MEDIATION_KEY, "(absent)"));
    // Nothing was stored before this boot, so the old names are the default "max,max,max".
    // Comparing the whole list also proves that the event was sent once.
    EXPECT_EQ(std::vector<std::string>{R"(new="placeholder,placeholder,placeholder";old="max,max,max")"},
              Events("mediation_changed"));

    // Show on the placeholder is accepted but puts nothing on screen, even after a frame has
    // passed.
    Ads::Banner()->Show();
    Frames(1);
    EXPECT_FALSE(Ads::Banner()->OnScreen());
    EXPECT_TRUE(Ads::RewardedVideo()->IsReady());
    // Starts empty, so the comparison fails if the callback has not run. No frame passes between
    // Show and the check, which means the answer must come within the call itself.
    std::optional<AdAttemptResult> answer;
    Ads::Interstitial()->Show("Solo", [&](AdAttemptResult result) { answer = result; });
    EXPECT_EQ(AdAttemptResult::NotReady, answer);
    // The refused attempt is still reported once, with the name given to Show and status -100.
    EXPECT_EQ(std::vector<std::string>{R"(screen="Solo";status=-100)"}, Events("Inter_Attempt"));
    // The earlier banner Show must not reserve any height either, as the placeholder shows
    // nothing.
    EXPECT_EQ(0.0f, BottomArea::RelativeSafeHeight());
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization
