/*
 * Drives the ad mediation test SDK through its public calls on a stepped clock and compares the
 * callbacks it gives with exact event lists. A typical test initializes, loads, lets frames pass,
 * shows, and taps; the recorded event lines and the ad information that came with them are then
 * checked in order. TestControl scripts what a real network would decide, such as fill, latency,
 * failures and reward time, and also reads back the SDK's state. That state is shared by the whole
 * process, so tests that run a table of independent cases reset it for each case and register the
 * recording listeners again before going on.
 */
#include "sdks/mediation/MediationSdk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/host/ScenePath.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Theme.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/UiButton.h"
#include "sdks/mediation/MediationSdkFixture.h"
#include "sdks/mediation/Utils.h"

namespace Sdks::Mediation {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// The base supplies the clock steps (Frames, Seconds), the setup steps (Listen, Initialize) and
// the records the tests read. An entry of _events is one line of text made of format, event and
// unit, as in "INTER loaded inter", with a code or message after it on failure. _infos holds the
// ad information in the same order, and an entry is empty when a callback carried none.
class MediationSdkTest : public MediationSdkFixture {};

// One load and its expected answer. Fields left empty in settings or parameters fall back to the
// SDK's defaults, so a row names just what it changes.
struct LoadCase {
    const char* name;
    AdFormat format;
    LoadSettings settings;
    // Extra parameters go in as text, as an app would pass them, which is how unreadable numbers
    // can be put to the test.
    std::map<std::string, std::string> parameters;
    // Frames (1/64 s) from the load to the answer.
    int answerFrame;
    // When false, the answer must be the 204 failure and ecpm is not looked at.
    bool fills;
    // Price per thousand impressions; the ad information reports revenue per impression, so 8.0
    // here is expected as 0.008 there.
    double ecpm;
};

// A format's settings with only these fields set.
LoadSettings Settings(std::optional<double> fillRate, std::optional<double> latencySeconds,
                      std::optional<std::vector<double>> ecpm = std::nullopt) {
    // An empty optional stays empty and keeps that field's default: Settings(nullopt, 2.0) slows
    // the load to 128 frames, while the interstitial still fills at its usual price of 8.0.
    LoadSettings settings;
    settings.fillRate = fillRate;
    settings.latencySeconds = latencySeconds;
    settings.ecpm = std::move(ecpm);
    return settings;
}

// Starts a load in the way each format offers. A banner has its view created, which loads by
// itself, so no separate load call follows; the position plays no part in the answer.
void Load(AdFormat format, const std::string& unit) {
    switch (format) {
        case AdFormat::Banner:
            MediationSdk::CreateBanner(unit, static_cast<int>(BannerPosition::BottomCenter));
            break;
        case AdFormat::Interstitial:
            MediationSdk::LoadInterstitial(unit);
            break;
        case AdFormat::Rewarded:
            MediationSdk::LoadRewardedAd(unit);
            break;
    }
}

// Must be called before Load, since the limits have to be in place when the load is decided. For a
// banner this means setting a parameter on a unit whose view does not exist yet, which the SDK
// accepts.
void SetParameter(AdFormat format, const std::string& unit, const std::string& key,
                  const std::string& value) {
    switch (format) {
        case AdFormat::Banner:
            MediationSdk::SetBannerExtraParameter(unit, key, value);
            break;
        case AdFormat::Interstitial:
            MediationSdk::SetInterstitialExtraParameter(unit, key, value);
            break;
        case AdFormat::Rewarded:
            MediationSdk::SetRewardedAdExtraParameter(unit, key, value);
            break;
    }
}

// Fill rate, latency and the unit's floor ("jC7Fp") and ceiling ("mCv4b") decide whether and when a load
// fills; a price outside the limits, or a failed draw, is 204 "No fill"; unreadable limits count as unset.
TEST_F(MediationSdkTest, FillLatencyFloorAndCeiling) {
    // The default rows fix the prices the limits are measured against: 8.0 for an interstitial,
    // 15.0 for a rewarded ad, 0.5 for a banner. Limits are inclusive, as a floor of 8 still admits
    // a price of 8.0, while 8.5 shuts it out and a ceiling of 14.99 shuts out 15.0. The rows with
    // a NaN, an infinity, a rate of 1.5 or a latency of -1 must behave exactly like the default
    // rows.
    const std::vector<LoadCase> cases = {
        {"interstitial default", AdFormat::Interstitial, {}, {}, 32, true, 8.0},
        {"rewarded default", AdFormat::Rewarded, {}, {}, 32, true, 15.0},
        {"banner default", AdFormat::Banner, {}, {}, 32, true, 0.5},
        {"slow latency", AdFormat::Interstitial, Settings(std::nullopt, 2.0), {}, 128, true, 8.0},
        {"no fill rate", AdFormat::Interstitial, Settings(0.0, std::nullopt), {}, 32, false, 0.0},
        {"floor above", AdFormat::Interstitial, {}, {{"jC7Fp", "8.5"}}, 32, false, 0.0},
        {"floor equal", AdFormat::Interstitial, {}, {{"jC7Fp", "8"}}, 32, true, 8.0},
        {"ceiling below", AdFormat::Rewarded, {}, {{"mCv4b", "14.99"}}, 32, false, 0.0},
        {"ceiling above", AdFormat::Rewarded, {}, {{"mCv4b", "1000"}, {"jC7Fp", "0"}}, 32, true, 15.0},
        {"banner floor", AdFormat::Banner, {}, {{"jC7Fp", "0.6"}}, 32, false, 0.0},
        {"set eCPM under ceiling",
         AdFormat::Interstitial,
         Settings(std::nullopt, std::nullopt, std::vector<double>{3.25}),
         {{"mCv4b", "5"}},
         32,
         true,
         3.25},
        {"unreadable floor", AdFormat::Interstitial, {}, {{"jC7Fp", "8,5"}}, 32, true, 8.0},
        {"non-finite ceiling", AdFormat::Interstitial, {}, {{"mCv4b", "nan"}}, 32, true, 8.0},
        {"empty floor", AdFormat::Interstitial, {}, {{"jC7Fp", ""}}, 32, true, 8.0},
        {"out-of-range settings are ignored",
         AdFormat::Interstitial,
         Settings(1.5, -1.0, std::vector<double>{std::nan("")}),
         {},
         32,
         true,
         8.0},
        {"non-finite latency is ignored",
         AdFormat::Rewarded,
         Settings(std::nan(""), INFINITY),
         {},
         32,
         true,
         15.0},
    };
    for (const LoadCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Limits and settings from the row before would otherwise still apply, as each row uses
        // the same unit name.
        TestControl::Reset();
        Listen();
        Initialize();
        TestControl::SetFormatSettings(testCase.format, testCase.settings);
        const std::string unit = "unit-1";
        for (const auto& [key, value] : testCase.parameters) SetParameter(testCase.format, unit, key, value);
        // Cleared after setup so that index 0 in both lists is the answer to this load.
        _events.clear();
        _infos.clear();
        Load(testCase.format, unit);
        // Stops one frame short of the answer, so the next single frame pins the latency exactly:
        // with the default of 0.5 s, 31 frames bring nothing and the 32nd brings the callback.
        Frames(testCase.answerFrame - 1);
        EXPECT_EQ(_events, Strings{}) << "nothing before the latency";
        Frames(1);
        const std::string format(FormatText(testCase.format));
        // An assertion rather than an expectation, because the lines below index the first entry.
        ASSERT_EQ(_events.size(), 1u);
        if (testCase.fills) {
            EXPECT_EQ(_events[0], format + " loaded " + unit);
            ASSERT_TRUE(_infos[0]);
            EXPECT_DOUBLE_EQ(_infos[0]->revenue, testCase.ecpm / 1000.0);
            EXPECT_EQ(_infos[0]->adFormat, format);
            EXPECT_EQ(_infos[0]->networkName, "StandIn Network");
            EXPECT_EQ(_infos[0]->revenuePrecision, "exact");
            EXPECT_EQ(_infos[0]->waterfallName, "Default");
            EXPECT_EQ(_infos[0]->abTestName, "Control");
            EXPECT_EQ(_infos[0]->adUnitIdentifier, unit);
            // Frames turned back into milliseconds: 32 frames are 32 * 1000 / 64 = 500 ms, and the
            // slow row's 128 frames are 2000 ms.
            EXPECT_EQ(_infos[0]->latencyMillis, std::llround(testCase.answerFrame * 1000.0 / 64.0));
        } else {
            EXPECT_EQ(_events[0], format + " load failed " + unit + " 204 No fill");
        }
        // Readiness must agree with the callback. Banners are left out, as this is asked of the
        // two full-screen formats alone.
        if (testCase.format == AdFormat::Interstitial) {
            EXPECT_EQ(MediationSdk::IsInterstitialReady(unit), testCase.fills);
        } else if (testCase.format == AdFormat::Rewarded) {
            EXPECT_EQ(MediationSdk::IsRewardedAdReady(unit), testCase.fills);
        }
    }
}

// The same seed gives the same fills at a partial fill rate, and a different seed a different run.
TEST_F(MediationSdkTest, FillsFollowTheSeed) {
    // A run of loads on one seeded generator: draws are consumed in order.
    const auto draws = [this](std::uint64_t seed) {
        TestControl::Reset();
        Listen();
        Initialize();
        // Set before the first load, so that all 40 draws of the run come from this seed.
        TestControl::SetSeed(seed);
        // With zero latency one frame is enough to settle a load, so each turn of the loop is
        // finished before the next one draws.
        TestControl::SetFormatSettings(AdFormat::Interstitial, Settings(0.5, 0.0));
        std::string fills;
        for (int i = 0; i < 40; ++i) {
            // A new unit each time, so that an ad left ready by an earlier turn cannot be read as
            // a fill of this one.
            const std::string unit = "unit-" + std::to_string(i);
            MediationSdk::LoadInterstitial(unit);
            Frames(1);
            fills += MediationSdk::IsInterstitialReady(unit) ? '1' : '0';
        }
        return fills;
    };
    const std::string first = draws(7);
    // Equal strings mean that the draws matched one by one, not merely that the number of fills
    // was the same.
    EXPECT_EQ(draws(7), first);
    EXPECT_NE(draws(8), first);
    // Both digits must occur: a rate of 0.5 that gave a run of one digit would not be deciding
    // load by load.
    EXPECT_NE(first.find('1'), std::string::npos);
    EXPECT_NE(first.find('0'), std::string::npos);
}

// A load before init fails with "SDK not initialized", an empty unit with "Invalid ad unit id"; every other
// call is taken before init.
TEST_F(MediationSdkTest, LoadsBeforeInitAndEmptyUnitsFail) {
    // Set ahead of initialization and read back below, to show that the values are kept even
    // though the loads themselves are refused.
    MediationSdk::SetInterstitialExtraParameter("unit", "jC7Fp", "1");
    MediationSdk::SetExtraParameter("disable_b2b_ad_unit_ids", "a,b");
    MediationSdk::LoadInterstitial("unit");
    MediationSdk::LoadRewardedAd("unit");
    // A refused load skips the usual 0.5 s latency and is answered in the next frame.
    Frames(1);
    EXPECT_EQ(_events, (Strings{"INTER load failed unit -5000 SDK not initialized",
                                "REWARDED load failed unit -5000 SDK not initialized"}));
    EXPECT_EQ(TestControl::ExtraParameters(AdFormat::Interstitial, "unit").at("jC7Fp"), "1");
    EXPECT_EQ(TestControl::SdkExtraParameters().at("disable_b2b_ad_unit_ids"), "a,b");
    Initialize();
    MediationSdk::LoadInterstitial("");
    Frames(1);
    // The two spaces before the code are where the empty unit stands. The list holds this line
    // alone, so the test relies on Initialize() leaving no earlier events and no "initialized"
    // line of its own.
    EXPECT_EQ(_events, (Strings{"INTER load failed  -5001 Invalid ad unit id"}));
}

// No callback runs inside the call that causes it, even with no latency at all: each arrives in a later
// frame's Update.
TEST_F(MediationSdkTest, NothingIsDeliveredInsideTheCall) {
    // Zero latency is the hardest case for the rule: nothing but the frame boundary is left to
    // hold a callback back. It has to be set before the "init" row makes the call it governs.
    TestControl::SetInitLatency(0.0);
    TestControl::SetFormatSettings(AdFormat::Interstitial, Settings(std::nullopt, 0.0));
    TestControl::SetFormatSettings(AdFormat::Rewarded, Settings(std::nullopt, 0.0));
    TestControl::SetFormatSettings(AdFormat::Banner, Settings(std::nullopt, 0.0));
    // One step of a single running story, not an independent case.
    struct Call {
        const char* name;
        // Seconds to let pass before the call (the interstitial's close shows after 2 s).
        double waitBefore;
        std::function<void()> call;
        Strings expected;
    };
    // The order matters, because no reset happens between rows: the first load must come before
    // "init", the interstitial must be loaded before it is shown, and "close" needs it on screen.
    // The banner rows also show that creating a banner loads it while hidden, and that revenue
    // waits until it is shown.
    const std::vector<Call> calls = {
        {"load before init",
         0.0,
         [] { MediationSdk::LoadRewardedAd("x"); },
         {"REWARDED load failed x -5000 SDK not initialized"}},
        {"init", 0.0, [] { MediationSdk::InitializeSdk(); }, {"initialized"}},
        {"load with an empty unit",
         0.0,
         [] { MediationSdk::LoadInterstitial(""); },
         {"INTER load failed  -5001 Invalid ad unit id"}},
        {"load interstitial", 0.0, [] { MediationSdk::LoadInterstitial("i"); }, {"INTER loaded i"}},
        {"show interstitial",
         0.0,
         [] { MediationSdk::ShowInterstitial("i"); },
         {"INTER displayed i", "INTER revenue i"}},
        {"close", 2.0, [] { EXPECT_TRUE(TestControl::TapClose()); }, {"INTER hidden i"}},
        {"show with nothing ready",
         0.0,
         [] { MediationSdk::ShowRewardedAd("r"); },
         {"REWARDED display failed r No ad ready to show"}},
        {"create banner", 0.0, [] { MediationSdk::CreateBanner("b", 7); }, {"BANNER loaded b"}},
        {"show banner", 0.0, [] { MediationSdk::ShowBanner("b"); }, {"BANNER revenue b"}},
    };
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name);
        Seconds(call.waitBefore);
        // Cleared after the wait and before the call, so that the list can hold only what this
        // call causes.
        _events.clear();
        call.call();
        // Checked with no frame in between: a callback run inside the call would already be in the
        // list.
        EXPECT_EQ(_events, Strings{});
        Frames(1);
        EXPECT_EQ(_events, call.expected);
    }
}

