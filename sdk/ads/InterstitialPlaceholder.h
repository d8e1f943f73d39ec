// The interstitial component in use while no real controller is: it refuses every show with NotReady
// ("Component is not initialized"), sends the attempt event and answers the callback at once.
#pragma once

#include "sdk/ads/IInterstitialController.h"

namespace Zorv::Ostrel::Monetization::Internal {

class InterstitialPlaceholder : public IInterstitialController {
public:
    void Activate() override;
    void Deactivate() override;
    double LoadedAdEcpm() const override { return 0.0; }

    AdAttemptResult CanShow(const std::optional<AdConditionModifier>& conditionModifier) override;
    void Show(std::string_view screenName, Callback callback = {},
              std::optional<AdConditionModifier> conditionModifier = std::nullopt) override;
    bool IsReady() const override { return false; }
    // Seconds of unscaled time since start-up: no impression ever happened.
    float TimeSinceLastImpression() const override;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
