// The interstitial as the rest of the system reaches it: a check of the show conditions, the show
// itself, readiness and the time since the last impression. Ads::Interstitial() hands out the active one.
#pragma once

#include <optional>
#include <string_view>

#include "runtime/Action.h"
#include "sdk/ads/AdAttemptResult.h"
#include "sdk/ads/AdConditionModifier.h"
#include "sdk/ads/IAdComponent.h"

namespace Zorv::Ostrel::Monetization::Internal {

class IInterstitialController : public IAdComponent {
public:
    // May be empty.
    using Callback = System::Action<AdAttemptResult>;

    // Evaluates the show conditions without side effects; no modifier stands for the defaults.
    virtual AdAttemptResult CanShow(const std::optional<AdConditionModifier>& conditionModifier) = 0;
    // Shows when the conditions pass. The callback, when given, is called exactly once with the result:
    // at once for a refusal, when the ad closes or fails for a show.
    virtual void Show(std::string_view screenName, Callback callback = {},
                      std::optional<AdConditionModifier> conditionModifier = std::nullopt) = 0;
    // Activated, network reachable and an ad loaded.
    virtual bool IsReady() const = 0;
    // Seconds of real time.
    virtual float TimeSinceLastImpression() const = 0;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
