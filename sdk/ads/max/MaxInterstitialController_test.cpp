#include "sdk/ads/max/MaxInterstitialController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/Application.h"
#include "sdk/ads/AdAttemptResult.h"
#include "sdk/ads/max/AmazonRequest.h"
#include "sdk/ads/max/MaxFullscreenFixture.h"
#include "sdks/bidding/BidError.h"
#include "sdks/bidding/BidResponse.h"
#include "sdks/mediation/AdFormat.h"
#include "sdks/mediation/AdInfo.h"
#include "sdks/mediation/ErrorInfo.h"
#include "sdks/mediation/LoadSettings.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {
namespace {

using Sdks::Mediation::AdFormat;
using Sdks::Mediation::TestControl;

// The controller with its SDK slots and callbacks opened for the tests.
class InterstitialUnderTest : public MaxInterstitialController {
public:
    using MaxInterstitialController::GetRetryIntervalInternal;
    using MaxInterstitialController::IsReadyInternal;
    using MaxInterstitialController::MaxInterstitialController;
    using MaxInterstitialController::OnInterstitialClickedEvent;
    using MaxInterstitialController::OnInterstitialDismissedEvent;
    using MaxInterstitialController::OnInterstitialFailedToLoadEvent;
    using MaxInterstitialController::OnInterstitialFailedToPlayEvent;
    using MaxInterstitialController::OnInterstitialLoadedEvent;
    using MaxInterstitialController::OnInterstitialShownEvent;
    using MaxInterstitialController::SetCeilingInternal;
    using MaxInterstitialController::SetFloorInternal;

    std::int32_t RequestCount() const { return requestCount; }
    bool IsActivated() const { return _isActivated; }
};

class MaxInterstitialControllerTest : public MaxFullscreenFixture {
protected:
    // Dropping the pointer runs the controller's destructor, which takes its listeners out of the
    // SDK's chains.
    void ReleaseControllers() override { _controller.reset(); }

    InterstitialUnderTest& Make() {
        // Held by a shared_ptr because MakeListeners needs weak_from_this. A second Make replaces
        // the first controller, so a reference returned earlier is no longer valid.
        _controller = std::make_shared<InterstitialUnderTest>(_max, _amazon);
        return *_controller;
    }
    // Made and initialized on a started mediation SDK: activated, with its first load sent.
    InterstitialUnderTest& MakeActive() {
        // The SDK starts before Initialize is called, so activation happens inside Initialize and
        // needs no initialized event.
        InitializeMediation();
        InterstitialUnderTest& controller = Make();
        controller.Initialize();
        EXPECT_TRUE(controller.IsActivated());
        return controller;
    }
    // INT lines, message only.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        const std::string prefix = "OSTREL/INT: ";
        for (const auto& entry : _console.Entries()) {
            // rfind with position 0 matches only at the start of the text, so a line that merely
            // contains the prefix is left out.
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            // Cuts at the first line break; with none, find gives npos and substr keeps the whole
            // message.
            lines.push_back(message.substr(0, message.find('\n')));
        }
        return lines;
    }

    std::shared_ptr<InterstitialUnderTest> _controller;
};

// Only the first row rotates. The others lack the flag, the alternatives or both, and fall back to
// the list with just "single".
TEST_F(MaxInterstitialControllerTest, UnitsFollowTheRotationRecordAndAnEmptyListUsesTheSingleUnit) {
    const struct {
        bool rotate;
        std::vector<std::string> alternatives;
        std::vector<std::string> units;
    } cases[] = {
        {true, {"a", "b", "c"}, {"a", "b", "c"}},
        {false, {"a", "b", "c"}, {"single"}},
        {true, {}, {"single"}},
        {false, {}, {"single"}},
    };
    for (const auto& c : cases) {
        // Both settings have to be in place before Make, because the unit list is fixed in the
        // constructor.
        SetInterstitialUnits("single", c.alternatives);
        SetRotation(c.rotate, false);
        InterstitialUnderTest& controller = Make();
        EXPECT_EQ(controller.AdUnitIds(), c.units) << c.rotate << " " << c.alternatives.size();
        // No load has happened yet, so the loaded unit and the active unit are both the first one,
        // while the bid belongs to the last. With a single unit the three are the same.
        EXPECT_EQ(controller.LoadedAdUnitId(), c.units.front());
        EXPECT_EQ(controller.AmazonAdUnitId(), c.units.back());
        EXPECT_EQ(controller.activeAdUnitId(), c.units.front());
    }
}