// Loaded; then, one frame after the show, displayed and revenue paid; hidden after the close, which the
// interstitial offers only after 2 s.
TEST_F(MediationSdkTest, InterstitialCallbackOrder) {
    Initialize();
    MediationSdk::LoadInterstitial("inter");
    Seconds(0.5);
    EXPECT_EQ(_events, Strings{"INTER loaded inter"});
    MediationSdk::ShowInterstitial("inter", "1.2.3", "custom");
    // The ad is used up by the call itself, a frame before the displayed callback arrives.
    EXPECT_FALSE(MediationSdk::IsInterstitialReady("inter")) << "showing consumes the ad";
    Frames(1);
    EXPECT_EQ(_events, (Strings{"INTER loaded inter", "INTER displayed inter", "INTER revenue inter"}));
    ASSERT_TRUE(_infos[1]);
    // Index 1 is the displayed callback. The placement given to the show call must come back
    // unchanged, even though it looks like a version number.
    EXPECT_EQ(_infos[1]->placement, "1.2.3");
    EXPECT_EQ(TestControl::VisibleCreatives(), Strings{"MediationTestInterstitial"});
    // A frame has passed since the show, so this stops just short of the 2 s and the next 0.1 s
    // goes past it.
    Seconds(1.9);
    EXPECT_FALSE(TestControl::TapClose()) << "no close before 2 s";
    Seconds(0.1);
    EXPECT_TRUE(TestControl::TapClose());
    // Still three events after the tap: closing takes effect at once, but the hidden callback
    // waits for the next frame.
    EXPECT_EQ(_events.size(), 3u);
    Frames(1);
    EXPECT_EQ(_events.back(), "INTER hidden inter");
    EXPECT_EQ(TestControl::VisibleCreatives(), Strings{});
    // The first show consumed the ad and nothing was loaded since, so this one must fail instead
    // of showing the old creative again.
    MediationSdk::ShowInterstitial("inter");
    Frames(1);
    EXPECT_EQ(_events.back(), "INTER display failed inter No ad ready to show");
}

