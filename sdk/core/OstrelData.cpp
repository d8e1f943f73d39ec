/*
 * Describes the SDK's settings object to the runtime's type system and picks from it the value
 * that fits the running platform and store. A getter goes through Instance, which loads the object
 * on first use and keeps it, and then through one of the two ByPlatform helpers. Most getters
 * return references into that kept object, so a caller should not hold one across ResetForTests.
 * The group and container names are built from the publisher's name, and the first-session switch
 * comes from remote config instead.
 */
#include "sdk/core/OstrelData.h"

#include <exception>
#include <string>

#include "engine/Application.h"
#include "engine/Resources.h"
#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/ResourceData.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::Core {

// Keys and values are registered as two separate fields, and OnAfterDeserialize by name beside
// them, so that the runtime can find all three. The names are spelled out here, so renaming a
// member in C++ does not change them.
RT_DEFINE_TYPE(OstrelData::StrFloatDict, "Zorv.Ostrel.Core.OstrelData+StrFloatDict", "Ostrel.Core") {
    type.Field<&StrFloatDict::m_keys>("m_keys");
    type.Field<&StrFloatDict::m_values>("m_values");
    type.Method<&StrFloatDict::OnAfterDeserialize>("OnAfterDeserialize", {});
}

RT_DEFINE_TYPE(OstrelData::AppRelatedIds, "Zorv.Ostrel.Core.OstrelData+AppRelatedIds", "Ostrel.Core") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(appName);
    RT_FIELD(iOSbundleId);
    RT_FIELD(androidBundleId);
    RT_FIELD(appStoreId);
}

// The shape GetFirstSessionSkip asks RemoteConfigManager to read from JSON. A default-constructed
// one also serves as the fallback there, so the members' initial values matter when no
// configuration arrives.
RT_DEFINE_TYPE(OstrelData::InterstitialIntervalConfig,
               "Zorv.Ostrel.Core.OstrelData+InterstitialIntervalConfig", "Ostrel.Core") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(default_value);
    RT_FIELD(change);
    RT_FIELD(interval_change);
    RT_FIELD(every_x_levels);
    RT_FIELD(minimum);
    RT_FIELD(first_session_skip);
}

