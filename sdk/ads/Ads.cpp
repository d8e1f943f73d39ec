#include "sdk/ads/Ads.h"

#include "sdk/ads/InterstitialPlaceholder.h"

namespace Zorv::Ostrel::Monetization {

std::shared_ptr<Internal::IInterstitialController> Ads::Interstitial() {
    if (!_interstitial) _interstitial = std::make_shared<Internal::InterstitialPlaceholder>();
    return _interstitial;
}

void Ads::ResetForTests() { _interstitial.reset(); }

}  // namespace Zorv::Ostrel::Monetization