// A failed show reports display failed with the ad's information and leaves the ad ready only when asked.
TEST_F(MediationSdkTest, FailedShowKeepsTheAdOnlyWhenAsked) {
    for (const bool keepReady : {true, false}) {
        SCOPED_TRACE(keepReady);
        TestControl::Reset();
        Listen();
        Initialize();
        MediationSdk::LoadRewardedAd("r");
        Seconds(0.5);
        // Scripted once an ad is ready, so the failure is that of the show itself: the message is
        // "Display failed" with ad information, not "No ad ready to show".
        TestControl::FailNextShow(AdFormat::Rewarded, keepReady);
        MediationSdk::ShowRewardedAd("r");
        Frames(1);
        EXPECT_EQ(_events.back(), "REWARDED display failed r Display failed");
        ASSERT_TRUE(_infos.back());
        EXPECT_EQ(_infos.back()->networkName, "StandIn Network");
        EXPECT_EQ(MediationSdk::IsRewardedAdReady("r"), keepReady);
        // In neither case may a creative be left on screen, as a failed show never got as far as
        // drawing one.
        EXPECT_EQ(TestControl::VisibleCreatives(), Strings{});
    }
}

// Forced load failures, expiry and missing ad information, as the test control scripts them.
TEST_F(MediationSdkTest, ScriptedFailuresExpiryAndMissingInfo) {
    Initialize();
    // Two failures with code 3, then normal behaviour again: of the three loads below, the first
    // two report the error and the third fills.
    TestControl::FailNextLoads(AdFormat::Interstitial, 2, 3, "Network error");
    for (int i = 0; i < 3; ++i) {
        MediationSdk::LoadInterstitial("i");
        Seconds(0.5);
    }
    EXPECT_EQ(_events, (Strings{"INTER load failed i 3 Network error", "INTER load failed i 3 Network error",
                                "INTER loaded i"}));
    // Set after the ad was loaded, yet it applies to that ad and counts from its load: still ready
    // at 9.5 s, gone at 10 s. No event is checked for here, just readiness.
    TestControl::SetExpirySeconds(10.0);
    Seconds(9.5);
    EXPECT_TRUE(MediationSdk::IsInterstitialReady("i"));
    Seconds(0.5);
    EXPECT_FALSE(MediationSdk::IsInterstitialReady("i"));
    TestControl::SetExpirySeconds(std::nullopt);
    _infos.clear();
    // Counts callbacks, not formats. Both loads below are answered after the same latency in the
    // order they were made, so the interstitial's callback uses up the omission and the rewarded
    // one carries its information.
    TestControl::OmitAdInfo(1);
    MediationSdk::LoadInterstitial("i");
    MediationSdk::LoadRewardedAd("r");
    Seconds(0.5);
    ASSERT_EQ(_infos.size(), 2u);
    EXPECT_FALSE(_infos[0]) << "the next callback carries no ad info";
    EXPECT_TRUE(_infos[1]);
}

