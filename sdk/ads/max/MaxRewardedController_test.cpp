/*
 * Drives the rewarded controller through the mediation and bidding SDKs' TestControl: a test sets
 * units, rotation, slots or remote values, builds the controller, advances time with Seconds, and
 * then reads back the recorded SDK calls, extra parameters, log lines and answers. Settings come
 * before Make or MakeActive, because the controller already reports its units right after
 * construction. Some tests let simulated ads trigger the callbacks, while others call the handlers
 * directly to pin down counters and message formats. The fixture owns one controller at a time,
 * and tests work on a plain reference to it.
 */
#include "sdk/ads/max/MaxRewardedController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "sdk/ads/RewardedAttemptResult.h"
#include "sdk/ads/max/AmazonRequest.h"
#include "sdk/ads/max/MaxFullscreenFixture.h"
#include "sdks/bidding/BidError.h"
#include "sdks/mediation/AdFormat.h"
#include "sdks/mediation/AdInfo.h"
#include "sdks/mediation/ErrorInfo.h"
#include "sdks/mediation/LoadSettings.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {
namespace {

using Sdks::Mediation::AdFormat;
using Sdks::Mediation::TestControl;

// The controller with its SDK slots and callbacks opened for the tests.
class RewardedUnderTest : public MaxRewardedController {
public:
    using MaxRewardedController::GetRetryIntervalInternal;
    using MaxRewardedController::IsReadyInternal;
    using MaxRewardedController::MaxRewardedController;
    using MaxRewardedController::OnRewardedVideoClosedEvent;
    using MaxRewardedController::OnRewardedVideoFailedToLoadEvent;
    using MaxRewardedController::OnRewardedVideoFailedToPlayEvent;
    using MaxRewardedController::OnRewardedVideoLoadedEvent;
    using MaxRewardedController::OnRewardedVideoShownEvent;
    using MaxRewardedController::SetCeilingInternal;
    using MaxRewardedController::SetFloorInternal;

    std::int32_t RequestCount() const { return requestCount; }
    bool IsActivated() const { return _isActivated; }
};

class MaxRewardedControllerTest : public MaxFullscreenFixture {
protected:
    // Gives up the fixture's own share of the controller; a reference obtained from Make or
    // MakeActive must not be used after this.
    void ReleaseControllers() override { _controller.reset(); }