// A new setting needs its member in the class and a line here. Where platforms differ there is one
// field for each, and a getter further down makes the choice; adding a platform or store variant
// means changing both places.
RT_DEFINE_TYPE(OstrelData, "Zorv.Ostrel.Core.OstrelData", "Ostrel.Core") {
    type.Base<Engine::DataObject>();
    RT_FIELD(PublisherName);
    RT_FIELD(PrivacyPolicy);
    RT_FIELD(AppleAppId);
    RT_FIELD(AppsflyerInterstitialEventLevels);
    RT_FIELD(AppsflyerRewardedEventLevels);
    RT_FIELD(AppsflyerProgressEventLevels);
    RT_FIELD(AppsflyerDailyProgressEventLevels);
    RT_FIELD(AppsflyerRevenueEventLevels);
    RT_FIELD(AppsflyerRevenueWithRewardedEventLevels);
    RT_FIELD(AppsflyerRecurringRevenueEventLevels);
    RT_FIELD(AppsflyerEqualizedRevenueEventLevels);
    RT_FIELD(AppsflyerEqualizedFilteredRevenueEventLevels);
    RT_FIELD(AppsflyerDevKey);
    RT_FIELD(FacebookInterstitialEventLevels);
    RT_FIELD(FacebookRewardedEventLevels);
    RT_FIELD(FacebookProgressEventLevels);
    RT_FIELD(FacebookRevenueEventLevels);
    RT_FIELD(FacebookClientToken);
    RT_FIELD(FirebaseInterstitialEventLevels);
    RT_FIELD(FirebaseRewardedEventLevels);
    RT_FIELD(FirebaseProgressEventLevels);
    RT_FIELD(FirebaseRecurringProgressEventLevels);
    RT_FIELD(FirebaseRevenueEventLevels);
    RT_FIELD(FirebaseRevenueWithRewardedEventLevels);
    RT_FIELD(FirebaseRecurringRevenueEventLevels);
    RT_FIELD(FirebaseEqualizedRevenueEventLevels);
    RT_FIELD(FirebaseEqualizedFilteredRevenueEventLevels);
    RT_FIELD(FirebaseSurplusAdRevenueThreshold);
    RT_FIELD(FirebaseAndroidAppId);
    RT_FIELD(FirebaseIOSAppId);
    // Used off Android only, when the store is Arcade.
    RT_FIELD(FirebaseArcadeAppId);
    RT_FIELD(ApplovinAndroidBannerAdUnitId);
    RT_FIELD(ApplovinGalaxyBannerAdUnitId);
    RT_FIELD(ApplovinIOSBannerAdUnitId);
    RT_FIELD(ApplovinAndroidBannerAlternativeAdUnitIds);
    RT_FIELD(ApplovinGalaxyBannerAlternativeAdUnitIds);
    RT_FIELD(ApplovinIOSBannerAlternativeAdUnitIds);
    RT_FIELD(ApplovinAndroidInterstitialAdUnitId);
    RT_FIELD(ApplovinAndroidInterstitialAlternativeAdUnitIds);
    RT_FIELD(ApplovinGalaxyInterstitialAdUnitId);
    RT_FIELD(ApplovinGalaxyInterstitialAlternativeAdUnitIds);
    RT_FIELD(ApplovinIOSInterstitialAdUnitId);
    RT_FIELD(ApplovinIOSInterstitialAlternativeAdUnitIds);
    RT_FIELD(ApplovinAndroidRewardedAdUnitId);
    RT_FIELD(ApplovinAndroidRewardedAlternativeAdUnitIds);
    RT_FIELD(ApplovinGalaxyRewardedAdUnitId);
    RT_FIELD(ApplovinGalaxyRewardedAlternativeAdUnitIds);
    RT_FIELD(ApplovinIOSRewardedAdUnitId);
    RT_FIELD(ApplovinIOSRewardedAlternativeAdUnitIds);
    RT_FIELD(AmazonAndroidAppId);
    RT_FIELD(AmazonIOSAppId);
    RT_FIELD(AmazonAndroidBannerSlotUUID);
    RT_FIELD(AmazonIOSBannerSlotUUID);
    RT_FIELD(AmazonAndroidLeaderSlotUUID);
    RT_FIELD(AmazonIOSLeaderSlotUUID);
    RT_FIELD(AmazonAndroidVideoInterstitialSlotUUID);
    RT_FIELD(AmazonIOSVideoInterstitialSlotUUID);
    RT_FIELD(AmazonAndroidRewardedSlotUUID);
    RT_FIELD(AmazonIOSRewardedSlotUUID);
    // The fields with LP in their names feed the LevelPlay getters; the Amazon slots above feed
    // the Max getters.
    RT_FIELD(AmazonAndroidLPBannerSlotUUID);
    RT_FIELD(AmazonIOSLPBannerSlotUUID);
    RT_FIELD(AmazonAndroidLPVideoInterstitialSlotUUID);
    RT_FIELD(AmazonIOSLPVideoInterstitialSlotUUID);
    RT_FIELD(AmazonAndroidLPRewardedSlotUUID);
    RT_FIELD(AmazonIOSLPRewardedSlotUUID);
    RT_FIELD(AdMobAndroidAppId);
    RT_FIELD(AdMobIOSAppId);
    RT_FIELD(OrvelLevelPlayAndroidAppId);
    RT_FIELD(OrvelLevelPlayIOSAppId);
    RT_FIELD(ApplovinSDKKey);
    RT_FIELD(IronsourceMediationKey);
    RT_FIELD(ZendeskURL);
    RT_FIELD(ZendeskAppID);
    RT_FIELD(ZendeskClientID);
    RT_FIELD(SKAdNetworkRevenueLevels);
    RT_FIELD(SKAdNetworkIAPRevenueThreshold);
    RT_FIELD(SKAdNetworkProgressThreshold);
    RT_FIELD(IsSKANActive);
    RT_FIELD(DidomiApiKey);
    RT_FIELD(DidomiNoticeId);
    RT_FIELD(AllAppRelatedIds);
    RT_FIELD(RevenueEqualizerFactors);
    RT_FIELD(FilteredRevenueEqualizerFactors);
    RT_FIELD(GooglePlayGamesAppId);
}