// The reward comes at the timer (before the close), a set time after the close, or never; a skip never
// rewards. The close shows only once the countdown is over.
TEST_F(MediationSdkTest, RewardTiming) {
    using Timing = TestControl::RewardTiming;
    // The number in afterClose matters to the AfterClose timing alone, and expected lists what
    // follows the displayed and revenue events.
    struct Case {
        const char* name;
        Timing timing;
        double afterClose;
        bool skip;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"at the timer", Timing::AtTimer, 0.0, false, {"REWARDED reward r", "REWARDED hidden r"}},
        {"after the close", Timing::AfterClose, 0.5, false, {"REWARDED hidden r", "REWARDED reward r"}},
        {"never", Timing::Never, 0.0, false, {"REWARDED hidden r"}},
        {"skip", Timing::AtTimer, 0.0, true, {"REWARDED hidden r"}},
        {"skip after close timing", Timing::AfterClose, 0.5, true, {"REWARDED hidden r"}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TestControl::Reset();
        Listen();
        Initialize();
        TestControl::SetRewardTiming(testCase.timing, testCase.afterClose);
        MediationSdk::LoadRewardedAd("r");
        Seconds(0.5);
        MediationSdk::ShowRewardedAd("r");
        Frames(1);
        // Displayed and revenue arrived in the frame just run; dropping them leaves the reward and
        // hidden events to be compared.
        _events.clear();
        if (testCase.skip) {
            Seconds(1.0);
            // One second in, the countdown is still running, so skipping is the one way out and
            // the close must refuse the tap.
            EXPECT_FALSE(TestControl::TapClose());
            EXPECT_TRUE(TestControl::TapSkip());
        } else {
            // The waits of 4.9 s and 0.2 s lie on either side of the 5 s countdown. With the
            // AtTimer timing the reward falls within the second wait, before the tap, which is why
            // it precedes hidden in that row.
            Seconds(4.9);
            EXPECT_EQ(_events, Strings{});
            EXPECT_FALSE(TestControl::TapClose()) << "the close waits for the countdown";
            Seconds(0.2);
            EXPECT_TRUE(TestControl::TapClose());
        }
        Frames(1);
        if (testCase.timing == Timing::AfterClose && !testCase.skip) {
            EXPECT_EQ(_events, Strings{"REWARDED hidden r"});
            // One frame has passed since the close, and these 30 make 31, one short of the 32
            // frames in 0.5 s. The delay is thus counted from the close, not from the hidden
            // callback.
            Seconds(0.5 - 2.0 / 64.0);
            EXPECT_EQ(_events, Strings{"REWARDED hidden r"}) << "not before 0.5 s";
            Frames(1);
        }
        // A long wait, so that a reward that should never come, after a skip or with the Never
        // timing, would have had time to show up.
        Seconds(30.0);
        EXPECT_EQ(_events, testCase.expected);
    }
}

// An auto-close set by the test control closes the creative by itself, for both formats or for one; a
// shorter reward countdown grants the reward sooner.
TEST_F(MediationSdkTest, AutoCloseAndRewardCountdown) {
    Initialize();
    // Without a format the setting covers both; the call with a format further down limits it to
    // one.
    TestControl::SetAutoCloseSeconds(3.0);
    MediationSdk::LoadInterstitial("i");
    Seconds(0.5);
    MediationSdk::ShowInterstitial("i");
    Seconds(2.9);
    EXPECT_EQ(TestControl::VisibleCreatives(), Strings{"MediationTestInterstitial"});
    // Passes the 3 s mark with a few frames to spare, since the hidden callback needs a frame
    // after the creative is gone.
    Seconds(0.2);
    EXPECT_EQ(_events.back(), "INTER hidden i");
    EXPECT_EQ(TestControl::VisibleCreatives(), Strings{});

    // Cleared first, so that the interstitial has no auto-close left when the rewarded ad gets its
    // own.
    TestControl::SetAutoCloseSeconds(std::nullopt);
    TestControl::SetAutoCloseSeconds(AdFormat::Rewarded, 4.0);
    // Shorter than the 4 s auto-close, so the reward is earned before the creative closes by
    // itself.
    TestControl::SetRewardSeconds(2.0);
    MediationSdk::LoadInterstitial("i");
    MediationSdk::LoadRewardedAd("r");
    Seconds(0.5);
    MediationSdk::ShowInterstitial("i");
    // Well past both the 3 s used earlier and the rewarded ad's 4 s, so neither value can be
    // acting on the interstitial.
    Seconds(10.0);
    EXPECT_EQ(TestControl::VisibleCreatives(), Strings{"MediationTestInterstitial"}) << "no auto-close set";
    // Closed by hand, with a frame for its hidden callback, before the list is cleared; the
    // rewarded ad's events then start an empty list.
    EXPECT_TRUE(TestControl::TapClose());
    Frames(1);
    _events.clear();
    MediationSdk::ShowRewardedAd("r");
    // 127 frames, one short of 2 s, and the frame after them brings the reward. The countdown
    // therefore runs from the show call, not from the displayed callback a frame later.
    Seconds(2.0 - 1.0 / 64.0);
    EXPECT_EQ(_events, (Strings{"REWARDED displayed r", "REWARDED revenue r"}));
    Frames(1);
    EXPECT_EQ(_events.back(), "REWARDED reward r");
    Seconds(2.0);
    EXPECT_EQ(TestControl::VisibleCreatives(), Strings{}) << "closed at 4 s";
    Frames(1);
    EXPECT_EQ(_events.back(), "REWARDED hidden r") << "hidden comes the frame after the close";
}

