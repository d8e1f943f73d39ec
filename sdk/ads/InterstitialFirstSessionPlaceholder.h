// The interstitial component in the first session ever while the remote first-session skip is on: every
// show is refused with SessionLimit.
#pragma once

#include "sdk/ads/InterstitialPlaceholder.h"

namespace Zorv::Ostrel::Monetization::Internal {

class InterstitialFirstSessionPlaceholder : public InterstitialPlaceholder {
public:
    InterstitialFirstSessionPlaceholder()
        : InterstitialPlaceholder(AdAttemptResult::SessionLimit,
                                  "Component is not initialized (First session)") {}
};

}  // namespace Zorv::Ostrel::Monetization::Internal
