#include "sdk/ads/max/MaxBannerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "sdk/admin/RemoteConfigPanel.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/ads/BannerConfig.h"
#include "sdk/ads/BannerPlaceholder.h"
#include "sdk/ads/BaseAmazonInterpreter.h"
#include "sdk/ads/BottomArea.h"
#include "sdk/ads/MediationModuleReflectionHelper.h"
#include "sdk/ads/PenaltyTestScene.h"
#include "sdk/ads/max/BaseMaxInterpreter.h"
#include "sdk/ads/max/MaxAdManager.h"
#include "sdk/ads/max/MaxReflectionHelper.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/analytics/RevenueTracker.h"
#include "sdk/core/ConnectionListener.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/OrientationManager.h"
#include "sdk/core/OstrelData.h"
#include "sdk/core/PeriodicUpdater.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/UIElements.h"
#include "sdk/device/NativeData.h"
#include "sdks/bidding/TestControl.h"
#include "sdks/mediation/AdFormat.h"
#include "sdks/mediation/MediationSdk.h"
#include "sdks/mediation/TestControl.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {
namespace {

using Sdks::Mediation::AdFormat;
using Sdks::Mediation::TestControl;
using Strings = std::vector<std::string>;

// The single unit the controller falls back to when rotation is off or has no alternatives.
constexpr const char* kBannerUnit = "test-applovin-ios-banner-unit";

// The controller with its protected slots reachable.
class ProbedBanner final : public MaxBannerController {
public:
    using MaxBannerController::MaxBannerController;

    using MaxBannerController::AdUnitIds;
    using MaxBannerController::AmazonAdUnitId;
    using MaxBannerController::CalculateBannerPosition;
    using MaxBannerController::LoadedAdUnitId;
    // Writes the base's failure count directly, so rotation and waiting times can be checked
    // without making loads fail.
    void SetRequestCount(int count) { requestCount = count; }
    // The virtual slots are protected in the controller; these wrappers call them without going
    // through the base's flow.
    float RetryInterval() { return GetRetryIntervalInternal(); }
    void ManualFlow(bool manual) { SetManualFlowInternal(manual); }
};

// A booted SDK scene (the controller's bottom strip needs the SDK canvas) with the mediation and bidding
// stand-ins reset, reached through the forwarding interpreters as on a device.
class MaxBannerControllerTest : public Tools::Testing::PenaltyTestScene {
protected:
    void BeforeBoot() override {
        PenaltyTestScene::BeforeBoot();
        // Has to come before the settings below: ResetShared clears the reachability override and
        // would undo it.
        ResetShared();
        // The position tests count on this size: 1080 x 1920 px is 540 x 960 dp at density 2.
        Engine::Screen::SetResolution(1080, 1920);
        Engine::Application::SetInternetReachability(Engine::NetworkReachability::ViaLocalNetwork);
        _host.AddEntryPoint(Engine::LoadStage::BeforeFirstSceneLoad, "orientation",
                            &Core::OrientationManager::Init);
    }
    void AfterBoot() override {
        // Several tests read info lines from the console, so info logging is turned on here.
        Core::Log::SetLogRate(Core::LogLevel::Info);
        GameData::Analytics::StartRecordingForTests();
        Core::ConnectionListener::Init();
        // Chosen before a test calls Make, which asks this helper for the bidding interpreter.
        MediationModuleReflectionHelper::SetUseStandIns(true);
        Frames(1);
    }
    void TearDown() override {
        // The controller goes first, so its destructor takes the SDK subscriptions out while the
        // scene still exists.
        _banner.reset();
        PenaltyTestScene::TearDown();
    }
    void AfterShutdown() override {
        PenaltyTestScene::AfterShutdown();
        // A second reset after shutdown, so that settings such as the rotation switch do not leak
        // into tests that run later in the same process.
        ResetShared();
    }

