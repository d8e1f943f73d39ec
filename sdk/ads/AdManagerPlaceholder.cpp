/*
 * Registers the placeholder manager with the runtime and gives it a start that only logs, plus
 * three activation steps. Each activation builds a fresh placeholder component, hands it to its
 * setter and reports success, without looking at InitInvoked.
 */
#include "sdk/ads/AdManagerPlaceholder.h"

#include <memory>

#include "runtime/TypeBuilder.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/InterstitialPlaceholder.h"
#include "sdk/ads/RewardedPlaceholder.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(AdManagerPlaceholder, "Zorv.Ostrel.Monetization.Internal.AdManagerPlaceholder",
               "Ostrel.Core") {
    type.Base<BaseAdManager>();
}

void AdManagerPlaceholder::InitializeSDK() {
    if (InitInvoked) return;
    // Set before the log line, so a repeated call returns above and writes nothing more.
    InitInvoked = true;
    Core::Log::Info(Core::Internal::Tag::ADS, "Ad manager placeholder initialized.");
}

bool AdManagerPlaceholder::ActivateBannerComponent() {
    SetBannerComponent(std::make_shared<BannerPlaceholder>());
    return true;
}

bool AdManagerPlaceholder::ActivateInterstitialComponent() {
    SetInterstitialComponent(std::make_shared<InterstitialPlaceholder>());
    return true;
}

bool AdManagerPlaceholder::ActivateRewardedVideoComponent() {
    SetRewardedVideoComponent(std::make_shared<RewardedPlaceholder>());
    return true;
}

}  // namespace Zorv::Ostrel::Monetization::Internal
