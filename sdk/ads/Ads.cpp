#include "sdk/ads/Ads.h"

#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/InterstitialPlaceholder.h"
#include "sdk/ads/RewardedPlaceholder.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"

namespace Zorv::Ostrel::Monetization {

std::shared_ptr<Internal::IBannerController> Ads::Banner() {
    if (!_banner) _banner = std::make_shared<Internal::BannerPlaceholder>();
    return _banner;
}

std::shared_ptr<Internal::IInterstitialController> Ads::Interstitial() {
    if (!_interstitial) _interstitial = std::make_shared<Internal::InterstitialPlaceholder>();
    return _interstitial;
}

std::shared_ptr<Internal::IRewardedController> Ads::RewardedVideo() {
    if (!_rewardedVideo) _rewardedVideo = std::make_shared<Internal::RewardedPlaceholder>();
    return _rewardedVideo;
}

std::int32_t Ads::BannerMinimumLevel() { return BannerConfig::BannerMinLevel(); }

std::int32_t Ads::InterstitialMinimumLevel() {
    return GameData::RemoteConfigManager::GetIntValue(GameData::RC::OST_inter_min_level, 0);
}

void Ads::SetRewardedVideoForTests(std::shared_ptr<Internal::IRewardedController> rewarded) {
    _rewardedVideo = std::move(rewarded);
}

void Ads::ResetForTests() {
    _banner.reset();
    _interstitial.reset();
    _rewardedVideo.reset();
    LastShownFullscreenAdType = AdType::Unknown;
    Internal::BannerPlaceholder::ResetFlagsForTests();
}

}  // namespace Zorv::Ostrel::Monetization