    // Puts back the static state that the controller and its collaborators share. A test that
    // changes another static must have it reset here too, or its result will depend on the order
    // of the tests.
    static void ResetShared() {
        TestControl::Reset();
        Sdks::Bidding::TestControl::Reset();
        MediationModuleReflectionHelper::ResetForTests();
        MaxReflectionHelper::ResetForTests();
        // Several tests switch bannerActive on; a default-constructed config replaces whatever
        // they left.
        MaxAdManager::multipleAdUnitConfig = MaxAdManager::MultipleAdUnitConfig();
        Core::OstrelData::ResetForTests();
        Core::ConnectionListener::ResetForTests();
        Core::PeriodicUpdater::ResetForTests();
        Core::OrientationManager::ResetForTests();
        Core::Internal::CoroutineManager::ResetForTests();
        Core::Internal::UIElements::ResetForTests();
        Core::ResourceData::ResetForTests();
        BottomArea::ResetForTests();
        BannerPlaceholder::ResetFlagsForTests();
        BannerConfig::ResetForTests();
        Tools::NativeData::SetInstanceForTests(nullptr);
        GameData::Analytics::ResetForTests();
        GameData::RevenueTracker::ResetForTests();
        GameData::RemoteConfigManager::ResetForTests();
        // Holds the JSON written by SetRemoteBannerConfig, which would otherwise give the next
        // test this one's shift range or timer.
        Admin::RemoteConfigPanel::ModifiedParametersDict().Clear();
        Admin::SuperUser::BannerStats = {};
        Engine::Application::SetInternetReachability(std::nullopt);
    }

    // Counts 64 frames to a second, so the waits used here come out whole: 0.3125 s is 20 frames
    // and 0.75 s is 48.
    void Seconds(double seconds) { Frames(static_cast<int>(std::llround(seconds * 64.0))); }

    static void SetRemoteBannerConfig(const std::string& json) {
        // The entry is written before Refresh, so that it is in place when the config is read
        // again.
        Admin::RemoteConfigPanel::ModifiedParametersDict().Set(std::string("OST_banner_config"), json);
        BannerConfig::Refresh();
    }
    // The banner's rotating units as the build asset would hold them (desktop reads the iOS field).
    static void SetBannerAlternatives(const Strings& units) {
        Core::OstrelData::Instance();
        // Only a controller made afterwards sees these units, since the constructor copies the
        // list.
        Engine::Resources::LoadDataObject<Core::OstrelData>("OstrelData")
            ->ApplovinIOSBannerAlternativeAdUnitIds = units;
    }

    ProbedBanner& Make() {
        // make_shared matters here: with an owner in place the SDK listeners are bound weakly, as
        // they are under the ad manager. The returned reference is valid until _banner is reset or
        // assigned again.
        _banner = std::make_shared<ProbedBanner>(
            MaxReflectionHelper::GetServiceInstance<BaseMaxInterpreter>(),
            MediationModuleReflectionHelper::GetServiceInstance<BaseAmazonInterpreter>());
        return *_banner;
    }
    // Made, initialized as the ad manager does, and the SDK started: activation creates the banner.
    ProbedBanner& MakeActive() {
        ProbedBanner& banner = Make();
        // Initialize precedes the SDK start, so the controller is already waiting when start-up is
        // announced.
        banner.Initialize();
        Sdks::Mediation::MediationSdk::InitializeSdk();
        Seconds(0.3125);
        return banner;
    }

