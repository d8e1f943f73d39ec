// The mediation-independent half of the rewarded ad; a mediation adapter fills the SDK slots.
#pragma once

#include "sdk/ads/IRewardedController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class BaseRewardedController : public IRewardedController {
public:
    // Called once by the ad manager right after it created the controller.
    void Initialize();
};

}  // namespace Zorv::Ostrel::Monetization::Internal
