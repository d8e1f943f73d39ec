/*
 * Connects the interstitial logic of the base class to the mediation SDK: requests go out through
 * the interpreter, and SDK events come back through listeners that turn them into base-class
 * calls. Two values pick the unit: the count of failed loads chooses which one to request, and the
 * last loaded event chooses which one to show. The listeners are built on first use, not in the
 * constructor, because they need a weak pointer to a controller already owned by a shared_ptr. The
 * constructor only settles the units and starts the Amazon bid request.
 */
#include "sdk/ads/max/MaxInterstitialController.h"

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
std::vector<std::string> InterstitialUnits() {
    // Returned by value, so the controller keeps the list it was built with. Rotates() reads the
    // same settings afresh at each call.
    const std::vector<std::string>& alternatives = OstrelData::GetApplovinInterstitialAlternativeAdUnits();
    if (MaxAdManager::multipleAdUnitConfig.interstitialActive && !alternatives.empty()) return alternatives;
    return {OstrelData::GetApplovinInterstitialAdUnit()};
}

// Adds the listener once, whatever was added before.
template <class Chain, class Listener>
void Subscribe(Chain& chain, const Listener& listener) {
    if (listener.IsNull()) return;
    // Removing first keeps repeated setup from leaving two entries, which would run the handler
    // twice for one event.
    chain.Remove(listener);
    chain.Add(listener);
}

// A null listener was not built yet and so was not added; this lets the removal methods run on a
// controller that was never initialized.
template <class Chain, class Listener>
void Unsubscribe(Chain& chain, const Listener& listener) {
    if (!listener.IsNull()) chain.Remove(listener);
}

}  // namespace

MaxInterstitialController::MaxInterstitialController(std::shared_ptr<BaseMaxInterpreter> instance,
                                                     std::shared_ptr<BaseAmazonInterpreter> amazonInstance)
    : _adUnitIds(InterstitialUnits()),
      _instance(std::move(instance)),
      _amazonInstance(std::move(amazonInstance)) {
    // With units a, b and c the bid goes to c, while a stands as the loaded unit until a load
    // reports another. Both calls rely on the list not being empty.
    _amazonAdUnitId = _adUnitIds.back();
    _loadedAdUnitId = _adUnitIds.front();
    // The bid coroutine starts at construction, without waiting for Initialize or for a shared_ptr
    // owner.
    Core::Internal::CoroutineManager::Invoke(
        AmazonRequest(AdType::Inter, _amazonAdUnitId, _instance, _amazonInstance));
}

// The callback chains are reached through static calls and outlive the controller, so its
// listeners have to be taken out here.
MaxInterstitialController::~MaxInterstitialController() { RemoveAllListeners(); }

const std::string& MaxInterstitialController::activeAdUnitId() const {
    // A negative count would turn into a huge unsigned index, so it is clamped to 0. With a, b and
    // c, failure counts 0, 1, 2 and 3 give a, b, c and a again.
    const auto failures = static_cast<std::size_t>(std::max<std::int32_t>(requestCount, 0));
    return _adUnitIds[failures % _adUnitIds.size()];
}

// A list with a single alternative still counts as rotating, so price limits and the back-to-back
// setting are held back for it too.
bool MaxInterstitialController::Rotates() {
    return MaxAdManager::multipleAdUnitConfig.interstitialActive &&
           !OstrelData::GetApplovinInterstitialAlternativeAdUnits().empty();
}

bool MaxInterstitialController::MakeListeners() {
    // The listeners are made together, so this one stands for the whole set. They are kept as
    // members because removal needs the same objects that were added.
    if (!_loadedListener.IsNull()) return true;
    const std::shared_ptr<BaseInterstitialController> held = weak_from_this().lock();
    // No shared_ptr owns the controller yet, or the last one is gone. The callers then subscribe
    // nothing, and a later call can try again.
    if (held == nullptr) return false;
    // Weak, because the controller itself holds the listeners: a strong pointer in them would form
    // a cycle and keep it from being destroyed.
    const std::weak_ptr<MaxInterstitialController> self =
        std::static_pointer_cast<MaxInterstitialController>(held);
    _initializedListener = Callbacks::InitListener(self, &MaxInterstitialController::OnSdkInitializedEvent);
    _loadedListener = Callbacks::AdListener(self, &MaxInterstitialController::OnInterstitialLoadedEvent);
    _loadFailedListener =
        Callbacks::LoadFailedListener(self, &MaxInterstitialController::OnInterstitialFailedToLoadEvent);
    _shownListener = Callbacks::AdListener(self, &MaxInterstitialController::OnInterstitialShownEvent);
    _impressionListener =
        Callbacks::AdListener(self, &MaxInterstitialController::OnInterstitialImpressionTrackedEvent);
    _clickedListener = Callbacks::AdListener(self, &MaxInterstitialController::OnInterstitialClickedEvent);
    _displayFailedListener =
        Callbacks::DisplayFailedListener(self, &MaxInterstitialController::OnInterstitialFailedToPlayEvent);
    _hiddenListener = Callbacks::AdListener(self, &MaxInterstitialController::OnInterstitialDismissedEvent);
    return true;
}

