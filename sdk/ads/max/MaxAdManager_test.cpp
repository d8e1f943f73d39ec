/*
 * Checks the ad manager from the outside: interpreters that only write down their calls show what
 * reaches the SDKs and in which order, while the tests fire the mediation callback chains by hand
 * to play the SDK's events. Outcomes are then read back from the analytics recorder, the
 * preferences, the attribution file and the console. Because so much of the state involved is
 * static, the fixture resets it around each test, and configuration, remote values and stored
 * preferences have to be in place before the manager is constructed. A few tests use the default
 * constructor or the facade instead, to cover how the pieces are found and wired.
 */
#include "sdk/ads/max/MaxAdManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/host/ScenePath.h"
#include "engine/ui/text/Text.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/Ads.h"
#include "sdk/ads/BaseAmazonInterpreter.h"
#include "sdk/ads/BaseInterstitialController.h"
#include "sdk/ads/BaseRewardedController.h"
#include "sdk/ads/MediationModuleReflectionHelper.h"
#include "sdk/ads/max/BaseMaxInterpreter.h"
#include "sdk/ads/max/MaxBannerController.h"
#include "sdk/ads/max/MaxInterstitialController.h"
#include "sdk/ads/max/MaxReflectionHelper.h"
#include "sdk/ads/max/MaxRewardedController.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/EventParam.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RevenueTracker.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdk/core/OstrelData.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/GdprManager.h"
#include "sdks/attribution/AdRevenue.h"
#include "sdks/bidding/TestControl.h"
#include "sdks/mediation/AdInfo.h"
#include "sdks/mediation/Callbacks.h"
#include "sdks/mediation/MediationSdkFixture.h"
#include "sdks/mediation/TestControl.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {
namespace {

namespace fs = std::filesystem;
using GameData::Analytics;
using GameData::EventParam;
using Sdks::Mediation::AdInfo;
using Sdks::Mediation::Callbacks;
using Strings = std::vector<std::string>;

// The SDK-wide calls in the order they arrive, one line each ("SetHasUserConsent(true)"). A line
// "subscribed" goes before the first call made after the manager joined the revenue callbacks.
class CallRecord {
public:
    // The listener count is looked at only when a call arrives, so "subscribed" lands between the
    // last call before the subscription and the first one after it. The flag keeps that marker
    // from appearing twice.
    void Add(const std::string& line) {
        // The chain is static and may already hold other listeners, so only growth over the
        // baseline counts as the manager having joined.
        if (!_subscribed && Callbacks::OnInterstitialAdRevenuePaid().Count() > _baseline) {
            _subscribed = true;
            lines.push_back("subscribed");
        }
        lines.push_back(line);
    }
    // Brings out a subscription that no SDK call followed. Without a bidding app id nothing is
    // called after subscribing, and "subscribed" would otherwise be missing from the record.
    void Finish() { Add("end"); }
    // Has to run before the manager under test is constructed and after the previous one is gone,
    // or the count it compares against is off by their listeners.
    void SetBaseline() { _baseline = Callbacks::OnInterstitialAdRevenuePaid().Count(); }

    Strings lines;

private:
    std::size_t _baseline = 0;
    bool _subscribed = false;
};

// Commands leave a line, while the three queries answer a fixed value and leave none, so exact
// comparisons of the record do not depend on how often the manager asks. The per-format commands
// drop their arguments; the SDK-wide ones keep them, because the tests compare those.
class RecordingMaxInterpreter final : public BaseMaxInterpreter {
public:
    explicit RecordingMaxInterpreter(std::shared_ptr<CallRecord> record) : _record(std::move(record)) {}

