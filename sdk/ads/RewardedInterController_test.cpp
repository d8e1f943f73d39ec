/*
 * Checks the chooser that sends a placement to either an interstitial or a rewarded ad: which one
 * it picks, what it reports, and which answer reaches the caller. Two fakes supply readiness, eCPM
 * and results, and record the shows they are asked for. The fixture passes them in through source
 * functions and sets the coefficient as text in the panel's dictionary, or in the scripted backend
 * for the fetch test. Much of this state is static, so the facades are reset before boot and after
 * shutdown, and a setting belongs before the chooser that should read it is made.
 */
#include "sdk/ads/RewardedInterController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/SceneManager.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/ads/AdCallbacks.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/RewardedTestController.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/testing/ScriptedRemoteConfig.h"
#include "sdk/testing/SdkSceneTest.h"

namespace Zorv::Ostrel::Monetization::Internal {
namespace {

using Core::ConnectionListener;
using GameData::Analytics;
using GameData::RemoteConfigManager;
using GameData::Internal::BaseRemoteConfigManager;

constexpr const char* kCoefficientKey = "OST_rewardedinter_coefficient";

// An interstitial that answers its shows with a set result, and keeps what it was asked.
class FakeInterstitial final : public IInterstitialController {
public:
    bool ready = false;
    double ecpm = 0.0;
    // Differs from the 22 of the rewarded fake, so a time read through the chooser tells which
    // format it came from.
    float sinceImpression = 11.0f;
    AdAttemptResult answer = AdAttemptResult::Success;
    std::vector<std::string> shows;
    std::optional<AdConditionModifier> lastModifier;

    void Activate() override {}
    void Deactivate() override {}
    // An ad that is not ready counts as 0 whatever `ecpm` holds, so the rows can keep 5 and 20 for
    // formats that have no ad.
    double LoadedAdEcpm() const override { return ready ? ecpm : 0.0; }
    AdAttemptResult CanShow(const std::optional<AdConditionModifier>&) override { return answer; }
    void Show(std::string_view screenName, Callback callback,
              std::optional<AdConditionModifier> conditionModifier) override {
        shows.emplace_back(screenName);
        lastModifier = conditionModifier;
        // Written before the callback, as a shown ad's own mark; the tests then expect
        // RewardedInter, which proves the chooser replaces it. A refusal leaves the type alone.
        if (answer == AdAttemptResult::Success) Ads::LastShownFullscreenAdType = AdType::Inter;
        if (!callback.IsNull()) callback(answer);
    }
    bool IsReady() const override { return ready; }
    float TimeSinceLastImpression() const override { return sinceImpression; }
};

// A rewarded component that answers its shows with a set result.
class FakeRewarded final : public IRewardedController {
public:
    bool ready = false;
    double ecpm = 0.0;
    float sinceImpression = 22.0f;
    RewardedAttemptResult answer = RewardedAttemptResult::Success;
    std::vector<std::string> shows;

    void Activate() override {}
    void Deactivate() override {}
    double LoadedAdEcpm() const override { return ready ? ecpm : 0.0; }
    void Show(std::string_view screenName, Callback callback) override {
        shows.emplace_back(screenName);
        if (answer == RewardedAttemptResult::Success) Ads::LastShownFullscreenAdType = AdType::Rewarded;
        if (!callback.IsNull()) callback(answer);
    }
    bool IsReady() const override { return ready; }
    float TimeSinceLastImpression() const override { return sinceImpression; }
};

using ScriptedBackend = Ostrel::Testing::ScriptedRemoteConfig;

class RewardedInterControllerTest : public Ostrel::Testing::SdkSceneTest {
protected:
    void BeforeBoot() override {
        Engine::SceneManager::RegisterScene("Game", [] {});
        ResetFacades();
    }
    void AfterBoot() override {
        Core::Log::SetLogRate(Core::LogLevel::Info);
        Analytics::StartRecordingForTests();
        ConnectionListener::SetReachableForTests(true);
        _backend = std::make_shared<ScriptedBackend>();
        RemoteConfigManager::SetInstanceForTests(_backend);
        // The functions read the members at call time, so a test can replace a fake and the next
        // chooser gets the new one. They capture the fixture, so they must not be called once it
        // is gone.
        RewardedInterController::SetSourcesForTests([this] { return _interstitial; },
                                                    [this] { return _rewarded; });
    }
    void AfterShutdown() override { ResetFacades(); }

    static void ResetFacades() {
        RewardedInterController::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        ConnectionListener::ResetForTests();
        Core::AppPauseTracker::ResetForTests();
        AdCallbacks::ResetForTests();
        Ads::ResetForTests();
        Analytics::ResetForTests();
        RemoteConfigManager::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
    }

    // Takes text, not a number, so a row can also pass a value that does not parse. With no text
    // the entry is removed rather than left empty, which lets the default or a fetched value
    // through.
    static void SetCoefficient(const std::optional<std::string>& text) {
        if (text.has_value()) {
            Admin::RemoteConfigPanel::ModifiedParametersDict().Set(kCoefficientKey, *text);
        } else {
            Admin::RemoteConfigPanel::ModifiedParametersDict().Remove(kCoefficientKey);
        }
    }

