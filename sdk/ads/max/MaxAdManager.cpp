/*
 * Starts the mediation and bidding SDKs, creates the ad controllers, and turns the mediation SDK's
 * events into analytics. Construction reads the stored waterfall tests and the remote ad unit
 * settings; `InitializeSDK` then uses those settings to configure the SDK and subscribes the
 * handlers. Revenue events go first to a handler of their format and then to a common impression
 * handler, while load events feed the record of waterfall tests, which is stored again at each
 * change. The two interpreters are shared with every controller made here.
 */
#include "sdk/ads/max/MaxAdManager.h"

#include <exception>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/PlayerPrefs.h"
#include "runtime/Action.h"
#include "runtime/Text.h"
#include "runtime/TypeBuilder.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/BaseAmazonInterpreter.h"
#include "sdk/ads/BaseInterstitialController.h"
#include "sdk/ads/BaseRewardedController.h"
#include "sdk/ads/IAdManager.h"
#include "sdk/ads/MediationModuleReflectionHelper.h"
#include "sdk/ads/Mediations.h"
#include "sdk/ads/max/BaseMaxInterpreter.h"
#include "sdk/ads/max/MaxBannerController.h"
#include "sdk/ads/max/MaxInterstitialController.h"
#include "sdk/ads/max/MaxReflectionHelper.h"
#include "sdk/ads/max/MaxRewardedController.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventParam.h"
#include "sdk/analytics/RC.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RevenueTracker.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/Tag.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/JsonSerializable.h"
#include "sdk/data/OstrelJson.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/GdprManager.h"
#include "sdks/attribution/AdRevenue.h"
#include "sdks/mediation/AdInfo.h"
#include "sdks/mediation/Callbacks.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

RT_DEFINE_TYPE(MaxAdManager, "Zorv.Ostrel.Monetization.Internal.Max.MaxAdManager",
               "Ostrel.Mediation.Max.Core") {
    type.Base<BaseAdManager>().Interface<IAdManager>();
}

// The aliases tie the short names of the remote record to the fields, so {"rewarded": true} sets
// `rewardedActive`.
RT_DEFINE_TYPE(MaxAdManager::MultipleAdUnitConfig,
               "Zorv.Ostrel.Monetization.Internal.Max.MaxAdManager+MultipleAdUnitConfig",
               "Ostrel.Mediation.Max.Core") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(bannerActive).Attribute(Tools::JsonAlias{"banner"});
    RT_FIELD(interstitialActive).Attribute(Tools::JsonAlias{"interstitial"});
    RT_FIELD(rewardedActive).Attribute(Tools::JsonAlias{"rewarded"});
}

// One record for the whole process: each manager constructed replaces it, and `InitializeSDK`
// reads it later.
MaxAdManager::MultipleAdUnitConfig MaxAdManager::multipleAdUnitConfig;

