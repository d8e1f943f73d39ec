// What every mediation's ad manager shares: per format, the choice between the mediation's real controller
// and a placeholder (below the minimum level, in the first session, under the admin forced-ads switch, or
// when the mediation supplies none). A real controller is created once, then only switched off and on.
// Subclasses start their SDK and create their controllers, installing them through the component setters.
#pragma once

#include <memory>

#include "runtime/TypeRegistration.h"
#include "sdk/ads/IAdManager.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BaseAdManager : public IAdManager {
    RT_CLASS(BaseAdManager);

public:
    ~BaseAdManager() override = default;

    std::shared_ptr<IBannerController> Banner() const override { return _activeBannerComp; }
    std::shared_ptr<IInterstitialController> Interstitial() const override { return _activeInterstitialComp; }
    std::shared_ptr<IRewardedController> RewardedVideo() const override { return _activeRewardedVideoComp; }

    void LoadBannerComponent() override;
    void LoadInterstitialComponent() override;
    void LoadRewardedComponent() override;

    // The active component of each format. Setting one follows the switching rule: the first real
    // controller given is kept; leaving the kept controller deactivates it, and coming back to it
    // activates it again (never a second Initialize).
    std::shared_ptr<IBannerController> BannerComponent() const { return _activeBannerComp; }
    void SetBannerComponent(std::shared_ptr<IBannerController> component);
    std::shared_ptr<IInterstitialController> InterstitialComponent() const { return _activeInterstitialComp; }
    void SetInterstitialComponent(std::shared_ptr<IInterstitialController> component);
    std::shared_ptr<IRewardedController> RewardedVideoComponent() const { return _activeRewardedVideoComp; }
    void SetRewardedVideoComponent(std::shared_ptr<IRewardedController> component);

    // Set by InitializeSDK on its first call; the facade calls it once per format the manager serves.
    bool InitInvoked = false;

protected:
    BaseAdManager() = default;

    // Makes the format's real controller active: the kept one again, else a new one from the mediation
    // (initialized here), else the format's plain placeholder. True only when a controller was created.
    bool ActivateRealBannerComponent();
    bool ActivateRealInterstitialComponent();
    bool ActivateRealRewardedVideoComponent();

    std::shared_ptr<IBannerController> _activeBannerComp;
    std::shared_ptr<IBannerController> _storedBannerComp;
    std::shared_ptr<IInterstitialController> _activeInterstitialComp;
    std::shared_ptr<IInterstitialController> _storedInterstitialComp;
    std::shared_ptr<IRewardedController> _activeRewardedVideoComp;
    std::shared_ptr<IRewardedController> _storedRewardedVideoComp;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
