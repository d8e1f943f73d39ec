/*
 * Drives a rewarded ad through the interpreter: the base controller asks to subscribe, load, show
 * and retry, and the SDK's callbacks come back through listeners that translate their data into
 * the base's handlers. The unit list is fixed at construction, and the base's failure count picks
 * the unit to load from it. A loaded callback records which unit has the ad, and showing uses that
 * record. Listeners need a shared owner, so they are built on first subscription rather than in
 * the constructor.
 */
#include "sdk/ads/max/MaxRewardedController.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "engine/Application.h"
#include "runtime/Number.h"
#include "sdk/ads/AdType.h"
#include "sdk/ads/BaseAmazonInterpreter.h"
#include "sdk/ads/LoadBackoff.h"
#include "sdk/ads/max/AmazonRequest.h"
#include "sdk/ads/max/BaseMaxInterpreter.h"
#include "sdk/ads/max/MaxAdManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/OstrelData.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

namespace {

using Core::OstrelData;
using Sdks::Mediation::Callbacks;

// The alternatives when the format rotates and has any, else the single unit: never empty.
std::vector<std::string> RewardedUnits() {
    // A reference to the shared list; returning it copies, so the controller's own list doesn't
    // change with the data later.
    const std::vector<std::string>& alternatives = OstrelData::GetApplovinRewardedAlternativeAdUnits();
    if (MaxAdManager::multipleAdUnitConfig.rewardedActive && !alternatives.empty()) return alternatives;
    return {OstrelData::GetApplovinRewardedAdUnit()};
}

// Adds the listener once, whatever was added before.
template <class Chain, class Listener>
void Subscribe(Chain& chain, const Listener& listener) {
    // A null listener means MakeListeners has not built it yet, so there is nothing to add.
    if (listener.IsNull()) return;
    chain.Remove(listener);
    chain.Add(listener);
}

template <class Chain, class Listener>
void Unsubscribe(Chain& chain, const Listener& listener) {
    // Lets the destructor and the unset methods run on a controller that never subscribed.
    if (!listener.IsNull()) chain.Remove(listener);
}

}  // namespace

MaxRewardedController::MaxRewardedController(std::shared_ptr<BaseMaxInterpreter> instance,
                                             std::shared_ptr<BaseAmazonInterpreter> amazonInstance)
    : _adUnitIds(RewardedUnits()),
      _instance(std::move(instance)),
      _amazonInstance(std::move(amazonInstance)) {
    // Set in the body because this member is declared before _adUnitIds and would be initialized
    // before the list exists. With units A, B and C the bid request uses C; with a single unit it
    // shares that one.
    _amazonAdUnitId = _adUnitIds.back();
    // Gives ShowInternal a valid unit before any load has been reported.
    _loadedAdUnitId = _adUnitIds.front();
    // Uses the members because the constructor's parameters were moved from and are null by now.
    Core::Internal::CoroutineManager::Invoke(
        AmazonRequest(AdType::Rewarded, _amazonAdUnitId, _instance, _amazonInstance));
}

// Virtual calls made during destruction resolve to this class, so the unset methods above the base
// still run here, but overrides of a further derived class would not.
MaxRewardedController::~MaxRewardedController() { RemoveAllListeners(); }

const std::string& MaxRewardedController::activeAdUnitId() const {
    // Negative counts are clamped to 0 before the unsigned conversion, which would otherwise
    // produce a huge index. With three units, four failures give 4 % 3 = 1, the second unit. The
    // list is never empty, so the modulo is defined.
    const auto failures = static_cast<std::size_t>(std::max<std::int32_t>(requestCount, 0));
    return _adUnitIds[failures % _adUnitIds.size()];
}

bool MaxRewardedController::Rotates() {
    return MaxAdManager::multipleAdUnitConfig.rewardedActive &&
           !OstrelData::GetApplovinRewardedAlternativeAdUnits().empty();
}