    // The stand-in's call log entries that start with `prefix`.
    static Strings Calls(const std::string& prefix) {
        Strings found;
        for (const std::string& entry : TestControl::CallLog()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (entry.rfind(prefix, 0) == 0) found.push_back(entry);
        }
        return found;
    }
    // The lines under "BNR", without the tag.
    Strings BannerLines() const {
        Strings lines;
        const std::string prefix = "OSTREL/BNR: ";
        for (const std::string& line : _console.InfoLines()) {
            if (line.rfind(prefix, 0) != 0) continue;
            // Keeps the first line of the entry only. When there is no line break, find returns
            // npos, the length stays far larger than the text, and substr takes all that is left.
            lines.push_back(line.substr(prefix.size(), line.find('\n') - prefix.size()));
        }
        return lines;
    }
    int LineCount(const std::string& text) const {
        // BannerLines returns a new vector on each call, so it is stored once for begin and end to
        // belong to the same one.
        const Strings lines = BannerLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    // Keeps the controller alive between steps; the SDK listeners hold it only weakly.
    std::shared_ptr<ProbedBanner> _banner;
};

// No remote config is set, so this also pins the default shift range of 0. The 7 in the call log
// is BOTTOM_CENTER_POSITION, and the placement is the application version.
TEST_F(MaxBannerControllerTest, ShiftRangeZeroCreatesAtBottomCentreWithoutWidth) {
    MakeActive();

    EXPECT_EQ(Calls("CreateBanner"), Strings{std::string("CreateBanner(") + kBannerUnit + ", 7)"});
    EXPECT_EQ(Calls("SetBannerPlacement"), Strings{std::string("SetBannerPlacement(") + kBannerUnit + ", " +
                                                   Engine::Application::Version() + ")"});
    EXPECT_TRUE(Calls("SetBannerWidth").empty());
}

TEST_F(MaxBannerControllerTest, ShiftedPositionIsWholeDpAroundTheCentre) {
    // Density 2.75 on 1080 px: w = 392.73 dp; shifts -10..10 give -4..4 whole dp.
    struct Case {
        int shiftRange;
        bool adaptive;
        bool tablet;
        int width;
        float height;
    };
    const Case cases[] = {
        {10, false, false, 320, 50.0f},
        // A negative range counts as its size, never as inverted bounds.
        {-10, false, false, 320, 50.0f},
        {10, false, true, 728, 90.0f},
        // Adaptive: the safe width, and the SDK's height for it (round(0.15 x 392.73) = 59).
        {10, true, false, 393, 59.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shiftRange) + (c.adaptive ? " adaptive" : "") +
                     (c.tablet ? " tablet" : ""));
        TestControl::SetDensity(2.75f);
        TestControl::SetTablet(c.tablet);
        SetRemoteBannerConfig("{\"shift_range\":" + std::to_string(c.shiftRange) +
                              ",\"adaptive_banner\":" + (c.adaptive ? "true" : "false") + "}");
        ProbedBanner& banner = Make();
        const float w = 1080.0f / 2.75f;
        // The position uses the unrounded 392.73 dp, while the width sent to the SDK is the
        // rounded 393; c.width is therefore not used for centring in the adaptive case.
        const float bannerWidth = c.adaptive ? w : static_cast<float>(c.width);
        std::set<int> shifts;
        // Fixed seeds make the draws repeatable, and sixty of them are enough to reach both sides
        // of the centre.
        for (int seed = 0; seed < 60; ++seed) {
            Engine::Random::Seed(seed);
            const MaxBannerController::Position position = banner.CalculateBannerPosition();
            // Taking the centring offset away leaves the shift alone, which must be a whole number
            // of dp. On the tablet that offset is negative, since 728 is wider than the safe area.
            const float s = position.x - (w - bannerWidth) * 0.5f;
            EXPECT_FLOAT_EQ(s, std::round(s)) << seed;
            EXPECT_GE(s, -4.0f);
            EXPECT_LE(s, 4.0f);
            shifts.insert(static_cast<int>(std::lround(s)));
            EXPECT_FLOAT_EQ(position.y, 1920.0f / 2.75f - c.height);
        }
        // The set is sorted, so its first and last elements are the smallest and largest shifts
        // seen.
        EXPECT_LT(*shifts.begin(), 0) << "draws reach both sides";
        EXPECT_GT(*shifts.rbegin(), 0);
        // Each position calculation sends a width, so the log holds sixty entries and the last one
        // is compared.
        const Strings widths = Calls("SetBannerWidth");
        ASSERT_FALSE(widths.empty());
        EXPECT_EQ(widths.back(),
                  std::string("SetBannerWidth(") + kBannerUnit + ", " + std::to_string(c.width) + ")");
        _banner.reset();
        TestControl::Reset();
    }
}

TEST_F(MaxBannerControllerTest, ShiftRoundsHalvesToEven) {
    // Density 2: the shift's half is rounded, ties to the even neighbour.
    const struct {
        // Halving gives 2.5, 3.5, -2.5, -3.5, 0.5 and 1.5, which are all ties, while 6 gives
        // exactly 3 and needs no rounding.
        int shift;
        float dp;
    } cases[] = {{5, 2.0f}, {7, 4.0f}, {-5, -2.0f}, {-7, -4.0f}, {1, 0.0f}, {3, 2.0f}, {6, 3.0f}};
    TestControl::SetDensity(2.0f);
    SetRemoteBannerConfig(R"({"shift_range":7,"adaptive_banner":false})");
    ProbedBanner& banner = Make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shift);
        // Find a seed whose first draw in -7..7 is this shift.
        int seed = 0;
        for (; seed < 10000; ++seed) {
            Engine::Random::Seed(seed);
            // Must use the same bounds as CalculateBannerPosition, which draws from -range up to
            // but not including range + 1; with other bounds the seed found here would not
            // reproduce the shift.
            if (Engine::Random::Range(-7, 8) == c.shift) break;
        }
        ASSERT_LT(seed, 10000);
        // The search has used up the first draw, so the generator is seeded again for the
        // controller to get that same value.
        Engine::Random::Seed(seed);
        const MaxBannerController::Position position = banner.CalculateBannerPosition();
        // w = 540 dp, banner 320: centred at 110.
        EXPECT_FLOAT_EQ(position.x, 110.0f + c.dp);
        EXPECT_FLOAT_EQ(position.y, 960.0f - 50.0f);
    }
}

