// The mediation interpreter where no mediation SDK runs (`--ad-sdks placeholder`): reports the SDK
// started, never has an ad ready, and does nothing else.
#pragma once

#include "sdk/ads/max/BaseMaxInterpreter.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

// Calls are accepted and dropped: no unit id, parameter or setting is kept, so the answers below
// do not depend on what was called before.
class MaxInterpreterPlaceholder final : public BaseMaxInterpreter {
    RT_CLASS(MaxInterpreterPlaceholder);

public:
    void SetHasUserConsent(bool) override {}
    void SetSdkKey(const std::string&) override {}
    void SetMuted(bool) override {}
    // Raises no initialized event, so a caller has to ask IsInitialized rather than wait for a
    // callback from here.
    void InitializeSdk(const std::vector<std::string>&) override {}
    // True even before InitializeSdk, so a controller that checks it can go ahead at once.
    bool IsInitialized() override { return true; }
    void SetCreativeDebuggerEnabled(bool) override {}
    void SetVerboseLogging(bool) override {}
    void OpenTestPanel() override {}
    void SetExtraParameter(const std::string&, const std::string&) override {}

    void CreateBanner(const std::string&, int, const std::string&) override {}
    void CreateBanner(const std::string&, float, float, const std::string&) override {}
    void DestroyBanner(const std::string&) override {}
    void LoadBanner(const std::string&) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void SetBannerWidth(const std::string&, int) override {}
    void SetBannerAutoRefresh(const std::string&, bool) override {}
    void SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
    void SetBannerLocalExtraParameter(const std::string&, const std::string&,
                                      const System::Object&) override {}

    // False for whatever unit is asked, so MaxInterstitialController::IsReadyInternal, which needs
    // one ready unit, stays false too.
    bool IsInterstitialReady(const std::string&) override { return false; }
    // No load begins, so neither a loaded nor a load-failed event follows.
    void LoadInterstitial(const std::string&) override {}
    // Raises no displayed, hidden or display-failed event; code that waits for one of these after
    // a show gets no answer from this class.
    void ShowInterstitial(const std::string&, const std::string&, const std::string&) override {}
    void SetInterstitialExtraParameter(const std::string&, const std::string&, const std::string&) override {}
    void SetInterstitialLocalExtraParameter(const std::string&, const std::string&,
                                            const System::Object&) override {}

    bool IsRewardedAdReady(const std::string&) override { return false; }
    void LoadRewardedAd(const std::string&) override {}
    void ShowRewardedAd(const std::string&, const std::string&, const std::string&) override {}
    void SetRewardedAdExtraParameter(const std::string&, const std::string&, const std::string&) override {}
    void SetRewardedAdLocalExtraParameter(const std::string&, const std::string&,
                                          const System::Object&) override {}

private:
    // Private, so outside code cannot construct one directly; MaxReflectionHelper makes its
    // instances through their type information instead.
    MaxInterpreterPlaceholder() = default;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