bool MaxRewardedController::MakeListeners() {
    // One listener stands for the whole set, as they are built together. They are kept as members
    // because removal needs the same listener that was added.
    if (!_loadedListener.IsNull()) return true;
    const std::shared_ptr<BaseRewardedController> held = weak_from_this().lock();
    // Happens when no shared_ptr owns the object, as in its constructor or destructor.
    if (held == nullptr) return false;
    // The cast is needed because the weak handle comes from the base class. Binding a weak pointer
    // keeps the SDK's chains from extending this controller's life.
    const std::weak_ptr<MaxRewardedController> self = std::static_pointer_cast<MaxRewardedController>(held);
    _initializedListener = Callbacks::InitListener(self, &MaxRewardedController::OnSdkInitializedEvent);
    _loadedListener = Callbacks::AdListener(self, &MaxRewardedController::OnRewardedVideoLoadedEvent);
    _loadFailedListener =
        Callbacks::LoadFailedListener(self, &MaxRewardedController::OnRewardedVideoFailedToLoadEvent);
    _shownListener = Callbacks::AdListener(self, &MaxRewardedController::OnRewardedVideoShownEvent);
    _impressionListener =
        Callbacks::AdListener(self, &MaxRewardedController::OnRewardedVideoImpressionTrackedEvent);
    _clickedListener = Callbacks::AdListener(self, &MaxRewardedController::OnRewardedVideoClickedEvent);
    _displayFailedListener =
        Callbacks::DisplayFailedListener(self, &MaxRewardedController::OnRewardedVideoFailedToPlayEvent);
    _hiddenListener = Callbacks::AdListener(self, &MaxRewardedController::OnRewardedVideoClosedEvent);
    _rewardListener =
        Callbacks::RewardListener(self, &MaxRewardedController::OnRewardedVideoReceivedRewardEvent);
    return true;
}

void MaxRewardedController::RemoveAllListeners() {
    Unsubscribe(Callbacks::OnSdkInitialized(), _initializedListener);
    UnsetRequestEventsInternal();
    UnsetEventsInternal();
}

bool MaxRewardedController::InitializedInternal() const { return _instance->IsInitialized(); }

void MaxRewardedController::SetInitializationEventInternal(System::Action<> callback) {
    // Stored before subscribing, so the event can't arrive and find no callback. A second call
    // replaces the first callback.
    _initializationCallback = std::move(callback);
    if (MakeListeners()) Subscribe(Callbacks::OnSdkInitialized(), _initializedListener);
}

void MaxRewardedController::OnSdkInitializedEvent() {
    Unsubscribe(Callbacks::OnSdkInitialized(), _initializedListener);
    // Moved out before it runs, so it is called once, and a callback that registers a new one
    // doesn't have that new one erased.
    System::Action<> callback = std::exchange(_initializationCallback, {});
    if (!callback.IsNull()) callback();
}

void MaxRewardedController::OnInitialized() {
    BaseRewardedController::OnInitialized();
    CheckAutoRetriesDisabling();
}

void MaxRewardedController::CheckAutoRetriesDisabling() {
    if (!Rotates()) return;
    // Covers the whole list, as any of these units can become the active one after failures.
    for (const std::string& adUnitId : _adUnitIds) {
        _instance->SetRewardedAdExtraParameter(adUnitId, DISABLE_AUTO_RETRIES_KEY, "true");
    }
}

void MaxRewardedController::SetRequestEventsInternal() {
    if (!MakeListeners()) return;
    Subscribe(Callbacks::OnRewardedAdLoaded(), _loadedListener);
    Subscribe(Callbacks::OnRewardedAdLoadFailed(), _loadFailedListener);
}

void MaxRewardedController::SetEventsInternal() {
    if (!MakeListeners()) return;
    // Displayed: the shown handler first, then the impression handler.
    Unsubscribe(Callbacks::OnRewardedAdDisplayed(), _impressionListener);
    Subscribe(Callbacks::OnRewardedAdDisplayed(), _shownListener);
    // Subscribe removes and adds again, so repeating this method leaves one copy of each listener,
    // still in this order.
    Subscribe(Callbacks::OnRewardedAdDisplayed(), _impressionListener);
    Subscribe(Callbacks::OnRewardedAdClicked(), _clickedListener);
    Subscribe(Callbacks::OnRewardedAdHidden(), _hiddenListener);
    Subscribe(Callbacks::OnRewardedAdDisplayFailed(), _displayFailedListener);
    Subscribe(Callbacks::OnRewardedAdReceivedReward(), _rewardListener);
}

void MaxRewardedController::UnsetRequestEventsInternal() {
    Unsubscribe(Callbacks::OnRewardedAdLoaded(), _loadedListener);
    Unsubscribe(Callbacks::OnRewardedAdLoadFailed(), _loadFailedListener);
}

void MaxRewardedController::UnsetEventsInternal() {
    Unsubscribe(Callbacks::OnRewardedAdDisplayed(), _shownListener);
    Unsubscribe(Callbacks::OnRewardedAdDisplayed(), _impressionListener);
    Unsubscribe(Callbacks::OnRewardedAdClicked(), _clickedListener);
    Unsubscribe(Callbacks::OnRewardedAdHidden(), _hiddenListener);
    Unsubscribe(Callbacks::OnRewardedAdDisplayFailed(), _displayFailedListener);
    Unsubscribe(Callbacks::OnRewardedAdReceivedReward(), _rewardListener);
}