TEST_F(MaxInterstitialControllerTest, FailedLoadsMoveToTheNextUnitAtOnceAndWaitAfterAFullRound) {
    SetInterstitialUnits("single", {"a", "b", "c"});
    SetRotation(true, false);
    // One failure for each of the three units, so the first full round fails and the fourth load
    // fills.
    TestControl::FailNextLoads(AdFormat::Interstitial, 3);
    InterstitialUnderTest& controller = MakeActive();
    EXPECT_EQ(Calls("LoadInterstitial("), std::vector<std::string>{"LoadInterstitial(a)"});
    // Each load answers after 0.5 s; the next unit is asked in the same frame.
    Seconds(1.6);
    // The three answers arrive at about 0.5, 1.0 and 1.5 s, so 1.6 s covers the round with no
    // waits between the units.
    EXPECT_EQ(
        Calls("LoadInterstitial("),
        (std::vector<std::string>{"LoadInterstitial(a)", "LoadInterstitial(b)", "LoadInterstitial(c)"}));
    EXPECT_EQ(controller.RequestCount(), 3);
    // Three failures over three units: 3 % 3 = 0, back to the first unit.
    EXPECT_EQ(controller.activeAdUnitId(), "a");
    // After the third failure: 2^1 + 5 = 7 s, then the first unit again, which fills.
    Seconds(6.5);
    // About 8.1 s have passed. The third failure came near 1.5 s, so the retry is due near 8.5 s
    // and is not sent yet.
    EXPECT_EQ(Calls("LoadInterstitial(").size(), 3u);
    Seconds(1.0);
    // At about 9.1 s the retry has gone out. ASSERT stops the test here if it has not, so that
    // back() below reads the fourth call.
    ASSERT_EQ(Calls("LoadInterstitial(").size(), 4u);
    EXPECT_EQ(Calls("LoadInterstitial(").back(), "LoadInterstitial(a)");
    Seconds(1.0);
    // The fill sets the failure count back to 0, so the next request would again begin at the
    // first unit.
    EXPECT_EQ(controller.RequestCount(), 0);
    EXPECT_EQ(controller.LoadedAdUnitId(), "a");
    // The parameter is expected on each unit, as the controller sets it for the whole list and not
    // just for the unit it is loading.
    for (const std::string unit : {"a", "b", "c"}) {
        const std::map<std::string, std::string> parameters =
            TestControl::ExtraParameters(AdFormat::Interstitial, unit);
        EXPECT_EQ(parameters.count("disable_auto_retries") ? parameters.at("disable_auto_retries") : "",
                  "true")
            << unit;
    }
}

// The wait is 2^n + 5 seconds, where n is the number of finished rounds, capped at 7. One unit
// after 3 failures gives 8 + 5 = 13; after 7 or 8 it stays at 128 + 5 = 133. Three units after 6
// failures have finished 2 rounds, giving 4 + 5 = 9; after 30 they have finished 10, which the cap
// brings down to 7.
TEST_F(MaxInterstitialControllerTest, RetryIntervalIsZeroInsideARoundAndBacksOffAfterEachRound) {
    const struct {
        std::vector<std::string> units;
        std::int32_t failures;
        float seconds;
    } cases[] = {
        {{"a"}, 1, 7.0f},
        {{"a"}, 2, 9.0f},
        {{"a"}, 3, 13.0f},
        {{"a"}, 7, 133.0f},
        {{"a"}, 8, 133.0f},
        {{"a", "b", "c"}, 1, 0.0f},
        {{"a", "b", "c"}, 2, 0.0f},
        {{"a", "b", "c"}, 3, 7.0f},
        {{"a", "b", "c"}, 4, 0.0f},
        {{"a", "b", "c"}, 6, 9.0f},
        {{"a", "b", "c"}, 30, 133.0f},
    };
    InitializeMediation();
    for (const auto& c : cases) {
        SetInterstitialUnits("a", c.units);
        // The one-unit rows do not rotate and get "a" as the single unit, so both kinds of row end
        // up with exactly c.units.
        SetRotation(c.units.size() > 1, false);
        // Keeps a load from filling, which would set the failure count back to 0 while the
        // failures are being fed in.
        TestControl::FailNextLoads(AdFormat::Interstitial, 1000);
        InterstitialUnderTest& controller = Make();
        for (std::int32_t i = 0; i < c.failures; ++i) {
            // The handler is called directly, so 30 failures need no simulated time. An empty
            // error is enough, since only the count matters here.
            controller.OnInterstitialFailedToLoadEvent(controller.activeAdUnitId(), {});
        }
        EXPECT_EQ(controller.RequestCount(), c.failures);
        // Exact comparison works because the expected waits are small whole numbers, which a float
        // holds exactly.
        EXPECT_EQ(controller.GetRetryIntervalInternal(), c.seconds) << c.units.size() << " " << c.failures;
        EXPECT_EQ(controller.activeAdUnitId(), c.units[c.failures % c.units.size()]);
    }
}

TEST_F(MaxInterstitialControllerTest, AShowUsesTheLoadedUnitAndAnswersSuccessOnClose) {
    SetInterstitialUnits("single", {"a", "b", "c"});
    SetRotation(true, false);
    // Unit a fails at about 0.5 s and b fills at about 1.0 s, which makes the loaded unit differ
    // from the active one.
    TestControl::FailNextLoads(AdFormat::Interstitial, 1);
    Sdks::Mediation::LoadSettings settings;
    settings.network = "NetY";
    TestControl::SetFormatSettings(AdFormat::Interstitial, settings);
    InterstitialUnderTest& controller = MakeActive();
    EXPECT_FALSE(controller.IsReady());
    Seconds(1.2);
    EXPECT_EQ(Calls("LoadInterstitial("),
              (std::vector<std::string>{"LoadInterstitial(a)", "LoadInterstitial(b)"}));
    // The count is 0 again after the fill, so the active unit is a although the ad sits on b. The
    // show below has to follow the loaded unit.
    EXPECT_EQ(controller.RequestCount(), 0);
    EXPECT_EQ(controller.activeAdUnitId(), "a");
    EXPECT_EQ(controller.LoadedAdUnitId(), "b");
    ASSERT_TRUE(controller.IsReady());

    std::vector<AdAttemptResult> answers;
    // The callback writes to answers by reference, so the vector has to outlive the show.
    controller.Show("Solo", [&](AdAttemptResult result) { answers.push_back(result); });
    // The arguments are the loaded unit, the application version and an empty string, which leaves
    // the space before the closing bracket.
    EXPECT_EQ(Calls("ShowInterstitial("),
              std::vector<std::string>{"ShowInterstitial(b, " + Engine::Application::Version() + ", )"});
    Seconds(2.5);
    // The ad is on screen but not closed, and the attempt is answered only on close.
    EXPECT_TRUE(answers.empty());
    // Counted when displayed, at the SDK's revenue as eCPM (the stand-in's 8).
    std::vector<float> cpms;
    for (const auto& event : GameData::Analytics::RecordedEvents()) {
        if (event.name != "Inter_Impression") continue;
        for (const auto& parameter : event.parameters) {
            if (parameter.Key() == "cpm") cpms.push_back(std::get<float>(parameter.Value()));
        }
    }
    // Exactly one event: displaying the ad counts the impression once.
    ASSERT_EQ(cpms.size(), 1u);
    // The revenue is multiplied by 1000 as a double and then narrowed to float, so a small
    // tolerance is allowed.
    EXPECT_NEAR(cpms[0], 8.0f, 1e-4f);
    ASSERT_TRUE(TestControl::TapClose());
    Seconds(0.5);
    EXPECT_EQ(answers, std::vector<AdAttemptResult>{AdAttemptResult::Success});
    const std::vector<std::string> lines = Lines();
    // Other messages may stand between these, so each is looked for on its own and their order is
    // not checked.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Loaded: b"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Shown: NetY"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Closed: NetY"), lines.end());
}

TEST_F(MaxInterstitialControllerTest, IsReadyAsksEveryUnitInOrder) {
    SetInterstitialUnits("single", {"a", "b", "c"});
    SetRotation(true, false);
    // Units a and b fail and c fills at about 1.5 s, so a check that looked only at the first unit
    // would miss the ready ad.
    TestControl::FailNextLoads(AdFormat::Interstitial, 2);
    InterstitialUnderTest& controller = MakeActive();
    EXPECT_FALSE(controller.IsReadyInternal());
    Seconds(2.0);
    EXPECT_EQ(Calls("LoadInterstitial(").back(), "LoadInterstitial(c)");
    // The interpreter is asked unit by unit to show that c alone is ready, so the controller's
    // true below can come only from the last unit.
    EXPECT_TRUE(_max->IsInterstitialReady("c"));
    EXPECT_FALSE(_max->IsInterstitialReady("a"));
    EXPECT_FALSE(_max->IsInterstitialReady("b"));
    EXPECT_TRUE(controller.IsReadyInternal());
}

// In the rotating rows neither price nor back-to-back value goes out, whatever the remote setting
// says. A single unit gets both prices, and the back-to-back value only where disable_b2b is true.
TEST_F(MaxInterstitialControllerTest, PricesAndBackToBackGoOnlyToASingleUnit) {
    const struct {
        bool rotate;
        bool disableB2B;
        bool pricesSent;
        const char* b2b;
    } cases[] = {
        {true, true, false, "unset"},
        {true, false, false, "unset"},
        {false, true, true, "single"},
        {false, false, true, "unset"},
    };
    InitializeMediation();
    for (const auto& c : cases) {
        SetInterstitialUnits("single", {"a", "b"});
        SetRotation(c.rotate, false);
        // Set before the controller is made and initialized, since the back-to-back check runs
        // during initialization.
        SetRemote("OST_interstitial_interval",
                  std::string(R"({"default":120,"disable_b2b":)") + (c.disableB2B ? "true" : "false") + "}");
        // A marker value: if it is still there at the end, the controller did not write the
        // parameter.
        _max->SetExtraParameter(MaxInterstitialController::DISABLE_B2B_KEY, "unset");
        InterstitialUnderTest& controller = Make();
        controller.Initialize();
        controller.SetCeilingInternal(12.5);
        controller.SetFloorInternal(0.25);
        // "a" in the rotating rows and "single" in the others; the price setters write to this
        // same unit.
        const std::string unit = controller.activeAdUnitId();
        std::map<std::string, std::string> parameters =
            TestControl::ExtraParameters(AdFormat::Interstitial, unit);
        // A missing key is read as "none". The number has to arrive as the plain text "12.5",
        // without added zeros.
        EXPECT_EQ(parameters.count("mCv4b") ? parameters["mCv4b"] : "none", c.pricesSent ? "12.5" : "none")
            << c.rotate;
        EXPECT_EQ(parameters.count("jC7Fp") ? parameters["jC7Fp"] : "none", c.pricesSent ? "0.25" : "none")
            << c.rotate;
        EXPECT_EQ(parameters.count("disable_auto_retries") == 1, c.rotate);
        // Where it is sent, the value is the unit id itself, not "true".
        EXPECT_EQ(TestControl::SdkExtraParameters()[MaxInterstitialController::DISABLE_B2B_KEY], c.b2b)
            << c.rotate << " " << c.disableB2B;
        // Starts the next row without this row's parameters; the SDK has to be started again after
        // the reset.
        TestControl::Reset();
        InitializeMediation();
    }
}

