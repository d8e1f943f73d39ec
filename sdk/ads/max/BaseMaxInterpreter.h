// The thin layer through which the MAX ad manager and controllers call the ad-mediation SDK, so the ad
// logic runs without it. `MaxReflectionHelper` picks the implementation: the forwarder over the mediation
// stand-in, or `MaxInterpreterPlaceholder`. Carries no state; the SDK's callbacks do not pass through it
// (the manager and controllers subscribe to the SDK's own events).
#pragma once

#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

class BaseMaxInterpreter {
    RT_CLASS(BaseMaxInterpreter);

public:
    // The SDK's screen position the system places its banner at.
    static constexpr int BOTTOM_CENTER_POSITION = 7;

    virtual ~BaseMaxInterpreter() = default;

    // The SDK as a whole.
    virtual void SetHasUserConsent(bool hasUserConsent) = 0;
    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetMuted(bool muted) = 0;
    virtual void InitializeSdk(const std::vector<std::string>& adUnitIds) = 0;
    virtual bool IsInitialized() = 0;
    virtual void SetCreativeDebuggerEnabled(bool enabled) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    virtual void OpenTestPanel() = 0;
    virtual void SetExtraParameter(const std::string& key, const std::string& value) = 0;

    // Banners. A non-empty placement is set on the banner once it is created.
    virtual void CreateBanner(const std::string& adUnitId, int position, const std::string& placement) = 0;
    // At a point in density-independent pixels.
    virtual void CreateBanner(const std::string& adUnitId, float x, float y,
                              const std::string& placement) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    virtual void LoadBanner(const std::string& adUnitId) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void SetBannerWidth(const std::string& adUnitId, int width) = 0;
    // Starts the SDK's auto-refresh when true, stops it when false.
    virtual void SetBannerAutoRefresh(const std::string& adUnitId, bool enabled) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    // The three local-extra-parameter operations have the bidding answer's form (unit, key, object), so
    // a bid answer binds to them directly.
    virtual void SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                              const System::Object& value) = 0;

    // Interstitials.
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                  const std::string& customData) = 0;
    virtual void SetInterstitialExtraParameter(const std::string& adUnitId, const std::string& key,
                                               const std::string& value) = 0;
    virtual void SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                    const System::Object& value) = 0;

    // Rewarded ads.
    virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                const std::string& customData) = 0;
    virtual void SetRewardedAdExtraParameter(const std::string& adUnitId, const std::string& key,
                                             const std::string& value) = 0;
    virtual void SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                  const System::Object& value) = 0;

protected:
    BaseMaxInterpreter() = default;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
