// Serves a rewarded placement with whichever loaded ad pays more: the interstitial when its eCPM beats
// the rewarded ad's eCPM times the remote coefficient, else the rewarded ad. Ads::RewardedInter() makes a
// new one on every call; each reads the coefficient when made.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/Action.h"
#include "sdk/ads/AdType.h"
#include "sdk/ads/IInterstitialController.h"
#include "sdk/ads/IRewardedController.h"
#include "sdk/ads/IRewardedInter.h"

namespace Zorv::Ostrel::Monetization::Internal {

class RewardedInterController : public IRewardedInter {
public:
    using InterstitialSource = std::function<std::shared_ptr<IInterstitialController>()>;
    using RewardedSource = std::function<std::shared_ptr<IRewardedController>()>;

    // With the default the interstitial is chosen only when no rewarded ad is ready and an interstitial is.
    static constexpr float DEFAULT_INTER_COEFFICIENT = 999.0f;

    // A chooser with the coefficient as it stands now. The first one of the run also has the coefficient
    // read again, for every chooser still alive, when this run's remote fetch succeeds.
    static std::shared_ptr<RewardedInterController> Create();

    // The interstitial goes without its level, cooldown and admin forced-off tests; its result reaches
    // the callback unchanged.
    void Show(std::string_view screenName, Callback callback = {}) override;
    // Either format is ready.
    bool IsReady() const override;
    // The next ad's.
    float TimeSinceLastImpression() const override;
    double LoadedAdEcpm() const override;

    // Inter or Rewarded: the format the next show goes to.
    AdType NextAd() const;
    float InterCoefficient() const { return _interCoefficient; }

    // For tests: where the two components come from (an empty source: the Ads facade's again).
    static void SetSourcesForTests(InterstitialSource interstitial, RewardedSource rewarded);
    // For tests: the facade's components again, no fetch listener registered and no chooser known.
    static void ResetForTests();

private:
    RewardedInterController();

    static std::shared_ptr<IInterstitialController> Interstitial();
    static std::shared_ptr<IRewardedController> RewardedVideo();
    static float ReadCoefficient();
    static void OnFirstFetch();
    static System::Action<> FirstFetchAction();

    float _interCoefficient = DEFAULT_INTER_COEFFICIENT;

    static inline InterstitialSource _interstitialSource;
    static inline RewardedSource _rewardedSource;
    // One registration per run: each chooser adding its own would pile up while no fetch succeeds.
    static inline bool _fetchListenerRegistered = false;
    static inline std::vector<std::weak_ptr<RewardedInterController>> _choosers;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