void MaxInterstitialController::RemoveAllListeners() {
    Unsubscribe(Callbacks::OnSdkInitialized(), _initializedListener);
    UnsetRequestEventsInternal();
    UnsetEventsInternal();
}

bool MaxInterstitialController::InitializedInternal() const { return _instance->IsInitialized(); }

void MaxInterstitialController::SetInitializationEventInternal(System::Action<> callback) {
    // Replaces an earlier callback instead of adding to it.
    _initializationCallback = std::move(callback);
    if (MakeListeners()) Subscribe(Callbacks::OnSdkInitialized(), _initializedListener);
}

void MaxInterstitialController::OnSdkInitializedEvent() {
    // One start is enough: leaving the chain before the callback runs means a second SDK start
    // does not initialize the controller again.
    Unsubscribe(Callbacks::OnSdkInitialized(), _initializedListener);
    // Taken out of the member first, so a callback that sets a new one does not have it cleared
    // afterwards.
    System::Action<> callback = std::exchange(_initializationCallback, {});
    if (!callback.IsNull()) callback();
}

void MaxInterstitialController::OnInitialized() {
    BaseInterstitialController::OnInitialized();
    CheckAutoRetriesDisabling();
    CheckB2BDisabling();
}

// While rotating, a failed load is answered by asking the next unit, so the SDK's own retries are
// switched off on every unit in the list.
void MaxInterstitialController::CheckAutoRetriesDisabling() {
    if (!Rotates()) return;
    for (const std::string& adUnitId : _adUnitIds) {
        _instance->SetInterstitialExtraParameter(adUnitId, DISABLE_AUTO_RETRIES_KEY, "true");
    }
}

void MaxInterstitialController::CheckB2BDisabling() {
    if (Rotates() || !_interConfig.disableB2B) return;
    // An SDK-wide parameter: the unit id is its value, not the unit it is set on.
    _instance->SetExtraParameter(DISABLE_B2B_KEY, _loadedAdUnitId);
}

void MaxInterstitialController::SetRequestEventsInternal() {
    if (!MakeListeners()) return;
    Subscribe(Callbacks::OnInterstitialAdLoaded(), _loadedListener);
    Subscribe(Callbacks::OnInterstitialAdLoadFailed(), _loadFailedListener);
}

void MaxInterstitialController::SetEventsInternal() {
    if (!MakeListeners()) return;
    // Displayed: the shown handler first, then the impression handler.
    Unsubscribe(Callbacks::OnInterstitialAdDisplayed(), _impressionListener);
    Subscribe(Callbacks::OnInterstitialAdDisplayed(), _shownListener);
    Subscribe(Callbacks::OnInterstitialAdDisplayed(), _impressionListener);
    Subscribe(Callbacks::OnInterstitialAdClicked(), _clickedListener);
    Subscribe(Callbacks::OnInterstitialAdHidden(), _hiddenListener);
    Subscribe(Callbacks::OnInterstitialAdDisplayFailed(), _displayFailedListener);
}

void MaxInterstitialController::UnsetRequestEventsInternal() {
    Unsubscribe(Callbacks::OnInterstitialAdLoaded(), _loadedListener);
    Unsubscribe(Callbacks::OnInterstitialAdLoadFailed(), _loadFailedListener);
}

void MaxInterstitialController::UnsetEventsInternal() {
    Unsubscribe(Callbacks::OnInterstitialAdDisplayed(), _shownListener);
    Unsubscribe(Callbacks::OnInterstitialAdDisplayed(), _impressionListener);
    Unsubscribe(Callbacks::OnInterstitialAdClicked(), _clickedListener);
    Unsubscribe(Callbacks::OnInterstitialAdHidden(), _hiddenListener);
    Unsubscribe(Callbacks::OnInterstitialAdDisplayFailed(), _displayFailedListener);
}

