// The single entry to advertising. Early in start-up every format gets the placeholder manager, so
// callers always find a working component; after the consent flow the chosen mediations' managers are
// loaded by type name, their SDKs started, and each manager picks its component per format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Dictionary.h"
#include "sdk/ads/AdType.h"
#include "sdk/ads/IAdManager.h"
#include "sdk/ads/IBannerController.h"
#include "sdk/ads/IInterstitialController.h"
#include "sdk/ads/IRewardedController.h"
#include "sdk/ads/IRewardedInter.h"

namespace Zorv::Ostrel::Monetization {

class Ads {
public:
    static constexpr std::string_view LATEST_MEDIATION_KEY = "OST.LatestMediation";
    static constexpr std::string_view DefaultMediation = "placeholder";

    Ads() = delete;

    // The active components, never null: the registered manager's, or the format's plain placeholder
    // (made once) while no manager serves the format.
    static std::shared_ptr<Internal::IBannerController> Banner();
    static std::shared_ptr<Internal::IInterstitialController> Interstitial();
    static std::shared_ptr<Internal::IRewardedController> RewardedVideo();
    // A new rewarded-interstitial chooser on every call.
    static std::shared_ptr<Internal::IRewardedInter> RewardedInter();

    static std::int32_t BannerMinimumLevel();
    // Read from the remote settings at every call.
    static std::int32_t InterstitialMinimumLevel();

    // Start-up step before the first scene: the mediation choice and the placeholder manager.
    static void EarlyInit();
    // Start-up step after the consent flow: the real managers.
    static void Init();
    // Each registered manager re-picks its component for the format it serves.
    static void ReloadAdComponents();
    // Has the real interstitial loaded before the user is one level short of the minimum level.
    static void PrepareForLowLevelInterstitial();
    // Opens the test panel of the first manager (in format registration order) whose class name contains
    // the given name, ignoring case.
    static void ShowTestSuite(std::string_view mediation);

    static bool IsInitialized() { return _IsInitialized; }
    static bool LowLevelInterstitialPreparation() { return _LowLevelInterstitialPreparation; }
    // The mediation name per format (Banner, Inter, Rewarded), in registration order.
    static inline System::Dictionary<AdType, std::string> ActiveMediations;
    // Set when a fullscreen show starts: Inter, Rewarded, or RewardedInter by the chooser.
    static inline AdType LastShownFullscreenAdType = AdType::Unknown;

    // For tests: puts a rewarded component in place (null: the placeholder again on next use).
    static void SetRewardedVideoForTests(std::shared_ptr<Internal::IRewardedController> rewarded);
    // For tests: forgets the managers, components, choice and listeners, and resets the banner's shared
    // wishes, so the next use starts over.
    static void ResetForTests();

private:
    static inline bool _IsInitialized = false;
    static inline bool _LowLevelInterstitialPreparation = false;
    static inline std::shared_ptr<Internal::IBannerController> _banner;
    static inline std::shared_ptr<Internal::IInterstitialController> _interstitial;
    static inline std::shared_ptr<Internal::IRewardedController> _rewardedVideo;
};

}  // namespace Zorv::Ostrel::Monetization
