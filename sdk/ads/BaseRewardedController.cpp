/*
 * Drives rewarded ads through load, show and answer, with the calls to the ad network left to the
 * Internal methods. Once Initialize has produced a flow controller, activation attaches callbacks
 * and starts a load; results, failures and connection changes then lead to further loads. Show
 * stores the caller's callback, and the later reward, close or failure events decide which result
 * it receives. Two flags, one for a load in flight and one for a show in progress, keep loads from
 * overlapping and let deactivation wait until the pending work is answered.
 */
#include "sdk/ads/BaseRewardedController.h"

#include <algorithm>
#include <utility>

#include "engine/Time.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/AdCallbacks.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/LoadBackoff.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RevenueTracker.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Monetization::Internal {

namespace {

using Core::AppPauseTracker;
using Core::ConnectionListener;
using Core::Log;
using Core::PauseReason;
using Core::Internal::CoroutineManager;
using Core::Internal::Tag;
using GameData::Analytics;
using Tools::Internal::ListenerControlExtensions;

float Now() { return static_cast<float>(Engine::Time::RealtimeSinceStartup()); }

void SendAttempt(std::string_view screenName, RewardedAttemptResult result) {
    Analytics::LogRewardedAdAttemptEvent(AdType::Rewarded, screenName, result);
}

}  // namespace

// Either path ends in OnInitialized: at once if the SDK is already up, otherwise when its event
// fires.
void BaseRewardedController::Initialize() {
    if (InitializedInternal()) {
        OnInitialized();
        return;
    }
    SetInitializationEventInternal(Deferred(&BaseRewardedController::OnInitialized));
}

void BaseRewardedController::OnInitialized() {
    // The flow belongs to this controller, so its setters may hold it directly.
    _flowController = std::make_unique<FlowController>(
        AdType::Rewarded,
        FlowController::PriceSetter(RT_METHOD(this, BaseRewardedController, SetCeilingInternal)),
        FlowController::PriceSetter(RT_METHOD(this, BaseRewardedController, SetFloorInternal)));
    Activate();
}

// Repeated calls do nothing. A call made before initialization also leaves no trace, because
// OnInitialized activates again once the flow exists.
void BaseRewardedController::Activate() {
    if (_isActivated) return;
    // Before the SDK is initialized there is no flow to price a request with.
    if (_flowController == nullptr) return;
    // Set before the Request below, which refuses to load for an inactive controller.
    _isActivated = true;
    // Callbacks that outlived a deactivation because a load or show was pending are still
    // attached, so they are not attached a second time.
    if (!_activeRequest) SetRequestEventsInternal();
    if (!_showInProgress) SetEventsInternal();
    // Built once and kept, so that Deactivate and the destructor remove the same listener that was
    // added here. It holds a weak pointer and therefore does not keep the controller alive.
    if (_connectionListener.IsNull()) {
        std::weak_ptr<BaseRewardedController> self = weak_from_this();
        _connectionListener = System::Action<bool>(
            [self](bool reachable) {
                if (auto controller = self.lock()) controller->OnConnectionChanged(reachable);
            },
            "OnConnectionChanged");
    }
    ConnectionListener::AddPersistentListener(_connectionListener);
    if (ConnectionListener::Reachable()) Request();
}

BaseRewardedController::~BaseRewardedController() {
    ConnectionListener::RemovePersistentListener(_connectionListener);
}

void BaseRewardedController::Deactivate() {
    if (!_isActivated) return;
    _isActivated = false;
    ConnectionListener::RemovePersistentListener(_connectionListener);
    // A load in flight keeps its callbacks until the answer arrives, a show until it has answered.
    if (!_activeRequest) UnsetRequestEventsInternal();
    if (!_showInProgress) UnsetEventsInternal();
}

// Revenue is per impression and eCPM per thousand: 0.012 gives 12.0. The stored revenue outlives
// its ad, so it counts only while an ad is ready.
double BaseRewardedController::LoadedAdEcpm() const { return IsReady() ? _loadedAdRevenue * 1000.0 : 0.0; }

bool BaseRewardedController::IsReady() const {
    return _isActivated && ConnectionListener::Reachable() && IsReadyInternal();
}

// Measured from the moment Show hands over to the network, not from the network's shown event.
float BaseRewardedController::TimeSinceLastImpression() const { return Now() - _lastImpressionTime; }

