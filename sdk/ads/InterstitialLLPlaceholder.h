// The interstitial component while the user is two or more levels below the interstitial minimum level:
// every show is refused with LowLevel and counted in the admin statistics.
#pragma once

#include "sdk/ads/InterstitialPlaceholder.h"

namespace Zorv::Ostrel::Monetization::Internal {

class InterstitialLLPlaceholder : public InterstitialPlaceholder {
public:
    InterstitialLLPlaceholder()
        : InterstitialPlaceholder(AdAttemptResult::LowLevel, "Component is not initialized. (Low Level)") {}

protected:
    // Counted before the attempt event, so the admin panel agrees with what analytics receives.
    void OnShowRefused() override;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
