// Who hears that an ad finished loading, with its revenue value (the mediation's per-impression revenue,
// not the eCPM). The plain lists are emptied at every scene unload; the persistent ones stay.
#pragma once

#include "engine/Scene.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace Zorv::Ostrel::Monetization {

class AdCallbacks {
public:
    using Listener = System::Action<float>;

    AdCallbacks() = delete;

    // Adding appends; removing takes out the most recent equal registration (an absent one is ignored).
    static void AddRewardedAdLoadListener(const Listener& listener);
    static void RemoveRewardedAdLoadListener(const Listener& listener);
    // Loads of either a rewarded or an interstitial ad.
    static void AddRewardedInterAdLoadListener(const Listener& listener);
    static void RemoveRewardedInterAdLoadListener(const Listener& listener);
    static void AddPersistentRewardedAdLoadListener(const Listener& listener);
    static void RemovePersistentRewardedAdLoadListener(const Listener& listener);
    static void AddPersistentInterstitialAdLoadListener(const Listener& listener);
    static void RemovePersistentInterstitialAdLoadListener(const Listener& listener);
    static void AddPersistentRewardedInterAdLoadListener(const Listener& listener);
    static void RemovePersistentRewardedInterAdLoadListener(const Listener& listener);

    // The controllers' reports: an interstitial load raises the persistent interstitial, the
    // rewarded-inter and the persistent rewarded-inter lists; a rewarded load the rewarded, the persistent
    // rewarded, the rewarded-inter and the persistent rewarded-inter lists. A failing listener is logged
    // and the others still run.
    static void RaiseInterstitialAdLoaded(float revenue);
    static void RaiseRewardedAdLoaded(float revenue);

    // For tests: every list empty.
    static void ResetForTests();

private:
    static void WatchUnloads();
    static void OnSceneUnloaded(Engine::Scene scene);
    static System::Action<Engine::Scene> UnloadAction();

    static inline System::Chain<Listener> _rewarded;
    static inline System::Chain<Listener> _rewardedInter;
    static inline System::Chain<Listener> _persistentRewarded;
    static inline System::Chain<Listener> _persistentInterstitial;
    static inline System::Chain<Listener> _persistentRewardedInter;
};

}  // namespace Zorv::Ostrel::Monetization