    void SetHasUserConsent(bool value) override { Add("SetHasUserConsent", value ? "true" : "false"); }
    void SetSdkKey(const std::string& key) override { Add("SetSdkKey", key); }
    void SetMuted(bool muted) override { Add("SetMuted", muted ? "true" : "false"); }
    // Keeps only the number of ad units: "InitializeSdk(0)" in the order test means that an empty
    // list was passed.
    void InitializeSdk(const std::vector<std::string>& units) override {
        Add("InitializeSdk", std::to_string(units.size()));
    }
    bool IsInitialized() override { return true; }
    void SetCreativeDebuggerEnabled(bool enabled) override {
        Add("SetCreativeDebuggerEnabled", enabled ? "true" : "false");
    }
    void SetVerboseLogging(bool enabled) override { Add("SetVerboseLogging", enabled ? "true" : "false"); }
    void OpenTestPanel() override { Add("OpenTestPanel", ""); }
    void SetExtraParameter(const std::string& key, const std::string& value) override {
        Add("SetExtraParameter", key + "=" + value);
    }
    void CreateBanner(const std::string&, int, const std::string&) override { Add("CreateBanner", ""); }
    void CreateBanner(const std::string&, float, float, const std::string&) override {
        Add("CreateBanner", "");
    }
    void DestroyBanner(const std::string&) override { Add("DestroyBanner", ""); }
    void LoadBanner(const std::string&) override { Add("LoadBanner", ""); }
    void ShowBanner(const std::string&) override { Add("ShowBanner", ""); }
    void HideBanner(const std::string&) override { Add("HideBanner", ""); }
    void SetBannerWidth(const std::string&, int) override { Add("SetBannerWidth", ""); }
    void SetBannerAutoRefresh(const std::string&, bool) override { Add("SetBannerAutoRefresh", ""); }
    void SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {
        Add("SetBannerExtraParameter", "");
    }
    void SetBannerLocalExtraParameter(const std::string&, const std::string&,
                                      const System::Object&) override {
        Add("SetBannerLocalExtraParameter", "");
    }
    bool IsInterstitialReady(const std::string&) override { return false; }
    void LoadInterstitial(const std::string&) override { Add("LoadInterstitial", ""); }
    void ShowInterstitial(const std::string&, const std::string&, const std::string&) override {
        Add("ShowInterstitial", "");
    }
    void SetInterstitialExtraParameter(const std::string&, const std::string&, const std::string&) override {
        Add("SetInterstitialExtraParameter", "");
    }
    void SetInterstitialLocalExtraParameter(const std::string&, const std::string&,
                                            const System::Object&) override {
        Add("SetInterstitialLocalExtraParameter", "");
    }
    bool IsRewardedAdReady(const std::string&) override { return false; }
    void LoadRewardedAd(const std::string&) override { Add("LoadRewardedAd", ""); }
    void ShowRewardedAd(const std::string&, const std::string&, const std::string&) override {
        Add("ShowRewardedAd", "");
    }
    void SetRewardedAdExtraParameter(const std::string&, const std::string&, const std::string&) override {
        Add("SetRewardedAdExtraParameter", "");
    }
    void SetRewardedAdLocalExtraParameter(const std::string&, const std::string&,
                                          const System::Object&) override {
        Add("SetRewardedAdLocalExtraParameter", "");
    }

private:
    // An empty argument still gives the brackets, so OpenTestPanel is recorded as
    // "OpenTestPanel()".
    void Add(const std::string& name, const std::string& argument) {
        _record->Add(name + "(" + argument + ")");
    }
    // The same record is given to the bidding interpreter, which is what makes the order of calls
    // across the two SDKs visible.
    std::shared_ptr<CallRecord> _record;
};

// The "Amazon." prefix keeps its lines apart from the mediation's in the shared record.
class RecordingAmazonInterpreter final : public BaseAmazonInterpreter {
public:
    explicit RecordingAmazonInterpreter(std::shared_ptr<CallRecord> record) : _record(std::move(record)) {}

    void Initialize(const std::string& appId) override { _record->Add("Amazon.Initialize(" + appId + ")"); }
    void SetAdNetworkInfo(Mediations mediation) override {
        // Any mediation but Max is written as "other", so announcing the wrong one fails the
        // comparison.
        _record->Add(std::string("Amazon.SetAdNetworkInfo(") +
                     (mediation == Mediations::Max ? "Max" : "other") + ")");
    }
    bool IsInitialized() override { return false; }
    // The bid requests drop the answer callback without calling it, so code that waits for a bid
    // gets none from this interpreter.
    void RequestBanner(const std::string&, const std::string&, BidAnswer) override {}
    void RequestBanner(const std::string&, LevelPlayBidAnswer) override {}
    void RequestVideoAd(const std::string&, const std::string&, BidAnswer) override {}
    void RequestVideoAd(const std::string&, LevelPlayBidAnswer, bool) override {}

private:
    std::shared_ptr<CallRecord> _record;
};

// "name key:kind=json ...", so a wrong kind (float for double) or a wrong order shows.
std::string Describe(const Analytics::RecordedEvent& event) {
    // Indexed by the position of the value's active alternative, so the order here must follow the
    // alternatives of the EventParam value, and a new alternative needs an entry at the same
    // place.
    static const char* const kinds[] = {"none", "int", "long", "float", "double", "text", "object"};
    std::string text = event.name;
    for (const EventParam& parameter : event.parameters) {
        // A double of 0.25 under "value" becomes " value:double=0.25". Text values keep their JSON
        // quotes, as in ad_source:text="Net".
        text += " " + parameter.Key() + ":" + kinds[parameter.Value().index()] + "=" + parameter.ValueJson();
    }
    return text;
}

// The default revenue of 0.25 has an exact binary form, so it prints as 0.25 with no rounding
// digits. The result is const; a test that needs another waterfall or test name copies it first.
std::shared_ptr<const AdInfo> MakeAdInfo(double revenue = 0.25) {
    auto info = std::make_shared<AdInfo>();
    info->networkName = "Net";
    info->placement = "place";
    info->creativeIdentifier = "cr-1";
    info->revenue = revenue;
    info->revenuePrecision = "exact";
    info->adFormat = "INTER";
    info->waterfallName = "Default";
    info->abTestName = "Control";
    return info;
}

// Binary mode keeps the bytes as they were written, so a search sees exactly what is on disk. A
// file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// On the mediation stand-in's fixture (booted headless host, manual clock, fresh data folder), with the
// analytics recorder, the default remote values and a configuration asset the test may replace.
class MaxAdManagerTest : public Sdks::Mediation::MediationSdkFixture {
protected:
    // The shipped asset's values, except where a test writes its own.
    static constexpr const char* kSdkKey = "test-applovin-sdk-key";
    // The test of the built-in keys searches for this text and the SDK key above it. Both have to
    // stay equal to the asset's values, or that search could no longer find a leak.
    static constexpr const char* kAmazonAppId = "test-amazon-ios-app-id";