// Answers the callback directly when nothing can be shown; only an accepted show stores it for
// later events. The checks run from activation to connection to fill, so the result names the
// first obstacle met.
void BaseRewardedController::Show(std::string_view screenName, Callback callback) {
    Log::Info(Tag::RWD, "Invoked show at screen: " + std::string(screenName));
    if (!_isActivated) {
        Log::InfoSilent(Tag::RWD, "Component is not ready");
        SendAttempt(screenName, RewardedAttemptResult::NotReady);
        ListenerControlExtensions::SafeInvoke(callback, RewardedAttemptResult::NotReady);
        return;
    }
    if (!ConnectionListener::Reachable()) {
        // An ad may be loaded while the device is offline, and the two codes keep that case apart
        // from having no ad at all.
        const RewardedAttemptResult code = IsReadyInternal() ? RewardedAttemptResult::NoConnectionWithFill
                                                             : RewardedAttemptResult::NoConnection;
        SendAttempt(screenName, code);
        ListenerControlExtensions::SafeInvoke(callback, code);
        Log::InfoSilent(Tag::RWD, "No internet connection");
        return;
    }
    // The previous show closed without a reward and is still waiting out its second: it is answered now,
    // so that its caller is not left without an answer.
    if (_abortCoroutine.has_value()) {
        CoroutineManager::Stop(*_abortCoroutine);
        _abortCoroutine.reset();
        // Must run before the new callback and screen name are stored, since Abort reports and
        // answers with the stored ones.
        Abort();
    }
    if (IsReadyInternal()) {
        _currentCallback = std::move(callback);
        ScreenName = std::string(screenName);
        SendAttempt(screenName, RewardedAttemptResult::Success);
        Ads::LastShownFullscreenAdType = AdType::Rewarded;
        // A late reward of an earlier show must not count for this one.
        _completedClosing = false;
        _receivedReward = false;
        // The show state is complete before ShowInternal, so an event raised from inside that call
        // would already find the right callback and flags.
        _showInProgress = true;
        _lastImpressionTime = Now();
        // Paired with the NotifyResume in the closed and failed-to-play handlers.
        AppPauseTracker::NotifyPause(PauseReason::RewardedVideo);
        Log::InfoSilent(Tag::RWD, "Will be shown: no info");
        ShowInternal();
        Log::InfoSilent(Tag::RWD, "Trying to show");
        return;
    }
    Log::InfoSilent(Tag::RWD, "Ad is not ready. Trying to send request");
    // The count covers the controller's lifetime: with no load so far the code is
    // NoFillFirstRequest, and after one or more it is NoFill.
    const RewardedAttemptResult code =
        _fillCount > 0 ? RewardedAttemptResult::NoFill : RewardedAttemptResult::NoFillFirstRequest;
    SendAttempt(screenName, code);
    ListenerControlExtensions::SafeInvoke(callback, code);
    Request();
}

float BaseRewardedController::GetRetryIntervalInternal() { return LoadBackoffSeconds(requestCount); }

void BaseRewardedController::Request() {
    // An inactive controller has let go of its load callbacks: a load now would never be answered and
    // would block every later request.
    if (!_isActivated || _activeRequest) return;
    // Raised before RequestInternal, so that an answer arriving during the call can clear it. Set
    // afterwards, it would stay raised and block further loads.
    _activeRequest = true;
    RequestInternal();
    const double ceiling = _flowController != nullptr ? _flowController->GetCeilingReferenceECPM()
                                                      : FlowController::INITIAL_CEILING_REFERENCE_ECPM;
    Analytics::LogAdRequestEvent(AdType::Rewarded, ceiling);
    Log::InfoSilent(Tag::RWD, "Request for rewarded video is invoked");
}

// Hands over the stored callback and leaves an empty one behind, so a show's callback cannot be
// taken twice.
BaseRewardedController::Callback BaseRewardedController::CurrentCallback() {
    return std::exchange(_currentCallback, Callback());
}

void BaseRewardedController::OnRewardedVideoLoaded(const std::string& adID, const std::string& networkName,
                                                   double revenue, std::int64_t latencyMillis,
                                                   const std::string& message) {
    _activeRequest = false;
    _loadedAdRevenue = revenue;
    ++_fillCount;
    // Counts failures since the last load, so the next failure starts the backoff again from 1.
    requestCount = 0;
    if (_flowController != nullptr) _flowController->OnAdLoaded(adID, networkName, revenue);
    // Deactivate left the callbacks attached for this answer; now that it has come they can go.
    if (!_isActivated) UnsetRequestEventsInternal();
    Analytics::LogAdLoadedEvent(AdType::Rewarded, networkName, revenue, static_cast<double>(latencyMillis));
    AdCallbacks::RaiseRewardedAdLoaded(static_cast<float>(revenue));
    Log::InfoSilent(Tag::RWD, "Loaded: " + message);
}

void BaseRewardedController::OnRewardedVideoFailedToLoad(const std::string& message) {
    _activeRequest = false;
    ++requestCount;
    if (_flowController != nullptr) _flowController->OnAdFailedToLoad(requestCount);
    if (_isActivated) {
        // The retry is not cancelled by a deactivation or an earlier load: when it fires, Request
        // checks both flags and may do nothing.
        CoroutineManager::InvokeAfterSecondsRealtime(Deferred(&BaseRewardedController::Request),
                                                     GetRetryIntervalInternal());
    } else {
        UnsetRequestEventsInternal();
    }
    Log::InfoSilent(Tag::RWD, "Failed to load: " + message);
}

