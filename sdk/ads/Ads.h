// The advertising facade as the game reaches it: the banner, interstitial and rewarded components, each
// the placeholder until a mediation installs its controller.
#pragma once

#include <memory>

#include "sdk/ads/IBannerController.h"
#include "sdk/ads/IInterstitialController.h"
#include "sdk/ads/IRewardedController.h"

namespace Zorv::Ostrel::Monetization {

class Ads {
public:
    Ads() = delete;

    // The active components, never null; the same object from first use on.
    static std::shared_ptr<Internal::IBannerController> Banner();
    static std::shared_ptr<Internal::IInterstitialController> Interstitial();
    static std::shared_ptr<Internal::IRewardedController> RewardedVideo();

    // For tests: puts a rewarded component in place (null: the placeholder again on next use).
    static void SetRewardedVideoForTests(std::shared_ptr<Internal::IRewardedController> rewarded);
    // For tests: forgets the components and resets the banner's shared wishes, so the next use makes new
    // ones.
    static void ResetForTests();

private:
    static inline std::shared_ptr<Internal::IBannerController> _banner;
    static inline std::shared_ptr<Internal::IInterstitialController> _interstitial;
    static inline std::shared_ptr<Internal::IRewardedController> _rewardedVideo;
};

}  // namespace Zorv::Ostrel::Monetization
