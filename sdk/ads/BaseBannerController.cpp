/*
 * Drives a banner through a set of blockers, each of which can keep it destroyed or hidden.
 * Create, Destroy, Show and Hide change one blocker and then run an Execute step, which calls the
 * mediation's *Internal hook only if the combined status allows it. Initialize must come first: it
 * registers the listeners and leads to OnInitialized, which builds the flow controller that
 * Activate needs. The mediation reports back through the OnBanner* methods, which update the load
 * state and schedule the next reload.
 */
#include "sdk/ads/BaseBannerController.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/Text.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/AdType.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/ads/FlowController.h"
#include "sdk/ads/LoadBackoff.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RevenueTracker.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/OrientationManager.h"
#include "sdk/core/Tag.h"
#include "sdk/device/NativeData.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_ENUM(BaseBannerController::BannerBlocker,
               "Zorv.Ostrel.Monetization.Internal.BaseBannerController+BannerBlocker",
               "Ostrel.Monetization") {
    // Several blockers can be set at once, and Reason() writes the combined value to the log.
    type.Flags();
    RT_ENUM_MEMBER(None);
    RT_ENUM_MEMBER(Network);
    RT_ENUM_MEMBER(Orientation);
    RT_ENUM_MEMBER(Deactivate);
    RT_ENUM_MEMBER(ManualDestroy);
    RT_ENUM_MEMBER(ManualHide);
    RT_ENUM_MEMBER(Destroy);
    RT_ENUM_MEMBER(NoSafeArea);
    RT_ENUM_MEMBER(Hide);
    RT_ENUM_MEMBER(NoBannerArea);
}

namespace {

using Admin::SuperUser;
using Core::ConnectionListener;
using Core::Log;
using Core::OrientationManager;
using Core::Internal::CoroutineManager;
using Core::Internal::Tag;
using GameData::Analytics;
using GameData::RemoteConfigManager;
using GameData::RevenueTracker;
using Blocker = BaseBannerController::BannerBlocker;

constexpr Engine::Vector2Int kPhoneSize{320, 48};
constexpr Engine::Vector2Int kTabletSize{728, 90};

// True if `bits` has no bit outside `mask`. For example, 0110 against the mask 0010 leaves 0100,
// so the result is false.
bool Within(Blocker bits, Blocker mask) { return (bits & ~mask) == Blocker::None; }

}  // namespace

BaseBannerController::BaseBannerController() : _bottomArea(std::make_shared<BottomArea>()) {}

// The derived part is already gone at this point, so only this class's own listeners and pending
// reload are undone, and no *Internal hook is called.
BaseBannerController::~BaseBannerController() {
    RemoveListeners();
    StopLoad();
}

// Args are named at the call and Method is deduced, so
// Bind<double>(&BaseBannerController::SetFloorInternal) gives an Action<double>. The action is
// built from a weak pointer, so binding adds no owner.
template <class... Args, class Method>
System::Action<Args...> BaseBannerController::Bind(Method method) {
    const std::weak_ptr<BaseBannerController> self = weak_from_this();
    // Not shared-owned (a controller on the stack): the destructor takes the listeners out anyway.
    if (self.expired()) return System::Action<Args...>(this, method);
    return System::Action<Args...>(self, method);
}

// The null checks cover a controller destroyed before Initialize, or before the SDK came up, since
// the fetch listener is added only in OnInitialized.
void BaseBannerController::RemoveListeners() {
    if (!_connectionListener.IsNull()) ConnectionListener::RemovePersistentListener(_connectionListener);
    if (!_orientationListener.IsNull()) OrientationManager::RemovePersistentListener(_orientationListener);
    if (!_fetchListener.IsNull()) RemoteConfigManager::RemoveFetchListener(_fetchListener);
}

