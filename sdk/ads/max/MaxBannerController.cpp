/*
 * Runs the bottom banner over the mediation interpreter: the ad units are chosen at construction,
 * and the base class's create, load, show, hide and settings requests then become interpreter
 * calls. Create, load, price and refresh calls go to the unit picked by requestCount, while show,
 * hide and destroy go to the unit that last reported a load. SDK events return through the
 * listeners added in SetEventsInternal, are reduced to plain values and handed to the base's
 * handlers. The unit list is copied once, so the rotation switch and the alternatives must be set
 * before a controller is built.
 */
#include "sdk/ads/max/MaxBannerController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/Application.h"
#include "engine/Random.h"
#include "engine/Screen.h"
#include "runtime/Math.h"
#include "runtime/Number.h"
#include "runtime/TypeBuilder.h"
#include "sdk/ads/AdType.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/BaseAmazonInterpreter.h"
#include "sdk/ads/LoadBackoff.h"
#include "sdk/ads/max/AmazonRequest.h"
#include "sdk/ads/max/BaseMaxInterpreter.h"
#include "sdk/ads/max/MaxAdManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/Tag.h"
#include "sdk/device/NativeData.h"
#include "sdks/mediation/AdInfo.h"
#include "sdks/mediation/Callbacks.h"
#include "sdks/mediation/ErrorInfo.h"
#include "sdks/mediation/Utils.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

// Named in the MAX module's registry; made only by the ad manager (the banner base is not registered).
RT_DEFINE_TYPE(MaxBannerController, "Zorv.Ostrel.Monetization.Internal.Max.MaxBannerController",
               "Ostrel.Mediation.Max.Core") {}

namespace {

using Core::Log;
using Core::OstrelData;
using Core::Internal::CoroutineManager;
using Core::Internal::Tag;
using Sdks::Mediation::Callbacks;

// Extra parameters are matched by their text, and the tests read them back under these exact
// strings.
constexpr const char* AD_REFRESH_SECONDS_KEY = "ad_refresh_seconds";
constexpr const char* ADAPTIVE_BANNER_KEY = "adaptive_banner";
constexpr const char* DISABLE_AUTO_RETRIES_KEY = "disable_auto_retries";
constexpr const char* DISABLE_PRECACHE_KEY = "disable_precache";

// Fixed banner sizes in density-independent pixels, 320 x 50 on a phone and 728 x 90 on a tablet;
// the adaptive size replaces them.
constexpr float kPhoneWidth = 320.0f;
constexpr float kTabletWidth = 728.0f;
constexpr float kPhoneHeight = 50.0f;
constexpr float kTabletHeight = 90.0f;

const char* BoolText(bool value) { return value ? "true" : "false"; }

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2, so halves do not lean
// to one side.
double RoundToEven(double value) { return System::Math::Round(value, System::MidpointRounding::ToEven); }

// The rotating list when the banner rotates and has alternatives, else its single unit: never empty, so
// the rotation never divides by zero.
std::vector<std::string> BannerAdUnits() {
    if (MaxAdManager::multipleAdUnitConfig.bannerActive) {
        const std::vector<std::string>& alternatives = OstrelData::GetApplovinBannerAlternativeAdUnits();
        // Returned by value: the controller owns its copy, and the rotation cannot shift under it
        // later.
        if (!alternatives.empty()) return alternatives;
    }
    return {OstrelData::GetApplovinBannerAdUnit()};
}

std::string BannerBiddingSlot() {
    const std::string& leaderSlot = OstrelData::GetAmazonMaxLeaderSlotUUID();
    // Both conditions are needed: a phone ignores a configured leader slot, and a tablet without
    // one falls back to the banner slot.
    if (Sdks::Mediation::Utils::IsTablet() && !leaderSlot.empty()) return leaderSlot;
    return OstrelData::GetAmazonMaxBannerSlotUUID();
}

// A delegate of one of the controller's methods, holding it weakly when it is shared-owned (always, when
// the ad manager made it); the destructor takes the subscriptions out either way.
template <class Listener, class Method>
Listener BindListener(MaxBannerController* controller, Method method) {
    // The lock fails while the constructor runs, because no shared_ptr owns the object yet, so
    // listeners are bound at the first subscription instead. The cast pointer shares ownership
    // data with the original, so the weak reference expires together with the controller.
    if (auto shared = controller->weak_from_this().lock()) {
        return Listener(
            std::weak_ptr<MaxBannerController>(std::static_pointer_cast<MaxBannerController>(shared)),
            method);
    }
    return Listener(controller, method);
}

}  // namespace