    // The base fixture comes first, since the host and data folder must exist before anything else
    // runs. The log level is set after the log's own reset because several tests look for info
    // lines, and recording starts after the analytics reset.
    void SetUp() override {
        MediationSdkFixture::SetUp();
        ResetStatics();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        Analytics::StartRecordingForTests();
        Sdks::Bidding::TestControl::Reset();
    }
    // The manager goes first so that it leaves the callback chains before the statics are reset.
    // The attribution file and the preferences are closed before the base fixture ends, so neither
    // is still open while it cleans up.
    void TearDown() override {
        _manager.reset();
        ResetStatics();
        Sdks::Bidding::TestControl::Reset();
        Sdks::Attribution::AdRevenue::Close();
        Engine::PlayerPrefs::Close();
        MediationSdkFixture::TearDown();
    }
    // Runs at both ends of a test: before, so that nothing left by an earlier test in the process
    // is read, and after, so that nothing is passed on. Any new static that the manager or its
    // controllers depend on needs a line here.
    void ResetStatics() {
        Ads::ResetForTests();
        Analytics::ResetForTests();
        Core::Log::ResetForTests();
        Core::OstrelData::ResetForTests();
        GameData::RemoteConfigManager::ResetForTests();
        GameData::RevenueTracker::ResetForTests();
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Admin::SuperUser::ResetForTests();
        Privacy::GdprManager::ResetForTests();
        Tools::GeoLocation::ResetForTests();
        MediationModuleReflectionHelper::ResetForTests();
        MaxReflectionHelper::ResetForTests();
        Core::Internal::Initializer::IsDebug = false;
        Ads::LastShownFullscreenAdType = AdType::Unknown;
        BaseInterstitialController::ScreenName.clear();
        BaseRewardedController::ScreenName.clear();
        // Constructing a manager overwrites this static with its own decision, so the built-in
        // default has to be put back by hand.
        MaxAdManager::multipleAdUnitConfig = MaxAdManager::MultipleAdUnitConfig();
    }

    // A configuration asset of its own: the iOS fields desktop reads.
    void WriteOstrelData(const std::string& amazonAppId, bool rewardedAlternatives, float threshold = 0.05f) {
        // Placed under the test's data folder, so each test has its own asset.
        const fs::path assets = _folder / "test_assets";
        fs::create_directories(assets);
        std::ostringstream json;
        // The app id is inserted without escaping, so it must not hold quotes or backslashes. The
        // interstitial has two alternative units and the banner one; the rewarded list is "r1" or
        // empty, which is how a test takes the alternatives away from one format.
        json << R"({"ApplovinSDKKey": "key-1", "AmazonIOSAppId": ")" << amazonAppId << R"(",
            "ApplovinIOSBannerAdUnitId": "b", "ApplovinIOSBannerAlternativeAdUnitIds": ["b1"],
            "ApplovinIOSInterstitialAdUnitId": "i", "ApplovinIOSInterstitialAlternativeAdUnitIds": ["i1", "i2"],
            "ApplovinIOSRewardedAdUnitId": "r", "ApplovinIOSRewardedAlternativeAdUnitIds": )"
             << (rewardedAlternatives ? R"(["r1"])" : "[]") << R"(,
            "FirebaseSurplusAdRevenueThreshold": )"
             << threshold << "}";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the resources are read again.
        std::ofstream(assets / "OstrelData.json") << json.str();
        // Dropping the loaded resources, switching the assets folder and resetting OstrelData
        // belong together: they make the next read take the file just written instead of values
        // loaded earlier.
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder(assets);
        Core::OstrelData::ResetForTests();
    }
    // Call it before StartRecorded, since the manager takes its decisions from the remote values
    // while it is constructed and started.
    static void SetRemote(const std::string& key, const std::string& value) {
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(key, value);
    }

    // A manager over recording interpreters, its SDK started.
    std::shared_ptr<CallRecord> StartRecorded() {
        // The old manager must be destroyed before the baseline is taken. Assigning the new one
        // directly would construct it while the old one still listened, and the old listeners
        // would be part of the baseline.
        _manager.reset();
        auto record = std::make_shared<CallRecord>();
        record->SetBaseline();
        _manager = std::make_unique<MaxAdManager>(std::make_shared<RecordingMaxInterpreter>(record),
                                                  std::make_shared<RecordingAmazonInterpreter>(record));
        _manager->InitializeSDK();
        return record;
    }

    static Strings Events(const std::string& name) {
        Strings described;
        for (const auto& event : Analytics::RecordedEvents()) {
            if (event.name == name) described.push_back(Describe(event));
        }
        return described;
    }

    std::unique_ptr<MaxAdManager> _manager;
};