void BaseBannerController::Initialize() {
    try {
        // A second call registers the same two listeners again, never twice.
        if (!_connectionListener.IsNull()) ConnectionListener::RemovePersistentListener(_connectionListener);
        if (!_orientationListener.IsNull())
            OrientationManager::RemovePersistentListener(_orientationListener);
        // The bound actions are stored because the same ones are needed later to take the
        // listeners out again.
        _connectionListener = Bind<bool>(&BaseBannerController::OnConnectionChanged);
        _orientationListener =
            Bind<Engine::ScreenOrientation, Engine::Vector2>(&BaseBannerController::OnOrientationChanged);
        ConnectionListener::AddPersistentListener(_connectionListener);
        OrientationManager::AddPersistentListener(_orientationListener);
        // Both handlers are run once by hand, so the Network and Orientation blockers match the
        // present state without waiting for a change.
        OnConnectionChanged(ConnectionListener::Reachable());
        OnOrientationChanged(OrientationManager::CurrentOrientation(), Engine::Vector2{});

        _isRequesting = false;
        // If the SDK is already up, activation happens within this call; otherwise it waits for
        // the initialization event. An exception from any step is logged and not passed on, and
        // what was done before it stays in place.
        if (InitializedInternal()) {
            OnInitialized();
        } else {
            SetInitializationEventInternal(Bind<>(&BaseBannerController::OnInitialized));
        }
    } catch (...) {
        Log::Error(Tag::BNR,
                   "Banner initialization failed: " + System::ExceptionText(std::current_exception()));
    }
}

void BaseBannerController::OnInitialized() {
    SetRefreshRate();
    // Added once even if OnInitialized runs again, so a config fetch updates the refresh rate a
    // single time.
    if (_fetchListener.IsNull()) {
        _fetchListener = Bind<>(&BaseBannerController::SetRefreshRate);
        RemoteConfigManager::AddFetchListener(_fetchListener);
    }
    // Must exist before Activate, which returns without doing anything while there is no flow
    // controller.
    _flowController = std::make_unique<FlowController>(
        AdType::Banner, Bind<double>(&BaseBannerController::SetCeilingInternal),
        Bind<double>(&BaseBannerController::SetFloorInternal),
        Bind<bool>(&BaseBannerController::SetManualFlowInternal));
    Activate();
}

void BaseBannerController::SetRefreshRate() {
    _refreshRate = BannerConfig::BannerTimer();
    // A rate of zero or less is stored but not passed to the mediation, which then keeps the rate
    // it had.
    if (_refreshRate > 0) SetRefreshRateInternal(_refreshRate);
}

// True while the floor step is inactive or no flow controller exists. Load then does nothing, so
// this class times reloads itself only during the floor step.
bool BaseBannerController::AutoRefresh() const {
    return _flowController == nullptr || !_flowController->FloorStepIsActive();
}

float BaseBannerController::GetRetryIntervalInternal() { return LoadBackoffSeconds(requestCount); }

// --- Activation ---

void BaseBannerController::Activate() {
    if (_isActivated) return;
    // Before the SDK is up there is no flow to price a request with; OnInitialized activates.
    if (_flowController == nullptr) {
        LogInfo("Couldn't activate. Reason: not initialized");
        return;
    }
    _isActivated = true;
    // The events are set before any create below, so the answer to a request made there has a
    // receiver.
    SetEventsInternal();

    // The static flags hold the wishes the game made while a placeholder was in use. Only a
    // difference from the own blocker is applied, in either direction.
    const bool manualDestroy = BannerPlaceholder::ManualDestroy;
    if (manualDestroy && !HasAll(Blocker::ManualDestroy)) {
        Destroy(Blocker::ManualDestroy);
    } else if (!manualDestroy && HasAll(Blocker::ManualDestroy)) {
        Create(Blocker::ManualDestroy);
    }
    const bool manualHide = BannerPlaceholder::ManualHide;
    if (manualHide && !HasAll(Blocker::ManualHide)) {
        Hide(Blocker::ManualHide);
    } else if (!manualHide && HasAll(Blocker::ManualHide)) {
        Show(Blocker::ManualHide);
    }
    // Cleared last on purpose. After a Deactivate this blocker is still set during the steps
    // above, so a Create there only updates its bit. The banner is then created once, with the
    // manual wishes in place, unless another blocker still holds it.
    if (HasAll(Blocker::Deactivate)) Create(Blocker::Deactivate);
}