    std::shared_ptr<ScriptedBackend> _backend;
    std::shared_ptr<FakeInterstitial> _interstitial = std::make_shared<FakeInterstitial>();
    std::shared_ptr<FakeRewarded> _rewarded = std::make_shared<FakeRewarded>();
};

// The interstitial wins only with a strictly greater eCPM than the rewarded eCPM times the coefficient;
// every read follows the chosen format, the type afterwards is RewardedInter whichever was shown.
TEST_F(RewardedInterControllerTest, ThePlacementGoesToTheBetterPayingAd) {
    // With the default 999, 5.0 * 999 = 4995 beats 20; with 0.5 the bar is 2.5 and the
    // interstitial wins; with 4 it is exactly 20, and a tie stays with the rewarded ad. An unready
    // rewarded ad counts as 0, so 20 beats it at any finite coefficient. Infinity is the odd case:
    // 0 * Infinity is NaN and 20 > NaN is false, so used as it stands it would hand the placement
    // to a format with no ad.
    const struct {
        const char* label;
        std::optional<std::string> coefficient;  // none: the default 999
        bool rewardedReady;
        double rewardedEcpm;
        bool interstitialReady;
        double interstitialEcpm;
        AdType expected;
    } rows[] = {
        {"default coefficient", std::nullopt, true, 5.0, true, 20.0, AdType::Rewarded},
        {"coefficient 0.5", "0.5", true, 5.0, true, 20.0, AdType::Inter},
        {"equal after the coefficient", "4", true, 5.0, true, 20.0, AdType::Rewarded},
        {"only the interstitial ready", std::nullopt, false, 5.0, true, 20.0, AdType::Inter},
        {"neither ready", "0.5", false, 5.0, false, 20.0, AdType::Rewarded},
        {"unreadable coefficient", "lots", true, 5.0, true, 20.0, AdType::Rewarded},
        {"non-finite coefficient", "Infinity", false, 5.0, true, 20.0, AdType::Inter},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        SetCoefficient(row.coefficient);
        // New fakes for each row, so the show counts below start from zero.
        _rewarded = std::make_shared<FakeRewarded>();
        _rewarded->ready = row.rewardedReady;
        _rewarded->ecpm = row.rewardedEcpm;
        _interstitial = std::make_shared<FakeInterstitial>();
        _interstitial->ready = row.interstitialReady;
        _interstitial->ecpm = row.interstitialEcpm;
        // Cleared so the RewardedInter left by the previous row cannot satisfy the last check.
        Ads::LastShownFullscreenAdType = AdType::Unknown;

        const auto chooser = RewardedInterController::Create();
        const bool inter = row.expected == AdType::Inter;
        EXPECT_EQ(row.expected, chooser->NextAd());
        EXPECT_EQ(row.rewardedReady || row.interstitialReady, chooser->IsReady());
        // Compared with the fake's own answer, not the row's number, since an unready format
        // reports 0.
        EXPECT_EQ(inter ? _interstitial->LoadedAdEcpm() : _rewarded->LoadedAdEcpm(), chooser->LoadedAdEcpm());
        EXPECT_EQ(inter ? 11.0f : 22.0f, chooser->TimeSinceLastImpression());

        std::vector<RewardedAttemptResult> answers;
        chooser->Show("Shop", [&answers](RewardedAttemptResult result) { answers.push_back(result); });
        EXPECT_EQ(inter ? 1u : 0u, _interstitial->shows.size());
        EXPECT_EQ(inter ? 0u : 1u, _rewarded->shows.size());
        // One answer exactly: a callback called twice would fail here too.
        EXPECT_EQ(std::vector<RewardedAttemptResult>{RewardedAttemptResult::Success}, answers);
        EXPECT_EQ(AdType::RewardedInter, Ads::LastShownFullscreenAdType);
    }
}

// The interstitial is asked without its level, cooldown and admin forced-off tests, and its result code
// reaches the caller unchanged, refusals included.
TEST_F(RewardedInterControllerTest, TheInterstitialBranchPassesTheModifierAndTheCodeOn) {
    SetCoefficient("0.5");
    _rewarded->ready = true;
    _rewarded->ecpm = 5.0;
    _interstitial->ready = true;
    _interstitial->ecpm = 20.0;
    // The fake gives each code in turn while its eCPM stays at 20 against 5 * 0.5 = 2.5, so the
    // choice is the same in every round and only the answer changes.
    for (const AdAttemptResult code :
         {AdAttemptResult::Success, AdAttemptResult::FailedToPlay, AdAttemptResult::NoConnectionWithFill,
          AdAttemptResult::LowEcpm, AdAttemptResult::NotReady}) {
        SCOPED_TRACE(static_cast<int>(code));
        _interstitial->answer = code;
        Ads::LastShownFullscreenAdType = AdType::Unknown;
        // Held as integers because the two result enums are different types; the caller must get
        // the same numeric value, so these codes have to stay aligned between them.
        std::vector<int> answers;
        Ads::RewardedInter()->Show("Shop", [&answers](RewardedAttemptResult result) {
            answers.push_back(static_cast<int>(result));
        });
        EXPECT_EQ(std::vector<int>{static_cast<int>(code)}, answers);
        ASSERT_TRUE(_interstitial->lastModifier.has_value());
        EXPECT_EQ(-1.0, _interstitial->lastModifier->MinimumEcpm);
        EXPECT_EQ(0, _interstitial->lastModifier->MinimumLevel);
        EXPECT_EQ(0, _interstitial->lastModifier->Cooldown);
        EXPECT_TRUE(_interstitial->lastModifier->IgnoreAdsOff);
        EXPECT_EQ(AdType::RewardedInter, Ads::LastShownFullscreenAdType) << "even after a refusal";
    }
    // A refused interstitial is not followed by a try at the rewarded ad, although that one is
    // ready.
    EXPECT_TRUE(_rewarded->shows.empty());

    // No callback, or one that throws: the interstitial's answer goes nowhere harmful.
    EXPECT_NO_THROW(Ads::RewardedInter()->Show("Shop"));
    // The fake calls its callback unguarded, so an exception from the caller must be stopped
    // between the two for Show to return normally.
    EXPECT_NO_THROW(Ads::RewardedInter()->Show(
        "Shop", [](RewardedAttemptResult) { throw std::runtime_error("caller"); }));
    EXPECT_EQ(7u, _interstitial->shows.size());
}

// Neither format ready: the rewarded controller refuses and its code is the chooser's answer. Read
// through the facade's own components.
TEST_F(RewardedInterControllerTest, NeitherReadyGivesTheRewardedRefusal) {
    // Drops the fixture's sources, so the controller given to the facade below is the one asked.
    RewardedInterController::SetSourcesForTests(nullptr, nullptr);
    auto rewarded = std::make_shared<RewardedTestController>();
    rewarded->Initialize();
    Ads::SetRewardedVideoForTests(rewarded);
    const struct {
        const char* label;
        bool reachable;
        RewardedAttemptResult expected;
    } rows[] = {{"online, never filled", true, RewardedAttemptResult::NoFillFirstRequest},
                {"offline", false, RewardedAttemptResult::NoConnection}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        ConnectionListener::SetReachableForTests(row.reachable);
        const auto chooser = Ads::RewardedInter();
        EXPECT_FALSE(chooser->IsReady());
        EXPECT_EQ(0.0, chooser->LoadedAdEcpm());
        std::vector<RewardedAttemptResult> answers;
        chooser->Show("Shop", [&answers](RewardedAttemptResult result) { answers.push_back(result); });
        EXPECT_EQ(std::vector<RewardedAttemptResult>{row.expected}, answers);
        EXPECT_EQ(AdType::RewardedInter, Ads::LastShownFullscreenAdType);
    }
    // The refusals come before the SDK is asked to show anything.
    EXPECT_EQ(0, rewarded->CallCount("ShowInternal"));
}

// Each chooser reads the coefficient when made, but only the run's first one registers the re-read with
// the first successful fetch: one listener however many choosers were made before it.
TEST_F(RewardedInterControllerTest, OneFetchListenerServesEveryChooser) {
    // Taken as a baseline because others may already listen, so only the difference counts.
    const std::size_t before = BaseRemoteConfigManager::OnFetchSucceeded().Count();
    // Keeps all ten alive together, so none can drop out of the count by being destroyed early.
    std::vector<std::shared_ptr<IRewardedInter>> kept;
    for (int read = 0; read < 10; ++read) kept.push_back(Ads::RewardedInter());
    EXPECT_EQ(before + 1, BaseRemoteConfigManager::OnFetchSucceeded().Count());

    // Made before any coefficient is set, so it holds the default until the fetch, even after the
    // panel's value changes to 2.
    const auto early = RewardedInterController::Create();
    EXPECT_EQ(RewardedInterController::DEFAULT_INTER_COEFFICIENT, early->InterCoefficient());
    SetCoefficient("2");
    const auto later = RewardedInterController::Create();
    EXPECT_EQ(2.0f, later->InterCoefficient()) << "each chooser reads the coefficient";
    EXPECT_EQ(RewardedInterController::DEFAULT_INTER_COEFFICIENT, early->InterCoefficient());

    // The fetch brings a new value: the choosers still alive take it.
    SetCoefficient(std::nullopt);
    // The value has to be in place before the fetch is reported, since the re-read happens then.
    // The panel's 2 was removed just above, so 0.5 can only come from the backend.
    _backend->values.Set(kCoefficientKey, "0.5");
    _backend->FetchSucceeds();
    EXPECT_EQ(0.5f, early->InterCoefficient());
    EXPECT_EQ(0.5f, later->InterCoefficient());
    EXPECT_EQ(0.5f, RewardedInterController::Create()->InterCoefficient());
    // Once the fetch has finished a registration would be dropped anyway; nothing is added.
    EXPECT_EQ(0u, BaseRemoteConfigManager::OnFetchSucceeded().Count());
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal
