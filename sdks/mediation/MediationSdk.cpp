/*
 * Turns the public static calls into calls on one shared core object and keeps no state of its
 * own. Calls that exist once per ad format are narrowed here to fewer core methods that take an
 * `AdFormat`, so the format tag is the main thing each forwarder adds. Arguments go through
 * unchecked, and only the readiness and initialized queries return a value. A load or show
 * therefore gives its caller no result; the outcome arrives through the callbacks.
 */
#include "sdks/mediation/MediationSdk.h"

#include "sdks/mediation/SdkCore.h"

namespace Sdks::Mediation {
namespace {

// Asks for the shared core on each call instead of keeping a reference in a static, so this file
// adds no initialization order of its own. Callers borrow the object and don't own it.
Internal::SdkCore& Core() { return Internal::SdkCore::Shared(); }

}  // namespace

void MediationSdk::SetHasUserConsent(bool hasUserConsent) { Core().SetHasUserConsent(hasUserConsent); }
void MediationSdk::SetSdkKey(const std::string& sdkKey) { Core().SetSdkKey(sdkKey); }
void MediationSdk::SetMuted(bool muted) { Core().SetMuted(muted); }
void MediationSdk::InitializeSdk(const std::vector<std::string>& adUnitIds) {
    Core().InitializeSdk(adUnitIds);
}
bool MediationSdk::IsInitialized() { return Core().IsInitialized(); }
void MediationSdk::SetCreativeDebuggerEnabled(bool enabled) { Core().SetCreativeDebuggerEnabled(enabled); }
void MediationSdk::SetVerboseLogging(bool enabled) { Core().SetVerboseLogging(enabled); }
void MediationSdk::OpenTestPanel() { Core().OpenTestPanel(); }
void MediationSdk::SetExtraParameter(const std::string& key, const std::string& value) {
    Core().SetExtraParameter(key, value);
}

void MediationSdk::CreateBanner(const std::string& adUnitId, int positionCode, const std::string& placement) {
    // The third argument separates the two ways to place a banner: a code here, `std::nullopt` in
    // the overload below. The zeros only fill the coordinate slots. The code is passed on as
    // received, so 42 reaches the core as 42. `BannerPosition` is a scoped enum, so callers must
    // cast it: `BottomCenter` becomes 7.
    Core().CreateBanner(adUnitId, positionCode, 0.0f, 0.0f, placement);
}
void MediationSdk::CreateBanner(const std::string& adUnitId, float x, float y, const std::string& placement) {
    Core().CreateBanner(adUnitId, std::nullopt, x, y, placement);
}
void MediationSdk::SetBannerPlacement(const std::string& adUnitId, const std::string& placement) {
    Core().SetBannerPlacement(adUnitId, placement);
}
void MediationSdk::DestroyBanner(const std::string& adUnitId) { Core().DestroyBanner(adUnitId); }
void MediationSdk::LoadBanner(const std::string& adUnitId) { Core().LoadBanner(adUnitId); }
void MediationSdk::ShowBanner(const std::string& adUnitId) { Core().ShowBanner(adUnitId); }
void MediationSdk::HideBanner(const std::string& adUnitId) { Core().HideBanner(adUnitId); }
void MediationSdk::SetBannerWidth(const std::string& adUnitId, int widthDp) {
    Core().SetBannerWidth(adUnitId, widthDp);
}
void MediationSdk::SetBannerAutoRefresh(const std::string& adUnitId, bool enabled) {
    Core().SetBannerAutoRefresh(adUnitId, enabled);
}
void MediationSdk::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                           const std::string& value) {
    // Extra parameters share one core method across formats. The tag must match the public
    // method's name, because a wrong one would still compile and address another format.
    Core().SetUnitExtraParameter(AdFormat::Banner, adUnitId, key, value);
}
void MediationSdk::SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                const System::Object& value) {
    Core().SetUnitLocalExtraParameter(AdFormat::Banner, adUnitId, key, value);
}

bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) {
    return Core().IsReady(AdFormat::Interstitial, adUnitId);
}
void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
    Core().LoadFullscreen(AdFormat::Interstitial, adUnitId);
}
void MediationSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                    const std::string& customData) {
    // Both trailing strings are always passed, empty when the caller omits them. They have the
    // same type, so swapping them would go unnoticed by the compiler.
    Core().ShowFullscreen(AdFormat::Interstitial, adUnitId, placement, customData);
}
void MediationSdk::SetInterstitialExtraParameter(const std::string& adUnitId, const std::string& key,
                                                 const std::string& value) {
    Core().SetUnitExtraParameter(AdFormat::Interstitial, adUnitId, key, value);
}
void MediationSdk::SetInterstitialLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                      const System::Object& value) {
    Core().SetUnitLocalExtraParameter(AdFormat::Interstitial, adUnitId, key, value);
}

bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) {
    return Core().IsReady(AdFormat::Rewarded, adUnitId);
}
void MediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    Core().LoadFullscreen(AdFormat::Rewarded, adUnitId);
}
void MediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                  const std::string& customData) {
    // Differs from the interstitial call only in the tag, so a change to the core's
    // `ShowFullscreen` affects both formats.
    Core().ShowFullscreen(AdFormat::Rewarded, adUnitId, placement, customData);
}
void MediationSdk::SetRewardedAdExtraParameter(const std::string& adUnitId, const std::string& key,
                                               const std::string& value) {
    Core().SetUnitExtraParameter(AdFormat::Rewarded, adUnitId, key, value);
}
void MediationSdk::SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                    const System::Object& value) {
    Core().SetUnitLocalExtraParameter(AdFormat::Rewarded, adUnitId, key, value);
}

}  // namespace Sdks::Mediation