// Only the stored values 1 and 2 count as consent. The others, including the unknown 7, send an
// explicit false rather than leaving the call out.
TEST_F(MaxAdManagerTest, ConsentIsSentOnlyForAnAnsweredConsent) {
    WriteOstrelData("", true);
    const struct {
        int stored;
        const char* sent;
    } cases[] = {{-1, "SetHasUserConsent(false)"},
                 {0, "SetHasUserConsent(false)"},
                 {7, "SetHasUserConsent(false)"},
                 {1, "SetHasUserConsent(true)"},
                 {2, "SetHasUserConsent(true)"}};
    for (const auto& c : cases) {
        // Reset in each round so that the status comes from the preference written on the next
        // line and not from the round before.
        Privacy::GdprManager::ResetForTests();
        Engine::PlayerPrefs::SetInt("OSP.GDPRStatus", c.stored);
        const auto record = StartRecorded();
        ASSERT_FALSE(record->lines.empty());
        // Consent has to be the very first call, ahead of the SDK key and the start of the SDK.
        EXPECT_EQ(record->lines.front(), c.sent) << "stored " << c.stored;
    }
}

// A format rotates only if the remote record allows it and it has alternative units. In the first
// row rewarded is allowed but its list is empty, so it stays off and only "i1,i2" is sent. The
// banner stays off even when allowed and given "b1". A missing, unparsable or non-object record
// falls back to the defaults, and with no rotating format the parameter is still sent, with an
// empty value.
TEST_F(MaxAdManagerTest, OnlyFormatsWithAlternativesRotateAndTheBannerNever) {
    const struct {
        const char* remote;  // nullptr: no value
        bool rewardedAlternatives;
        bool inter, rewarded;
        const char* b2b;
    } cases[] = {
        {R"({"banner":true,"interstitial":true,"rewarded":true})", false, true, false, "i1,i2"},
        {R"({"banner":true,"interstitial":true,"rewarded":true})", true, true, true, "i1,i2,r1"},
        {R"({"banner":true,"interstitial":false,"rewarded":false})", true, false, false, ""},
        {nullptr, true, true, false, "i1,i2"},
        {"not json {", true, true, false, "i1,i2"},
        {"[1, 2]", true, true, false, "i1,i2"},
    };
    for (const auto& c : cases) {
        // Building a string from a null pointer is undefined, so the row without a remote value
        // gets its own label.
        const std::string what = c.remote ? c.remote : "(none)";
        WriteOstrelData("", c.rewardedAlternatives);
        // Removes the record of the previous row; otherwise the row with no value would still see
        // it.
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        if (c.remote) SetRemote("OST_multiple_ad_unit", c.remote);
        const auto record = StartRecorded();
        EXPECT_FALSE(MaxAdManager::multipleAdUnitConfig.bannerActive) << what;
        EXPECT_EQ(MaxAdManager::multipleAdUnitConfig.interstitialActive, c.inter) << what;
        EXPECT_EQ(MaxAdManager::multipleAdUnitConfig.rewardedActive, c.rewarded) << what;
        EXPECT_NE(std::find(record->lines.begin(), record->lines.end(),
                            std::string("SetExtraParameter(disable_b2b_ad_unit_ids=") + c.b2b + ")"),
                  record->lines.end())
            << what;
    }
}

// Looks at a fresh object and not at the static, which a constructed manager would have changed.
TEST_F(MaxAdManagerTest, TheStaticDefaultRotatesOnlyTheInterstitial) {
    const MaxAdManager::MultipleAdUnitConfig defaults;
    EXPECT_FALSE(defaults.bannerActive);
    EXPECT_TRUE(defaults.interstitialActive);
    EXPECT_FALSE(defaults.rewardedActive);
}

