// A rewarded slot that either a rewarded or an interstitial ad may fill, whichever pays more.
// Ads::RewardedInter() makes a new chooser on every call.
#pragma once

#include <string_view>

#include "runtime/Action.h"
#include "sdk/ads/RewardedAttemptResult.h"

namespace Zorv::Ostrel::Monetization::Internal {

class IRewardedInter {
public:
    // May be empty.
    using Callback = System::Action<RewardedAttemptResult>;

    virtual ~IRewardedInter() = default;

    virtual void Show(std::string_view screenName, Callback callback = {}) = 0;
    virtual bool IsReady() const = 0;
    // Seconds of real time.
    virtual float TimeSinceLastImpression() const = 0;
    virtual double LoadedAdEcpm() const = 0;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