// A listener may reset the whole SDK from inside a callback: the rest of that frame's callbacks are
// dropped, nothing touches the old state, and the fresh SDK works.
TEST_F(MediationSdkTest, AResetFromInsideACallbackIsSafe) {
    Initialize();
    // The banner is created before the interstitial is loaded. Both have the same latency and so
    // fall due in the same frame, with the banner's answer first; the reset it triggers then has a
    // callback left to drop.
    MediationSdk::CreateBanner("b", 7);
    MediationSdk::ShowBanner("b");
    MediationSdk::LoadInterstitial("i");
    // Added after the fixture's own listener, so the banner's line is recorded before the reset
    // runs.
    Callbacks::OnBannerAdLoaded().Add(Callbacks::AdListener(
        [](const std::string&, std::shared_ptr<const AdInfo>) { TestControl::Reset(); }));
    Seconds(0.5);
    EXPECT_EQ(_events, Strings{"BANNER loaded b"}) << "the interstitial's answer went with the reset";
    // Further frames give leftover work from the old state a chance to show itself, as a creative
    // or an event.
    Frames(2);
    EXPECT_EQ(TestControl::VisibleCreatives(), Strings{});
    EXPECT_FALSE(MediationSdk::IsInitialized());
    // As after the other resets in these tests, the recording listeners are registered before the
    // new SDK is started.
    Listen();
    Initialize();
    MediationSdk::LoadInterstitial("i");
    Seconds(0.5);
    EXPECT_EQ(_events, Strings{"INTER loaded i"});
}

// Tapping a creative's body, or a shown banner, reports a click a frame later; a hidden banner takes no tap.
TEST_F(MediationSdkTest, TapsOnCreativesAreClicks) {
    Initialize();
    MediationSdk::CreateBanner("b", 7);
    Seconds(0.5);
    // The banner has loaded by now, so being hidden is the one reason left for it to refuse the
    // tap.
    EXPECT_FALSE(TestControl::TapCreative("b")) << "hidden";
    MediationSdk::ShowBanner("b");
    Frames(1);
    EXPECT_TRUE(TestControl::TapCreative("b"));
    MediationSdk::LoadInterstitial("i");
    Seconds(0.5);
    MediationSdk::ShowInterstitial("i");
    Frames(1);
    // Without a unit the tap goes to the full-screen creative; with one, as above, it goes to that
    // unit's banner.
    EXPECT_TRUE(TestControl::TapCreative());
    Frames(1);
    EXPECT_EQ(_events, (Strings{"BANNER loaded b", "BANNER revenue b", "BANNER clicked b", "INTER loaded i",
                                "INTER displayed i", "INTER revenue i", "INTER clicked i"}));
}

// While shown, a banner reloads every "ad_refresh_seconds"; hidden, or with auto-refresh off, it does not.
// Revenue is paid at the first display of each loaded creative.
TEST_F(MediationSdkTest, BannerRefreshRunsOnlyWhileShown) {
    Initialize();
    MediationSdk::CreateBanner("b", 7);
    MediationSdk::SetBannerExtraParameter("b", "ad_refresh_seconds", "10");
    Seconds(0.5);
    EXPECT_EQ(_events, Strings{"BANNER loaded b"});
    // Four times the refresh period, so a refresh that ran while hidden could not be missed.
    Seconds(40.0);
    EXPECT_EQ(TestControl::Banner("b").loads, 1) << "hidden: no refresh";
    MediationSdk::ShowBanner("b");
    Frames(1);
    EXPECT_EQ(_events, (Strings{"BANNER loaded b", "BANNER revenue b"}));
    _events.clear();
    // With the frame already run after the show, this makes 640 frames, exactly 10 s, and the
    // count has not moved yet.
    Seconds(10.0 - 1.0 / 64.0);
    EXPECT_EQ(TestControl::Banner("b").loads, 1);
    // 34 frames: the 32 of the new load's latency and two more, enough for both the loaded
    // callback and the revenue of the new creative.
    Seconds(0.5 + 2.0 / 64.0);
    EXPECT_EQ(_events, (Strings{"BANNER loaded b", "BANNER revenue b"}));
    EXPECT_EQ(TestControl::Banner("b").loads, 2);
    MediationSdk::HideBanner("b");
    Seconds(40.0);
    EXPECT_EQ(TestControl::Banner("b").loads, 2);
    MediationSdk::ShowBanner("b");
    // Turned off right after the show, so the 40 s that follow are spent on screen and test the
    // switch rather than visibility.
    MediationSdk::SetBannerAutoRefresh("b", false);
    Seconds(40.0);
    EXPECT_EQ(TestControl::Banner("b").loads, 2);
    // The 40 s spent with auto-refresh off do not count towards the next period, or the banner
    // would reload at once instead of staying at 2 loads for another 29.5 s.
    MediationSdk::SetBannerAutoRefresh("b", true);
    MediationSdk::SetBannerExtraParameter("b", "ad_refresh_seconds", "junk");
    Seconds(29.5);
    EXPECT_EQ(TestControl::Banner("b").loads, 2) << "an unreadable period is the default 30 s";
    // Brings the wait to 31 s, past the 30 s period and the 0.5 s latency.
    Seconds(1.5);
    EXPECT_EQ(TestControl::Banner("b").loads, 3);
    // A destroyed banner's load in flight is dropped.
    MediationSdk::LoadBanner("b");
    // Destroyed before a frame has passed, so the load is certain to be pending. The 1 s below is
    // twice its latency.
    MediationSdk::DestroyBanner("b");
    _events.clear();
    Seconds(1.0);
    EXPECT_EQ(_events, Strings{});
    EXPECT_FALSE(TestControl::Banner("b").exists);
}

