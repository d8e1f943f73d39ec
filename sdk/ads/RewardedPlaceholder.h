// The rewarded component in use while no real controller is: it answers ready, yet refuses every show
// with NotReady ("Component is not initialized"), sends the attempt event and answers the callback at once.
#pragma once

#include "sdk/ads/IRewardedController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class RewardedPlaceholder : public IRewardedController {
public:
    void Activate() override;
    void Deactivate() override;
    double LoadedAdEcpm() const override { return 0.0; }

    void Show(std::string_view screenName, Callback callback = {}) override;
    // True on purpose: the loader's wait for a rewarded ad must not stall on the placeholder.
    bool IsReady() const override { return true; }
    // Seconds of unscaled time since start-up: no impression ever happened.
    float TimeSinceLastImpression() const override;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
