// One mediation's ad manager: the component each format's callers get now, the re-decision of that
// component, the mediation SDK's start and its own test screen.
#pragma once

#include <memory>

#include "runtime/TypeRegistration.h"
#include "sdk/ads/IBannerController.h"
#include "sdk/ads/IInterstitialController.h"
#include "sdk/ads/IRewardedController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class IAdManager {
    // Registered so that a manager type found by name can be checked and created as one.
    RT_INTERFACE(IAdManager);

public:
    virtual ~IAdManager() = default;

    // The active component of each format: a real controller or a placeholder.
    virtual std::shared_ptr<IBannerController> Banner() const = 0;
    virtual std::shared_ptr<IInterstitialController> Interstitial() const = 0;
    virtual std::shared_ptr<IRewardedController> RewardedVideo() const = 0;

    // Re-decide which component is active for that format.
    virtual void LoadBannerComponent() = 0;
    virtual void LoadInterstitialComponent() = 0;
    virtual void LoadRewardedComponent() = 0;

    // Starts the mediation SDK; only the first call does anything.
    virtual void InitializeSDK() = 0;

    // Each is true when a real controller was created and installed.
    virtual bool ActivateBannerComponent() = 0;
    virtual bool ActivateInterstitialComponent() = 0;
    virtual bool ActivateRewardedVideoComponent() = 0;

    virtual void OpenTestPanel() = 0;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