// Position codes, custom points, widths and heights of the banner view, in dp from the safe area's top left.
TEST_F(MediationSdkTest, BannerGeometry) {
    // create makes the calls under test, while tablet overrides the device check, with an empty
    // value leaving it to the screen size.
    struct Case {
        const char* name;
        std::function<void()> create;
        std::optional<bool> tablet;
        float x, y, width, height;
    };
    // 1080x1920 at density 3: 360x640 dp.
    const std::vector<Case> cases = {
        {"bottom centre", [] { MediationSdk::CreateBanner("b", 7); }, std::nullopt, 20, 590, 320, 50},
        {"top left", [] { MediationSdk::CreateBanner("b", 0); }, std::nullopt, 0, 0, 320, 50},
        {"centre right", [] { MediationSdk::CreateBanner("b", 5); }, std::nullopt, 40, 295, 320, 50},
        {"outside the grid", [] { MediationSdk::CreateBanner("b", 42); }, std::nullopt, 20, 590, 320, 50},
        {"custom point", [] { MediationSdk::CreateBanner("b", 12.0f, 34.0f); }, std::nullopt, 12, 34, 320,
         50},
        {"set width",
         [] {
             // The width is changed after creation, and the view must be centred again: (360 -
             // 300) / 2 = 30.
             MediationSdk::CreateBanner("b", 7);
             MediationSdk::SetBannerWidth("b", 300);
         },
         std::nullopt, 30, 590, 300, 50},
        {"adaptive",
         [] {
             // Set before creation, so the view is made at full width: 360 dp wide and 0.15 * 360
             // = 54 high, which puts its top at 640 - 54 = 586.
             MediationSdk::SetBannerExtraParameter("b", "adaptive_banner", "true");
             MediationSdk::CreateBanner("b", 7);
         },
         std::nullopt, 0, 586, 360, 54},
        {"tablet", [] { MediationSdk::CreateBanner("b", 1); }, true, -184, 0, 728, 90},
    };
    // Positions follow from the size: the default 320x50 view at bottom centre sits at x = (360 -
    // 320) / 2 = 20 and y = 640 - 50 = 590. A code outside the grid gives this same place. The
    // tablet size of 728 dp is wider than the screen and is centred all the same, hence x = (360 -
    // 728) / 2 = -184.
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TestControl::Reset();
        Listen();
        TestControl::SetTablet(testCase.tablet);
        testCase.create();
        // Read with no initialization and no frame run: the geometry is settled by the calls
        // alone.
        const TestControl::BannerState state = TestControl::Banner("b");
        EXPECT_TRUE(state.exists);
        EXPECT_FALSE(state.shown) << "a new banner is hidden";
        EXPECT_FLOAT_EQ(state.x, testCase.x);
        EXPECT_FLOAT_EQ(state.y, testCase.y);
        EXPECT_FLOAT_EQ(state.width, testCase.width);
        EXPECT_FLOAT_EQ(state.height, testCase.height);
    }
}