TEST_F(MaxAdManagerTest, InitializeSdkCallsInOrderOnceWhateverTheCalls) {
    // The consent, the key and the extra parameter must all be in place before InitializeSdk.
    // Muting comes after it and is true with the default remote values.
    const Strings head = {"SetHasUserConsent(false)", "SetSdkKey(key-1)",
                          "SetExtraParameter(disable_b2b_ad_unit_ids=i1,i2)", "InitializeSdk(0)",
                          "SetMuted(true)"};
    const Strings admin = {"SetCreativeDebuggerEnabled(true)", "SetVerboseLogging(true)"};
    const Strings bidding = {"Amazon.Initialize(app-1)", "Amazon.SetAdNetworkInfo(Max)"};
    for (const bool isAdmin : {false, true}) {
        for (const bool hasBiddingId : {false, true}) {
            const std::string what =
                std::string(isAdmin ? "admin" : "user") + (hasBiddingId ? ", bidding" : "");
            WriteOstrelData(hasBiddingId ? "app-1" : "", true);
            // The debug flag alone turns the user into an admin here, which adds the creative
            // debugger and the verbose logging.
            Core::Internal::Initializer::IsDebug = isAdmin;
            _console.Clear();
            const auto record = StartRecorded();
            // StartRecorded has already made the first call, so with these two there are three, as
            // when the facade serves three formats. The later ones must add nothing to the record.
            _manager->InitializeSDK();
            _manager->InitializeSDK();
            record->Finish();

            Strings expected = head;
            if (isAdmin) expected.insert(expected.end(), admin.begin(), admin.end());
            // The revenue callbacks are joined after the mediation calls but before bidding
            // starts. A plain user without a bidding id gives 7 lines in total, and an admin with
            // one gives 5 + 2 + 1 + 2 + 1 = 11.
            expected.push_back("subscribed");
            if (hasBiddingId) expected.insert(expected.end(), bidding.begin(), bidding.end());
            expected.push_back("end");
            EXPECT_EQ(record->lines, expected) << what;
            EXPECT_TRUE(_manager->InitInvoked) << what;
            const Strings info = _console.InfoLines();
            EXPECT_EQ(std::count_if(info.begin(), info.end(),
                                    [](const std::string& line) {
                                        return line.find("Max SDK is initialized.") != std::string::npos;
                                    }),
                      1)
                << what;
        }
    }
}

// With the default remote values the SDK is muted, so "SetMuted(false)" can only come from the
// remote flag.
TEST_F(MaxAdManagerTest, TheRemoteMuteFlagReachesTheSdk) {
    WriteOstrelData("", true);
    SetRemote("OST_max_ads_muted", "false");
    const auto record = StartRecorded();
    EXPECT_NE(std::find(record->lines.begin(), record->lines.end(), "SetMuted(false)"), record->lines.end());
}

// The fullscreen formats carry nine parameters; the banner carries eight, because it has no
// screen. Comparing the whole described event also pins the order and kind of each parameter.
TEST_F(MaxAdManagerTest, RevenueEventsCarryTheNineParametersPerFormat) {
    WriteOstrelData("", true);
    StartRecorded();
    // The two names differ to show which controller the screen is taken from: a rewarded
    // interstitial arrives on the interstitial chain and so reports "lobby", not "shop".
    BaseInterstitialController::ScreenName = "lobby";
    BaseRewardedController::ScreenName = "shop";
    const std::string common = R"( ad_platform:text="Max" ad_source:text="Net" ad_unit_name:text="u")";
    const std::string money = R"( value:double=0.25 currency:text="USD" precision:text="exact")";
    const struct {
        const char* what;
        System::Chain<Callbacks::AdListener>& (*chain)();
        // Decides between "Fullscreen" and "RewardedInter" on the interstitial chain. The last row
        // sets RewardedInter as well, to show that the rewarded chain pays no attention to it.
        AdType lastShown;
        std::string expected;
    } cases[] = {
        {"banner", &Callbacks::OnBannerAdRevenuePaid, AdType::Unknown,
         "Ad_Revenue" + common + R"( ad_format:text="Banner")" + money + R"( creative_id:text="cr-1")"},
        {"interstitial", &Callbacks::OnInterstitialAdRevenuePaid, AdType::Inter,
         "Ad_Revenue" + common + R"( ad_format:text="Fullscreen")" + money +
             R"( screen:text="lobby" creative_id:text="cr-1")"},
        {"rewarded interstitial", &Callbacks::OnInterstitialAdRevenuePaid, AdType::RewardedInter,
         "Ad_Revenue" + common + R"( ad_format:text="RewardedInter")" + money +
             R"( screen:text="lobby" creative_id:text="cr-1")"},
        {"rewarded", &Callbacks::OnRewardedAdRevenuePaid, AdType::RewardedInter,
         "Ad_Revenue" + common + R"( ad_format:text="Rewarded Ad")" + money +
             R"( screen:text="shop" creative_id:text="cr-1")"},
    };
    for (const auto& c : cases) {
        // Starts a fresh recording, so that the comparison below sees only the event of this case.
        Analytics::StartRecordingForTests();
        _console.Clear();
        Ads::LastShownFullscreenAdType = c.lastShown;
        c.chain().Invoke("u", MakeAdInfo());
        EXPECT_EQ(Events("Ad_Revenue"), Strings{c.expected}) << c.what;
        const Strings info = _console.InfoLines();
        EXPECT_NE(std::find_if(info.begin(), info.end(),
                               [](const std::string& line) {
                                   return line.find("Tracked impression with placement name: place") !=
                                          std::string::npos;
                               }),
                  info.end())
            << c.what;
    }
}