namespace {

using Core::OstrelData;
using Core::Internal::Tag;
using GameData::Analytics;
using GameData::EventParam;
using Sdks::Mediation::Callbacks;
using StringMap = System::Dictionary<std::string, std::string>;

constexpr std::string_view MULTIPLE_AD_UNIT_KEY = "OST_multiple_ad_unit";
constexpr std::string_view AD_PLATFORM = "Max";
constexpr std::string_view IMPRESSION_PLATFORM = "AppLovin";
constexpr std::string_view CURRENCY = "USD";

// A stored waterfall map: a JSON object of texts, read as valid UTF-8 as it is written. Anything else (broken
// text, another kind, a member that is not a text) reads as an empty map, with one warning, so that a corrupt
// value never stops the start.
StringMap ReadWaterfallMap(AdType type, const std::string& key) {
    // A key never stored reads as "{}", a well-formed empty object, so a first run starts empty
    // without the warning.
    const std::string text = Engine::PlayerPrefs::GetString(key, "{}");
    StringMap map;
    try {
        const Tools::JsonObject tree = Tools::OstrelJson::Deserialize(text);
        bool wellFormed = tree.Kind() == Tools::JsonObject::ValueKind::Object;
        if (wellFormed) {
            for (const auto& pair : *tree.DictValue()) {
                if (pair.Value.Kind() != Tools::JsonObject::ValueKind::Text) {
                    // One bad member discards the whole map: {"W1":"A","W2":5} reads W1, stops at
                    // the number, and ends as an empty map. The stored text itself stays until a
                    // new test is written over it.
                    wellFormed = false;
                    break;
                }
                // `Set` rather than `Add`, because two different malformed keys can become the
                // same text once repaired; the later one then wins.
                map.Set(System::Text::ToValidUtf8(pair.Key),
                        System::Text::ToValidUtf8(*pair.Value.StringValue()));
            }
        }
        if (wellFormed) return map;
    } catch (const std::exception&) {
    }
    Core::Log::Warning(Tag::ADS,
                       "Stored " + AdTypeName(type) + " waterfall tests are unreadable; starting empty.");
    return {};
}

// The counterpart of `ReadWaterfallMap`: a flat object whose members are all texts, the only form
// that function accepts.
std::string WriteWaterfallMap(const StringMap& map) {
    auto members = std::make_shared<Tools::JsonObject::Map>();
    for (const auto& pair : map) members->Add(pair.Key, Tools::JsonObject(pair.Value));
    return Tools::OstrelJson::Serialize(Tools::JsonObject(members));
}

// The remote record read over the built-in default, then the run's decision: a format rotates only when
// it has alternatives, and the banner always uses its single unit.
MaxAdManager::MultipleAdUnitConfig ReadMultipleAdUnitConfig() {
    MaxAdManager::MultipleAdUnitConfig config;
    try {
        // The default record stands in both for an absent result and for a read that throws, so a
        // bad remote value cannot stop the constructor.
        config = GameData::RemoteConfigManager::GetJsonClass<MaxAdManager::MultipleAdUnitConfig>(
                     MULTIPLE_AD_UNIT_KEY, MaxAdManager::MultipleAdUnitConfig())
                     .value_or(MaxAdManager::MultipleAdUnitConfig());
    } catch (const std::exception&) {
        config = MaxAdManager::MultipleAdUnitConfig();
    }
    // Local data overrules the remote record: "rewarded" set to true still ends as false when no
    // alternative rewarded units are configured.
    if (OstrelData::GetApplovinRewardedAlternativeAdUnits().empty()) config.rewardedActive = false;
    if (OstrelData::GetApplovinInterstitialAlternativeAdUnits().empty()) config.interstitialActive = false;
    // Set after the remote read, so no remote value can turn banner rotation on.
    config.bannerActive = false;
    return config;
}

// Only an answered consent counts: a TCF answer is read by the SDK itself from the IABTCF_ keys.
bool HasUserConsent() {
    // Every other status gives false, which `InitializeSDK` passes on as consent not given.
    const Privacy::ConsentStatus status = Privacy::GdprManager::GetStatus();
    return status == Privacy::ConsentStatus::Consented || status == Privacy::ConsentStatus::TCFHandled;
}

// Joins the alternative units of the active formats with commas: interstitial units A and B and
// rewarded unit C give "A,B,C". The main units are not included, and with no active format the
// result is empty text.
std::string B2BDisabledUnits(const MaxAdManager::MultipleAdUnitConfig& config) {
    std::vector<const std::vector<std::string>*> lists;
    if (config.bannerActive) lists.push_back(&OstrelData::GetApplovinBannerAlternativeAdUnits());
    if (config.interstitialActive) lists.push_back(&OstrelData::GetApplovinInterstitialAlternativeAdUnits());
    if (config.rewardedActive) lists.push_back(&OstrelData::GetApplovinRewardedAlternativeAdUnits());
    std::string joined;
    for (const auto* list : lists) {
        for (const std::string& unit : *list) {
            if (!joined.empty()) joined += ",";
            joined += unit;
        }
    }
    return joined;
}

void LogRevenueEvents(float revenue, const std::vector<EventParam>& parameters) {
    Analytics::LogEvent("Ad_Revenue", parameters);
    // Compares the running total, not this payment, and must be strictly above the threshold.
    // While the total stays above it, each further payment logs both events with the same
    // parameters.
    if (GameData::RevenueTracker::GetTotalAdRevenue() >
        OstrelData::Instance().FirebaseSurplusAdRevenueThreshold) {
        Analytics::LogEvent("surplus_ad_revenue", parameters);
    }
    // The social SDK's ad-impression event takes the revenue here once its facade offers it.
    static_cast<void>(revenue);
}

// Builds the parameter list common to all three formats. `format` is the label the caller chose,
// not the SDK's own `adFormat`, which `OnAdImpression` sends instead.
std::vector<EventParam> RevenueParameters(const std::string& adUnitId, const Sdks::Mediation::AdInfo& adInfo,
                                          std::string_view format, const std::string* screen) {
    std::vector<EventParam> parameters;
    parameters.emplace_back("ad_platform", AD_PLATFORM);
    parameters.emplace_back("ad_source", adInfo.networkName);
    parameters.emplace_back("ad_unit_name", adUnitId);
    parameters.emplace_back("ad_format", format);
    parameters.emplace_back("value", adInfo.revenue);
    parameters.emplace_back("currency", CURRENCY);
    parameters.emplace_back("precision", adInfo.revenuePrecision);
    // A null pointer means the format has no screen, as with banners; the parameter is then left
    // out instead of being sent empty.
    if (screen != nullptr) parameters.emplace_back("screen", *screen);
    parameters.emplace_back("creative_id", adInfo.creativeIdentifier);
    return parameters;
}

void LogTrackedImpression(const Sdks::Mediation::AdInfo& adInfo) {
    Core::Log::InfoSilent(Tag::ADS, "Tracked impression with placement name: " + adInfo.placement);
}

}  // namespace