// The unit is worked out at the moment of the call, so a retry after a failure asks the next one
// without further bookkeeping.
void MaxInterstitialController::RequestInternal() { _instance->LoadInterstitial(activeAdUnitId()); }

// Asks the units in list order and stops at the first one that is ready.
bool MaxInterstitialController::IsReadyInternal() const {
    return std::any_of(_adUnitIds.begin(), _adUnitIds.end(), [this](const std::string& adUnitId) {
        return _instance->IsInterstitialReady(adUnitId);
    });
}

// Uses the unit that loaded, not activeAdUnitId(). If a fails and b loads, the failure count
// returns to 0 and the active unit is a, but the ad is on b.
void MaxInterstitialController::ShowInternal() {
    _instance->ShowInterstitial(_loadedAdUnitId, Engine::Application::Version(), "");
}

// Price limits apply to a lone unit; while rotating the call is dropped.
void MaxInterstitialController::SetCeilingInternal(double ecpm) {
    if (Rotates()) return;
    _instance->SetInterstitialExtraParameter(activeAdUnitId(), MaxAdManager::PRICE_CEILING_KEY,
                                             System::Number::ToString(ecpm));
}

void MaxInterstitialController::SetFloorInternal(double ecpm) {
    if (Rotates()) return;
    _instance->SetInterstitialExtraParameter(activeAdUnitId(), MaxAdManager::PRICE_FLOOR_KEY,
                                             System::Number::ToString(ecpm));
}

// Zero inside a round, so the next unit is asked at once, and a growing wait after a full round:
// with three units, failures 1 and 2 give 0 s, failure 3 gives 7 s.
float MaxInterstitialController::GetRetryIntervalInternal() {
    return RotatingLoadBackoffSeconds(requestCount, _adUnitIds.size());
}

void MaxInterstitialController::OnInterstitialLoadedEvent(const std::string& adUnitId, AdInfoPtr adInfo) {
    // Stored before the base class hears of the load, so a show started from its handling already
    // uses this unit.
    _loadedAdUnitId = adUnitId;
    OnInterstitialLoaded(adUnitId, adInfo ? adInfo->networkName : std::string(),
                         adInfo ? adInfo->revenue : 0.0, adInfo ? adInfo->latencyMillis : 0, adUnitId);
}

void MaxInterstitialController::OnInterstitialFailedToLoadEvent(const std::string& adUnitId,
                                                                const Sdks::Mediation::ErrorInfo& error) {
    OnInterstitialFailedToLoad(adUnitId + " " + error.message + " " + error.adLoadFailureInfo);
}

void MaxInterstitialController::OnInterstitialShownEvent(const std::string& adUnitId, AdInfoPtr adInfo) {
    OnInterstitialShown(adUnitId, adInfo ? adInfo->networkName : std::string());
}

void MaxInterstitialController::OnInterstitialImpressionTrackedEvent(const std::string&, AdInfoPtr adInfo) {
    // Revenue is for one impression and eCPM is for a thousand, so 0.008 becomes 8. Without ad
    // info it counts as 0.
    OnInterstitialImpressionTracked(adInfo ? static_cast<float>(adInfo->revenue * 1000.0) : 0.0f);
}

void MaxInterstitialController::OnInterstitialClickedEvent(const std::string&, AdInfoPtr adInfo) {
    if (adInfo) {
        OnInterstitialClicked(adInfo->networkName, adInfo->networkPlacement, adInfo->creativeIdentifier,
                              adInfo->revenue);
    } else {
        OnInterstitialClicked("", "", "", 0.0);
    }
}

void MaxInterstitialController::OnInterstitialFailedToPlayEvent(const std::string& adUnitId,
                                                                const Sdks::Mediation::ErrorInfo& error,
                                                                AdInfoPtr adInfo) {
    // Joined as unit, network, message and load info, such as "u2 NetX No fill tried 3". Without
    // ad info the network is empty and two spaces remain.
    OnInterstitialFailedToPlay(adUnitId, adUnitId + " " + (adInfo ? adInfo->networkName : std::string()) +
                                             " " + error.message + " " + error.adLoadFailureInfo);
}

void MaxInterstitialController::OnInterstitialDismissedEvent(const std::string&, AdInfoPtr adInfo) {
    OnInterstitialDismissed(adInfo ? adInfo->networkName : std::string());
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