TEST_F(MaxAdManagerTest, EveryPaidImpressionReachesAttributionWithTheCountry) {
    WriteOstrelData("", true);
    Tools::GeoLocation::SetLocationDataForTests(Tools::LocationData{"DE", "", false});
    StartRecorded();
    Callbacks::OnBannerAdRevenuePaid().Invoke("b", MakeAdInfo(0.5));
    Callbacks::OnRewardedAdRevenuePaid().Invoke("r", MakeAdInfo(1.5));
    // Closed before reading, so that everything written so far is in the file.
    Sdks::Attribution::AdRevenue::Close();
    std::istringstream lines(ReadAll(Sdks::Attribution::AdRevenue::FilePath()));
    Strings written;
    for (std::string line; std::getline(lines, line);) written.push_back(line);
    // One line per impression, in the order they were fired, which is why the 1.5 of the rewarded
    // ad is looked for in the second line.
    ASSERT_EQ(written.size(), 2u);
    for (const std::string& line : written) {
        EXPECT_NE(line.find(R"("network":"Net")"), std::string::npos) << line;
        EXPECT_NE(line.find(R"("currency":"USD")"), std::string::npos) << line;
        EXPECT_NE(line.find(R"({"Country":"DE"})"), std::string::npos) << line;
    }
    EXPECT_NE(written[1].find("1.5"), std::string::npos) << written[1];
}

// The stored revenue must be strictly above the threshold of 0.05: exactly 0.05 sends nothing,
// while 0.0625 sends one event. The impression's own 0.25 does not count towards it, since 0.05 +
// 0.25 would be well above the threshold and yet no event is expected.
TEST_F(MaxAdManagerTest, SurplusNeedsALifetimeRevenueAboveTheThreshold) {
    const struct {
        float stored;
        int surplusEvents;
    } cases[] = {{0.05f, 0}, {0.0625f, 1}, {0.0f, 0}};
    for (const auto& c : cases) {
        WriteOstrelData("", true, 0.05f);
        // Makes the tracker take the lifetime revenue from the preference set on the next line
        // instead of keeping that of the previous case.
        GameData::RevenueTracker::ResetForTests();
        Engine::PlayerPrefs::SetFloat("OST.AdRevenue.Inter", c.stored);
        StartRecorded();
        Analytics::StartRecordingForTests();
        Callbacks::OnInterstitialAdRevenuePaid().Invoke("i", MakeAdInfo());
        const Strings revenue = Events("Ad_Revenue");
        const Strings surplus = Events("surplus_ad_revenue");
        ASSERT_EQ(revenue.size(), 1u) << c.stored;
        ASSERT_EQ(static_cast<int>(surplus.size()), c.surplusEvents) << c.stored;
        if (c.surplusEvents > 0) {
            // Cut at the first space, the event names fall away and the rest must match: the
            // surplus event repeats the parameters of the revenue event.
            EXPECT_EQ(surplus[0].substr(surplus[0].find(' ')), revenue[0].substr(revenue[0].find(' ')));
        }
    }
}

TEST_F(MaxAdManagerTest, WaterfallTestsAreStoredOnceAndControlNever) {
    WriteOstrelData("", true);
    StartRecorded();
    const auto loaded = [](const char* waterfall, const char* test) {
        // Copies the shared info, because the original is const.
        auto info = std::make_shared<AdInfo>(*MakeAdInfo());
        info->waterfallName = waterfall;
        info->abTestName = test;
        Callbacks::OnInterstitialAdLoaded().Invoke("i", info);
    };
    // Five loads give three events: Control is skipped and the repeated W1/T1 is already known. W1
    // with T2 counts as new and replaces T1, so the stored map ends with one entry per waterfall.
    loaded("Default", "Control");
    loaded("W1", "T1");
    loaded("W1", "T1");
    loaded("W2", "T9");
    loaded("W1", "T2");
    EXPECT_EQ(Events("waterfall_test"),
              (Strings{R"(waterfall_test ad_format:int=1 waterfall_name:text="W1" test_name:text="T1")",
                       R"(waterfall_test ad_format:int=1 waterfall_name:text="W2" test_name:text="T9")",
                       R"(waterfall_test ad_format:int=1 waterfall_name:text="W1" test_name:text="T2")"}));
    EXPECT_EQ(Engine::PlayerPrefs::GetString("OST.Inter.MaxWaterfallTest"), R"({"W1":"T2","W2":"T9"})");
    // Each format has a preference of its own, so interstitial loads must leave the banner's
    // untouched.
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("OST.Banner.MaxWaterfallTest"));

    // The next run knows them: nothing is sent again.
    StartRecorded();
    // The new manager has read the stored map, so W2/T9 is known from its first load on.
    Analytics::StartRecordingForTests();
    loaded("W2", "T9");
    EXPECT_TRUE(Events("waterfall_test").empty());
}

