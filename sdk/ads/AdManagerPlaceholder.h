// The ad manager used before consent and when no mediation can be loaded: its SDK start only logs, and
// every format it is asked for gets that format's plain placeholder.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/ads/BaseAdManager.h"

namespace Zorv::Ostrel::Monetization::Internal {

class AdManagerPlaceholder : public BaseAdManager {
    RT_CLASS(AdManagerPlaceholder);

public:
    AdManagerPlaceholder() = default;

    void InitializeSDK() override;
    bool ActivateBannerComponent() override;
    bool ActivateInterstitialComponent() override;
    bool ActivateRewardedVideoComponent() override;
    void OpenTestPanel() override {}
};

}  // namespace Zorv::Ostrel::Monetization::Internal