void MaxRewardedController::RequestInternal() { _instance->LoadRewardedAd(activeAdUnitId()); }

bool MaxRewardedController::IsReadyInternal() const {
    return std::any_of(_adUnitIds.begin(), _adUnitIds.end(), [this](const std::string& adUnitId) {
        return _instance->IsRewardedAdReady(adUnitId);
    });
}

void MaxRewardedController::ShowInternal() {
    // Not activeAdUnitId: that one follows the failure count and names the unit to load. If A
    // fails and B loads, B is recorded and shown.
    _instance->ShowRewardedAd(_loadedAdUnitId, Engine::Application::Version(), "");
}

void MaxRewardedController::SetCeilingInternal(double ecpm) {
    // The flag is read on each call, so a price set while rotation is on never reaches the SDK.
    if (Rotates()) return;
    _instance->SetRewardedAdExtraParameter(activeAdUnitId(), MaxAdManager::PRICE_CEILING_KEY,
                                           System::Number::ToString(ecpm));
}

void MaxRewardedController::SetFloorInternal(double ecpm) {
    if (Rotates()) return;
    _instance->SetRewardedAdExtraParameter(activeAdUnitId(), MaxAdManager::PRICE_FLOOR_KEY,
                                           System::Number::ToString(ecpm));
}

float MaxRewardedController::GetRetryIntervalInternal() {
    // The number of units goes in along with the failure count, so the delay can depend on how far
    // the rotation has come.
    return RotatingLoadBackoffSeconds(requestCount, _adUnitIds.size());
}

void MaxRewardedController::OnRewardedVideoLoadedEvent(const std::string& adUnitId, AdInfoPtr adInfo) {
    // Recorded before the base is told, so a show started from inside its handler already uses
    // this unit.
    _loadedAdUnitId = adUnitId;
    OnRewardedVideoLoaded(adUnitId, adInfo ? adInfo->networkName : std::string(),
                          adInfo ? adInfo->revenue : 0.0, adInfo ? adInfo->latencyMillis : 0, adUnitId);
}

void MaxRewardedController::OnRewardedVideoFailedToLoadEvent(const std::string& adUnitId,
                                                             const Sdks::Mediation::ErrorInfo& error) {
    // Joins unit, message and failure details with spaces, so the log text names the unit that
    // failed in a rotation.
    OnRewardedVideoFailedToLoad(adUnitId + " " + error.message + " " + error.adLoadFailureInfo);
}

void MaxRewardedController::OnRewardedVideoShownEvent(const std::string& adUnitId, AdInfoPtr adInfo) {
    OnRewardedVideoShown(adUnitId, adInfo ? adInfo->networkName : std::string(), "no info");
}

void MaxRewardedController::OnRewardedVideoImpressionTrackedEvent(const std::string&, AdInfoPtr adInfo) {
    // Revenue is scaled by 1000 here alone: 0.0125 becomes 12.5, while the loaded and clicked
    // handlers pass it unscaled. A missing info object gives 0.
    OnRewardedVideoImpressionTracked(adInfo ? static_cast<float>(adInfo->revenue * 1000.0) : 0.0f);
}

void MaxRewardedController::OnRewardedVideoClickedEvent(const std::string&, AdInfoPtr adInfo) {
    if (adInfo) {
        OnRewardedVideoClicked(adInfo->networkName, adInfo->networkPlacement, adInfo->creativeIdentifier,
                               adInfo->revenue);
    } else {
        OnRewardedVideoClicked("", "", "", 0.0);
    }
}

void MaxRewardedController::OnRewardedVideoFailedToPlayEvent(const std::string& adUnitId,
                                                             const Sdks::Mediation::ErrorInfo& error,
                                                             AdInfoPtr adInfo) {
    // Without info the network part is empty but both spaces remain: unit "u", message "m" and
    // details "i" give "u  m i".
    OnRewardedVideoFailedToPlay(adUnitId, adUnitId + " " + (adInfo ? adInfo->networkName : std::string()) +
                                              " " + error.message + " " + error.adLoadFailureInfo);
}

void MaxRewardedController::OnRewardedVideoClosedEvent(const std::string&, AdInfoPtr adInfo) {
    OnRewardedVideoClosed(adInfo ? adInfo->networkName : std::string());
}

// The SDK's reward label and amount are not used: the caller's reward is its own.
void MaxRewardedController::OnRewardedVideoReceivedRewardEvent(const std::string&,
                                                               const Sdks::Mediation::Reward&, AdInfoPtr) {
    OnRewardedVideoReceivedReward();
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