// The initializers run in the order the header declares the members, and _loadedAdUnitId reads
// _adUnitIds, so that list must stay declared before it. The parameters are moved from here; the
// body has to use the members.
MaxBannerController::MaxBannerController(std::shared_ptr<BaseMaxInterpreter> instance,
                                         std::shared_ptr<BaseAmazonInterpreter> amazonInstance)
    : BaseBannerController(),
      _instance(std::move(instance)),
      _amazonInstance(std::move(amazonInstance)),
      _amazonAdUnitId(BannerBiddingSlot()),
      _adUnitIds(BannerAdUnits()),
      _loadedAdUnitId(_adUnitIds.front()) {
    // The banner slot's bid goes to the last mediation unit, as for the full-screen formats: a bid
    // attached under the slot id would never reach a banner unit.
    CoroutineManager::Invoke(AmazonRequest(AdType::Banner, _adUnitIds.back(), _instance, _amazonInstance));
}

// The initialization callback is not covered by _subscribed, so it is taken out separately from
// the ad listeners.
MaxBannerController::~MaxBannerController() {
    UnsetEventsInternal();
    if (!_initializationListener.IsNull()) Callbacks::OnSdkInitialized().Remove(_initializationListener);
}

const std::string& MaxBannerController::activeAdUnitId() const {
    // With three units and requestCount 4 the index is 1. A negative count is raised to 0 first,
    // since converting it to an unsigned type would give a huge number and an arbitrary unit.
    const auto index = static_cast<std::size_t>(std::max(requestCount, 0)) % _adUnitIds.size();
    return _adUnitIds[index];
}

bool MaxBannerController::InitializedInternal() const { return _instance->IsInitialized(); }

void MaxBannerController::SetInitializationEventInternal(System::Action<> callback) {
    // At most one callback stays registered: the old one is removed while it is still stored,
    // because after the assignment there would be nothing left to remove it by.
    if (!_initializationListener.IsNull()) Callbacks::OnSdkInitialized().Remove(_initializationListener);
    _initializationListener = std::move(callback);
    Callbacks::OnSdkInitialized().Add(_initializationListener);
}

void MaxBannerController::OnInitialized() {
    BaseBannerController::OnInitialized();
    CheckAutoRetriesDisabling();
}

void MaxBannerController::CheckAutoRetriesDisabling() {
    // With rotation on, a failed load moves on to the next unit, so the SDK's own retries are
    // switched off on every unit that may get its turn.
    if (!MaxAdManager::multipleAdUnitConfig.bannerActive) return;
    for (const std::string& unit : _adUnitIds) {
        _instance->SetBannerExtraParameter(unit, DISABLE_AUTO_RETRIES_KEY, "true");
    }
}

void MaxBannerController::SetEventsInternal() {
    // Makes repeated calls harmless; a second Add would deliver each event twice.
    if (_subscribed) return;
    // The six listeners are bound together, so testing one stands for all. They survive
    // UnsetEventsInternal and are reused at the next subscription.
    if (_loadedListener.IsNull()) {
        _loadedListener = BindListener<AdListener>(this, &MaxBannerController::OnBannerLoadedEvent);
        _impressionListener =
            BindListener<AdListener>(this, &MaxBannerController::OnBannerImpressionTrackedEvent);
        _failedListener = BindListener<LoadFailedListener>(this, &MaxBannerController::OnBannerFailedEvent);
        _clickedListener = BindListener<AdListener>(this, &MaxBannerController::OnBannerClickedEvent);
        _collapsedListener = BindListener<AdListener>(this, &MaxBannerController::OnBannerCollapsedEvent);
        _expandedListener = BindListener<AdListener>(this, &MaxBannerController::OnBannerExpandedEvent);
    }
    _subscribed = true;
    Callbacks::OnBannerAdLoaded().Add(_loadedListener);
    // The impression listener hangs on the loaded event as well, so one load produces both a shown
    // report and an impression.
    Callbacks::OnBannerAdLoaded().Add(_impressionListener);
    Callbacks::OnBannerAdLoadFailed().Add(_failedListener);
    Callbacks::OnBannerAdClicked().Add(_clickedListener);
    Callbacks::OnBannerAdCollapsed().Add(_collapsedListener);
    Callbacks::OnBannerAdExpanded().Add(_expandedListener);
}