// Member initializers run in declaration order, so the mediation interpreter is created (and announced on
// the console) before the bidding one.
MaxAdManager::MaxAdManager()
    : _instance(MaxReflectionHelper::GetServiceInstance<BaseMaxInterpreter>()),
      _amazonInstance(MediationModuleReflectionHelper::GetServiceInstance<BaseAmazonInterpreter>()) {
    ReadStartState();
}

// Takes ready-made interpreters and so bypasses both locator families; the start state is read
// just as in the default constructor.
MaxAdManager::MaxAdManager(std::shared_ptr<BaseMaxInterpreter> instance,
                           std::shared_ptr<BaseAmazonInterpreter> amazonInstance)
    : _instance(std::move(instance)), _amazonInstance(std::move(amazonInstance)) {
    ReadStartState();
}

void MaxAdManager::ReadStartState() {
    // These keys name data kept between runs. Renaming one hides the tests stored under the old
    // name, and each would then be reported again as new.
    _prefKeyDict.Add(AdType::Banner, "OST.Banner.MaxWaterfallTest");
    _prefKeyDict.Add(AdType::Inter, "OST.Inter.MaxWaterfallTest");
    _prefKeyDict.Add(AdType::Rewarded, "OST.Rewarded.MaxWaterfallTest");
    // Gives each of the three formats a map, even an empty one, because `CheckNewWaterfallTest`
    // and `WaterfallTests` look the format up without a fallback.
    for (const auto& pair : _prefKeyDict) {
        _waterfallTestDataDict.Add(pair.Key, ReadWaterfallMap(pair.Key, pair.Value));
    }
    multipleAdUnitConfig = ReadMultipleAdUnitConfig();
}

// The listeners are bound to `this`, so one left registered would call into a destroyed manager at
// the next ad event.
MaxAdManager::~MaxAdManager() { Unsubscribe(); }

void MaxAdManager::InitializeSDK() {
    // The flag is set before any work, so a second call does nothing even if the first one ended
    // in an exception.
    if (InitInvoked) return;
    InitInvoked = true;

    // Consent, key and the disabled units are set before `InitializeSdk`, so that they are in
    // force when the SDK starts.
    _instance->SetHasUserConsent(HasUserConsent());
    _instance->SetSdkKey(OstrelData::Instance().ApplovinSDKKey);
    _instance->SetExtraParameter("disable_b2b_ad_unit_ids", B2BDisabledUnits(multipleAdUnitConfig));
    _instance->InitializeSdk({});
    // Ads are muted unless the remote configuration says otherwise.
    _instance->SetMuted(GameData::RemoteConfigManager::GetBoolValue(GameData::RC::OST_max_ads_muted, true));
    if (Admin::SuperUser::IsActive()) {
        _instance->SetCreativeDebuggerEnabled(true);
        _instance->SetVerboseLogging(true);
    }
    Subscribe();

    const std::string& amazonAppId = OstrelData::GetAmazonAppId();
    // Without an app id the bidding SDK is not started here. With one, it is told which mediation
    // it works for right after its start.
    if (!amazonAppId.empty()) {
        _amazonInstance->Initialize(amazonAppId);
        _amazonInstance->SetAdNetworkInfo(Mediations::Max);
    }
    Core::Log::InfoSilent(Tag::ADS, "Max SDK is initialized.");
}

// Each call makes a new controller and hands it to the base manager. Construction has an effect of
// its own: the controller's constructor starts its `AmazonRequest` routine. There is no failure
// result, here or in the two methods below.
bool MaxAdManager::ActivateBannerComponent() {
    SetBannerComponent(std::make_shared<MaxBannerController>(_instance, _amazonInstance));
    return true;
}

