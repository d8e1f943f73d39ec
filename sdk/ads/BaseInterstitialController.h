// The mediation-independent half of the interstitial ad; a mediation adapter fills the SDK slots. It
// decides whether an interstitial may be shown now, keeps one ad requested (retrying failed loads with
// back-off), shows it and answers the caller exactly once, pauses the app while the ad plays, feeds
// analytics, revenue, the offline penalty and the admin counters, and offers an interstitial when the user
// comes back after a long enough absence. Held by std::shared_ptr: every listener it registers holds it
// weakly. Main thread only; the adapter calls the protected On... handlers on the SDK's events.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/RoutineHandle.h"
#include "runtime/Action.h"
#include "sdk/ads/AdAttemptResult.h"
#include "sdk/ads/AdConditionModifier.h"
#include "sdk/ads/BGInterConfig.h"
#include "sdk/ads/FlowController.h"
#include "sdk/ads/IInterstitialController.h"
#include "sdk/ads/InterConfig.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BaseInterstitialController : public IInterstitialController,
                                   public std::enable_shared_from_this<BaseInterstitialController> {
public:
    // Below this many seconds since the system's own last full-screen resume, a return to the app is not
    // taken for the user's.
    static constexpr float INTERNAL_RESUME_GRACE_SECONDS = 3.0f;
    // Away for more than this share of the required time offers a background interstitial.
    static constexpr float BACKGROUND_SHARE = 0.75f;
    static constexpr std::string_view BACKGROUND_SCREEN_NAME = "background";

    // Screen name of the last show that started; its impression, failure and revenue events carry it.
    static inline std::string ScreenName;

    // Leaves nothing behind in the lists that outlive it (a manager replaced between runs in one process).
    ~BaseInterstitialController() override;

    // Called once by the ad manager right after it created the controller: reads both remote records
    // (again at this run's first successful fetch), then waits for the SDK's initialization, which
    // creates the price-floor flow and activates. Never throws.
    void Initialize();

    // Does nothing until the SDK is initialized (no flow to request with yet), or while active.
    void Activate() override;
    // Keeps the loaded ad, the counters, a request in flight and a show in progress: their SDK
    // callbacks stay subscribed until they answer.
    void Deactivate() override;
    double LoadedAdEcpm() const override;

    AdAttemptResult CanShow(const std::optional<AdConditionModifier>& conditionModifier) override;
    void Show(std::string_view screenName, Callback callback = {},
              std::optional<AdConditionModifier> conditionModifier = std::nullopt) override;
    bool IsReady() const override;
    float TimeSinceLastImpression() const override;

    // Starts one load unless one is in flight; nothing while inactive (its answer would reach nobody).
    void Request();

protected:
    BaseInterstitialController() = default;

    // The mediation's slots, in slot order.
    // The mediation SDK is initialized.
    virtual bool InitializedInternal() const = 0;
    // Calls `callback` once the SDK is initialized.
    virtual void SetInitializationEventInternal(System::Action<> callback) = 0;
    // Creates the flow for Inter with the ceiling and floor setters, then activates.
    virtual void OnInitialized();
    // Subscribe to and unsubscribe from the SDK's load callbacks and its show callbacks.
    virtual void SetRequestEventsInternal() = 0;
    virtual void SetEventsInternal() = 0;
    virtual void UnsetRequestEventsInternal() = 0;
    virtual void UnsetEventsInternal() = 0;
    // Starts one load.
    virtual void RequestInternal() = 0;
    // The SDK has an ad ready.
    virtual bool IsReadyInternal() const = 0;
    // Shows the ready ad.
    virtual void ShowInternal() = 0;
    // Hand the flow's eCPM ceiling and floor to the SDK.
    virtual void SetCeilingInternal(double ecpm) = 0;
    virtual void SetFloorInternal(double ecpm) = 0;
    // Seconds before the next load after a failure: 2^min(failures in a row, 7) + 5.
    virtual float GetRetryIntervalInternal();

    // The SDK's events, called by the subclass on the main thread.
    void OnInterstitialLoaded(const std::string& adID, const std::string& networkName, double revenue,
                              std::int64_t latencyMillis, const std::string& message);
    void OnInterstitialFailedToLoad(const std::string& message);
    void OnInterstitialShown(const std::string& adID, const std::string& message);
    void OnInterstitialImpressionTracked(float ecpm);
    void OnInterstitialClicked(const std::string& networkName, const std::string& placementName,
                               const std::string& creativeId, double revenue);
    void OnInterstitialFailedToPlay(const std::string& adID, const std::string& message);
    void OnInterstitialDismissed(const std::string& message);
    void OnInterstitialExpired();

    // The callback of the show in progress; reading it also clears it.
    Callback CurrentCallback();

    InterConfig _interConfig;
    BGInterConfig _bgInterConfig;
    bool _isActivated = false;
    // A load request is in flight.
    bool _activeRequest = false;
    bool _retriedAfterFailedToPlay = false;
    // Loads that succeeded in this run.
    std::int32_t _fillCount = 0;
    // Failed loads in a row since the last success.
    std::int32_t requestCount = 0;
    // Seconds of real time since start-up.
    float _lastImpressionTime = -1000.0f;
    // The loaded ad's revenue as the mediation reports it (eCPM = value × 1000).
    double _loadedAdRevenue = 0.0;
    AdConditionModifier _defaultConditionModifier;
    Callback _currentCallback;
    // Created by OnInitialized.
    std::unique_ptr<FlowController> _flowController;
    // A started show has not yet been dismissed or finally failed: its SDK callbacks stay subscribed.
    bool _showInProgress = false;

private:
    void ReadConfigs();
    // The first-fetch listener: both records read again.
    void OnConfigFetched();
    void OnPauseStateChanged(bool paused);
    void OnConnectionChanged(bool reachable);
    void TryBackgroundInterstitial();
    // The show's end (dismissed, or failed after the retry): unsubscribes the show callbacks when the
    // controller was deactivated meanwhile.
    void EndShow();
    void ScheduleRetry();
    void StopRetry();
    // The listeners, made once (weakly held) so that they can be removed again.
    void MakeListeners();
    std::weak_ptr<BaseInterstitialController> Self();

    bool _initializeCalled = false;
    System::Action<bool> _pauseStateListener;
    System::Action<bool> _connectionListener;
    System::Action<> _fetchListener;
    Engine::RoutineHandle _retryRoutine;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
