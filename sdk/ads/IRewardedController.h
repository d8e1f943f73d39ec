// The rewarded ad as the rest of the system reaches it: the show, readiness (the game's loader waits a
// little for it) and the time since the last impression. Ads::RewardedVideo() hands out the active one.
#pragma once

#include <string_view>

#include "runtime/Action.h"
#include "sdk/ads/IAdComponent.h"
#include "sdk/ads/RewardedAttemptResult.h"

namespace Zorv::Ostrel::Monetization::Internal {

class IRewardedController : public IAdComponent {
public:
    // May be empty.
    using Callback = System::Action<RewardedAttemptResult>;

    // The callback, when given, is called once with the outcome.
    virtual void Show(std::string_view screenName, Callback callback = {}) = 0;
    virtual bool IsReady() const = 0;
    // Seconds of real time.
    virtual float TimeSinceLastImpression() const = 0;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