bool MaxAdManager::ActivateInterstitialComponent() {
    SetInterstitialComponent(std::make_shared<MaxInterstitialController>(_instance, _amazonInstance));
    return true;
}

bool MaxAdManager::ActivateRewardedVideoComponent() {
    SetRewardedVideoComponent(std::make_shared<MaxRewardedController>(_instance, _amazonInstance));
    return true;
}

void MaxAdManager::OpenTestPanel() { _instance->OpenTestPanel(); }

// Returns the manager's own map, not a copy: it changes with later load events and must not be
// used after the manager is gone. Only banner, interstitial and rewarded have a map; another type
// raises the dictionary's missing-key exception.
const System::Dictionary<std::string, std::string>& MaxAdManager::WaterfallTests(AdType type) const {
    return _waterfallTestDataDict.Get(type);
}

// The revenue handler of each format runs before the common impression handler, and the manager's
// subscriptions precede the controllers' own.
void MaxAdManager::Subscribe() {
    // Without the flag a second call would add each listener again, and every payment would be
    // logged twice.
    if (_subscribed) return;
    _subscribed = true;
    Callbacks::OnBannerAdRevenuePaid().Add(Callbacks::AdListener(this, &MaxAdManager::OnBannerAdRevenuePaid));
    Callbacks::OnBannerAdRevenuePaid().Add(Callbacks::AdListener(this, &MaxAdManager::OnAdImpression));
    Callbacks::OnBannerAdLoaded().Add(Callbacks::AdListener(this, &MaxAdManager::OnBannerAdLoaded));
    Callbacks::OnInterstitialAdRevenuePaid().Add(
        Callbacks::AdListener(this, &MaxAdManager::OnInterstitialAdRevenuePaid));
    Callbacks::OnInterstitialAdRevenuePaid().Add(Callbacks::AdListener(this, &MaxAdManager::OnAdImpression));
    Callbacks::OnInterstitialAdLoaded().Add(
        Callbacks::AdListener(this, &MaxAdManager::OnInterstitialAdLoaded));
    Callbacks::OnRewardedAdRevenuePaid().Add(
        Callbacks::AdListener(this, &MaxAdManager::OnRewardedAdRevenuePaid));
    Callbacks::OnRewardedAdRevenuePaid().Add(Callbacks::AdListener(this, &MaxAdManager::OnAdImpression));
    Callbacks::OnRewardedAdLoaded().Add(Callbacks::AdListener(this, &MaxAdManager::OnRewardedAdLoaded));
}

// A manager that goes away (the facade keeps one per run, tests make several) leaves no listener behind.
void MaxAdManager::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    // Each listener is removed by naming the same object and method it was added with, so a
    // handler added to `Subscribe` needs its counterpart here.
    Callbacks::OnBannerAdRevenuePaid().Remove(
        Callbacks::AdListener(this, &MaxAdManager::OnBannerAdRevenuePaid));
    Callbacks::OnBannerAdRevenuePaid().Remove(Callbacks::AdListener(this, &MaxAdManager::OnAdImpression));
    Callbacks::OnBannerAdLoaded().Remove(Callbacks::AdListener(this, &MaxAdManager::OnBannerAdLoaded));
    Callbacks::OnInterstitialAdRevenuePaid().Remove(
        Callbacks::AdListener(this, &MaxAdManager::OnInterstitialAdRevenuePaid));
    Callbacks::OnInterstitialAdRevenuePaid().Remove(
        Callbacks::AdListener(this, &MaxAdManager::OnAdImpression));
    Callbacks::OnInterstitialAdLoaded().Remove(
        Callbacks::AdListener(this, &MaxAdManager::OnInterstitialAdLoaded));
    Callbacks::OnRewardedAdRevenuePaid().Remove(
        Callbacks::AdListener(this, &MaxAdManager::OnRewardedAdRevenuePaid));
    Callbacks::OnRewardedAdRevenuePaid().Remove(Callbacks::AdListener(this, &MaxAdManager::OnAdImpression));
    Callbacks::OnRewardedAdLoaded().Remove(Callbacks::AdListener(this, &MaxAdManager::OnRewardedAdLoaded));
}

void MaxAdManager::OnBannerAdRevenuePaid(const std::string& adUnitId, AdInfoPtr adInfo) {
    if (!adInfo) return;
    LogTrackedImpression(*adInfo);
    LogRevenueEvents(static_cast<float>(adInfo->revenue),
                     RevenueParameters(adUnitId, *adInfo, "Banner", nullptr));
}