TEST_F(MaxInterstitialControllerTest, HandlersPassTheirMessagesInTheirFormats) {
    SetInterstitialUnits("single", {});
    InterstitialUnderTest& controller = MakeActive();
    auto info = std::make_shared<Sdks::Mediation::AdInfo>();
    info->networkName = "NetX";
    info->revenue = 0.004;
    info->latencyMillis = 120;
    Sdks::Mediation::ErrorInfo error;
    error.code = 204;
    error.message = "No fill";
    error.adLoadFailureInfo = "tried 3";
    // Drops what activation wrote, so the lines below come from the handlers called here.
    _console.Clear();
    // The handlers take the unit from the event: u1 and u2 are not in the configured list, yet
    // they are passed on as given.
    controller.OnInterstitialFailedToLoadEvent("u1", error);
    controller.OnInterstitialLoadedEvent("u2", info);
    controller.OnInterstitialShownEvent("u2", info);
    controller.OnInterstitialFailedToPlayEvent("u2", error, info);
    // Without ad info the network name is empty, which gives the expected line "Shown: " with its
    // trailing space.
    controller.OnInterstitialShownEvent("u2", nullptr);
    controller.OnInterstitialDismissedEvent("u2", info);
    const std::vector<std::string> lines = Lines();
    for (const std::string expected :
         {"Failed to load: u1 No fill tried 3", "Loaded: u2", "Shown: NetX",
          "Failed to play: u2 NetX No fill tried 3", "Shown: ", "Closed: NetX"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    // The loaded event for u2 is the only call here that changes the loaded unit; the failure for
    // u1 does not.
    EXPECT_EQ(controller.LoadedAdUnitId(), "u2");
}

TEST_F(MaxInterstitialControllerTest, ALateSdkStartActivatesThroughTheInitializedCallback) {
    SetInterstitialUnits("single", {"a", "b"});
    SetRotation(true, false);
    InterstitialUnderTest& controller = Make();
    // The SDK is not running yet, so the controller only registers for the start event and sends
    // nothing.
    controller.Initialize();
    EXPECT_FALSE(controller.IsActivated());
    EXPECT_TRUE(Calls("LoadInterstitial(").empty());
    // Starting the SDK raises the event, and the first load goes out within this call, before any
    // time passes.
    InitializeMediation();
    EXPECT_TRUE(controller.IsActivated());
    EXPECT_EQ(Calls("LoadInterstitial("), std::vector<std::string>{"LoadInterstitial(a)"});
    // Unit b has the parameter although only a has been asked to load. A missing key would read as
    // an empty string and fail the check.
    EXPECT_EQ(TestControl::ExtraParameters(AdFormat::Interstitial, "b")["disable_auto_retries"], "true");
    // A second start of the SDK does not initialize the controller again.
    _max->InitializeSdk({});
    Seconds(0.5);
    // Still the one load from activation; a second initialization would have sent another.
    EXPECT_EQ(Calls("LoadInterstitial(").size(), 1u);
}

TEST_F(MaxInterstitialControllerTest, ADroppedControllerLeavesNoListenerBehind) {
    SetInterstitialUnits("single", {});
    MakeActive();
    EXPECT_EQ(Calls("LoadInterstitial("), std::vector<std::string>{"LoadInterstitial(single)"});
    // The load is still waiting for its answer. The destructor removes the listeners, and those
    // hold only weak pointers to the controller.
    _controller.reset();
    // The load answers after the controller is gone: nobody is called on a dead target.
    EXPECT_NO_THROW(Seconds(1.0));
    EXPECT_EQ(Calls("LoadInterstitial(").size(), 1u);
}

TEST_F(MaxInterstitialControllerTest, BidWaitsDoubleWhileTheBiddingSdkNeverStartsThenSendsAnyway) {
    SetInterstitialUnits("single", {"a", "b"});
    SetRotation(true, false);
    SetSlots("inter-slot", "");
    // Wraps the Amazon interpreter and records the waits the bid coroutine asks for, so they can
    // be compared one by one.
    auto timed = std::make_shared<TimedAmazonInterpreter>(_amazon);
    // Built here and not through Make, because Make would pass the plain interpreter. The
    // controller is not initialized: the bid starts in the constructor.
    _controller = std::make_shared<InterstitialUnderTest>(_max, timed);
    // The waits add up to 1 + 3 + 7 + 15 = 26 s and one frame, so nothing has been sent at 25 s
    // and the request is out by 27 s.
    Seconds(25.0);
    EXPECT_TRUE(Sdks::Bidding::TestControl::Requests().empty());
    Seconds(2.0);
    ASSERT_EQ(Sdks::Bidding::TestControl::Requests().size(), 1u);
    EXPECT_EQ(Sdks::Bidding::TestControl::Requests()[0].slotId, "inter-slot");
    EXPECT_EQ(Sdks::Bidding::TestControl::Requests()[0].format, "video");
    // 0 s is one frame; then 1, 3, 7 and 15 s, each check after a wait.
    const std::vector<double> expected = {1.0 / 64.0, 1.0, 3.0, 7.0, 15.0};
    const std::vector<double> waits = timed->Waits();
    ASSERT_EQ(waits.size(), expected.size());
    // A wait ends on a frame boundary, so up to one and a half frames of 1/64 s are allowed.
    for (std::size_t i = 0; i < waits.size(); ++i) EXPECT_NEAR(waits[i], expected[i], 1.5 / 64.0) << i;
    // Sent uninitialized, the bid fails; the error lands on the last unit under its own key.
    Seconds(1.0);
    const System::Object error =
        TestControl::LocalExtraParameter(AdFormat::Interstitial, "b", "amazon_ad_error");
    ASSERT_FALSE(error.IsNull());
    EXPECT_EQ(error.As<std::shared_ptr<Sdks::Bidding::BidError>>()->code,
              Sdks::Bidding::BidError::kNotInitialized);
    // Unit a gets nothing: the answer belongs to the bid unit alone, which is the last in the
    // list.
    EXPECT_TRUE(TestControl::LocalExtraParameter(AdFormat::Interstitial, "a", "amazon_ad_error").IsNull());
    // Five tries match the five recorded waits, after which the request goes out even though the
    // bidding SDK has not started.
    EXPECT_EQ(AmazonRequestMaxTries(AdType::Inter), 5);
}

TEST_F(MaxInterstitialControllerTest, BidAnswerLandsOnTheLastUnitAndAnEmptySlotSendsNothing) {
    const struct {
        const char* slot;
        bool fail;
        const char* key;
    } cases[] = {
        {"inter-slot", false, "amazon_ad_response"},
        {"inter-slot", true, "amazon_ad_error"},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        SetInterstitialUnits("single", {});
        // The rewarded slot stays filled in all rows, so the last row also shows that an
        // interstitial does not borrow it when its own slot is empty.
        SetSlots(c.slot, "rewarded-slot");
        // The bidding SDK is up before the controller is made, so the bid does not go through the
        // long waits of the test above.
        _amazon->Initialize("bid-app");
        Seconds(0.5);
        ASSERT_TRUE(_amazon->IsInitialized());
        if (c.fail) Sdks::Bidding::TestControl::FailNextRequests(1);
        Make();
        Seconds(1.0);
        if (c.key == nullptr) {
            EXPECT_TRUE(Sdks::Bidding::TestControl::Requests().empty());
            EXPECT_TRUE(
                TestControl::LocalExtraParameter(AdFormat::Interstitial, "single", "amazon_ad_response")
                    .IsNull());
        } else {
            ASSERT_EQ(Sdks::Bidding::TestControl::Requests().size(), 1u) << c.key;
            EXPECT_FALSE(TestControl::LocalExtraParameter(AdFormat::Interstitial, "single", c.key).IsNull())
                << c.key;
            if (!c.fail) {
                // The slot id in the answer ties it to the request sent for this controller.
                EXPECT_EQ(TestControl::LocalExtraParameter(AdFormat::Interstitial, "single", c.key)
                              .As<std::shared_ptr<Sdks::Bidding::BidResponse>>()
                              ->slotId,
                          "inter-slot");
            }
        }
        // The controller goes first, while the SDK state it is subscribed to still stands; the two
        // resets then clear the way for the next row.
        _controller.reset();
        TestControl::Reset();
        Sdks::Bidding::TestControl::Reset();
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Monetization::Internal::Max