// The shown banner is drawn where its dp rectangle says, in screen pixels, inside the safe area.
TEST_F(MediationSdkTest, TheBannerIsDrawnAtItsPosition) {
    // safeArea is empty for the whole screen.
    struct Case {
        const char* name;
        std::optional<Engine::Screen::Area> safeArea;
        int position;
        // left, bottom, right, top in pixels (origin bottom left).
        std::array<float, 4> box;
    };
    // At density 3 the 320x50 dp view is 960x150 pixels. Centred on 1080 it spans 60 to 1020; on
    // the right edge it spans 120 to 1080. A bottom inset of 120 lifts it to 120..270, and a safe
    // area ending at 1800 puts its top there and its bottom at 1650.
    const std::vector<Case> cases = {
        {"bottom centre", std::nullopt, 7, {60.0f, 0.0f, 1020.0f, 150.0f}},
        {"above a bottom inset",
         Engine::Screen::Area{0.0f, 120.0f, 1080.0f, 1680.0f},
         7,
         {60.0f, 120.0f, 1020.0f, 270.0f}},
        {"top right under a top inset",
         Engine::Screen::Area{0.0f, 0.0f, 1080.0f, 1800.0f},
         2,
         {120.0f, 1650.0f, 1080.0f, 1800.0f}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TestControl::Reset();
        Listen();
        // The safe area belongs to the screen, not to the SDK, so it has to be set or cleared for
        // each case besides the reset.
        if (testCase.safeArea) {
            Engine::Screen::SetSafeArea(*testCase.safeArea);
        } else {
            Engine::Screen::ClearSafeArea();
        }
        Initialize();
        MediationSdk::CreateBanner("b", testCase.position);
        MediationSdk::ShowBanner("b");
        // Lets the banner load, and the two frames after it let the view be laid out before its
        // corners are read.
        Seconds(0.5);
        Frames(2);
        Engine::Ref<Engine::GameObject> view = Engine::ScenePath::FindActive("Banners/MediationBanner");
        ASSERT_TRUE(view);
        const std::array<Engine::Vector3, 4> corners =
            view->GetComponent<Engine::RectTransform>()->GetWorldCorners();
        // Corner 0 is the bottom left and corner 2 the top right, so these two fix the whole
        // rectangle.
        EXPECT_NEAR(corners[0].x, testCase.box[0], 0.5f);
        EXPECT_NEAR(corners[0].y, testCase.box[1], 0.5f);
        EXPECT_NEAR(corners[2].x, testCase.box[2], 0.5f);
        EXPECT_NEAR(corners[2].y, testCase.box[3], 0.5f);
    }
    Engine::Screen::ClearSafeArea();
}

// Density is the width in pixels / 360 unless set, a broken one counts as 1; a tablet's shorter side is at
// least 600 dp; the adaptive height is clamp(round(0.15 w), 50, 90).
TEST_F(MediationSdkTest, Utilities) {
    // The same 1536x2048 screen is a tablet at density 2 (1536 / 2 = 768 dp) but not at 3 (512
    // dp). A density of 0 or -2 counts as 1, so 1080 pixels become 1080 dp and the phone screen
    // reads as a tablet.
    const std::vector<std::tuple<int, int, std::optional<float>, float, bool>> screens = {
        {1080, 1920, std::nullopt, 3.0f, false}, {720, 1280, std::nullopt, 2.0f, false},
        {1536, 2048, 2.0f, 2.0f, true},          {1536, 2048, 3.0f, 3.0f, false},
        {1080, 1920, 0.0f, 1.0f, true},          {1080, 1920, -2.0f, 1.0f, true},
    };
    for (const auto& [width, height, density, expectedDensity, tablet] : screens) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Engine::Screen::SetResolution(width, height);
        TestControl::SetDensity(density);
        EXPECT_FLOAT_EQ(Utils::ScreenDensity(), expectedDensity);
        EXPECT_EQ(Utils::IsTablet(), tablet);
    }
    // Both ends of the clamp are reached: 320 gives 48 and is raised to 50, 728 gives about 109
    // and is cut to 90, and a width of 0 still gets 50. Between them 400 gives 60.
    for (const auto& [widthDp, expected] : std::vector<std::pair<float, float>>{
             {320.0f, 50.0f}, {360.0f, 54.0f}, {400.0f, 60.0f}, {728.0f, 90.0f}, {0.0f, 50.0f}}) {
        EXPECT_FLOAT_EQ(Utils::AdaptiveBannerHeight(widthDp), expected) << widthDp;
    }
}

// Consent, mute, the debugger and verbose logging are recorded; verbose logging writes every call and
// callback as "MEDIATION: ..."; local extra parameters keep the object given.
TEST_F(MediationSdkTest, RecordedCallsAndVerboseLogging) {
    // Made before verbose logging is on: these calls reach the call log, whose first entry is
    // checked below, but not the console.
    MediationSdk::SetHasUserConsent(true);
    MediationSdk::SetMuted(true);
    MediationSdk::SetCreativeDebuggerEnabled(true);
    EXPECT_TRUE(_console.InfoLines().empty()) << "silent until verbose logging is on";
    MediationSdk::SetVerboseLogging(true);
    MediationSdk::SetRewardedAdLocalExtraParameter("r", "amazon_ad_response",
                                                   System::Object(std::string("bid")));
    Initialize();
    EXPECT_TRUE(TestControl::HasUserConsent());
    EXPECT_TRUE(TestControl::Muted());
    EXPECT_TRUE(TestControl::CreativeDebuggerEnabled());
    EXPECT_TRUE(TestControl::VerboseLogging());
    EXPECT_EQ(
        TestControl::LocalExtraParameter(AdFormat::Rewarded, "r", "amazon_ad_response").As<std::string>(),
        "bid");
    // A key that was never set reads as a null object rather than failing.
    EXPECT_TRUE(TestControl::LocalExtraParameter(AdFormat::Rewarded, "r", "other").IsNull());
    const Strings log = TestControl::CallLog();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[0], "SetHasUserConsent(true)");
    EXPECT_EQ(log.back(), "OnSdkInitializedEvent()");
    Strings lines;
    // Other parts of the engine may write to the same console, so only lines with the SDK's prefix
    // are compared.
    for (const std::string& line : _console.InfoLines()) {
        if (line.rfind("MEDIATION: ", 0) == 0) lines.push_back(line);
    }
    EXPECT_EQ(lines, (Strings{"MEDIATION: SetVerboseLogging(true)",
                              "MEDIATION: SetRewardedAdLocalExtraParameter(r, amazon_ad_response)",
                              "MEDIATION: InitializeSdk()", "MEDIATION: OnSdkInitializedEvent()"}));
    // More calls than the log can hold, so its size must stop at the limit instead of growing.
    for (int i = 0; i < 1100; ++i) MediationSdk::SetMuted(false);
    EXPECT_EQ(TestControl::CallLog().size(), 1000u) << "the log keeps the last 1000";
}

// Reads the bytes unchanged, so that a search also works on files that are not text. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The SDK key never reaches the console, the call log, the test panel or any file: only "set" is kept.
TEST_F(MediationSdkTest, TheSdkKeyIsNeverShown) {
    const std::string key = "mediation-secret-key-4711";
    // Turned on before the key is set, so that the call that carries the key is itself written to
    // the console.
    MediationSdk::SetVerboseLogging(true);
    MediationSdk::SetSdkKey(key);
    Initialize();
    MediationSdk::LoadInterstitial("i");
    Seconds(0.5);
    MediationSdk::OpenTestPanel();
    Frames(2);
    EXPECT_TRUE(TestControl::SdkKeySet());
    // Gathers every place the key could have reached into one list, so that a single search covers
    // them all.
    Strings everything = TestControl::CallLog();
    for (const auto& entry : _console.Entries()) everything.push_back(entry.text);
    Engine::Ref<Engine::GameObject> state = Engine::ScenePath::FindActive("MediationTestPanel/State");
    ASSERT_TRUE(state);
    const std::string panel = state->GetComponent<Engine::Text>()->GetText();
    EXPECT_NE(panel.find("SDK key set: yes"), std::string::npos) << panel;
    everything.push_back(panel);
    // The folder may not exist if nothing was written, and iterating a missing directory would
    // throw.
    if (fs::exists(_folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(_folder)) {
            if (entry.is_regular_file()) everything.push_back(ReadAll(entry.path()));
        }
    }
    for (const std::string& text : everything) EXPECT_EQ(text.find(key), std::string::npos) << text;
    // Shows that the call was logged, in its masked form; without this, the search above would
    // also pass if nothing had been recorded.
    EXPECT_NE(std::find(everything.begin(), everything.end(), "MEDIATION: SetSdkKey(set)"), everything.end());
    Engine::Ref<Engine::GameObject> close = Engine::ScenePath::FindActive("MediationTestPanel/CloseButton");
    ASSERT_TRUE(close);
    close->GetComponent<Engine::UiButton>()->Press();
    Frames(1);
    // The interstitial was loaded but not shown, so closing the panel leaves nothing on screen.
    EXPECT_EQ(TestControl::VisibleCreatives(), Strings{});
}