void MaxAdManager::OnInterstitialAdRevenuePaid(const std::string& adUnitId, AdInfoPtr adInfo) {
    if (!adInfo) return;
    LogTrackedImpression(*adInfo);
    // Rewarded interstitials arrive through the same SDK event as plain ones, so the type last
    // shown decides the label.
    const std::string_view format =
        Ads::LastShownFullscreenAdType == AdType::RewardedInter ? "RewardedInter" : "Fullscreen";
    // The screen name is passed as a pointer to the controller's shared text and read while the
    // event is built, so it is the screen current at the payment.
    LogRevenueEvents(static_cast<float>(adInfo->revenue),
                     RevenueParameters(adUnitId, *adInfo, format, &BaseInterstitialController::ScreenName));
}

void MaxAdManager::OnRewardedAdRevenuePaid(const std::string& adUnitId, AdInfoPtr adInfo) {
    if (!adInfo) return;
    LogTrackedImpression(*adInfo);
    LogRevenueEvents(
        static_cast<float>(adInfo->revenue),
        RevenueParameters(adUnitId, *adInfo, "Rewarded Ad", &BaseRewardedController::ScreenName));
}

// Runs for all three formats after their revenue handler, so one payment gives an "Ad_Revenue"
// event, an impression event and an attribution record. The country is looked up at each call, not
// kept from the start.
void MaxAdManager::OnAdImpression(const std::string& adUnitId, AdInfoPtr adInfo) {
    if (!adInfo) return;
    Analytics::LogAdImpressionEvent(IMPRESSION_PLATFORM, adInfo->networkName, adUnitId, adInfo->adFormat,
                                    adInfo->revenue, CURRENCY);
    Sdks::Attribution::AdRevenue::LogAdRevenue(
        adInfo->networkName, Sdks::Attribution::MediationNetwork::Max, adInfo->revenue, CURRENCY,
        {{"Country", Tools::GeoLocation::GetLocationData().CountryCode}});
}

// The ad unit id is ignored in the load handlers: tests are kept per format, so all units of a
// format share one map.
void MaxAdManager::OnBannerAdLoaded(const std::string&, AdInfoPtr adInfo) {
    if (adInfo) CheckNewWaterfallTest(AdType::Banner, adInfo->waterfallName, adInfo->abTestName);
}

void MaxAdManager::OnInterstitialAdLoaded(const std::string&, AdInfoPtr adInfo) {
    if (adInfo) CheckNewWaterfallTest(AdType::Inter, adInfo->waterfallName, adInfo->abTestName);
}

void MaxAdManager::OnRewardedAdLoaded(const std::string&, AdInfoPtr adInfo) {
    if (adInfo) CheckNewWaterfallTest(AdType::Rewarded, adInfo->waterfallName, adInfo->abTestName);
}

// The names are kept as the stored JSON holds them (malformed UTF-8 as U+FFFD), so that a test seen in an
// earlier run is known again and the stored map always equals the one in memory.
void MaxAdManager::CheckNewWaterfallTest(AdType type, const std::string& sdkWaterfallName,
                                         const std::string& sdkTestName) {
    const std::string waterfallName = System::Text::ToValidUtf8(sdkWaterfallName);
    const std::string testName = System::Text::ToValidUtf8(sdkTestName);
    // The control group leaves the stored entry as it is. A waterfall that goes from test "A" to
    // "Control" and back to "A" therefore logs "A" only once.
    if (testName == "Control") return;
    StringMap& tests = _waterfallTestDataDict.Get(type);
    std::string known;
    // Only an unknown waterfall or a changed test goes on. With W1 stored as "A", loading W1 with
    // "A" stops here, while "B" replaces it and is logged; a later return to "A" is logged again,
    // since only the latest test is kept.
    if (tests.TryGetValue(waterfallName, known) && known == testName) return;

    // `tests` refers to the map in memory, so the update is seen at once by `WaterfallTests`, and
    // the format's whole map is then written out, not just the new entry.
    tests.Set(waterfallName, testName);
    Engine::PlayerPrefs::SetString(_prefKeyDict.Get(type), WriteWaterfallMap(tests));
    // The format goes out as the enum's number here, unlike the text labels of the revenue events,
    // so renumbering `AdType` would change the meaning of this data.
    Analytics::LogEvent("waterfall_test",
                        {EventParam("ad_format", static_cast<std::int32_t>(type)),
                         EventParam("waterfall_name", waterfallName), EventParam("test_name", testName)});
    Core::Log::InfoSilent(Tag::ADS, AdTypeName(type) + " waterfall: " + waterfallName + " test: " + testName);
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
