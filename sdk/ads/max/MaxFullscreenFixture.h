// The fixture of the MAX full-screen controllers' tests: the SDK's scene-test host on the manual clock,
// the base controllers' services started as the app starts them, and the real Android forwarders over
// the mediation and bidding stand-ins (both reset around each test). The build asset's units and slots
// are replaced per test, and the manager's rotation record is put back afterwards. Tests only.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/AdCallbacks.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/BaseAmazonInterpreter.h"
#include "sdk/ads/BaseInterstitialController.h"
#include "sdk/ads/BaseRewardedController.h"
#include "sdk/ads/MediationModuleReflectionHelper.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/ads/max/BaseMaxInterpreter.h"
#include "sdk/ads/max/MaxAdManager.h"
#include "sdk/ads/max/MaxReflectionHelper.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RevenueTracker.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/core/UserData.h"
#include "sdk/testing/SdkSceneTest.h"
#include "sdks/bidding/TestControl.h"
#include "sdks/mediation/MediationSdk.h"
#include "sdks/mediation/TestControl.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

class MaxFullscreenFixture : public Ostrel::Testing::SdkSceneTest {
protected:
    void BeforeBoot() override {
        Engine::SceneManager::RegisterScene("Game", [] {});
        ResetServices();
        // Copied by value before a test can call SetRotation, so later changes to the static
        // record don't reach the copy. ResetServices does not touch this record, so AfterShutdown
        // has to put it back itself.
        _savedConfig = MaxAdManager::multipleAdUnitConfig;
    }
    void AfterBoot() override {
        Core::Log::SetLogRate(Core::LogLevel::Info);
        // Has to come after ResetServices, which clears the same dictionary. A test may overwrite
        // the value with its own SetRemote call.
        SetRemote("OST_inter_min_level", "0");
        Core::AppPauseTracker::Init();
        Core::ConnectionListener::SetReachableForTests(true);
        // Analytics was already reset before boot; this second reset comes directly before
        // recording starts, so the recording does not build on what happened during boot.
        GameData::Analytics::ResetForTests();
        GameData::Analytics::StartRecordingForTests();
        // Set before _amazon is resolved through the same helper below; keep that order.
        MediationModuleReflectionHelper::SetUseStandIns(true);
        _max = MaxReflectionHelper::GetServiceInstance<BaseMaxInterpreter>();
        _amazon = MediationModuleReflectionHelper::GetServiceInstance<BaseAmazonInterpreter>();
        // No bid request unless a test names a slot.
        SetSlots("", "");
    }
    void TearDown() override {
        ReleaseControllers();
        Sdks::Mediation::TestControl::Reset();
        Sdks::Bidding::TestControl::Reset();
        SdkSceneTest::TearDown();
    }
    void AfterShutdown() override {
        // The fixture gives up its shared references before ResetServices resets the helpers they
        // were obtained from.
        _max.reset();
        _amazon.reset();
        ResetServices();
        MaxAdManager::multipleAdUnitConfig = _savedConfig;
    }
    // The test's controllers, dropped before the stand-ins are reset.
    virtual void ReleaseControllers() {}

    static void ResetServices() {
        Sdks::Mediation::TestControl::Reset();
        Sdks::Bidding::TestControl::Reset();
        MediationModuleReflectionHelper::ResetForTests();
        MaxReflectionHelper::ResetForTests();
        Core::OstrelData::ResetForTests();
        GameData::RemoteConfigManager::ResetForTests();
        // SetRemote writes its overrides here, so without this a value set in one test would still
        // apply in the next.
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        GameData::Analytics::ResetForTests();
        Admin::SuperUser::ResetForTests();
        Tools::PenaltyManager::ResetForTests();
        Core::ConnectionListener::ResetForTests();
        Core::AppPauseTracker::ResetForTests();
        Core::PeriodicUpdater::ResetForTests();
        Core::BaseMonoManager::ResetForTests();
        Core::UserData::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        AdCallbacks::ResetForTests();
        GameData::RevenueTracker::ResetForTests();
        Ads::ResetForTests();
        // The screen names are static members of the base controllers and outlive any single
        // controller, so they are cleared directly.
        BaseInterstitialController::ScreenName.clear();
        BaseRewardedController::ScreenName.clear();
    }