TEST_F(MaxAdManagerTest, ANameWithMalformedUtf8IsKnownAgainInTheNextRun) {
    WriteOstrelData("", true);
    const auto loaded = [](const std::string& waterfall) {
        auto info = std::make_shared<AdInfo>(*MakeAdInfo());
        info->waterfallName = waterfall;
        info->abTestName = "T1";
        Callbacks::OnRewardedAdLoaded().Invoke("r", info);
    };
    StartRecorded();
    // A lone 0xFF or 0xFE byte is not valid UTF-8, and both turn into the replacement character
    // U+FFFD. The two names therefore become the same one, and the second load is no longer new.
    loaded("W\xff");
    loaded("W\xfe");
    EXPECT_EQ(Events("waterfall_test").size(), 1u);
    EXPECT_EQ(Engine::PlayerPrefs::GetString("OST.Rewarded.MaxWaterfallTest"), "{\"W\\ufffd\":\"T1\"}");

    StartRecorded();
    Analytics::StartRecordingForTests();
    // The name has to be normalised before it is looked up. The raw byte would not match the
    // stored replacement character, and the event would go out again in every run.
    loaded("W\xff");
    EXPECT_TRUE(Events("waterfall_test").empty());
    EXPECT_EQ(_manager->WaterfallTests(AdType::Rewarded).Count(), 1);

    // A stored value with a malformed byte reads as it would be written again.
    Engine::PlayerPrefs::SetString("OST.Rewarded.MaxWaterfallTest", "{\"V\xb1\":\"T1\"}");
    StartRecorded();
    Analytics::StartRecordingForTests();
    loaded("V\xb1");
    EXPECT_TRUE(Events("waterfall_test").empty());
}

TEST_F(MaxAdManagerTest, AMalformedStoredWaterfallMapReadsAsEmpty) {
    WriteOstrelData("", true);
    // In turn: no JSON at all, an array, a value that is not text, a bare string and an object
    // without its closing brace. Each makes the whole map read as empty.
    const char* stored[] = {"not json {", "[1,2]", R"({"W1": 5})", "\"text\"", R"({"W1": "T1")"};
    for (const char* text : stored) {
        Engine::PlayerPrefs::SetString("OST.Rewarded.MaxWaterfallTest", text);
        // A valid map for another format shows that one unreadable preference does not affect the
        // others, and that the warning is given once and not per format.
        Engine::PlayerPrefs::SetString("OST.Banner.MaxWaterfallTest", R"({"W":"T"})");
        _console.Clear();
        StartRecorded();
        EXPECT_EQ(_manager->WaterfallTests(AdType::Rewarded).Count(), 0) << text;
        EXPECT_EQ(_manager->WaterfallTests(AdType::Banner).Count(), 1) << text;
        const Strings warnings = _console.WarningLines();
        EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                                [](const std::string& line) {
                                    return line.find("waterfall tests are unreadable") != std::string::npos;
                                }),
                  1)
            << text;
    }
}

TEST_F(MaxAdManagerTest, CallbacksWithoutAdInfoDoNothing) {
    WriteOstrelData("", true);
    StartRecorded();
    Analytics::StartRecordingForTests();
    _console.Clear();
    // The six chains share one signature, so a single loop can send a null info through the paid
    // and loaded callbacks of each format.
    for (auto* chain : {&Callbacks::OnBannerAdRevenuePaid, &Callbacks::OnInterstitialAdRevenuePaid,
                        &Callbacks::OnRewardedAdRevenuePaid, &Callbacks::OnBannerAdLoaded,
                        &Callbacks::OnInterstitialAdLoaded, &Callbacks::OnRewardedAdLoaded}) {
        chain().Invoke("u", nullptr);
    }
    EXPECT_TRUE(Analytics::RecordedEvents().empty());
    EXPECT_TRUE(_console.WarningLines().empty());
    // The data folder is fresh for this test, so the file would exist only if an impression had
    // been written.
    EXPECT_FALSE(fs::exists(Sdks::Attribution::AdRevenue::FilePath()));
}

TEST_F(MaxAdManagerTest, AManagerGoneLeavesNoListener) {
    WriteOstrelData("", true);
    const std::size_t before = Callbacks::OnInterstitialAdRevenuePaid().Count();
    StartRecorded();
    // One manager adds two listeners to this chain, and the destructor must remove both, or a
    // later callback would reach a destroyed object.
    EXPECT_EQ(Callbacks::OnInterstitialAdRevenuePaid().Count(), before + 2);
    _manager.reset();
    EXPECT_EQ(Callbacks::OnInterstitialAdRevenuePaid().Count(), before);
}

