// The mediation interpreter of the Android module: forwards every operation to the ad-mediation SDK's
// interface, which the desktop build's stand-in (sdks/mediation/) also serves.
#pragma once

#include "sdk/ads/max/BaseMaxInterpreter.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

// Implements the BaseMaxInterpreter interface for Android, covering SDK setup, banners,
// interstitials and rewarded ads. Callers work through the base type, as the test fixture does
// when it asks MaxReflectionHelper for a BaseMaxInterpreter. Apart from setup, the methods take an
// ad unit id with each call, so one instance serves any number of units and holds no record of
// them. The class is final, so different behaviour needs another class derived from the base.
class MaxInterpreterAndroid final : public BaseMaxInterpreter {
    // Goes together with RT_DEFINE_TYPE in the source file; both must name this same class.
    RT_CLASS(MaxInterpreterAndroid);

public:
    void SetHasUserConsent(bool hasUserConsent) override;
    void SetSdkKey(const std::string& sdkKey) override;
    void SetMuted(bool muted) override;
    void InitializeSdk(const std::vector<std::string>& adUnitIds) override;
    bool IsInitialized() override;
    void SetCreativeDebuggerEnabled(bool enabled) override;
    void SetVerboseLogging(bool enabled) override;
    void OpenTestPanel() override;
    void SetExtraParameter(const std::string& key, const std::string& value) override;

    // The position is a bare int that is handed on without a range check, so the caller must
    // supply a code the SDK knows.
    void CreateBanner(const std::string& adUnitId, int position, const std::string& placement) override;
    void CreateBanner(const std::string& adUnitId, float x, float y, const std::string& placement) override;
    void DestroyBanner(const std::string& adUnitId) override;
    void LoadBanner(const std::string& adUnitId) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void SetBannerWidth(const std::string& adUnitId, int width) override;
    void SetBannerAutoRefresh(const std::string& adUnitId, bool enabled) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                      const System::Object& value) override;

    // The answer holds for this one unit at the time of the call, so ask again right before
    // showing.
    bool IsInterstitialReady(const std::string& adUnitId) override;
    void LoadInterstitial(const std::string& adUnitId) override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                          const std::string& customData) override;
    void SetInterstitialExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) override;
    void SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                            const System::Object& value) override;

    bool IsRewardedAdReady(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                        const std::string& customData) override;
    void SetRewardedAdExtraParameter(const std::string& adUnitId, const std::string& key,
                                     const std::string& value) override;
    void SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                          const System::Object& value) override;

private:
    // Private, so ordinary code cannot create an interpreter directly and has to obtain it as a
    // service.
    MaxInterpreterAndroid() = default;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
