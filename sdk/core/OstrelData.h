// The build's ids and keys of the outside services, their milestone tables and revenue factors (the
// asset "OstrelData"), with the getters that pick a value by platform and store.
#pragma once

#include <string>
#include <vector>

#include "engine/DataObject.h"
#include "engine/Ref.h"
#include "runtime/TypeRegistration.h"
#include "sdk/data/SerializableDictionary.h"

namespace Zorv::Ostrel::Core {

class OstrelData : public Engine::DataObject {
    RT_CLASS(OstrelData);

public:
    // Milestones by name, stored as two parallel arrays.
    class StrFloatDict : public Tools::SerializableDictionary<std::string, float> {
        RT_CLASS(StrFloatDict);
    };

    // One of the maker's other apps, for cross-promotion.
    struct AppRelatedIds {
        RT_STRUCT(AppRelatedIds);
        std::string appName;
        std::string iOSbundleId;
        std::string androidBundleId;
        std::string appStoreId;
    };

    // The remote interstitial pacing; only first_session_skip is read here (the ad controller parses
    // the same value into its own record).
    struct InterstitialIntervalConfig {
        RT_STRUCT(InterstitialIntervalConfig);
        int default_value = 120;
        int change = -1;
        int interval_change = -1;
        int every_x_levels = 1;
        int minimum = 30;
        bool first_session_skip = false;
    };

    // The remote value GetFirstSessionSkip reads.
    static constexpr const char* INTERSTITIAL_INTERVAL_KEY = "OST_interstitial_interval";

    // The loaded asset, loaded again once the engine destroyed it; the defaults (with a console error)
    // when the asset is missing.
    static const OstrelData& Instance();
    // For tests: forgets the loaded asset.
    static void ResetForTests();

    // On Android the Galaxy field for Samsung's store (ResourceData::GetStore), else the Android field;
    // elsewhere the iOS field whatever the store.
    static const std::string& GetApplovinBannerAdUnit();
    static const std::vector<std::string>& GetApplovinBannerAlternativeAdUnits();
    static const std::string& GetApplovinInterstitialAdUnit();
    static const std::vector<std::string>& GetApplovinInterstitialAlternativeAdUnits();
    static const std::string& GetApplovinRewardedAdUnit();
    static const std::vector<std::string>& GetApplovinRewardedAlternativeAdUnits();
    // The Android field on Android, else the iOS one.
    static const std::string& GetAmazonAppId();
    static const std::string& GetAmazonMaxBannerSlotUUID();
    static const std::string& GetAmazonMaxLeaderSlotUUID();
    static const std::string& GetAmazonMaxVideoInterstitialSlotUUID();
    static const std::string& GetAmazonMaxRewardedSlotUUID();
    static const std::string& GetAmazonLevelPlayBannerSlotUUID();
    static const std::string& GetAmazonLevelPlayVideoInterstitialSlotUUID();
    static const std::string& GetAmazonLevelPlayRewardedSlotUUID();
    // The LevelPlay app id of the platform (not the field IronsourceMediationKey).
    static const std::string& GetIronsourceMediationKey();
    // Android's id on Android; elsewhere the Arcade id for the Arcade store, else the iOS id.
    static const std::string& GetFirebaseAppId();
    // "group.com." + the publisher's first word in invariant lower case + ".ostrel".
    static std::string GetAppGroupId();
    // "iCloud.com." + the same word + ".ostrel".
    static std::string GetCloudContainerId();
    // first_session_skip of the remote INTERSTITIAL_INTERVAL_KEY; false when absent or unreadable.
    static bool GetFirstSessionSkip();