void BaseRewardedController::OnRewardedVideoFailedToPlay(const std::string& adID,
                                                         const std::string& message) {
    if (_flowController != nullptr) _flowController->OnAdShown(adID);
    Request();
    // The first failure tries once more if an ad is still ready, keeping the same callback, screen
    // name and pause. A second failure in a row finds the flag set and is reported to the caller.
    if (!_retriedAfterFailedToPlay && IsReadyInternal()) {
        _retriedAfterFailedToPlay = true;
        ShowInternal();
        return;
    }
    // Cleared only here: after a retried show that then played, the next failure is not retried.
    _retriedAfterFailedToPlay = false;
    SendAttempt(ScreenName, RewardedAttemptResult::FailedToPlay);
    AppPauseTracker::NotifyResume(PauseReason::RewardedVideo);
    // Taken before EndShow and invoked after it, so the caller may start another show from inside
    // its callback.
    const Callback callback = CurrentCallback();
    EndShow();
    ListenerControlExtensions::SafeInvoke(callback, RewardedAttemptResult::FailedToPlay);
    Log::InfoSilent(Tag::RWD, "Failed to play: " + message);
}

void BaseRewardedController::OnRewardedVideoShown(const std::string& adID, const std::string&,
                                                  const std::string& message) {
    if (_flowController != nullptr) _flowController->OnAdShown(adID);
    ++Admin::SuperUser::RewardedStats.ImpressionCount;
    Log::InfoSilent(Tag::RWD, "Shown: " + message);
}

void BaseRewardedController::OnRewardedVideoImpressionTracked(float ecpm) {
    Analytics::LogFullscreenAdImpressionEvent(AdType::Rewarded, ecpm, ScreenName);
    GameData::RevenueTracker::AddAdRevenue(ecpm, AdType::Rewarded);
}

void BaseRewardedController::OnRewardedVideoClicked(const std::string& networkName,
                                                    const std::string& placementName,
                                                    const std::string& creativeId, double revenue) {
    Log::InfoSilent(Tag::RWD, "Clicked on ad");
    Analytics::LogFullscreenAdClickEvent(AdType::Rewarded, networkName, placementName, creativeId, revenue);
}

// Reward and close may come in either order. Whichever comes second pays out; a reward that comes
// first only sets the flag.
void BaseRewardedController::OnRewardedVideoReceivedReward() {
    _receivedReward = true;
    Log::InfoSilent(Tag::RWD, "Earned reward");
    if (_completedClosing) GiveReward();
}

void BaseRewardedController::OnRewardedVideoClosed(const std::string& message) {
    _completedClosing = true;
    AppPauseTracker::NotifyResume(PauseReason::RewardedVideo);
    Log::InfoSilent(Tag::RWD, "Closed: " + message);
    if (_receivedReward) {
        GiveReward();
    } else {
        // Leaves one second for a late reward. If it arrives after 0.4 seconds, GiveReward stops
        // this timer; if none arrives, Abort answers the caller.
        _abortCoroutine =
            CoroutineManager::InvokeAfterSecondsRealtime(Deferred(&BaseRewardedController::Abort), 1.0f);
    }
    Request();
}

void BaseRewardedController::OnRewardedVideoLeavingApplication() {
    Log::InfoSilent(Tag::RWD, "Left application during ad");
}

void BaseRewardedController::OnRewardedVideoExpired() { Log::InfoSilent(Tag::RWD, "Cached ad expired"); }

void BaseRewardedController::OnConnectionChanged(bool reachable) {
    if (reachable) Request();
}

// Stopping the timer first keeps Abort from running after the reward has been given.
void BaseRewardedController::GiveReward() {
    if (_abortCoroutine.has_value()) {
        CoroutineManager::Stop(*_abortCoroutine);
        _abortCoroutine.reset();
    }
    const Callback callback = CurrentCallback();
    // The state is settled before the caller hears, so a caller that shows again from its callback
    // starts from a clean show.
    _completedClosing = false;
    _receivedReward = false;
    EndShow();
    ListenerControlExtensions::SafeInvoke(callback, RewardedAttemptResult::Success);
    Log::InfoSilent(Tag::RWD, "Received reward");
}

void BaseRewardedController::Abort() {
    SendAttempt(ScreenName, RewardedAttemptResult::Aborted);
    const Callback callback = CurrentCallback();
    // Without this the next Show would take the finished timer for a pending one and abort again.
    _abortCoroutine.reset();
    _completedClosing = false;
    _receivedReward = false;
    EndShow();
    ListenerControlExtensions::SafeInvoke(callback, RewardedAttemptResult::Aborted);
    Log::InfoSilent(Tag::RWD, "Aborted");
}

// Completes a deactivation that came during the show, when Deactivate had to leave the show
// callbacks attached.
void BaseRewardedController::EndShow() {
    if (!_showInProgress) return;
    _showInProgress = false;
    if (!_isActivated) UnsetEventsInternal();
}

// Wraps a method for later calling without extending the controller's life: if it is gone by then,
// nothing happens. The controller must be owned by a shared_ptr, or the weak pointer is empty and
// the action never runs.
System::Action<> BaseRewardedController::Deferred(void (BaseRewardedController::*action)()) {
    std::weak_ptr<BaseRewardedController> self = weak_from_this();
    return System::Action<>([self, action] {
        if (auto controller = self.lock()) ((*controller).*action)();
    });
}

}  // namespace Zorv::Ostrel::Monetization::Internal
