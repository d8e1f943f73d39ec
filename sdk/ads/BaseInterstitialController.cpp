/*
 * Runs two loops, one for loading and one for showing, tracked by _activeRequest and
 * _showInProgress. Loading goes from Request to the adapter and back through the loaded or failed
 * handler; a failure schedules another Request after a back-off. Showing goes from Show through
 * CanShow to the adapter and ends in the dismissed or failed-to-play handler, which resumes the
 * app, answers the stored callback and requests the next ad. Initialize comes first, because
 * Activate and Request need the flow that OnInitialized creates. When deactivated in mid-loop, the
 * handler that ends the loop does the unsubscribing.
 */
#include "sdk/ads/BaseInterstitialController.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "runtime/Exception.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/AdCallbacks.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/LoadBackoff.h"
#include "sdk/ads/PenaltyManager.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RevenueTracker.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/PauseReason.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/core/Tag.h"
#include "sdk/core/UserData.h"

namespace Zorv::Ostrel::Monetization::Internal {

namespace {

using Admin::SuperUser;
using Core::AppPauseTracker;
using Core::ConnectionListener;
using Core::Log;
using Core::PauseReason;
using Core::Internal::CoroutineManager;
using Core::Internal::Tag;
using GameData::Analytics;
using Tools::PenaltyManager;
using Tools::Internal::ListenerControlExtensions;

float Now() { return static_cast<float>(Engine::Time::RealtimeSinceStartup()); }

}  // namespace

// Empty unless a shared_ptr already owns the controller, so it is of no use in a constructor;
// MakeListeners tests for that.
std::weak_ptr<BaseInterstitialController> BaseInterstitialController::Self() { return weak_from_this(); }

void BaseInterstitialController::MakeListeners() {
    // Both Initialize and Activate come here. Making new listeners on the second call would lose
    // the ones already registered, which the removals need.
    if (!_pauseStateListener.IsNull()) return;
    // The listeners hold the controller weakly, so it must be owned by a shared_ptr by now.
    const std::weak_ptr<BaseInterstitialController> self = Self();
    if (self.expired()) {
        throw System::InvalidOperationException("The interstitial controller must be held by a shared_ptr");
    }
    _pauseStateListener = RT_METHOD(self, BaseInterstitialController, OnPauseStateChanged);
    _connectionListener = RT_METHOD(self, BaseInterstitialController, OnConnectionChanged);
    _fetchListener = RT_METHOD(self, BaseInterstitialController, OnConfigFetched);
}

void BaseInterstitialController::Initialize() {
    if (_initializeCalled) return;
    // Set before the work starts, so an initialization that threw is not run again by a second
    // call.
    _initializeCalled = true;
    try {
        MakeListeners();
        // Read before the SDK branch below, because OnInitialized may run at once and activation
        // can lead to a show that needs these settings.
        ReadConfigs();
        GameData::RemoteConfigManager::AddFetchListener(_fetchListener);
        if (InitializedInternal()) {
            OnInitialized();
        } else {
            // The SDK may outlive the controller: the callback holds it weakly and does nothing once it
            // is gone.
            SetInitializationEventInternal(System::Action<>(
                [self = Self()] {
                    if (const auto controller = self.lock()) controller->OnInitialized();
                },
                "OnInitialized"));
        }
    } catch (const std::exception& error) {
        Log::Error(Tag::INT, std::string("Initialization failed: ") + error.what());
    } catch (...) {
        Log::Error(Tag::INT, "Initialization failed");
    }
}

void BaseInterstitialController::ReadConfigs() {
    _interConfig = InterConfig::ReadRemote();
    _bgInterConfig = BGInterConfig::ReadRemote();
}

// Catches everything, so a failed read does not reach the code that raised the fetch event. A
// record whose read threw keeps its earlier values.
void BaseInterstitialController::OnConfigFetched() {
    try {
        ReadConfigs();
    } catch (...) {
        Log::Error(Tag::INT, "Interstitial settings could not be read again");
    }
}

void BaseInterstitialController::OnInitialized() {
    // A repeated initialization event keeps the existing flow and whatever it has learned;
    // Activate below then returns early if already active.
    if (_flowController == nullptr) {
        const std::weak_ptr<BaseInterstitialController> self = Self();
        _flowController = std::make_unique<FlowController>(
            AdType::Inter, RT_METHOD(self, BaseInterstitialController, SetCeilingInternal),
            RT_METHOD(self, BaseInterstitialController, SetFloorInternal));
    }
    Activate();
}

void BaseInterstitialController::Activate() {
    if (_isActivated) return;
    // Before the SDK is initialized there is no flow to request with; OnInitialized activates then.
    if (_flowController == nullptr) {
        Log::InfoSilent(Tag::INT, "Activation waits for the SDK");
        return;
    }
    MakeListeners();
    // Must be set before the Request at the end, which does nothing while the controller is
    // inactive.
    _isActivated = true;
    AppPauseTracker::AddPersistentPauseStateChangedListener(_pauseStateListener);
    ConnectionListener::AddPersistentListener(_connectionListener);
    // A request that outlived a deactivation still has its load callbacks subscribed, so
    // subscribing here again would double them.
    if (!_activeRequest) SetRequestEventsInternal();
    // A show that outlived a deactivation kept its callbacks subscribed.
    if (!_showInProgress) SetEventsInternal();
    // When offline, the first load waits for OnConnectionChanged, which requests as soon as the
    // connection is back.
    if (ConnectionListener::Reachable()) Request();
}

BaseInterstitialController::~BaseInterstitialController() {
    AppPauseTracker::RemovePersistentPauseStateChangedListener(_pauseStateListener);
    ConnectionListener::RemovePersistentListener(_connectionListener);
    // Straight from the chain: asking the facade would pick a remote-configuration backend.
    GameData::Internal::BaseRemoteConfigManager::OnFetchSucceeded().Remove(_fetchListener);
}

void BaseInterstitialController::Deactivate() {
    if (!_isActivated) return;
    _isActivated = false;
    AppPauseTracker::RemovePersistentPauseStateChangedListener(_pauseStateListener);
    ConnectionListener::RemovePersistentListener(_connectionListener);
    // A retry due later would request while nobody listens to the answer.
    StopRetry();
    // A request in flight and a show in progress keep their callbacks until they answer.
    if (!_activeRequest) UnsetRequestEventsInternal();
    // Whatever is skipped here is unsubscribed later: load callbacks by the loaded or failed
    // handler, show callbacks by EndShow.
    if (!_showInProgress) UnsetEventsInternal();
}

void BaseInterstitialController::OnConnectionChanged(bool reachable) {
    if (reachable) Request();
}

void BaseInterstitialController::Request() {
    if (_activeRequest || !_isActivated || _flowController == nullptr) return;
    // Set before the adapter is called. If the SDK answered within RequestInternal, setting it
    // afterwards would overwrite the handler's reset and block every later request.
    _activeRequest = true;
    RequestInternal();
    Analytics::LogAdRequestEvent(AdType::Inter, _flowController->GetCeilingReferenceECPM());
    Log::InfoSilent(Tag::INT, "Request is invoked");
}

bool BaseInterstitialController::IsReady() const {
    // Says only that an ad could be played now. Level, cooldown, forced ads status and minimum
    // eCPM are left to CanShow.
    return _isActivated && ConnectionListener::Reachable() && IsReadyInternal();
}

double BaseInterstitialController::LoadedAdEcpm() const {
    return IsReady() ? _loadedAdRevenue * 1000.0 : 0.0;
}

float BaseInterstitialController::TimeSinceLastImpression() const { return Now() - _lastImpressionTime; }

// The checks run in a fixed order and the first that fails names the result, so a player below the
// level who is also in cooldown gets LowLevel. Nothing is changed here, so it can be asked without
// showing.
AdAttemptResult BaseInterstitialController::CanShow(
    const std::optional<AdConditionModifier>& conditionModifier) {
    const AdConditionModifier& modifier =
        conditionModifier.has_value() ? *conditionModifier : _defaultConditionModifier;
    // Applies only when an admin has forced a status and that status is off; with no forced status
    // the check passes.
    if (!modifier.IgnoreAdsOff && SuperUser::HasForcedAdsStatus() && !SuperUser::GetForcedAds()) {
        return AdAttemptResult::AdsOff;
    }
    if (!_isActivated) return AdAttemptResult::NotReady;

    const std::int32_t progress = Core::UserData::GetProgress();
    // A negative value in the modifier means not given and falls back to the general setting. Zero
    // counts as given and lifts the limit for any progress of zero or more.
    const std::int32_t minimumLevel =
        modifier.MinimumLevel >= 0 ? modifier.MinimumLevel : Ads::InterstitialMinimumLevel();
    if (progress < minimumLevel) return AdAttemptResult::LowLevel;

    const std::int32_t cooldown =
        modifier.Cooldown >= 0 ? modifier.Cooldown : _interConfig.CooldownAt(progress);
    // _lastImpressionTime starts at -1000, so 5 seconds after start-up the difference is 1005 and
    // a cooldown of 60 does not hold back the first ad.
    if (Now() - _lastImpressionTime < static_cast<float>(cooldown)) return AdAttemptResult::Cooldown;

    // Asked before the connection check, because the offline results also tell whether an ad was
    // loaded.
    const bool ready = IsReadyInternal();
    if (!ConnectionListener::Reachable()) {
        return ready ? AdAttemptResult::NoConnectionWithFill : AdAttemptResult::NoConnection;
    }
    // _fillCount separates a run that has had at least one ad from one still waiting for its
    // first.
    if (!ready) return _fillCount > 0 ? AdAttemptResult::NoFill : AdAttemptResult::NoFillFirstRequest;
    // Revenue is per impression and the minimum per thousand: a loaded 0.004 makes an eCPM of 4,
    // which is refused for a minimum of 5. A minimum of zero or less turns the check off.
    if (modifier.MinimumEcpm > 0.0 && _loadedAdRevenue * 1000.0 < modifier.MinimumEcpm) {
        return AdAttemptResult::LowEcpm;
    }
    return AdAttemptResult::Success;
}

void BaseInterstitialController::Show(std::string_view screenName, Callback callback,
                                      std::optional<AdConditionModifier> conditionModifier) {
    Log::Info(Tag::INT, "Invoked show at screen: " + std::string(screenName));
    const AdAttemptResult result = CanShow(conditionModifier);
    Analytics::LogInterAdAttemptEvent(AdType::Inter, screenName, result);

    Admin::DetailedAdStats& stats = SuperUser::InterStats;
    switch (result) {
        case AdAttemptResult::Success:
            // The callback and screen name are stored before ShowInternal, because the handlers
            // that read them may run as soon as the SDK is called.
            _currentCallback = std::move(callback);
            ScreenName = std::string(screenName);
            Ads::LastShownFullscreenAdType = AdType::Inter;
            // The cooldown runs from the start of the show, not from its end, and a show that then
            // fails to play does not give the time back.
            _lastImpressionTime = Now();
            AppPauseTracker::NotifyPause(PauseReason::Interstitial);
            Log::InfoSilent(Tag::INT, "Will be shown: no info");
            // Has to precede ShowInternal: a failure reported from inside that call ends the show,
            // and setting the flag afterwards would leave it on with no show running.
            _showInProgress = true;
            ShowInternal();
            PenaltyManager::RegisterInterstitialWatched();
            Log::InfoSilent(Tag::INT, "Trying to show");
            // Skips the callback call at the end of the method; the dismissed or failed-to-play
            // handler answers the stored one instead.
            return;
        case AdAttemptResult::NoFill:
        case AdAttemptResult::NoFillFirstRequest:
            Log::InfoSilent(Tag::INT, "Ad is not ready");
            ++stats.NoFillCount;
            PenaltyManager::RegisterInterstitialWatched();
            // Asks for an ad at once instead of waiting for a pending back-off; does nothing if a
            // load is already in flight.
            Request();
            break;
        case AdAttemptResult::NoConnectionWithFill:
            Log::InfoSilent(Tag::INT, "Ad is ready but no internet connection");
            ++stats.NoConnectionCount;
            PenaltyManager::RegisterInterstitialMissed();
            break;
        case AdAttemptResult::NoConnection:
            Log::InfoSilent(Tag::INT, "No internet connection");
            ++stats.NoConnectionCount;
            PenaltyManager::RegisterInterstitialMissed();
            break;
        case AdAttemptResult::Cooldown:
            Log::InfoSilent(Tag::INT, "Cooldown is not passed yet");
            ++stats.CooldownCount;
            break;
        case AdAttemptResult::LowLevel:
            Log::InfoSilent(Tag::INT, "User level is lower than expected");
            ++stats.LowLevelCount;
            break;
        case AdAttemptResult::LowEcpm:
            Log::InfoSilent(Tag::INT, "Ecpm is lower than expected");
            ++stats.LowEcpmCount;
            break;
        case AdAttemptResult::NotReady:
            Log::InfoSilent(Tag::INT, "Component is not ready");
            break;
        // AdsOff ends up here: the caller is still answered, but no counter changes.
        default:
            break;
    }
    // A plain call: an exception in the caller's callback reaches the caller.
    if (!callback.IsNull()) callback(result);
}

BaseInterstitialController::Callback BaseInterstitialController::CurrentCallback() {
    // Emptied before the caller is answered, so a callback that starts another show can store its
    // own without it being cleared afterwards.
    return std::exchange(_currentCallback, {});
}

float BaseInterstitialController::GetRetryIntervalInternal() { return LoadBackoffSeconds(requestCount); }

void BaseInterstitialController::ScheduleRetry() {
    // At most one retry is pending; a new failure replaces the earlier one.
    StopRetry();
    _retryRoutine =
        CoroutineManager::InvokeAfterSecondsRealtime(System::Action<>(
                                                         [self = Self()] {
                                                             if (const auto controller = self.lock()) {
                                                                 // Dropped before Request, so the handle no longer
                                                                 // names a routine that has already fired.
                                                                 controller->_retryRoutine = {};
                                                                 controller->Request();
                                                             }
                                                         },
                                                         "Request"),
                                                     GetRetryIntervalInternal());
}

void BaseInterstitialController::StopRetry() {
    if (_retryRoutine.IsDone()) return;
    CoroutineManager::Stop(_retryRoutine);
    _retryRoutine = {};
}

void BaseInterstitialController::EndShow() {
    _showInProgress = false;
    // Completes the unsubscribing that Deactivate put off while the show was running.
    if (!_isActivated) UnsetEventsInternal();
}

void BaseInterstitialController::OnInterstitialLoaded(const std::string& adID, const std::string& networkName,
                                                      double revenue, std::int64_t latencyMillis,
                                                      const std::string& message) {
    // Cleared first, so that anything called further down may start a new request.
    _activeRequest = false;
    _loadedAdRevenue = revenue;
    ++_fillCount;
    requestCount = 0;
    if (_flowController != nullptr) _flowController->OnAdLoaded(adID, networkName, revenue);
    // The controller was deactivated while this load was in flight; its answer is now in, so the
    // load callbacks can go.
    if (!_isActivated) UnsetRequestEventsInternal();
    Analytics::LogAdLoadedEvent(AdType::Inter, networkName, revenue, static_cast<double>(latencyMillis));
    AdCallbacks::RaiseInterstitialAdLoaded(static_cast<float>(revenue));
    Log::InfoSilent(Tag::INT, "Loaded: " + message);
}

void BaseInterstitialController::OnInterstitialFailedToLoad(const std::string& message) {
    _activeRequest = false;
    // Counted before ScheduleRetry, which derives the delay from it: the first failure waits 2^1 +
    // 5 = 7 seconds, the seventh and later ones 2^7 + 5 = 133.
    ++requestCount;
    if (_flowController != nullptr) _flowController->OnAdFailedToLoad(requestCount);
    if (_isActivated) {
        ScheduleRetry();
    } else {
        UnsetRequestEventsInternal();
    }
    Log::InfoSilent(Tag::INT, "Failed to load: " + message);
}

void BaseInterstitialController::OnInterstitialShown(const std::string& adID, const std::string& message) {
    if (_flowController != nullptr) _flowController->OnAdShown(adID);
    ++SuperUser::InterStats.ImpressionCount;
    Log::InfoSilent(Tag::INT, "Shown: " + message);
}

// The event carries no screen name, so the one stored by Show is used.
void BaseInterstitialController::OnInterstitialImpressionTracked(float ecpm) {
    Analytics::LogFullscreenAdImpressionEvent(AdType::Inter, ecpm, ScreenName);
    GameData::RevenueTracker::AddAdRevenue(ecpm, AdType::Inter);
}

void BaseInterstitialController::OnInterstitialClicked(const std::string& networkName,
                                                       const std::string& placementName,
                                                       const std::string& creativeId, double revenue) {
    Log::InfoSilent(Tag::INT, "Clicked on ad");
    Analytics::LogFullscreenAdClickEvent(AdType::Inter, networkName, placementName, creativeId, revenue);
}

void BaseInterstitialController::OnInterstitialFailedToPlay(const std::string& adID,
                                                            const std::string& message) {
    if (_flowController != nullptr) _flowController->OnAdShown(adID);
    Request();
    // One more attempt with whatever ad the SDK has ready. It goes straight to ShowInternal, since
    // CanShow would now refuse it for the cooldown this show started. The pause, the stored
    // callback and _showInProgress carry over, so the caller hears nothing yet.
    if (!_retriedAfterFailedToPlay && IsReadyInternal()) {
        _retriedAfterFailedToPlay = true;
        ShowInternal();
        return;
    }
    // Cleared only here: after a retried show that then played, the next failure is reported at once.
    _retriedAfterFailedToPlay = false;
    Analytics::LogInterAdAttemptEvent(AdType::Inter, ScreenName, AdAttemptResult::FailedToPlay);
    AppPauseTracker::NotifyResume(PauseReason::Interstitial);
    // The callback is taken and the show ended before the caller is answered. A callback that
    // calls Show again then starts from a clean state, and EndShow cannot clear the new show's
    // flag.
    const Callback callback = CurrentCallback();
    EndShow();
    ListenerControlExtensions::SafeInvoke(callback, AdAttemptResult::FailedToPlay);
    Log::InfoSilent(Tag::INT, "Failed to play: " + message);
}

void BaseInterstitialController::OnInterstitialDismissed(const std::string& message) {
    AppPauseTracker::NotifyResume(PauseReason::Interstitial);
    const Callback callback = CurrentCallback();
    EndShow();
    ListenerControlExtensions::SafeInvoke(callback, AdAttemptResult::Success);
    Log::InfoSilent(Tag::INT, "Closed: " + message);
    // Comes after the callback, so if the caller deactivated the controller there, no new load
    // starts.
    Request();
}

void BaseInterstitialController::OnInterstitialExpired() { Log::InfoSilent(Tag::INT, "Cached ad expired"); }

void BaseInterstitialController::OnPauseStateChanged(bool paused) {
    if (!paused) TryBackgroundInterstitial();
}

void BaseInterstitialController::TryBackgroundInterstitial() {
    // A resume caused by the system's own full-screen work (this controller's ad closing among them).
    if (AppPauseTracker::TimeSinceLastInternalResume() < INTERNAL_RESUME_GRACE_SECONDS) return;
    if (_bgInterConfig.IsRestricted(Engine::SceneManager::GetActiveScene().Name())) {
        Analytics::LogInterAdAttemptEvent(AdType::Inter, BACKGROUND_SCREEN_NAME,
                                          AdAttemptResult::SceneRestriction);
        return;
    }
    const std::int32_t required = _bgInterConfig.RequiredTimeAt(Core::UserData::GetProgress());
    // With 120 seconds required, the absence must be longer than 90; exactly 90 is still too
    // short.
    if (Core::SessionTracker::LastBackgroundLength() / static_cast<float>(required) <= BACKGROUND_SHARE)
        return;
    AdConditionModifier modifier;
    // Not above zero, so CanShow skips the eCPM check and an ad of any value may be shown.
    modifier.MinimumEcpm = -1.0;
    modifier.MinimumLevel = _bgInterConfig.minimumLevel;
    // The full required time, not the 75 percent share, must also have passed since the last
    // interstitial: 100 seconds away gets past the check above, yet Show answers Cooldown if the
    // last ad was 110 seconds ago.
    modifier.Cooldown = required;
    // Nobody waits for the answer, so the callback is empty; the attempt is still logged and
    // counted like any other.
    Show(BACKGROUND_SCREEN_NAME, {}, modifier);
}

}  // namespace Zorv::Ostrel::Monetization::Internal