    // The new controller is constructed before the assignment releases the previous one, so the
    // two overlap briefly. A reference from an earlier call may dangle once this returns.
    RewardedUnderTest& Make() {
        _controller = std::make_shared<RewardedUnderTest>(_max, _amazon);
        return *_controller;
    }
    // The mediation SDK is started before the controller is built and initialized. The activation
    // check is an EXPECT because the ASSERT macros need a function returning void.
    RewardedUnderTest& MakeActive() {
        InitializeMediation();
        RewardedUnderTest& controller = Make();
        controller.Initialize();
        EXPECT_TRUE(controller.IsActivated());
        return controller;
    }
    // RWD lines, message only.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/RWD: ";
        for (const auto& entry : _console.Entries()) {
            // rfind with position 0 can match only at the very start, so this is a starts-with
            // test and a prefix later in the text does not count.
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            // Without a newline, find gives npos and substr keeps the whole message.
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }
    // Compares the entire first line, so an expected text that is merely part of a longer message
    // does not match.
    bool Logged(const std::string& line) const {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    std::shared_ptr<RewardedUnderTest> _controller;
};

TEST_F(MaxRewardedControllerTest, UnitsFollowTheRewardedFlagAndAnEmptyListUsesTheSingleUnit) {
    // Rotating over a, b, c, the first load uses a while the Amazon bid belongs to c, the last
    // unit. With one unit both are "single". The second row turns on only the interstitial flag,
    // which must not make the rewarded units rotate.
    const struct {
        bool interstitialRotates;
        bool rewardedRotates;
        std::vector<std::string> alternatives;
        std::vector<std::string> units;
    } cases[] = {
        {false, true, {"a", "b", "c"}, {"a", "b", "c"}},
        {true, false, {"a", "b", "c"}, {"single"}},
        {false, true, {}, {"single"}},
    };
    for (const auto& c : cases) {
        SetRewardedUnits("single", c.alternatives);
        SetInterstitialUnits("inter", {"x", "y"});
        SetRotation(c.interstitialRotates, c.rewardedRotates);
        RewardedUnderTest& controller = Make();
        EXPECT_EQ(controller.AdUnitIds(), c.units) << c.rewardedRotates << " " << c.alternatives.size();
        EXPECT_EQ(controller.LoadedAdUnitId(), c.units.front());
        EXPECT_EQ(controller.AmazonAdUnitId(), c.units.back());
    }
}

TEST_F(MaxRewardedControllerTest, FailedLoadsRotateAndTheShowUsesTheLoadedUnit) {
    SetRewardedUnits("single", {"a", "b", "c"});
    SetRotation(false, true);
    // Two failures are queued, so a and b fail and c is the first to load. All three requests fit
    // into the two seconds below, which shows that no long retry wait falls between units of the
    // same round.
    TestControl::FailNextLoads(AdFormat::Rewarded, 2);
    RewardedUnderTest& controller = MakeActive();
    EXPECT_FALSE(controller.IsReadyInternal());
    Seconds(2.0);
    EXPECT_EQ(Calls("LoadRewardedAd("),
              (std::vector<std::string>{"LoadRewardedAd(a)", "LoadRewardedAd(b)", "LoadRewardedAd(c)"}));
    EXPECT_EQ(controller.RequestCount(), 0);
    // The successful load on c has already moved the next request round to a, while the loaded
    // unit stays c. The two ids must not be mixed up when showing.
    EXPECT_EQ(controller.activeAdUnitId(), "a");
    EXPECT_EQ(controller.LoadedAdUnitId(), "c");
    EXPECT_TRUE(controller.IsReadyInternal());
    for (const std::string unit : {"a", "b", "c"}) {
        std::map<std::string, std::string> parameters =
            TestControl::ExtraParameters(AdFormat::Rewarded, unit);
        // operator[] inserts a missing key, so presence of the other key is tested with count.
        EXPECT_EQ(parameters["disable_auto_retries"], "true") << unit;
        EXPECT_EQ(parameters.count("mCv4b"), 0u) << unit;
    }
    // Three failures in a row on three units: 7 s before the first unit again.
    for (int i = 0; i < 3; ++i) controller.OnRewardedVideoFailedToLoadEvent("x", {});
    EXPECT_EQ(controller.GetRetryIntervalInternal(), 7.0f);
    // The fourth failure starts another round over the three units, so the interval drops from 7
    // back to 0 until that round is used up.
    controller.OnRewardedVideoFailedToLoadEvent("x", {});
    EXPECT_EQ(controller.GetRetryIntervalInternal(), 0.0f);
}

TEST_F(MaxRewardedControllerTest, ASkipThroughTheStandInAnswersAborted) {
    SetRewardedUnits("single", {});
    Sdks::Mediation::LoadSettings settings;
    settings.network = "NetR";
    TestControl::SetFormatSettings(AdFormat::Rewarded, settings);
    RewardedUnderTest& controller = MakeActive();
    Seconds(1.0);
    ASSERT_TRUE(controller.IsReady());
    // A list instead of a single value, so that a second answer to the same Show would also fail
    // the comparison.
    std::vector<RewardedAttemptResult> answers;
    controller.Show("Shop", [&](RewardedAttemptResult result) { answers.push_back(result); });
    // The name given to Show does not appear in the SDK call: it carries the unit, the application
    // version and an empty last value.
    EXPECT_EQ(Calls("ShowRewardedAd("),
              std::vector<std::string>{"ShowRewardedAd(single, " + Engine::Application::Version() + ", )"});
    Seconds(1.0);
    ASSERT_TRUE(TestControl::TapSkip());
    // Closed without a reward: the base waits a second for a late reward before it answers.
    Seconds(0.5);
    EXPECT_TRUE(answers.empty());
    Seconds(1.0);
    EXPECT_EQ(answers, std::vector<RewardedAttemptResult>{RewardedAttemptResult::Aborted});
    EXPECT_TRUE(Logged("Shown: no info"));
    EXPECT_TRUE(Logged("Closed: NetR"));
}

TEST_F(MaxRewardedControllerTest, AWatchedAdAnswersSuccessAndNeverSetsBackToBack) {
    SetRewardedUnits("single", {});
    SetRemote("OST_interstitial_interval", R"({"default":120,"disable_b2b":true})");
    // A marker value is planted first, so the check can tell an untouched parameter from one the
    // controller has written, even with disable_b2b true in the remote value.
    _max->SetExtraParameter("disable_b2b_ad_unit_ids", "unset");
    RewardedUnderTest& controller = MakeActive();
    EXPECT_EQ(TestControl::SdkExtraParameters()["disable_b2b_ad_unit_ids"], "unset");
    controller.SetCeilingInternal(40.0);
    controller.SetFloorInternal(1.5);
    std::map<std::string, std::string> parameters =
        TestControl::ExtraParameters(AdFormat::Rewarded, "single");
    // Numbers reach the SDK as text without trailing zeros: 40.0 becomes "40" and 1.5 stays "1.5".
    EXPECT_EQ(parameters["mCv4b"], "40");
    EXPECT_EQ(parameters["jC7Fp"], "1.5");
    // With a single unit the SDK keeps its own retries; the rotation test expects this parameter
    // on each of its units.
    EXPECT_EQ(parameters.count("disable_auto_retries"), 0u);
    Seconds(1.0);
    std::vector<RewardedAttemptResult> answers;
    controller.Show("Shop", [&](RewardedAttemptResult result) { answers.push_back(result); });
    // The reward comes at the end of the 5 s countdown; the close after it.
    Seconds(6.0);
    ASSERT_TRUE(TestControl::TapClose());
    Seconds(1.0);
    EXPECT_EQ(answers, std::vector<RewardedAttemptResult>{RewardedAttemptResult::Success});
}

TEST_F(MaxRewardedControllerTest, HandlersPassTheirMessagesInTheirFormats) {
    SetRewardedUnits("single", {});
    RewardedUnderTest& controller = MakeActive();
    auto info = std::make_shared<Sdks::Mediation::AdInfo>();
    info->networkName = "NetX";
    Sdks::Mediation::ErrorInfo error;
    error.message = "No fill";
    error.adLoadFailureInfo = "tried 3";
    // Drops the lines written during activation, so only the handlers called below can satisfy the
    // checks.
    _console.Clear();
    controller.OnRewardedVideoFailedToLoadEvent("u1", error);
    controller.OnRewardedVideoLoadedEvent("u2", info);
    controller.OnRewardedVideoShownEvent("u2", info);
    controller.OnRewardedVideoFailedToPlayEvent("u2", error, info);
    controller.OnRewardedVideoClosedEvent("u2", info);
    // The shown handler logs "no info" even though it receives NetX, whereas the play failure and
    // the close do name the network.
    for (const std::string expected : {"Failed to load: u1 No fill tried 3", "Loaded: u2", "Shown: no info",
                                       "Failed to play: u2 NetX No fill tried 3", "Closed: NetX"}) {
        EXPECT_TRUE(Logged(expected)) << expected;
    }
    EXPECT_EQ(controller.LoadedAdUnitId(), "u2");
}

TEST_F(MaxRewardedControllerTest, BidWaitsTenTimesWhileTheBiddingSdkNeverStarts) {
    SetRewardedUnits("single", {"a", "b"});
    SetRotation(false, true);
    SetSlots("inter-slot", "rewarded-slot");
    auto timed = std::make_shared<TimedAmazonInterpreter>(_amazon);
    // Built by hand because Make would pass the plain _amazon instead of the wrapper that records
    // the waits.
    _controller = std::make_shared<RewardedUnderTest>(_max, timed);
    // The ten waits add up to about 1013 s (1 + 3 + 7 + ... + 511, plus 1/64), so nothing may be
    // sent at 1012 s and exactly one request must exist at 1014 s.
    Seconds(1012.0);
    EXPECT_TRUE(Sdks::Bidding::TestControl::Requests().empty());
    Seconds(2.0);
    ASSERT_EQ(Sdks::Bidding::TestControl::Requests().size(), 1u);
    EXPECT_EQ(Sdks::Bidding::TestControl::Requests()[0].slotId, "rewarded-slot");
    const std::vector<double> expected = {1.0 / 64.0, 1.0, 3.0, 7.0, 15.0, 31.0, 63.0, 127.0, 255.0, 511.0};
    const std::vector<double> waits = timed->Waits();
    // The counts must agree before the loop indexes both lists.
    ASSERT_EQ(waits.size(), expected.size());
    for (std::size_t i = 0; i < waits.size(); ++i) EXPECT_NEAR(waits[i], expected[i], 1.5 / 64.0) << i;
    Seconds(1.0);
    // The bid error lands on b, the last unit of the list, which is the one the Amazon request
    // serves.
    const System::Object error = TestControl::LocalExtraParameter(AdFormat::Rewarded, "b", "amazon_ad_error");
    ASSERT_FALSE(error.IsNull());
    EXPECT_EQ(error.As<std::shared_ptr<Sdks::Bidding::BidError>>()->code,
              Sdks::Bidding::BidError::kNotInitialized);
    EXPECT_EQ(AmazonRequestMaxTries(AdType::Rewarded), 10);
}

TEST_F(MaxRewardedControllerTest, AnEmptyRewardedSlotSendsNothing) {
    SetRewardedUnits("single", {});
    SetSlots("inter-slot", "");
    // The bidding SDK is started here, so the absence of requests comes from the empty slot and
    // not from waiting for the SDK.
    _amazon->Initialize("bid-app");
    Seconds(0.5);
    Make();
    Seconds(1.0);
    EXPECT_TRUE(Sdks::Bidding::TestControl::Requests().empty());
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal::Max
