// Ad managers that only the facade's fixture tests register by name: `Orvel::OrvelAdManager`, a manager
// under the "orvel" mediation's names that counts what the facade asks of it and supplies no controllers;
// `Broken::BrokenAdManager`, whose constructor throws; and `Stray::StrayAdManager`, a registered type
// under a manager's name that is no ad manager.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/ads/BaseAdManager.h"

namespace Zorv::Ostrel::Monetization::Internal::Orvel {

class OrvelAdManager : public BaseAdManager {
    RT_CLASS(OrvelAdManager);

public:
    // Across every instance, for the test to read; ResetCounts puts them back.
    static inline int Instances = 0;
    static inline int InitializeCalls = 0;
    static inline int SdkStarts = 0;
    static inline int TestPanelOpens = 0;
    static inline int BannerLoads = 0;
    static inline int InterstitialLoads = 0;
    static inline int RewardedLoads = 0;
    // While set, creating one throws, so that the facade finds no usable manager at all.
    static inline bool Unavailable = false;
    // While set, the loads install nothing: the manager has no component for any format.
    static inline bool LoadsNothing = false;
    static void ResetCounts() {
        Instances = InitializeCalls = SdkStarts = TestPanelOpens = 0;
        LoadsNothing = false;
        BannerLoads = InterstitialLoads = RewardedLoads = 0;
    }

    void InitializeSDK() override {
        ++InitializeCalls;
        if (InitInvoked) return;
        InitInvoked = true;
        ++SdkStarts;
    }
    void LoadBannerComponent() override {
        ++BannerLoads;
        if (!LoadsNothing) BaseAdManager::LoadBannerComponent();
    }
    void LoadInterstitialComponent() override {
        ++InterstitialLoads;
        if (!LoadsNothing) BaseAdManager::LoadInterstitialComponent();
    }
    void LoadRewardedComponent() override {
        ++RewardedLoads;
        if (!LoadsNothing) BaseAdManager::LoadRewardedComponent();
    }
    // No controllers: every format falls to its plain placeholder.
    bool ActivateBannerComponent() override { return false; }
    bool ActivateInterstitialComponent() override { return false; }
    bool ActivateRewardedVideoComponent() override { return false; }
    void OpenTestPanel() override { ++TestPanelOpens; }

private:
    OrvelAdManager();
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Orvel

namespace Zorv::Ostrel::Monetization::Internal::Broken {

class BrokenAdManager : public BaseAdManager {
    RT_CLASS(BrokenAdManager);

public:
    BrokenAdManager();

    void InitializeSDK() override {}
    bool ActivateBannerComponent() override { return false; }
    bool ActivateInterstitialComponent() override { return false; }
    bool ActivateRewardedVideoComponent() override { return false; }
    void OpenTestPanel() override {}
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Broken

namespace Zorv::Ostrel::Monetization::Internal::Stray {

class StrayAdManager {
    RT_CLASS(StrayAdManager);

public:
    static inline int Instances = 0;
    StrayAdManager() { ++Instances; }
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Stray
