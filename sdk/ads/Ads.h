// The advertising facade as the game reaches it. For now only the interstitial, which is the
// placeholder until a mediation installs its controller.
#pragma once

#include <memory>

#include "sdk/ads/IInterstitialController.h"

namespace Zorv::Ostrel::Monetization {

class Ads {
public:
    Ads() = delete;

    // The active interstitial component, never null; the same object from first use on.
    static std::shared_ptr<Internal::IInterstitialController> Interstitial();

    // For tests: forgets the component, so the next use makes a new one.
    static void ResetForTests();

private:
    static inline std::shared_ptr<Internal::IInterstitialController> _interstitial;
};

}  // namespace Zorv::Ostrel::Monetization