namespace {

// Everything that is not Android takes the iOS values in the helpers below, whatever platform it
// really is.
bool OnAndroid() { return Engine::Application::Platform() == Engine::Platform::Android; }

// The store matters only on Android: Samsung gets the galaxy value, any other store the android
// one, and elsewhere ios is returned without asking for the store. The choice is final, so an
// empty galaxy id is returned as it is, with no fallback to android. The result refers to one of
// the arguments, so pass fields of the kept instance, not temporaries.
template <class T>
const T& ByPlatformAndStore(const T& android, const T& galaxy, const T& ios) {
    if (!OnAndroid()) return ios;
    return ResourceData::GetStore() == Store::Samsung ? galaxy : android;
}

// For settings with no store variant: Samsung devices share the android value. As above, the
// result is one of the arguments and must not come from a temporary.
const std::string& ByPlatform(const std::string& android, const std::string& ios) {
    return OnAndroid() ? android : ios;
}

// The publisher's first word (up to the first blank) in invariant lower case.
std::string PublisherWord() {
    // "Blue Fox" has its blank at index 4, which gives "blue". Without a blank, find returns npos
    // and substr takes the whole name. Only a space ends the word; a hyphen or a tab stays in it.
    const std::string& name = OstrelData::Instance().PublisherName;
    return System::Text::ToLowerInvariant(std::string_view(name).substr(0, name.find(' ')));
}

}  // namespace

// The object is loaded on the first call and the later ones reuse it. Going by the loader's name,
// a missing asset yields an object with default values, which is then kept just the same.
const OstrelData& OstrelData::Instance() {
    if (!_Instance) _Instance = Engine::Resources::LoadDataObjectOrDefaults<OstrelData>("OstrelData");
    return *_Instance;
}

void OstrelData::ResetForTests() {
    _Instance = nullptr;
    // Clearing the pointer alone might let the next Instance call get the already loaded asset
    // again, so the resource is unloaded too.
    Engine::Resources::Unload("OstrelData");
}