TEST_F(MaxBannerControllerTest, AdaptiveSettingGoesToEveryUnitAndOffIsLoggedAtEachCreation) {
    // Switched on before MakeActive, because the constructor decides then whether to take the
    // alternatives. It stays on through both passes.
    MaxAdManager::multipleAdUnitConfig.bannerActive = true;
    SetBannerAlternatives({"unit-a", "unit-b", "unit-c"});
    for (const bool adaptive : {false, true}) {
        SCOPED_TRACE(adaptive);
        SetRemoteBannerConfig(std::string("{\"adaptive_banner\":") + (adaptive ? "true" : "false") + "}");
        ProbedBanner& banner = MakeActive();
        // Activation has created the banner once; destroying and creating it again makes the
        // second CreateBanner call and, with adaptive off, the second log line.
        banner.Destroy();
        banner.Create();
        EXPECT_EQ(Calls("CreateBanner").size(), 2u);
        for (const std::string unit : {"unit-a", "unit-b", "unit-c"}) {
            EXPECT_EQ(TestControl::ExtraParameters(AdFormat::Banner, unit)["adaptive_banner"],
                      adaptive ? "true" : "false")
                << unit;
            // Rotating units retry by rotation, not on their own.
            EXPECT_EQ(TestControl::ExtraParameters(AdFormat::Banner, unit)["disable_auto_retries"], "true")
                << unit;
        }
        EXPECT_EQ(LineCount("Adaptive banner disabled"), adaptive ? 0 : 2);
        _banner.reset();
        TestControl::Reset();
        // The pass with adaptive off runs first, and its two lines would spoil the zero expected
        // in the next one.
        _console.Clear();
    }
}

TEST_F(MaxBannerControllerTest, UnitListFollowsTheRotationSwitch) {
    const struct {
        bool bannerActive;
        Strings alternatives;
        Strings units;
    } cases[] = {
        {false, {"unit-a", "unit-b"}, {kBannerUnit}},
        {true, {"unit-a", "unit-b", "unit-c"}, {"unit-a", "unit-b", "unit-c"}},
        // Rotating with nothing to rotate over: the single unit, never an empty list.
        {true, {}, {kBannerUnit}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bannerActive) + " " + std::to_string(c.alternatives.size()));
        // Both the switch and the list are set before Make, which reads them once.
        MaxAdManager::multipleAdUnitConfig.bannerActive = c.bannerActive;
        SetBannerAlternatives(c.alternatives);
        ProbedBanner& banner = Make();
        EXPECT_EQ(banner.AdUnitIds(), c.units);
        // Before any load the first unit stands in as the loaded one, so show and hide have a
        // valid target.
        EXPECT_EQ(banner.LoadedAdUnitId(), c.units.front());
        // Seven counts from 0 to 6 go round three units more than twice, giving the indexes 0, 1,
        // 2, 0, 1, 2, 0.
        for (int failures = 0; failures < 7; ++failures) {
            banner.SetRequestCount(failures);
            EXPECT_EQ(banner.activeAdUnitId(), c.units[static_cast<std::size_t>(failures) % c.units.size()]);
        }
        _banner.reset();
    }
}