    std::string PublisherName;
    std::string PrivacyPolicy;
    std::string AppleAppId;
    std::vector<int> AppsflyerInterstitialEventLevels;
    std::vector<int> AppsflyerRewardedEventLevels;
    std::vector<int> AppsflyerProgressEventLevels;
    std::vector<int> AppsflyerDailyProgressEventLevels;
    std::vector<float> AppsflyerRevenueEventLevels;
    std::vector<float> AppsflyerRevenueWithRewardedEventLevels;
    std::vector<float> AppsflyerRecurringRevenueEventLevels;
    std::shared_ptr<StrFloatDict> AppsflyerEqualizedRevenueEventLevels;
    std::shared_ptr<StrFloatDict> AppsflyerEqualizedFilteredRevenueEventLevels;
    std::string AppsflyerDevKey;
    std::vector<int> FacebookInterstitialEventLevels;
    std::vector<int> FacebookRewardedEventLevels;
    std::vector<int> FacebookProgressEventLevels;
    std::vector<float> FacebookRevenueEventLevels;
    std::string FacebookClientToken;
    std::vector<int> FirebaseInterstitialEventLevels;
    std::vector<int> FirebaseRewardedEventLevels;
    std::vector<int> FirebaseProgressEventLevels;
    std::vector<int> FirebaseRecurringProgressEventLevels;
    std::vector<float> FirebaseRevenueEventLevels;
    std::vector<float> FirebaseRevenueWithRewardedEventLevels;
    std::vector<float> FirebaseRecurringRevenueEventLevels;
    std::shared_ptr<StrFloatDict> FirebaseEqualizedRevenueEventLevels;
    std::shared_ptr<StrFloatDict> FirebaseEqualizedFilteredRevenueEventLevels;
    float FirebaseSurplusAdRevenueThreshold = 0;
    std::string FirebaseAndroidAppId;
    std::string FirebaseIOSAppId;
    std::string FirebaseArcadeAppId;
    std::string ApplovinAndroidBannerAdUnitId;
    std::string ApplovinGalaxyBannerAdUnitId;
    std::string ApplovinIOSBannerAdUnitId;
    std::vector<std::string> ApplovinAndroidBannerAlternativeAdUnitIds;
    std::vector<std::string> ApplovinGalaxyBannerAlternativeAdUnitIds;
    std::vector<std::string> ApplovinIOSBannerAlternativeAdUnitIds;
    std::string ApplovinAndroidInterstitialAdUnitId;
    std::vector<std::string> ApplovinAndroidInterstitialAlternativeAdUnitIds;
    std::string ApplovinGalaxyInterstitialAdUnitId;
    std::vector<std::string> ApplovinGalaxyInterstitialAlternativeAdUnitIds;
    std::string ApplovinIOSInterstitialAdUnitId;
    std::vector<std::string> ApplovinIOSInterstitialAlternativeAdUnitIds;
    std::string ApplovinAndroidRewardedAdUnitId;
    std::vector<std::string> ApplovinAndroidRewardedAlternativeAdUnitIds;
    std::string ApplovinGalaxyRewardedAdUnitId;
    std::vector<std::string> ApplovinGalaxyRewardedAlternativeAdUnitIds;
    std::string ApplovinIOSRewardedAdUnitId;
    std::vector<std::string> ApplovinIOSRewardedAlternativeAdUnitIds;
    std::string AmazonAndroidAppId;
    std::string AmazonIOSAppId;
    std::string AmazonAndroidBannerSlotUUID;
    std::string AmazonIOSBannerSlotUUID;
    std::string AmazonAndroidLeaderSlotUUID;
    std::string AmazonIOSLeaderSlotUUID;
    std::string AmazonAndroidVideoInterstitialSlotUUID;
    std::string AmazonIOSVideoInterstitialSlotUUID;
    std::string AmazonAndroidRewardedSlotUUID;
    std::string AmazonIOSRewardedSlotUUID;
    std::string AmazonAndroidLPBannerSlotUUID;
    std::string AmazonIOSLPBannerSlotUUID;
    std::string AmazonAndroidLPVideoInterstitialSlotUUID;
    std::string AmazonIOSLPVideoInterstitialSlotUUID;
    std::string AmazonAndroidLPRewardedSlotUUID;
    std::string AmazonIOSLPRewardedSlotUUID;
    std::string AdMobAndroidAppId;
    std::string AdMobIOSAppId;
    std::string OrvelLevelPlayAndroidAppId;
    std::string OrvelLevelPlayIOSAppId;
    std::string ApplovinSDKKey;
    std::string IronsourceMediationKey;
    std::string ZendeskURL;
    std::string ZendeskAppID;
    std::string ZendeskClientID;
    std::vector<float> SKAdNetworkRevenueLevels;
    float SKAdNetworkIAPRevenueThreshold = 0;
    int SKAdNetworkProgressThreshold = 0;
    bool IsSKANActive = false;
    std::string DidomiApiKey;
    std::string DidomiNoticeId;
    std::vector<AppRelatedIds> AllAppRelatedIds;
    std::vector<float> RevenueEqualizerFactors;
    std::vector<float> FilteredRevenueEqualizerFactors;
    std::string GooglePlayGamesAppId;

private:
    static inline Engine::Ref<OstrelData> _Instance;
};

}  // namespace Zorv::Ostrel::Core