// The overlay and the delivery object are kept across scene loads: a creative shown before a load stays,
// and its callbacks still come.
TEST_F(MediationSdkTest, CreativesAndCallbacksOutliveSceneLoads) {
    Initialize();
    MediationSdk::CreateBanner("b", 7);
    MediationSdk::ShowBanner("b");
    MediationSdk::LoadInterstitial("i");
    Seconds(0.5);
    MediationSdk::ShowInterstitial("i");
    Engine::SceneManager::LoadScene("Second");
    // Gives the scene change time to finish and also carries the interstitial past the 2 s before
    // its close appears.
    Seconds(2.0);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().Name(), "Second");
    // The full-screen creative is listed ahead of the banner, although the banner was shown first.
    EXPECT_EQ(TestControl::VisibleCreatives(), (Strings{"MediationTestInterstitial", "MediationBanner b"}));
    EXPECT_TRUE(TestControl::TapClose());
    Frames(1);
    EXPECT_EQ(_events.back(), "INTER hidden i");
}

// The creatives' buttons carry the names scripts tap, and the overlay takes every pointer while a
// full-screen creative shows.
TEST_F(MediationSdkTest, CreativesBlockPointersAndNameTheirButtons) {
    // The raycasts below go through an event system, so the scene is given one.
    Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    Initialize();
    MediationSdk::LoadRewardedAd("r");
    Seconds(0.5);
    MediationSdk::ShowRewardedAd("r");
    Frames(2);
    EXPECT_TRUE(Engine::ScenePath::FindActive("MediationTestRewarded/SkipButton"));
    EXPECT_FALSE(Engine::ScenePath::FindActive("MediationTestRewarded/CloseButton"));
    // A point near the corner, away from the buttons, so the hit must be the creative's own
    // full-screen surface.
    Engine::GameObject* corner = Engine::EventSystem::RaycastTopmost({3.0f, 3.0f});
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->Name(), "MediationTestRewarded");
    Seconds(5.0);
    EXPECT_TRUE(Engine::ScenePath::FindActive("MediationTestRewarded/CloseButton"));
    const std::optional<Engine::Vector2> close =
        Engine::ScenePath::ScreenCentre("MediationTestRewarded/CloseButton");
    ASSERT_TRUE(close);
    Engine::GameObject* hit = Engine::EventSystem::RaycastTopmost(*close);
    ASSERT_NE(hit, nullptr);
    // The button's label lies over its centre, so either of the two may be the topmost hit.
    EXPECT_TRUE(hit->Name() == "CloseButton" || hit->Name() == "Label") << hit->Name();
}

// Draws the interstitial, the rewarded ad, the test panel and a banner over a plain screen, headless, into
// screenshots/mediation_*.png (1080x1920) beside the test program, for a person to look at.
TEST_F(MediationSdkTest, Screenshots) {
    const std::shared_ptr<const Theme> theme = Theme::Current();
    Engine::GameObject::Create("Main Camera")
        ->AddComponent<Engine::Camera>()
        ->SetBackgroundColor(theme->PaletteColor("backgroundTop"));
    // Resolved from the running program's own path, so the pictures land beside it whatever the
    // working directory is; this link exists on Linux.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(folder);
    const auto shoot = [&](const std::string& name) {
        const fs::path shot = folder / (name + ".png");
        // An old picture is removed first, or the check for the file would pass without a new
        // capture.
        fs::remove(shot);
        Engine::ScreenCapture::CaptureScreenshot(shot.string());
        // The capture needs a frame to be drawn, and the file is written in the background, so the
        // wait must come before the check.
        Frames(1);
        Engine::ScreenCapture::AwaitWrites();
        EXPECT_TRUE(fs::exists(shot)) << shot;
    };
    Initialize();
    MediationSdk::SetBannerExtraParameter("b", "adaptive_banner", "true");
    MediationSdk::CreateBanner("b", 7);
    MediationSdk::ShowBanner("b");
    Seconds(0.5);
    Frames(1);
    shoot("mediation_banner");
    MediationSdk::LoadInterstitial("test-interstitial-unit");
    Seconds(0.5);
    MediationSdk::ShowInterstitial("test-interstitial-unit");
    // Long enough for the close button to be in the picture.
    Seconds(2.0);
    shoot("mediation_interstitial");
    TestControl::TapClose();
    MediationSdk::LoadRewardedAd("test-rewarded-unit");
    Seconds(0.5);
    MediationSdk::ShowRewardedAd("test-rewarded-unit");
    // Short of the 5 s countdown, so the picture shows the ad while it can still be skipped, and
    // the skip below applies.
    Seconds(2.0);
    shoot("mediation_rewarded");
    TestControl::TapSkip();
    Frames(1);
    MediationSdk::SetExtraParameter("disable_b2b_ad_unit_ids", "test-interstitial-unit");
    MediationSdk::OpenTestPanel();
    Frames(2);
    shoot("mediation_test_panel");
}

}  // namespace
}  // namespace Sdks::Mediation
