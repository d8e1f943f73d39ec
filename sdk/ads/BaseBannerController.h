// The mediation-independent half of the banner ad; a mediation adapter fills the SDK slots.
#pragma once

#include "sdk/ads/IBannerController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BaseBannerController : public IBannerController {
public:
    // Called once by the ad manager right after it created the controller.
    void Initialize();
};

}  // namespace Zorv::Ostrel::Monetization::Internal