void MaxBannerController::UnsetEventsInternal() {
    // Lets the destructor call this again after an earlier removal.
    if (!_subscribed) return;
    _subscribed = false;
    Callbacks::OnBannerAdLoaded().Remove(_loadedListener);
    Callbacks::OnBannerAdLoaded().Remove(_impressionListener);
    Callbacks::OnBannerAdLoadFailed().Remove(_failedListener);
    Callbacks::OnBannerAdClicked().Remove(_clickedListener);
    Callbacks::OnBannerAdCollapsed().Remove(_collapsedListener);
    Callbacks::OnBannerAdExpanded().Remove(_expandedListener);
}

void MaxBannerController::CreateInternal() {
    const std::string placement = Engine::Application::Version();
    // A range of 0 pins the banner to the bottom centre and sends no width. Otherwise
    // CalculateBannerPosition runs first and sets the width for the same unit before the view is
    // created at x and y.
    if (BannerConfig::BannerShiftRange() != 0) {
        const Position position = CalculateBannerPosition();
        _instance->CreateBanner(activeAdUnitId(), position.x, position.y, placement);
    } else {
        _instance->CreateBanner(activeAdUnitId(), BaseMaxInterpreter::BOTTOM_CENTER_POSITION, placement);
    }
    SetAdaptiveBanner();
}

float MaxBannerController::ScreenDensity() {
    const float density = Sdks::Mediation::Utils::ScreenDensity();
    // The result is used as a divisor, so zero, negative, infinite and NaN densities all become 1.
    return std::isfinite(density) && density > 0.0f ? density : 1.0f;
}

// Converts the safe area to dp, centres the banner on its bottom edge and adds a random sideways
// shift. For 1080 x 1920 at density 2.75 the area is 392.73 x 698.18 dp; a 320 x 50 banner then
// sits at x 36.36 and y 648.18, and a drawn shift of 10 px adds 4 dp.
MaxBannerController::Position MaxBannerController::CalculateBannerPosition() {
    const float density = ScreenDensity();
    const Engine::Screen::Area safe = Tools::NativeData::SafeArea();
    const float width = safe.width / density;

    const bool adaptive = BannerConfig::AdaptiveBanner();
    const bool tablet = Sdks::Mediation::Utils::IsTablet();
    // An adaptive banner fills the safe width, which makes the centring term below zero and leaves
    // only the shift in x.
    const float bannerWidth = adaptive ? width : (tablet ? kTabletWidth : kPhoneWidth);
    const float bannerHeight = adaptive ? Sdks::Mediation::Utils::AdaptiveBannerHeight(width)
                                        : (tablet ? kTabletHeight : kPhoneHeight);

    // A negative range would invert the bounds; the top bound is kept one below the largest int so the
    // exclusive upper end stays representable.
    const std::int64_t range =
        std::min<std::int64_t>(std::llabs(static_cast<std::int64_t>(BannerConfig::BannerShiftRange())),
                               std::numeric_limits<std::int32_t>::max() - 1);
    // The upper end is exclusive, hence range + 1: a range of 7 draws from -7 to 7. Taking the
    // absolute value in 64 bits lets even -2147483648 be negated before it is capped.
    const std::int32_t shift =
        Engine::Random::Range(static_cast<std::int32_t>(-range), static_cast<std::int32_t>(range + 1));
    // The shift is drawn in pixels and rounded to whole dp: 5 px at density 2 is 2.5 and becomes
    // 2.
    const auto shiftDp =
        static_cast<float>(RoundToEven(static_cast<double>(static_cast<float>(shift) / density)));

    // The clamp precedes the cast because converting an out-of-range double to int is undefined; a
    // width that is not finite is sent as 0.
    const double roundedWidth = RoundToEven(static_cast<double>(bannerWidth));
    const double widthLimit = static_cast<double>(std::numeric_limits<int>::max());
    _instance->SetBannerWidth(
        activeAdUnitId(),
        std::isfinite(roundedWidth) ? static_cast<int>(std::clamp(roundedWidth, 0.0, widthLimit)) : 0);

    // A banner wider than the safe area gets a negative offset and stays centred: 728 in 392.73 dp
    // starts at -167.64 before the shift.
    return Position{shiftDp + (width - bannerWidth) * 0.5f, safe.height / density - bannerHeight};
}

void MaxBannerController::SetAdaptiveBanner() {
    const bool adaptive = BannerConfig::AdaptiveBanner();
    // Sent as explicit text in both cases and to every unit, since rotation may load any of them.
    for (const std::string& unit : _adUnitIds) {
        _instance->SetBannerExtraParameter(unit, ADAPTIVE_BANNER_KEY, BoolText(adaptive));
    }
    if (!adaptive) Log::Info(Tag::BNR, "Adaptive banner disabled");
}