void BaseBannerController::Deactivate() {
    if (!_isActivated) return;
    _isActivated = false;
    // Hands the current wishes to the static flags, from which the next Activate reads them.
    BannerPlaceholder::ManualHide = HasAll(Blocker::ManualHide);
    BannerPlaceholder::ManualDestroy = HasAll(Blocker::ManualDestroy);
    Destroy(Blocker::Deactivate);
    UnsetEventsInternal();
}

// Converts the revenue of one impression to revenue per thousand: 0.002 becomes about 2.0. The
// stored revenue survives a destroy, hence the check.
double BaseBannerController::LoadedAdEcpm() const {
    if (IsDestroyed()) return 0.0;
    return static_cast<double>(_loadedAdRevenue * 1000.0f);
}

// Destroy is a mask over several blockers, and any one of them is enough to keep the banner
// destroyed.
bool BaseBannerController::IsDestroyed() const { return HasAny(Blocker::Destroy); }

bool BaseBannerController::IsHidden() const { return HasAll(Blocker::ManualHide); }

Engine::Vector2Int BaseBannerController::GetSize() {
    return Tools::NativeData::IsTablet() ? kTabletSize : kPhoneSize;
}

// --- Wishes and blockers ---

void BaseBannerController::Create() {
    // Recorded even when the blocker does not change, so that the wish outlasts this controller's
    // activation.
    BannerPlaceholder::ManualDestroy = false;
    Create(Blocker::ManualDestroy);
}

void BaseBannerController::Destroy() {
    BannerPlaceholder::ManualDestroy = true;
    Destroy(Blocker::ManualDestroy);
}

void BaseBannerController::Show() {
    BannerPlaceholder::ManualHide = false;
    Show(Blocker::ManualHide);
}

void BaseBannerController::Hide() {
    BannerPlaceholder::ManualHide = true;
    Hide(Blocker::ManualHide);
}

// Accepts only blockers from the Destroy mask and ignores one that is not set, so repeated calls
// create nothing twice. With Network and Orientation both set, clearing Network creates nothing
// yet; clearing Orientation afterwards does.
void BaseBannerController::Create(BannerBlocker blocker) {
    if (!Within(blocker, Blocker::Destroy) || !HasAll(blocker)) return;
    _blockerStatus = _blockerStatus & ~blocker;
    ExecuteCreate();
}

// Adding a second blocker to a banner that is already destroyed still runs the destroy step, so
// DestroyInternal can be called several times without a create in between.
void BaseBannerController::Destroy(BannerBlocker blocker) {
    if (!Within(blocker, Blocker::Destroy) || HasAll(blocker)) return;
    _blockerStatus = _blockerStatus | blocker;
    ExecuteDestroy();
}

void BaseBannerController::Show(BannerBlocker blocker) {
    if (!Within(blocker, Blocker::ManualHide) || !HasAll(blocker)) return;
    _blockerStatus = _blockerStatus & ~blocker;
    ExecuteShow();
}

void BaseBannerController::Hide(BannerBlocker blocker) {
    if (!Within(blocker, Blocker::ManualHide) || HasAll(blocker)) return;
    _blockerStatus = _blockerStatus | blocker;
    ExecuteHide();
}

void BaseBannerController::OnConnectionChanged(bool reachable) {
    if (reachable) {
        Create(Blocker::Network);
    } else {
        Destroy(Blocker::Network);
    }
}

// Any orientation other than Portrait destroys the banner. The size argument is not used.
void BaseBannerController::OnOrientationChanged(Engine::ScreenOrientation orientation, Engine::Vector2) {
    if (orientation == Engine::ScreenOrientation::Portrait) {
        Create(Blocker::Orientation);
    } else {
        Destroy(Blocker::Orientation);
    }
}

