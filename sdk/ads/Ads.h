// The single entry to advertising. Early in start-up every format gets the placeholder manager, so
// callers always find a working component; after the consent flow the chosen mediations' managers are
// loaded by type name, their SDKs started, and each manager picks its component per format.
#pragma once

#include <array>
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

namespace System {
class TypeInfo;
}

namespace Zorv::Ostrel::Monetization {

class Ads {
public:
    static constexpr std::string_view LATEST_MEDIATION_KEY = "OST.LatestMediation";
    static constexpr std::string_view DefaultMediation = "placeholder";
    // What "OST.LatestMediation" reads as before any run stored it.
    static constexpr std::string_view DEFAULT_LATEST_MEDIATION = "max,max,max";
    // The mediations tried in turn when the chosen one's manager cannot be loaded.
    static constexpr std::array<std::string_view, 2> MediationOrder = {"max", "orvel"};
    static constexpr std::string_view FORCE_LEVELPLAY_KEY = "OST_force_levelplay";
    static constexpr std::string_view MEDIATION_CHANGED_EVENT = "mediation_changed";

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
    // The manager serving each format, in the order the formats were registered; one manager may serve
    // several.
    static const System::Dictionary<AdType, std::shared_ptr<Internal::IAdManager>>& ActiveAdManagers() {
        return _activeAdManagers;
    }
    // AdManagerPlaceholder: the manager of EarlyInit and of a format no mediation can serve. Its namespace
    // prefixes every manager type name.
    static const System::TypeInfo& DefaultMediationType();
    // Set when a fullscreen show starts: Inter, Rewarded, or RewardedInter by the chooser.
    static inline AdType LastShownFullscreenAdType = AdType::Unknown;

    // For tests: puts a rewarded component in place (null: the placeholder again on next use).
    static void SetRewardedVideoForTests(std::shared_ptr<Internal::IRewardedController> rewarded);
    // For tests: forgets the managers, components, choice and listeners, and resets the banner's shared
    // wishes, so the next use starts over.
    static void ResetForTests();

private:
    // Runs once: a manager per format, the record of the choice, the components.
    static void InitAdManagers();
    static void InitAdManager(AdType format);
    // The registered IAdManager type for a mediation name, or null.
    static const System::TypeInfo* FindManagerType(std::string_view mediation);
    // The manager of exactly that type already serving a format, else a new one; null when creating it
    // failed (logged).
    static std::shared_ptr<Internal::IAdManager> ObtainManager(const System::TypeInfo& type);
    static std::shared_ptr<Internal::IAdManager> ManagerFor(AdType format);
    // Progress listeners: each reloads the components once its level is near and takes itself out.
    static void OnBannerProgress(std::int32_t progress);
    static void OnInterstitialProgress(std::int32_t progress);
    static void RemoveInterstitialProgressListener();

    static inline bool _IsInitialized = false;
    static inline bool _LowLevelInterstitialPreparation = false;
    static inline std::shared_ptr<Internal::IBannerController> _banner;
    static inline std::shared_ptr<Internal::IInterstitialController> _interstitial;
    static inline std::shared_ptr<Internal::IRewardedController> _rewardedVideo;
    static inline std::shared_ptr<Internal::IRewardedController> _rewardedVideoForTests;
    // Never destroyed: managers own controllers whose destructors take listeners out of other
    // subsystems' chains, which may be gone at exit.
    static inline System::Dictionary<AdType, std::shared_ptr<Internal::IAdManager>>& _activeAdManagers =
        *new System::Dictionary<AdType, std::shared_ptr<Internal::IAdManager>>();
    static inline bool _bannerProgressListening = false;
    static inline bool _interstitialProgressListening = false;
    static inline bool _bannerConfigFetchListening = false;
};

}  // namespace Zorv::Ostrel::Monetization
