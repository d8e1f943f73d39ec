// The ad-mediation stand-in: the calls an adapter makes to start the SDK, set its parameters, and load and
// show banners, interstitials and rewarded ads. It behaves like a mediation SDK's test mode: test fills
// after a short real-time latency, test creatives on its own overlay, answers through `Callbacks` only.
// Every call is accepted before init except loads. The SDK key is never kept: only whether one was set.
#pragma once

#include <string>
#include <vector>

#include "runtime/Object.h"

namespace Sdks::Mediation {

// Banner position codes: a 3x3 grid of the safe area, numbered row by row from the top left.
enum class BannerPosition {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    CenterLeft = 3,
    Centered = 4,
    CenterRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

class MediationSdk {
public:
    MediationSdk() = delete;

    static void SetHasUserConsent(bool hasUserConsent);
    static void SetSdkKey(const std::string& sdkKey);
    static void SetMuted(bool muted);
    // Completes after the init latency (0.3 s of real time) with OnSdkInitialized.
    static void InitializeSdk(const std::vector<std::string>& adUnitIds = {});
    static bool IsInitialized();
    static void SetCreativeDebuggerEnabled(bool enabled);
    // While on, every call and callback is written to the console as "MEDIATION: ...".
    static void SetVerboseLogging(bool enabled);
    // A full-screen panel of the SDK's state; closed by "MediationTestPanel/CloseButton".
    static void OpenTestPanel();
    static void SetExtraParameter(const std::string& key, const std::string& value);

    // Creates the unit's banner view, hidden, and starts its first load. A position code outside the grid
    // counts as bottom centre. A non-empty placement is set as the banner's placement.
    static void CreateBanner(const std::string& adUnitId, int positionCode,
                             const std::string& placement = "");
    // As above, with the banner's top-left corner at (x, y) dp from the safe area's top left.
    static void CreateBanner(const std::string& adUnitId, float x, float y,
                             const std::string& placement = "");
    static void SetBannerPlacement(const std::string& adUnitId, const std::string& placement);
    static void DestroyBanner(const std::string& adUnitId);
    static void LoadBanner(const std::string& adUnitId);
    static void ShowBanner(const std::string& adUnitId);
    static void HideBanner(const std::string& adUnitId);
    static void SetBannerWidth(const std::string& adUnitId, int widthDp);
    static void SetBannerAutoRefresh(const std::string& adUnitId, bool enabled);
    static void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                        const std::string& value);
    static void SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                             const System::Object& value);

    static bool IsInterstitialReady(const std::string& adUnitId);
    static void LoadInterstitial(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                                 const std::string& customData = "");
    static void SetInterstitialExtraParameter(const std::string& adUnitId, const std::string& key,
                                              const std::string& value);
    static void SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                   const System::Object& value);

    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void LoadRewardedAd(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                               const std::string& customData = "");
    static void SetRewardedAdExtraParameter(const std::string& adUnitId, const std::string& key,
                                            const std::string& value);
    static void SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                 const System::Object& value);
};

}  // namespace Sdks::Mediation