TEST_F(MaxBannerControllerTest, BiddingSlotIsTheLeaderSlotOnlyOnATabletThatHasOne) {
    const struct {
        bool tablet;
        std::string leaderSlot;
        const char* slot;
    } cases[] = {
        {false, "test-amazon-ios-leader-slot-uuid", "test-amazon-ios-banner-slot-uuid"},
        {true, "test-amazon-ios-leader-slot-uuid", "test-amazon-ios-leader-slot-uuid"},
        {true, "", "test-amazon-ios-banner-slot-uuid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tablet) + " '" + c.leaderSlot + "'");
        // The slot is picked in the constructor, so the device type and the leader slot have to be
        // set before Make. A tablet with an empty leader slot must end up with the banner slot.
        TestControl::SetTablet(c.tablet);
        Core::OstrelData::Instance();
        Engine::Resources::LoadDataObject<Core::OstrelData>("OstrelData")->AmazonIOSLeaderSlotUUID =
            c.leaderSlot;
        EXPECT_EQ(Make().AmazonAdUnitId(), c.slot);
        _banner.reset();
    }
}

TEST_F(MaxBannerControllerTest, RetryIntervalWaitsOnlyAfterEachFullRound) {
    // A single unit completes a round with each failure: 2^1 + 5 = 7, then 9, 13 and so on up to
    // 2^7 + 5 = 133, where the exponent stops growing. With three units only failures 3, 6 and 9
    // end a round, giving 7, 9 and 13.
    const struct {
        Strings alternatives;
        std::vector<float> intervals;  // after 1, 2, 3 ... failures
    } cases[] = {
        {{"unit-a"}, {7, 9, 13, 21, 37, 69, 133, 133}},
        {{"unit-a", "unit-b", "unit-c"}, {0, 0, 7, 0, 0, 9, 0, 0, 13}},
    };
    MaxAdManager::multipleAdUnitConfig.bannerActive = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alternatives.size());
        SetBannerAlternatives(c.alternatives);
        ProbedBanner& banner = Make();
        for (std::size_t i = 0; i < c.intervals.size(); ++i) {
            // The table starts at the first failure, so index 0 stands for a count of 1.
            banner.SetRequestCount(static_cast<int>(i) + 1);
            EXPECT_EQ(banner.RetryInterval(), c.intervals[i]) << "after " << i + 1;
        }
        _banner.reset();
    }
}

TEST_F(MaxBannerControllerTest, ManualFlowIsSentOncePerChange) {
    ProbedBanner& banner = Make();
    // Counts the calls logged so far; they add up over the steps, with two parameters and one
    // auto-refresh call for each real change.
    const auto sent = [] {
        return std::make_pair(Calls("SetBannerExtraParameter").size(), Calls("SetBannerAutoRefresh").size());
    };
    // The numbers are running totals, so a repeated value shows as an unchanged row.
    const struct {
        bool manual;
        std::size_t parameters;
        std::size_t autoRefresh;
        const char* value;
        const char* refresh;
    } steps[] = {
        // Starts off: the same value sends nothing.
        {false, 0, 0, nullptr, nullptr}, {true, 2, 1, "true", "false"},  {true, 2, 1, "true", "false"},
        {false, 4, 2, "false", "true"},  {false, 4, 2, "false", "true"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.manual);
        banner.ManualFlow(step.manual);
        EXPECT_EQ(sent(), std::make_pair(step.parameters, step.autoRefresh));
        // Nothing has been sent after the first step, and looking up a missing key with at would
        // throw.
        if (step.value == nullptr) continue;
        const auto parameters = TestControl::ExtraParameters(AdFormat::Banner, kBannerUnit);
        EXPECT_EQ(parameters.at("disable_auto_retries"), step.value);
        EXPECT_EQ(parameters.at("disable_precache"), step.value);
        EXPECT_EQ(Calls("SetBannerAutoRefresh").back(),
                  std::string("SetBannerAutoRefresh(") + kBannerUnit + ", " + step.refresh + ")");
    }
}