    static void SetRemote(const std::string& key, const std::string& text) {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(key, text);
    }
    // The cast drops only the const from the reference, so the setters below write into the shared
    // instance itself and not into a copy.
    static Core::OstrelData& Data() { return const_cast<Core::OstrelData&>(Core::OstrelData::Instance()); }
    // The units the desktop reads (the iOS fields).
    static void SetInterstitialUnits(const std::string& single,
                                     const std::vector<std::string>& alternatives) {
        // Both fields are replaced on each call, so an empty list removes alternatives set earlier
        // in the test.
        Data().ApplovinIOSInterstitialAdUnitId = single;
        Data().ApplovinIOSInterstitialAlternativeAdUnitIds = alternatives;
    }
    static void SetRewardedUnits(const std::string& single, const std::vector<std::string>& alternatives) {
        Data().ApplovinIOSRewardedAdUnitId = single;
        Data().ApplovinIOSRewardedAlternativeAdUnitIds = alternatives;
    }
    // Writes both slots each time; a test that changes just one must pass the other's current
    // value again.
    static void SetSlots(const std::string& interstitialSlot, const std::string& rewardedSlot) {
        Data().AmazonIOSVideoInterstitialSlotUUID = interstitialSlot;
        Data().AmazonIOSRewardedSlotUUID = rewardedSlot;
    }
    static void SetRotation(bool interstitial, bool rewarded) {
        MaxAdManager::multipleAdUnitConfig.interstitialActive = interstitial;
        MaxAdManager::multipleAdUnitConfig.rewardedActive = rewarded;
    }

    // Starts the mediation stand-in and waits until it is initialized.
    void InitializeMediation() {
        _max->InitializeSdk({});
        // ASSERT_TRUE below returns from this method only. The test is marked as failed, but its
        // body runs on unless it checks HasFatalFailure.
        Seconds(0.5);
        ASSERT_TRUE(_max->IsInitialized());
    }
    // Converts at 64 frames to the second, rounded to the nearest whole frame: 0.5 gives 32.5, cut
    // to 32 frames, while 0.005 gives 0.82 and so runs no frame at all.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 64.0 + 0.5)); }

    // The stand-in's log entries that start with the name ("LoadInterstitial(" ...).
    static std::vector<std::string> Calls(const std::string& prefix) {
        std::vector<std::string> found;
        for (const std::string& entry : Sdks::Mediation::TestControl::CallLog()) {
            // rfind with position 0 can match only at the start of the entry. Keeping the opening
            // bracket in the prefix stops it from also matching longer names that begin the same
            // way.
            if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
        }
        return found;
    }
    static float Now() { return static_cast<float>(Engine::Time::RealtimeSinceStartup()); }

    std::shared_ptr<BaseMaxInterpreter> _max;
    std::shared_ptr<BaseAmazonInterpreter> _amazon;
    MaxAdManager::MultipleAdUnitConfig _savedConfig;
};

// A bidding interpreter that forwards to another and notes when the routine asks whether the SDK is
// initialized, in real seconds.
class TimedAmazonInterpreter : public BaseAmazonInterpreter {
public:
    // The inner interpreter must not be null, because each forwarded call dereferences it
    // unchecked.
    explicit TimedAmazonInterpreter(std::shared_ptr<BaseAmazonInterpreter> inner)
        : _inner(std::move(inner)) {}

    // One entry per IsInitialized call, in call order; the other methods add nothing.
    std::vector<double> checks;

    void Initialize(const std::string& appId) override { _inner->Initialize(appId); }
    void SetAdNetworkInfo(Mediations mediation) override { _inner->SetAdNetworkInfo(mediation); }
    bool IsInitialized() override {
        // The time is taken before the inner interpreter is asked, so its answer has no influence
        // on the entry.
        checks.push_back(Engine::Time::RealtimeSinceStartup());
        return _inner->IsInitialized();
    }
    void RequestBanner(const std::string& adUnitId, const std::string& slotId, BidAnswer callback) override {
        _inner->RequestBanner(adUnitId, slotId, std::move(callback));
    }
    void RequestBanner(const std::string& slotId, LevelPlayBidAnswer callback) override {
        _inner->RequestBanner(slotId, std::move(callback));
    }
    void RequestVideoAd(const std::string& adUnitId, const std::string& slotId, BidAnswer callback) override {
        _inner->RequestVideoAd(adUnitId, slotId, std::move(callback));
    }
    void RequestVideoAd(const std::string& slotId, LevelPlayBidAnswer callback, bool isRewarded) override {
        _inner->RequestVideoAd(slotId, std::move(callback), isRewarded);
    }

    // The spans between successive checks.
    std::vector<double> Waits() const {
        // Yields one span fewer than there are checks: 1.0, 1.5 and 2.5 give 0.5 and 1.0. With no
        // check or a single one the loop never runs and the result is empty.
        std::vector<double> waits;
        for (std::size_t i = 1; i < checks.size(); ++i) waits.push_back(checks[i] - checks[i - 1]);
        return waits;
    }

private:
    std::shared_ptr<BaseAmazonInterpreter> _inner;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
