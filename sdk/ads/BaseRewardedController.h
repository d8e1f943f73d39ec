// The mediation-independent half of the rewarded ad; a mediation adapter fills the SDK slots. It keeps one
// ad requested (with back-off after failures), shows it on request and answers the caller once per started
// show: success only when the reward was granted and the ad closed, "aborted" when the ad closed and no
// reward came within one second of real time. Held by std::shared_ptr: its listeners hold it weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/RoutineHandle.h"
#include "runtime/Action.h"
#include "sdk/ads/FlowController.h"
#include "sdk/ads/IRewardedController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BaseRewardedController : public IRewardedController,
                               public std::enable_shared_from_this<BaseRewardedController> {
public:
    // Leaves nothing behind in the lists that outlive it (a manager replaced between runs in one process).
    ~BaseRewardedController() override;

    // Called once by the ad manager right after it created the controller: activates once the mediation
    // SDK is initialized (at once when it already is).
    void Initialize();

    // Does nothing until the SDK is initialized (no flow to price the requests yet).
    void Activate() override;
    // A show in progress keeps its callbacks subscribed until it has answered its caller.
    void Deactivate() override;
    double LoadedAdEcpm() const override;

    void Show(std::string_view screenName, Callback callback = {}) override;
    // Active, network reachable and an ad loaded.
    bool IsReady() const override;
    float TimeSinceLastImpression() const override;

    // Screen name of the last show that started; that show's events carry it.
    static inline std::string ScreenName;

protected:
    BaseRewardedController() = default;
    BaseRewardedController(const BaseRewardedController&) = delete;
    BaseRewardedController& operator=(const BaseRewardedController&) = delete;

    // The SDK slots, in slot order.
    virtual bool InitializedInternal() const = 0;
    // The SDK calls the callback once it is initialized.
    virtual void SetInitializationEventInternal(System::Action<> callback) = 0;
    virtual void OnInitialized();
    // Subscribe to the SDK's load callbacks / its show callbacks, and unsubscribe again.
    virtual void SetRequestEventsInternal() = 0;
    virtual void SetEventsInternal() = 0;
    virtual void UnsetRequestEventsInternal() = 0;
    virtual void UnsetEventsInternal() = 0;
    virtual void RequestInternal() = 0;
    virtual bool IsReadyInternal() const = 0;
    virtual void ShowInternal() = 0;
    // The flow's eCPM ceiling and floor for the next request.
    virtual void SetCeilingInternal(double ecpm) = 0;
    virtual void SetFloorInternal(double ecpm) = 0;
    // Seconds of real time before the next load after a failure: 2^min(failures, 7) + 5.
    virtual float GetRetryIntervalInternal();

    // The SDK's callbacks, which the subclass calls on the main thread.
    void OnRewardedVideoLoaded(const std::string& adID, const std::string& networkName, double revenue,
                               std::int64_t latencyMillis, const std::string& message);
    void OnRewardedVideoFailedToLoad(const std::string& message);
    void OnRewardedVideoFailedToPlay(const std::string& adID, const std::string& message);
    void OnRewardedVideoShown(const std::string& adID, const std::string& networkName,
                              const std::string& message);
    void OnRewardedVideoImpressionTracked(float ecpm);
    void OnRewardedVideoClicked(const std::string& networkName, const std::string& placementName,
                                const std::string& creativeId, double revenue);
    void OnRewardedVideoReceivedReward();
    void OnRewardedVideoClosed(const std::string& message);
    void OnRewardedVideoLeavingApplication();
    void OnRewardedVideoExpired();

    // Starts one load unless one is in flight.
    void Request();
    // The callback of the show in progress; reading it clears it.
    Callback CurrentCallback();

    bool _isActivated = false;
    bool _activeRequest = false;
    bool _completedClosing = false;
    bool _receivedReward = false;
    bool _retriedAfterFailedToPlay = false;
    std::int32_t _fillCount = 0;
    // Consecutive failed loads since the last fill.
    std::int32_t requestCount = 0;
    float _lastImpressionTime = -1000.0f;
    double _loadedAdRevenue = 0.0;
    std::optional<Engine::RoutineHandle> _abortCoroutine;
    Callback _currentCallback;
    std::unique_ptr<FlowController> _flowController;
    // A started show that has not answered its caller yet: its show callbacks stay subscribed.
    bool _showInProgress = false;

private:
    void OnConnectionChanged(bool reachable);
    void GiveReward();
    void Abort();
    // The show answered its caller; an inactive controller lets go of the show callbacks now.
    void EndShow();
    // Calls `action` on this controller if it is still alive.
    System::Action<> Deferred(void (BaseRewardedController::*action)());

    // The exact registration, so that Deactivate takes out this one. It holds the controller weakly and
    // does nothing once the controller is gone.
    System::Action<bool> _connectionListener;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
