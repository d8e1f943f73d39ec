/*
 * Picks the component that serves each ad format and swaps it in. The banner and interstitial Load
 * methods first test the admin switch and the player's progress, and install a placeholder or go
 * on to the matching ActivateReal method; rewarded goes there directly. That method reuses the
 * stored controller, asks the mediation for a new one, or falls back to the plain placeholder.
 * Swaps pass through SwitchComponent, which keeps the active and stored pointers in step with
 * Activate and Deactivate. Repeating a Load with the same placeholder choice keeps the object
 * already in place.
 */
#include "sdk/ads/BaseAdManager.h"

#include <cstdint>
#include <typeinfo>
#include <utility>

#include "runtime/TypeBuilder.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/BannerForcedOffPlaceholder.h"
#include "sdk/ads/BannerLLPlaceholder.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/BaseBannerController.h"
#include "sdk/ads/BaseInterstitialController.h"
#include "sdk/ads/BaseRewardedController.h"
#include "sdk/ads/InterstitialFirstSessionPlaceholder.h"
#include "sdk/ads/InterstitialLLPlaceholder.h"
#include "sdk/ads/InterstitialPlaceholder.h"
#include "sdk/ads/RewardedPlaceholder.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/SessionTracker.h"
#include "sdk/core/UserData.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(IAdManager, "Zorv.Ostrel.Monetization.Internal.IAdManager", "Ostrel.Core") {}

RT_DEFINE_TYPE(BaseAdManager, "Zorv.Ostrel.Monetization.Internal.BaseAdManager", "Ostrel.Core") {
    type.Interface<IAdManager>();
}

namespace {

using Admin::SuperUser;

// Accepts subclasses of Real, since mediations derive their own controllers from the base. A null
// component counts as not real.
template <class Real, class Component>
bool IsReal(const std::shared_ptr<Component>& component) {
    return dynamic_cast<Real*>(component.get()) != nullptr;
}

// The exact class, not a subclass: each placeholder is its own choice.
template <class Exact, class Component>
bool IsExactly(const std::shared_ptr<Component>& component) {
    // A null component matches no class, so the first Load on an empty slot installs its
    // placeholder.
    if (!component) return false;
    const Component& object = *component;
    return typeid(object) == typeid(Exact);
}

// Take placeholders P1 and P2 and a real controller R, set in the order P1, R, P2, R. P1 just
// becomes active; R becomes active and stored, without Activate; P2 deactivates R, which stays
// stored; R then gets Activate. Setting R while it is active calls neither. Another real
// controller given after R becomes active but is not stored.
template <class Real, class Component>
void SwitchComponent(std::shared_ptr<Component>& active, std::shared_ptr<Component>& stored,
                     std::shared_ptr<Component> value) {
    if (!stored) {
        // The caller initializes a new real controller; its initialization ends in Activate.
        if (IsReal<Real>(value)) stored = value;
    } else if (active == stored && value != stored) {
        // Runs before the active pointer changes, so code called from Deactivate or Activate still
        // sees the previous component as the active one.
        stored->Deactivate();
    } else if (active != stored && value == stored) {
        stored->Activate();
    }
    active = std::move(value);
}

// Progress is compared in 64 bits: remote minimum levels are any int32.
std::int64_t LevelsShort(std::int32_t minimumLevel) {
    // Positive means levels are still missing, zero or less means the minimum is reached: minimum
    // 10 at progress 7 gives 3.
    return static_cast<std::int64_t>(minimumLevel) - static_cast<std::int64_t>(Core::UserData::GetProgress());
}

}  // namespace

void BaseAdManager::SetBannerComponent(std::shared_ptr<IBannerController> component) {
    SwitchComponent<BaseBannerController>(_activeBannerComp, _storedBannerComp, std::move(component));
}

void BaseAdManager::SetInterstitialComponent(std::shared_ptr<IInterstitialController> component) {
    SwitchComponent<BaseInterstitialController>(_activeInterstitialComp, _storedInterstitialComp,
                                                std::move(component));
}

void BaseAdManager::SetRewardedVideoComponent(std::shared_ptr<IRewardedController> component) {
    SwitchComponent<BaseRewardedController>(_activeRewardedVideoComp, _storedRewardedVideoComp,
                                            std::move(component));
}

