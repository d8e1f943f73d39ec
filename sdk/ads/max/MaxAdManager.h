// The ad manager of the "max" mediation: the ads facade creates it by type name, calls InitializeSDK once
// per format it serves (the mediation and bidding SDKs start on the first call), then activates the MAX
// controllers. It reports every paid impression to analytics, attribution and the social SDK, and keeps
// the mediation's waterfall A/B tests seen so far in the preferences.
#pragma once

#include <memory>
#include <string>

#include "runtime/Dictionary.h"
#include "runtime/TypeRegistration.h"
#include "sdk/ads/AdType.h"
#include "sdk/ads/BaseAdManager.h"

namespace Sdks::Mediation {
struct AdInfo;
}

namespace Zorv::Ostrel::Monetization::Internal {
class BaseAmazonInterpreter;
}

namespace Zorv::Ostrel::Monetization::Internal::Max {

class BaseMaxInterpreter;

class MaxAdManager : public BaseAdManager {
    RT_CLASS(MaxAdManager);

public:
    // Which formats rotate over their alternative ad units: the remote "OST_multiple_ad_unit" record.
    class MultipleAdUnitConfig {
        RT_CLASS(MultipleAdUnitConfig);

    public:
        // JSON "banner".
        bool bannerActive = false;
        // JSON "interstitial".
        bool interstitialActive = true;
        // JSON "rewarded".
        bool rewardedActive = false;
    };

    // The built-in default until the first manager is constructed, then that manager's decision for the
    // run. The controllers read it when they are created and whenever they set extra parameters.
    static MultipleAdUnitConfig multipleAdUnitConfig;

    // The mediation SDK's extra-parameter names for an ad unit's eCPM floor and ceiling.
    static constexpr const char* PRICE_FLOOR_KEY = "jC7Fp";
    static constexpr const char* PRICE_CEILING_KEY = "mCv4b";

    // The facade's: the interpreters of the platform, from the two reflection helpers.
    MaxAdManager();
    // With the interpreters given, so that tests can record the SDK calls in one order.
    MaxAdManager(std::shared_ptr<BaseMaxInterpreter> instance,
                 std::shared_ptr<BaseAmazonInterpreter> amazonInstance);
    ~MaxAdManager() override;

    void InitializeSDK() override;
    bool ActivateBannerComponent() override;
    bool ActivateInterstitialComponent() override;
    bool ActivateRewardedVideoComponent() override;
    void OpenTestPanel() override;

    // For tests: the waterfall tests seen so far for one format (waterfall name to test name).
    const System::Dictionary<std::string, std::string>& WaterfallTests(AdType type) const;

private:
    using AdInfoPtr = std::shared_ptr<const Sdks::Mediation::AdInfo>;

    void OnBannerAdRevenuePaid(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnInterstitialAdRevenuePaid(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnRewardedAdRevenuePaid(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnAdImpression(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnBannerAdLoaded(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnInterstitialAdLoaded(const std::string& adUnitId, AdInfoPtr adInfo);
    void OnRewardedAdLoaded(const std::string& adUnitId, AdInfoPtr adInfo);

    void CheckNewWaterfallTest(AdType type, const std::string& sdkWaterfallName,
                               const std::string& sdkTestName);
    // The stored waterfall tests and the run's multiple-unit decision.
    void ReadStartState();
    void Subscribe();
    void Unsubscribe();

    std::shared_ptr<BaseMaxInterpreter> _instance;
    std::shared_ptr<BaseAmazonInterpreter> _amazonInstance;
    System::Dictionary<AdType, System::Dictionary<std::string, std::string>> _waterfallTestDataDict;
    System::Dictionary<AdType, std::string> _prefKeyDict;
    bool _subscribed = false;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
