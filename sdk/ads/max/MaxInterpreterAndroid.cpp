/*
 * Carries the interpreter's virtual calls over to the static interface of MediationSdk and
 * registers the class with the runtime type system. The methods keep no state of their own:
 * arguments go through unchanged, and the readiness and initialization answers come straight from
 * the SDK on each call. Callers therefore see the SDK's state at that moment, and the order of
 * calls is theirs to keep. The two CreateBanner overloads are the exception to one call in, one
 * call out, since they may add a placement call.
 */
#include "sdk/ads/max/MaxInterpreterAndroid.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"
#include "sdks/mediation/MediationSdk.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

// The type and module names are plain strings, so renaming the C++ class or its namespace does not
// update them; they have to be changed by hand along with it.
RT_DEFINE_TYPE(MaxInterpreterAndroid, "Zorv.Ostrel.Monetization.Internal.Max.MaxInterpreterAndroid",
               "Ostrel.Mediation.Max.Android") {
    // Declares the base class and attaches a service factory for this concrete class. A
    // registration copied for another interpreter must change the template argument too, or it
    // would name the wrong class.
    type.Base<BaseMaxInterpreter>().Attribute(Core::Internal::ServiceFactory::Of<MaxInterpreterAndroid>());
}

using Sdks::Mediation::MediationSdk;

void MaxInterpreterAndroid::SetHasUserConsent(bool hasUserConsent) {
    MediationSdk::SetHasUserConsent(hasUserConsent);
}
void MaxInterpreterAndroid::SetSdkKey(const std::string& sdkKey) { MediationSdk::SetSdkKey(sdkKey); }
void MaxInterpreterAndroid::SetMuted(bool muted) { MediationSdk::SetMuted(muted); }
// Returns nothing, so a caller learns that initialization is complete by asking IsInitialized. The
// test fixture, for example, passes an empty list, runs half a second of frames and only then
// checks.
void MaxInterpreterAndroid::InitializeSdk(const std::vector<std::string>& adUnitIds) {
    MediationSdk::InitializeSdk(adUnitIds);
}
bool MaxInterpreterAndroid::IsInitialized() { return MediationSdk::IsInitialized(); }
void MaxInterpreterAndroid::SetCreativeDebuggerEnabled(bool enabled) {
    MediationSdk::SetCreativeDebuggerEnabled(enabled);
}
void MaxInterpreterAndroid::SetVerboseLogging(bool enabled) { MediationSdk::SetVerboseLogging(enabled); }
void MaxInterpreterAndroid::OpenTestPanel() { MediationSdk::OpenTestPanel(); }
void MaxInterpreterAndroid::SetExtraParameter(const std::string& key, const std::string& value) {
    MediationSdk::SetExtraParameter(key, value);
}

// The SDK creates the banner first and takes its placement as a separate call, only when there is one.
void MaxInterpreterAndroid::CreateBanner(const std::string& adUnitId, int position,
                                         const std::string& placement) {
    MediationSdk::CreateBanner(adUnitId, position);
    // With the placement "shop" the SDK gets two calls, CreateBanner and then SetBannerPlacement;
    // with an empty one it gets only the first. Passing an empty placement therefore does not send
    // a request to clear an earlier one.
    if (!placement.empty()) MediationSdk::SetBannerPlacement(adUnitId, placement);
}
void MaxInterpreterAndroid::CreateBanner(const std::string& adUnitId, float x, float y,
                                         const std::string& placement) {
    // Chosen by the number of arguments: two coordinates here against a single position code
    // above. The placement rule is the same, so a change to one overload belongs in the other as
    // well.
    MediationSdk::CreateBanner(adUnitId, x, y);
    if (!placement.empty()) MediationSdk::SetBannerPlacement(adUnitId, placement);
}
void MaxInterpreterAndroid::DestroyBanner(const std::string& adUnitId) {
    MediationSdk::DestroyBanner(adUnitId);
}
void MaxInterpreterAndroid::LoadBanner(const std::string& adUnitId) { MediationSdk::LoadBanner(adUnitId); }
void MaxInterpreterAndroid::ShowBanner(const std::string& adUnitId) { MediationSdk::ShowBanner(adUnitId); }
void MaxInterpreterAndroid::HideBanner(const std::string& adUnitId) { MediationSdk::HideBanner(adUnitId); }
void MaxInterpreterAndroid::SetBannerWidth(const std::string& adUnitId, int width) {
    MediationSdk::SetBannerWidth(adUnitId, width);
}
void MaxInterpreterAndroid::SetBannerAutoRefresh(const std::string& adUnitId, bool enabled) {
    MediationSdk::SetBannerAutoRefresh(adUnitId, enabled);
}
void MaxInterpreterAndroid::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                                    const std::string& value) {
    MediationSdk::SetBannerExtraParameter(adUnitId, key, value);
}
// Unlike SetBannerExtraParameter, which carries text only, the local variant passes an object by
// reference.
void MaxInterpreterAndroid::SetBannerLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                         const System::Object& value) {
    MediationSdk::SetBannerLocalExtraParameter(adUnitId, key, value);
}

bool MaxInterpreterAndroid::IsInterstitialReady(const std::string& adUnitId) {
    return MediationSdk::IsInterstitialReady(adUnitId);
}
void MaxInterpreterAndroid::LoadInterstitial(const std::string& adUnitId) {
    MediationSdk::LoadInterstitial(adUnitId);
}
// The placement and custom data are passed on even when empty, unlike the banner's placement.
// Readiness is not checked here, so a caller that cares asks IsInterstitialReady first.
void MaxInterpreterAndroid::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                                             const std::string& customData) {
    MediationSdk::ShowInterstitial(adUnitId, placement, customData);
}
void MaxInterpreterAndroid::SetInterstitialExtraParameter(const std::string& adUnitId, const std::string& key,
                                                          const std::string& value) {
    MediationSdk::SetInterstitialExtraParameter(adUnitId, key, value);
}
void MaxInterpreterAndroid::SetInterstitialLocalExtraParameter(const std::string& adUnitId,
                                                               const std::string& key,
                                                               const System::Object& value) {
    MediationSdk::SetInterstitialLocalExtraParameter(adUnitId, key, value);
}

bool MaxInterpreterAndroid::IsRewardedAdReady(const std::string& adUnitId) {
    return MediationSdk::IsRewardedAdReady(adUnitId);
}
void MaxInterpreterAndroid::LoadRewardedAd(const std::string& adUnitId) {
    MediationSdk::LoadRewardedAd(adUnitId);
}
// No result comes back from this call, neither whether the ad was shown nor whether a reward was
// earned.
void MaxInterpreterAndroid::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                           const std::string& customData) {
    MediationSdk::ShowRewardedAd(adUnitId, placement, customData);
}
void MaxInterpreterAndroid::SetRewardedAdExtraParameter(const std::string& adUnitId, const std::string& key,
                                                        const std::string& value) {
    MediationSdk::SetRewardedAdExtraParameter(adUnitId, key, value);
}
// The value stays a System::Object all the way through; nothing here converts it to text or checks
// its type.
void MaxInterpreterAndroid::SetRewardedAdLocalExtraParameter(const std::string& adUnitId,
                                                             const std::string& key,
                                                             const System::Object& value) {
    MediationSdk::SetRewardedAdLocalExtraParameter(adUnitId, key, value);
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