// Banner, interstitial and rewarded ids all follow the same three-way choice, and so do their
// alternative lists, so a main id and its alternatives belong to the same platform and store.
const std::string& OstrelData::GetApplovinBannerAdUnit() {
    const OstrelData& data = Instance();
    return ByPlatformAndStore(data.ApplovinAndroidBannerAdUnitId, data.ApplovinGalaxyBannerAdUnitId,
                              data.ApplovinIOSBannerAdUnitId);
}
// Returns the whole list by reference, without copying; it may be empty.
const std::vector<std::string>& OstrelData::GetApplovinBannerAlternativeAdUnits() {
    const OstrelData& data = Instance();
    return ByPlatformAndStore(data.ApplovinAndroidBannerAlternativeAdUnitIds,
                              data.ApplovinGalaxyBannerAlternativeAdUnitIds,
                              data.ApplovinIOSBannerAlternativeAdUnitIds);
}
const std::string& OstrelData::GetApplovinInterstitialAdUnit() {
    const OstrelData& data = Instance();
    return ByPlatformAndStore(data.ApplovinAndroidInterstitialAdUnitId,
                              data.ApplovinGalaxyInterstitialAdUnitId, data.ApplovinIOSInterstitialAdUnitId);
}
const std::vector<std::string>& OstrelData::GetApplovinInterstitialAlternativeAdUnits() {
    const OstrelData& data = Instance();
    return ByPlatformAndStore(data.ApplovinAndroidInterstitialAlternativeAdUnitIds,
                              data.ApplovinGalaxyInterstitialAlternativeAdUnitIds,
                              data.ApplovinIOSInterstitialAlternativeAdUnitIds);
}
const std::string& OstrelData::GetApplovinRewardedAdUnit() {
    const OstrelData& data = Instance();
    return ByPlatformAndStore(data.ApplovinAndroidRewardedAdUnitId, data.ApplovinGalaxyRewardedAdUnitId,
                              data.ApplovinIOSRewardedAdUnitId);
}
const std::vector<std::string>& OstrelData::GetApplovinRewardedAlternativeAdUnits() {
    const OstrelData& data = Instance();
    return ByPlatformAndStore(data.ApplovinAndroidRewardedAlternativeAdUnitIds,
                              data.ApplovinGalaxyRewardedAlternativeAdUnitIds,
                              data.ApplovinIOSRewardedAlternativeAdUnitIds);
}
// Both calls to Instance return the same object, so the order in which the arguments are evaluated
// does not matter.
const std::string& OstrelData::GetAmazonAppId() {
    return ByPlatform(Instance().AmazonAndroidAppId, Instance().AmazonIOSAppId);
}
const std::string& OstrelData::GetAmazonMaxBannerSlotUUID() {
    return ByPlatform(Instance().AmazonAndroidBannerSlotUUID, Instance().AmazonIOSBannerSlotUUID);
}
const std::string& OstrelData::GetAmazonMaxLeaderSlotUUID() {
    return ByPlatform(Instance().AmazonAndroidLeaderSlotUUID, Instance().AmazonIOSLeaderSlotUUID);
}
const std::string& OstrelData::GetAmazonMaxVideoInterstitialSlotUUID() {
    return ByPlatform(Instance().AmazonAndroidVideoInterstitialSlotUUID,
                      Instance().AmazonIOSVideoInterstitialSlotUUID);
}
const std::string& OstrelData::GetAmazonMaxRewardedSlotUUID() {
    return ByPlatform(Instance().AmazonAndroidRewardedSlotUUID, Instance().AmazonIOSRewardedSlotUUID);
}
// Same formats as the Max getters but separate slots; the two sets must not be mixed when a slot
// is added.
const std::string& OstrelData::GetAmazonLevelPlayBannerSlotUUID() {
    return ByPlatform(Instance().AmazonAndroidLPBannerSlotUUID, Instance().AmazonIOSLPBannerSlotUUID);
}
const std::string& OstrelData::GetAmazonLevelPlayVideoInterstitialSlotUUID() {
    return ByPlatform(Instance().AmazonAndroidLPVideoInterstitialSlotUUID,
                      Instance().AmazonIOSLPVideoInterstitialSlotUUID);
}
const std::string& OstrelData::GetAmazonLevelPlayRewardedSlotUUID() {
    return ByPlatform(Instance().AmazonAndroidLPRewardedSlotUUID, Instance().AmazonIOSLPRewardedSlotUUID);
}
// The value comes from the two OrvelLevelPlay app ids; the field IronsourceMediationKey is not
// read here.
const std::string& OstrelData::GetIronsourceMediationKey() {
    return ByPlatform(Instance().OrvelLevelPlayAndroidAppId, Instance().OrvelLevelPlayIOSAppId);
}
// The store is considered on the opposite side from the ad units: all Android stores share one id,
// while off Android the Arcade store has its own and every other store gets the iOS one.
const std::string& OstrelData::GetFirebaseAppId() {
    const OstrelData& data = Instance();
    if (OnAndroid()) return data.FirebaseAndroidAppId;
    return ResourceData::GetStore() == Store::Arcade ? data.FirebaseArcadeAppId : data.FirebaseIOSAppId;
}

// For a publisher called "Blue Fox" this gives "group.com.blue.ostrel". The string is built on
// each call and returned by value, unlike the settings above.
std::string OstrelData::GetAppGroupId() { return "group.com." + PublisherWord() + ".ostrel"; }

// Uses the same word as the group id, so a change to the publisher's name changes both:
// "iCloud.com.blue.ostrel" in that example.
std::string OstrelData::GetCloudContainerId() { return "iCloud.com." + PublisherWord() + ".ostrel"; }

// Asks RemoteConfigManager on every call and keeps nothing here. When it returns no object,
// value_or supplies a default-constructed one, so the answer is then the initial value of
// first_session_skip.
bool OstrelData::GetFirstSessionSkip() {
    return GameData::RemoteConfigManager::GetJsonClass<InterstitialIntervalConfig>(INTERSTITIAL_INTERVAL_KEY)
        .value_or(InterstitialIntervalConfig{})
        .first_session_skip;
}

}  // namespace Zorv::Ostrel::Core