// --- Execute steps ---

void BaseBannerController::UpdateBottomArea() {
    if (HasAny(Blocker::NoSafeArea)) {
        _bottomArea->Deactivate();
        return;
    }
    const Engine::Vector2Int size = GetSize();
    _bottomArea->Activate(size);
    if (HasAny(Blocker::NoBannerArea)) {
        _bottomArea->SetBannerArea(false, 0.0f, 0.0f);
    } else {
        _bottomArea->SetBannerArea(true, static_cast<float>(size.x), static_cast<float>(size.y));
    }
}

void BaseBannerController::ExecuteCreate() {
    UpdateBottomArea();
    if (IsDestroyed()) {
        LogInfo("Couldn't invoke create. Reason: " + Reason());
        return;
    }
    // Creating also counts as a request. The flags are set before the call, so an answer that
    // arrives during CreateInternal is not overwritten afterwards.
    _isRequesting = true;
    _isLoaded = false;
    CreateInternal();
    Analytics::LogAdRequestEvent(AdType::Banner, CeilingReference());
    LogInfo("Invoked create");
}

void BaseBannerController::ExecuteDestroy() {
    UpdateBottomArea();
    if (!IsDestroyed()) {
        LogInfo("Couldn't invoke destroy. Reason: " + Reason());
        return;
    }
    _isOnScreen = false;
    // A pending reload must not fire for a banner that no longer exists.
    StopLoad();
    DestroyInternal();
    LogInfo("Invoked destroy banner");
}

void BaseBannerController::ExecuteShow() {
    UpdateBottomArea();
    if (IsHidden()) {
        LogInfo("Couldn't invoke show. Reason: " + Reason());
        return;
    }
    // A reload put off while the banner was hidden starts now with its full delay: with 30 seconds
    // stored, it runs 30 seconds after the show, however long the banner was hidden.
    if (_preloadHide) {
        _preloadHide = false;
        Load(_preloadHideTimer, false);
    }
    if (!_isLoaded) {
        LogInfo("Couldn't invoke show. Reason: loaded(false)");
        return;
    }
    // No banner view exists while destroyed: a fill that arrives late, or an ad loaded before the
    // destroy, must not count as on screen.
    if (IsDestroyed()) {
        LogInfo("Couldn't invoke show. Reason: " + Reason());
        return;
    }
    _isOnScreen = true;
    ShowInternal();
    LogInfo("Invoked show");
}

void BaseBannerController::ExecuteHide() {
    UpdateBottomArea();
    if (!IsHidden()) {
        LogInfo("Couldn't invoke hide. Reason: " + Reason());
        return;
    }
    // A hidden banner is not on screen, whatever was shown before.
    _isOnScreen = false;
    HideInternal();
    LogInfo("Invoked hide");
}

// --- Reloads ---

void BaseBannerController::Load(float delaySeconds, bool forced) {
    if (AutoRefresh()) return;
    if (IsHidden() && !forced) {
        _preloadHideTimer = delaySeconds;
        _preloadHide = true;
        return;
    }
    LogInfo("Invoking load in " + System::ToText(delaySeconds) + " seconds");
    StopLoad();
    _loadCoroutine =
        CoroutineManager::InvokeAfterSecondsRealtime(Bind<>(&BaseBannerController::LoadStep), delaySeconds);
}

void BaseBannerController::LoadStep() {
    _loadCoroutine = {};
    // Tested when the delay ends, not when it was set, because a create or destroy may have
    // happened in the meantime.
    if (_isRequesting || IsDestroyed()) {
        LogInfo("Couldn't invoke load. Reason: requesting(" + System::ToText(_isRequesting) + ") destroyed(" +
                System::ToText(IsDestroyed()) + ")");
        return;
    }
    _isRequesting = true;
    _isLoaded = false;
    LoadInternal();
    Analytics::LogAdRequestEvent(AdType::Banner, CeilingReference());
    LogInfo("Invoked load");
}