bool BaseAdManager::ActivateRealBannerComponent() {
    // Once a controller is stored, the mediation is not asked again. If it is already active, the
    // setter changes nothing.
    if (_storedBannerComp) {
        SetBannerComponent(_storedBannerComp);
        return false;
    }
    if (ActivateBannerComponent()) {
        // Installing a first controller does not activate it, so Initialize has to follow. The
        // cast skips this when the active component is not a real controller.
        if (auto* real = dynamic_cast<BaseBannerController*>(_activeBannerComp.get())) real->Initialize();
        return true;
    }
    // The exact class matters: the low-level and forced-off placeholders derive from
    // BannerPlaceholder, and a dynamic_cast would keep them here with their outdated log message.
    if (!IsExactly<BannerPlaceholder>(_activeBannerComp))
        SetBannerComponent(std::make_shared<BannerPlaceholder>());
    return false;
}

bool BaseAdManager::ActivateRealInterstitialComponent() {
    if (_storedInterstitialComp) {
        SetInterstitialComponent(_storedInterstitialComp);
        return false;
    }
    if (ActivateInterstitialComponent()) {
        if (auto* real = dynamic_cast<BaseInterstitialController*>(_activeInterstitialComp.get())) {
            real->Initialize();
        }
        return true;
    }
    if (!IsExactly<InterstitialPlaceholder>(_activeInterstitialComp)) {
        SetInterstitialComponent(std::make_shared<InterstitialPlaceholder>());
    }
    return false;
}

bool BaseAdManager::ActivateRealRewardedVideoComponent() {
    if (_storedRewardedVideoComp) {
        SetRewardedVideoComponent(_storedRewardedVideoComp);
        return false;
    }
    if (ActivateRewardedVideoComponent()) {
        if (auto* real = dynamic_cast<BaseRewardedController*>(_activeRewardedVideoComp.get())) {
            real->Initialize();
        }
        return true;
    }
    if (!IsExactly<RewardedPlaceholder>(_activeRewardedVideoComp)) {
        SetRewardedVideoComponent(std::make_shared<RewardedPlaceholder>());
    }
    return false;
}

void BaseAdManager::LoadBannerComponent() {
    // The forced status is tested before the level, so ads forced on bring up the real banner even
    // below the minimum level.
    if (SuperUser::HasForcedAdsStatus()) {
        if (SuperUser::GetForcedAds()) {
            ActivateRealBannerComponent();
        } else if (!IsExactly<BannerForcedOffPlaceholder>(_activeBannerComp)) {
            SetBannerComponent(std::make_shared<BannerForcedOffPlaceholder>());
        }
        return;
    }
    if (LevelsShort(Ads::BannerMinimumLevel()) > 0) {
        if (!IsExactly<BannerLLPlaceholder>(_activeBannerComp)) {
            SetBannerComponent(std::make_shared<BannerLLPlaceholder>());
        }
        return;
    }
    ActivateRealBannerComponent();
}

void BaseAdManager::LoadInterstitialComponent() {
    // Under any forced-ads setting the real controller decides, so that forced off answers AdsOff.
    const bool wanted = SuperUser::HasForcedAdsStatus() || LevelsShort(Ads::InterstitialMinimumLevel()) < 2 ||
                        Ads::LowLevelInterstitialPreparation();
    // The limit of 2 admits the real controller one level early: with minimum 5, progress 4 leaves
    // 1 and passes, while progress 3 leaves 2 and gets the placeholder unless preparation at low
    // level is enabled.
    if (!wanted) {
        if (!IsExactly<InterstitialLLPlaceholder>(_activeInterstitialComp)) {
            SetInterstitialComponent(std::make_shared<InterstitialLLPlaceholder>());
        }
        return;
    }
    // This test comes after the forced-ads check and does not consult it, so the first-session
    // placeholder is chosen even when ads are forced on.
    if (Core::SessionTracker::IsFirstSessionEver() && Core::OstrelData::GetFirstSessionSkip()) {
        if (!IsExactly<InterstitialFirstSessionPlaceholder>(_activeInterstitialComp)) {
            SetInterstitialComponent(std::make_shared<InterstitialFirstSessionPlaceholder>());
        }
        return;
    }
    ActivateRealInterstitialComponent();
}

// Rewarded ads have no level, session or forced-ads condition at this point.
void BaseAdManager::LoadRewardedComponent() { ActivateRealRewardedVideoComponent(); }

}  // namespace Zorv::Ostrel::Monetization::Internal