// The active unit may have rotated on, so this addresses the last unit that loaded, or the first
// of the list until one has.
void MaxBannerController::DestroyInternal() { _instance->DestroyBanner(_loadedAdUnitId); }

void MaxBannerController::LoadInternal() { _instance->LoadBanner(activeAdUnitId()); }

void MaxBannerController::ShowInternal() { _instance->ShowBanner(_loadedAdUnitId); }

void MaxBannerController::HideInternal() { _instance->HideBanner(_loadedAdUnitId); }

void MaxBannerController::SetCeilingInternal(double ecpm) {
    // While units rotate no ceiling is sent; SetFloorInternal follows the same rule.
    if (MaxAdManager::multipleAdUnitConfig.bannerActive) return;
    _instance->SetBannerExtraParameter(activeAdUnitId(), MaxAdManager::PRICE_CEILING_KEY,
                                       System::Number::ToString(ecpm));
}

void MaxBannerController::SetFloorInternal(double ecpm) {
    if (MaxAdManager::multipleAdUnitConfig.bannerActive) return;
    _instance->SetBannerExtraParameter(activeAdUnitId(), MaxAdManager::PRICE_FLOOR_KEY,
                                       System::Number::ToString(ecpm));
}

void MaxBannerController::SetManualFlowInternal(bool manual) {
    // The flag starts false, so a first call with false sends nothing, and repeats are dropped.
    if (manual == _manualFlow) return;
    _manualFlow = manual;
    const std::string& unit = activeAdUnitId();
    _instance->SetBannerExtraParameter(unit, DISABLE_AUTO_RETRIES_KEY, BoolText(manual));
    _instance->SetBannerExtraParameter(unit, DISABLE_PRECACHE_KEY, BoolText(manual));
    // Auto-refresh takes the opposite value: manual flow turns it off together with retries and
    // precaching.
    _instance->SetBannerAutoRefresh(unit, !manual);
}

float MaxBannerController::GetRetryIntervalInternal() {
    // With three units the waits after successive failures are 0, 0, 7, 0, 0, 9 seconds.
    return RotatingLoadBackoffSeconds(requestCount, _adUnitIds.size());
}

void MaxBannerController::SetRefreshRateInternal(int seconds) {
    _instance->SetBannerExtraParameter(activeAdUnitId(), AD_REFRESH_SECONDS_KEY, std::to_string(seconds));
}

// --- SDK callbacks ---

void MaxBannerController::OnBannerLoadedEvent(const std::string& adUnitId, AdInfoPtr adInfo) {
    // Stored before the base handler runs, so a show or hide made from within it already reaches
    // the new unit.
    _loadedAdUnitId = adUnitId;
    // A load without ad info still counts as shown, with an empty network and zero revenue.
    const std::string network = adInfo != nullptr ? adInfo->networkName : std::string();
    const double revenue = adInfo != nullptr ? adInfo->revenue : 0.0;
    OnBannerShown(adUnitId, network, revenue, adUnitId);
}

void MaxBannerController::OnBannerImpressionTrackedEvent(const std::string&, AdInfoPtr adInfo) {
    if (adInfo == nullptr) {
        OnBannerImpressionTracked(0.0f, 0);
        return;
    }
    // A negative latency is raised to 0, since the unsigned cast would turn it into a huge value.
    const auto latency = static_cast<std::uint64_t>(std::max<std::int64_t>(adInfo->latencyMillis, 0));
    // Revenue is per impression and the handler takes it per thousand: 0.0005 becomes 0.5.
    OnBannerImpressionTracked(static_cast<float>(adInfo->revenue * 1000.0), latency);
}

void MaxBannerController::OnBannerFailedEvent(const std::string&, const Sdks::Mediation::ErrorInfo& error) {
    // The separating space is there even when the failure info is empty.
    OnBannerFailedToLoad(error.message + " " + error.adLoadFailureInfo);
}

void MaxBannerController::OnBannerClickedEvent(const std::string&, AdInfoPtr adInfo) {
    // A click without ad info is still reported, with empty texts and zero revenue.
    if (adInfo == nullptr) {
        OnBannerClicked("", "", "", 0.0);
        return;
    }
    OnBannerClicked(adInfo->networkName, adInfo->networkPlacement, adInfo->creativeIdentifier,
                    adInfo->revenue);
}

void MaxBannerController::OnBannerCollapsedEvent(const std::string&, AdInfoPtr) { OnBannerCollapsed(); }

void MaxBannerController::OnBannerExpandedEvent(const std::string&, AdInfoPtr) { OnBannerExpanded(); }

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