void BaseBannerController::StopLoad() {
    if (_loadCoroutine.IsDone()) return;
    CoroutineManager::Stop(_loadCoroutine);
    _loadCoroutine = {};
}

// --- SDK events ---

void BaseBannerController::OnBannerShown(const std::string& adID, const std::string& networkName,
                                         double revenue, const std::string& message) {
    if (_flowController != nullptr) {
        // A loaded banner counts as shown at once, so the flow controller gets both reports for
        // the same ad.
        _flowController->OnAdLoaded(adID, networkName, revenue);
        _flowController->OnAdShown(adID);
    }
    _loadedAdRevenue = static_cast<float>(revenue);
    requestCount = 0;
    _isRequesting = false;
    // Must be set before ExecuteShow, which refuses a banner that is not loaded.
    _isLoaded = true;
    SuperUser::BannerStats.ImpressionCount += 1;
    LogInfo("Loaded: " + message);
    ExecuteShow();
    Load(static_cast<float>(_refreshRate), false);
}

void BaseBannerController::OnBannerImpressionTracked(float ecpm, std::uint64_t latencyMillis) {
    constexpr auto kLongest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Latencies above the signed 64-bit maximum are capped at it; a plain cast would turn them
    // negative.
    Analytics::LogBannerImpressionEvent(ecpm, static_cast<std::int64_t>(std::min(latencyMillis, kLongest)));
    RevenueTracker::AddAdRevenue(ecpm, AdType::Banner);
}

void BaseBannerController::OnBannerFailedToLoad(const std::string& message) {
    _isRequesting = false;
    // Stops at the int maximum instead of overflowing. The count is raised before the retry
    // interval is computed, so the first failure in a row asks for the backoff of 1; a successful
    // load sets it back to 0.
    if (requestCount < std::numeric_limits<int>::max()) ++requestCount;
    if (_flowController != nullptr) _flowController->OnAdFailedToLoad(requestCount);
    SuperUser::BannerStats.NoFillCount += 1;
    LogInfo("Failed to load: " + message);
    // Forced, so a failed load is retried even while the banner is hidden.
    Load(GetRetryIntervalInternal(), true);
}

void BaseBannerController::OnBannerClicked(const std::string& networkName, const std::string& placementName,
                                           const std::string& creativeId, double revenue) {
    LogInfo("Clicked on ad");
    Analytics::LogBannerClickEvent(networkName, placementName, creativeId, revenue);
    if (!BannerConfig::BannerRefreshOnClick()) return;
    // Manual flow is switched on for the extra request and off again only if automatic refresh
    // applies. During the floor step it stays on. LoadStep still refuses if a request is running
    // or the banner is destroyed.
    SetManualFlowInternal(true);
    LoadStep();
    if (AutoRefresh()) SetManualFlowInternal(false);
    Log::Info(Tag::BNR, "Refreshed on click");
}

// This handler and the four after it only log. An expired or closed banner changes no state here
// and starts no reload.
void BaseBannerController::OnBannerExpanded() { LogInfo("Expanded"); }

void BaseBannerController::OnBannerCollapsed() { LogInfo("Collapsed"); }

void BaseBannerController::OnBannerExpired() { LogInfo("Expired"); }

void BaseBannerController::OnBannerClosed() { LogInfo("Closed"); }

void BaseBannerController::OnBannerLeavingApplication() { LogInfo("Left application"); }

// --- Helpers ---

std::string BaseBannerController::Reason() const { return System::ToText(_blockerStatus); }

// Requests can be logged before OnInitialized has built the flow controller; the initial reference
// is used for those.
double BaseBannerController::CeilingReference() const {
    return _flowController != nullptr ? _flowController->GetCeilingReferenceECPM()
                                      : FlowController::INITIAL_CEILING_REFERENCE_ECPM;
}

void BaseBannerController::LogInfo(const std::string& message) const { Log::InfoSilent(Tag::BNR, message); }

}  // namespace Zorv::Ostrel::Monetization::Internal