TEST_F(MaxBannerControllerTest, RefreshAndPricesGoOutAsBannerParameters) {
    // The timer has to be in place before activation, which is when the refresh rate goes out.
    // Rotation stays off here, because with it on neither price would be sent.
    SetRemoteBannerConfig(R"({"timer":45})");
    MakeActive();
    const auto parameters = TestControl::ExtraParameters(AdFormat::Banner, kBannerUnit);
    EXPECT_EQ(parameters.at("ad_refresh_seconds"), "45");
    // A first run's flow: ceiling 5000, floor 0, in invariant text.
    EXPECT_EQ(parameters.at("mCv4b"), "5000");
    EXPECT_EQ(parameters.at("jC7Fp"), "0");
}

TEST_F(MaxBannerControllerTest, LoadThroughTheStandInReachesShownAndShows) {
    ProbedBanner& banner = MakeActive();
    // Show is called while the load is still running; the banner appears once the load finishes
    // within the next 0.75 s.
    banner.Show();
    Seconds(0.75);

    EXPECT_EQ(LineCount(std::string("Loaded: ") + kBannerUnit), 1);
    EXPECT_EQ(Admin::SuperUser::BannerStats.ImpressionCount, 1);
    EXPECT_TRUE(banner.OnScreen());
    EXPECT_TRUE(TestControl::Banner(kBannerUnit).shown);
    EXPECT_NEAR(banner.LoadedAdEcpm(), 0.5, 1e-6);
    // One impression per loaded banner: revenue x 1000 and the load's latency (0.5 s).
    Strings impressions;
    for (const auto& event : GameData::Analytics::RecordedEvents()) {
        if (event.name != "Banner_Impression") continue;
        std::string text;
        for (const auto& parameter : event.parameters) {
            // Revenue is left out, so the expected text covers only the price per thousand and the
            // latency.
            if (parameter.Key() != "revenue") text += parameter.ToString() + " ";
        }
        impressions.push_back(text);
    }
    EXPECT_EQ(impressions, Strings{"cpm: 0.5 latency: 500 "});

    // Hide addresses the unit recorded at load, here the only one.
    banner.Hide();
    EXPECT_FALSE(TestControl::Banner(kBannerUnit).shown);
}

TEST_F(MaxBannerControllerTest, FailedLoadReportsMessageAndFailureInfo) {
    // Queued before MakeActive, because the first load starts during activation.
    TestControl::FailNextLoads(AdFormat::Banner, 1, 204, "No fill");
    ProbedBanner& banner = MakeActive();
    Seconds(0.75);
    bool found = false;
    // The prefix ends with the space placed between the message and the failure info; what follows
    // it is not checked.
    for (const std::string& line : BannerLines())
        found = found || line.rfind("Failed to load: No fill ", 0) == 0;
    EXPECT_TRUE(found);
    EXPECT_EQ(Admin::SuperUser::BannerStats.NoFillCount, 1);
    EXPECT_FALSE(banner.OnScreen());
}

TEST_F(MaxBannerControllerTest, BidAnswerIsAttachedToTheLastUnit) {
    MaxAdManager::multipleAdUnitConfig.bannerActive = true;
    SetBannerAlternatives({"unit-a", "unit-b"});
    // The constructor itself starts the bid request, so the controller needs no initialization
    // here. The waits add up to 26 s, and 27 s leaves one second for the request to be answered.
    Make();
    // The bidding SDK never starts here: the routine waits 0 + 1 + 3 + 7 + 15 s, then asks anyway.
    Seconds(27.0);
    // With no bidding SDK running the answer is an error, and it is attached like a bid would be:
    // under the last unit, with nothing under the first.
    EXPECT_FALSE(TestControl::LocalExtraParameter(AdFormat::Banner, "unit-b", "amazon_ad_error").IsNull());
    EXPECT_TRUE(TestControl::LocalExtraParameter(AdFormat::Banner, "unit-a", "amazon_ad_error").IsNull());
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal::Max