TEST_F(MaxAdManagerTest, EachFormatGetsItsMaxControllerOverTheManagersInterpreters) {
    WriteOstrelData("", true);
    // Must be set before the default constructor runs, because that is where the interpreters are
    // created.
    MediationModuleReflectionHelper::SetUseStandIns(true);
    _manager = std::make_unique<MaxAdManager>();
    const Strings info = _console.InfoLines();
    // Returns a position in the console lines, so comparing two results tells which instance was
    // created first.
    const auto created = [&info](const std::string& name) {
        return std::find_if(info.begin(), info.end(), [&name](const std::string& line) {
            return line.find("Instance created: " + name) != std::string::npos;
        });
    };
    ASSERT_NE(created("MaxInterpreterAndroid"), info.end());
    EXPECT_LT(created("MaxInterpreterAndroid"), created("AmazonInterpreterAndroid"));
    _manager->InitializeSDK();
    EXPECT_TRUE(_manager->ActivateBannerComponent());
    EXPECT_TRUE(_manager->ActivateInterstitialComponent());
    EXPECT_TRUE(_manager->ActivateRewardedVideoComponent());
    EXPECT_NE(std::dynamic_pointer_cast<MaxBannerController>(_manager->Banner()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<MaxInterstitialController>(_manager->Interstitial()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<MaxRewardedController>(_manager->RewardedVideo()), nullptr);
    Frames(2);
}

TEST_F(MaxAdManagerTest, TheFacadeFindsTheManagerAndItsTestSuiteOpensTheSdkPanel) {
    MediationModuleReflectionHelper::SetUseStandIns(true);
    Ads::Init();
    Frames(2);
    // Makes sure the panel is not already open, so that its presence later can only come from
    // ShowTestSuite.
    EXPECT_FALSE(Engine::ScenePath::FindActive("MediationTestPanel/State"));
    Ads::ShowTestSuite("MAX");
    Frames(2);
    EXPECT_TRUE(Engine::ScenePath::FindActive("MediationTestPanel/State"));
}

TEST_F(MaxAdManagerTest, ForcedLevelplayWithoutItsManagerIsServedByTheOneMaxManagerUnderItsOwnNames) {
    MediationModuleReflectionHelper::SetUseStandIns(true);
    // Set before EarlyInit, so that the facade sees the forced mediation when it chooses one.
    SetRemote(std::string(Ads::FORCE_LEVELPLAY_KEY), "true");
    Ads::EarlyInit();
    Ads::Init();
    Frames(2);
    for (const AdType format : {AdType::Banner, AdType::Inter, AdType::Rewarded}) {
        // The mediation that really serves the format is reported, not the one that was forced.
        EXPECT_EQ(Ads::ActiveMediations.Get(format), "orvel") << AdTypeName(format);
    }
    const auto& managers = Ads::ActiveAdManagers();
    ASSERT_EQ(managers.Count(), 3);
    const std::shared_ptr<Internal::IAdManager> banner = managers.Get(AdType::Banner);
    ASSERT_NE(dynamic_cast<MaxAdManager*>(banner.get()), nullptr);
    // Pointer equality: the three formats hold one shared manager, not three of the same type.
    EXPECT_EQ(managers.Get(AdType::Inter), banner);
    EXPECT_EQ(managers.Get(AdType::Rewarded), banner);
    // The preference holds one name per format, separated by commas.
    EXPECT_EQ(Engine::PlayerPrefs::GetString(Ads::LATEST_MEDIATION_KEY, ""), "orvel,orvel,orvel");
}

TEST_F(MaxAdManagerTest, TheBuiltInKeysAreNeverLoggedStoredOrShown) {
    // The shipped asset and the stand-ins, as the facade runs them.
    Core::Internal::Initializer::IsDebug = true;
    MediationModuleReflectionHelper::SetUseStandIns(true);
    _manager = std::make_unique<MaxAdManager>();
    _manager->InitializeSDK();
    // Lets the start-up run on under the manual clock, so that what it logs or stores is part of
    // the search.
    Seconds(1.0);
    Callbacks::OnInterstitialAdRevenuePaid().Invoke("i", MakeAdInfo());
    _manager->OpenTestPanel();
    Frames(2);
    // Proves that both keys did reach their SDKs; without this, finding no trace of them below
    // would mean nothing.
    EXPECT_TRUE(Sdks::Mediation::TestControl::SdkKeySet());
    EXPECT_TRUE(Sdks::Bidding::TestControl::IsAppIdSet());

    // Gathers each place a key could surface: the SDK's call log, the console, the text of the
    // test panel and the files in the data folder.
    Strings everything = Sdks::Mediation::TestControl::CallLog();
    for (const auto& entry : _console.Entries()) everything.push_back(entry.text);
    Engine::Ref<Engine::GameObject> state = Engine::ScenePath::FindActive("MediationTestPanel/State");
    ASSERT_TRUE(state);
    everything.push_back(state->GetComponent<Engine::Text>()->GetText());
    // The attribution file and the preferences are closed first, so that the walk over the folder
    // reads their final content.
    Sdks::Attribution::AdRevenue::Close();
    Engine::PlayerPrefs::Close();
    for (const auto& entry : fs::recursive_directory_iterator(_folder)) {
        if (entry.is_regular_file()) everything.push_back(ReadAll(entry.path()));
    }
    for (const std::string& text : everything) {
        EXPECT_EQ(text.find(kSdkKey), std::string::npos) << text;
        EXPECT_EQ(text.find(kAmazonAppId), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal::Max
