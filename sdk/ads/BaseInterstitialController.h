// The mediation-independent half of the interstitial ad; a mediation adapter fills the SDK slots.
#pragma once

#include "sdk/ads/IInterstitialController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BaseInterstitialController : public IInterstitialController {
public:
    // Called once by the ad manager right after it created the controller.
    void Initialize();
};

}  // namespace Zorv::Ostrel::Monetization::Internal
