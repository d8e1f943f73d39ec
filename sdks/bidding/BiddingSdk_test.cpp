/*
 * Checks the bidding SDK through its public calls and its test control, on a clock stepped by
 * hand, so a latency can be tested to the frame without real waiting. A typical test starts the
 * SDK, sends requests whose callbacks copy the answers into locals, and steps the clock until they
 * are due. Nothing is delivered between steps, so a check made right after a call shows that the
 * call itself did not answer. State and pending calls are shared by the whole program, so the
 * fixture resets them before and after each test, and the table tests also do so between cases.
 */
#include "sdks/bidding/BiddingSdk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/routine/DelayedCalls.h"
#include "engine/testing/TestFolder.h"
#include "runtime/Exception.h"
#include "runtime/Object.h"
#include "runtime/TypeInfo.h"
#include "sdks/bidding/TestControl.h"

namespace Sdks::Bidding {
namespace {

// Length of one frame in seconds. A latency of 0.3 ends on the sixth frame and one of 0.2 on the
// fourth, so the tests can probe one frame early and then on time.
constexpr float kFrame = 0.05f;
// NetworkInfoIsRecordedAndTheAppIdNeverLeavesASetFlag searches the console and the data folder for
// this exact text, so it must stay distinctive enough not to turn up there for another reason.
constexpr const char* kAppId = "secret-bidding-app-id";

// Boots a headless engine on an empty data folder for each test. Tests move time on with Seconds,
// and StartSdk brings the SDK to the initialized state that most requests need.
class BiddingSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = Engine::Testing::FreshTestFolder("bidding_sdk");
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        // Clears the engine's delayed calls and then the SDK's own state, so that no answer left
        // by an earlier test can fire in this one.
        Engine::DelayedCalls::Reset();
        TestControl::Reset();
        Engine::SceneManager::RegisterScene("Empty", [] {});
        _host.Boot();
    }
    void TearDown() override {
        // Runs after the test body has returned, when the locals its callbacks refer to are gone.
        // Calls still pending are therefore dropped before the host shuts down.
        TestControl::Reset();
        Engine::DelayedCalls::Reset();
        _host.Shutdown();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        // With an error code remove_all does not throw on an error from the file system, so a
        // folder that cannot be deleted does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    // Whole frames covering `seconds` of real time.
    void Seconds(double seconds) {
        // The 1e-9 absorbs rounding, so that a sum landing a hair below the target does not cost
        // an extra frame. Seconds(0.3) makes 6 steps and Seconds(0.05) makes one.
        for (double passed = 0.0; passed < seconds - 1e-9; passed += kFrame) _clock.Step(kFrame);
    }
    // Relies on the default init latency of 0.3 seconds; a test that scripts another one has to
    // start the SDK itself. A failed ASSERT ends this helper, not the test that called it.
    void StartSdk() {
        BiddingSdk::Initialize(kAppId);
        Seconds(0.3);
        ASSERT_TRUE(BiddingSdk::IsInitialized());
    }

    std::filesystem::path _folder;
    // Must stay declared before _host, which is constructed from it: members are initialized in
    // the order of their declaration.
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
};

TEST_F(BiddingSdkTest, InitializeCompletesAfterItsLatencyOnlyWithAnAppId) {
    struct Case {
        const char* name;
        std::string appId;
        std::optional<double> latency;
        double notYetAt;  // seconds after which it is still not initialized
        // None where the SDK is expected to stay uninitialized, which skips the second half of the
        // case.
        std::optional<double> readyAt;
    };
    const std::vector<Case> cases = {
        {"default latency", kAppId, 0.3, 0.25, 0.3},
        {"scripted latency", kAppId, 1.0, 0.95, 1.0},
        {"empty id", "", 0.3, 5.0, std::nullopt},
        {"never", kAppId, std::nullopt, 30.0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the completion and the flags of the case before; otherwise the SDK would already
        // count as started and ignore this Initialize.
        TestControl::Reset();
        TestControl::SetInitLatency(c.latency);
        BiddingSdk::Initialize(c.appId);
        EXPECT_FALSE(BiddingSdk::IsInitialized()) << "never inside the call";
        // Read before any frame has run: the flag is set inside the call, while the initialization
        // itself completes later.
        EXPECT_EQ(TestControl::IsAppIdSet(), !c.appId.empty());
        Seconds(c.notYetAt);
        EXPECT_FALSE(BiddingSdk::IsInitialized());
        if (c.readyAt) {
            // Steps over the remaining time, one frame in both cases that have a ready time: 0.3 -
            // 0.25 and 1.0 - 0.95.
            Seconds(*c.readyAt - c.notYetAt);
            EXPECT_TRUE(BiddingSdk::IsInitialized());
        }
    }
}

TEST_F(BiddingSdkTest, AnEmptyIdLeavesTheSdkStartableAndASecondStartIsIgnored) {
    BiddingSdk::Initialize("");
    // The empty id before it must not count as a start, or this call would be ignored and the
    // pending count below would be 0.
    BiddingSdk::Initialize(kAppId);
    BiddingSdk::Initialize("another-id");
    EXPECT_EQ(TestControl::PendingCount(), 1) << "one start only";
    Seconds(0.3);
    EXPECT_TRUE(BiddingSdk::IsInitialized());
    EXPECT_EQ(TestControl::PendingCount(), 0);
}

TEST_F(BiddingSdkTest, BidsAnswerAfterTheirLatencyNeverInsideTheCall) {
    StartSdk();
    std::vector<BidAnswer> answers;
    // Both requests share this callback, so the vector also shows the order of the answers, which
    // the comparison by index below depends on.
    const auto record = [&answers](const BidAnswer& answer) { answers.push_back(answer); };
    BiddingSdk::RequestBanner("banner-slot", record);
    BiddingSdk::RequestVideo("video-slot", 1080, 1920, record);
    EXPECT_TRUE(answers.empty());
    // Three frames, one short of the default answer latency of 0.2; the single frame after it
    // delivers both answers.
    Seconds(0.15);
    EXPECT_TRUE(answers.empty());
    Seconds(0.05);
    ASSERT_EQ(answers.size(), 2u);
    struct Expected {
        const char* slot;
        int width;
        int height;
    };
    // A banner request names no size and is answered with 320 by 50, while a video answer repeats
    // the size that was asked for.
    const Expected expected[] = {{"banner-slot", 320, 50}, {"video-slot", 1080, 1920}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].slot);
        ASSERT_TRUE(answers[i].response);
        EXPECT_FALSE(answers[i].error);
        EXPECT_EQ(answers[i].response->slotId, expected[i].slot);
        EXPECT_EQ(answers[i].response->width, expected[i].width);
        EXPECT_EQ(answers[i].response->height, expected[i].height);
        EXPECT_EQ(answers[i].response->price, 2.0);
    }
    const std::vector<BidRequestRecord> requests = TestControl::Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].format, "banner");
    EXPECT_EQ(requests[1].format, "video");
}

TEST_F(BiddingSdkTest, RefusalsAnswerWithAnErrorRecord) {
    struct Case {
        const char* name;
        bool start;
        int failNext;
        std::string slot;
        int code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"before init", false, 0, "slot", BidError::kNotInitialized, "not initialized"},
        {"empty slot", true, 0, "", BidError::kInvalidSlot, "invalid slot id"},
        {"scripted failure", true, 1, "slot", 42, "scripted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comes before the start and the scripted failure, because it clears both. It is also what
        // makes the SDK uninitialized again for a case that does not start it.
        TestControl::Reset();
        if (c.start) StartSdk();
        if (c.failNext > 0) TestControl::FailNextRequests(c.failNext, 42, "scripted");
        std::optional<BidAnswer> answer;
        BiddingSdk::RequestVideo(c.slot, 1, 1, [&answer](const BidAnswer& a) { answer = a; });
        // Refusals are waited for like bids: they too reach the callback after the answer latency.
        Seconds(0.2);
        ASSERT_TRUE(answer);
        EXPECT_FALSE(answer->response);
        ASSERT_TRUE(answer->error);
        EXPECT_EQ(answer->error->code, c.code);
        EXPECT_EQ(answer->error->message, c.message);
    }
}

TEST_F(BiddingSdkTest, ScriptedFailuresCountDownAndThePriceApplies) {
    StartSdk();
    // Uses the default error, kNoBid with the text "No bid". Of the three requests below the first
    // two use up the count and the third gets a bid.
    TestControl::FailNextRequests(2);
    TestControl::SetPrice(3.5);
    TestControl::SetAnswerLatency(1.0);
    std::vector<BidAnswer> answers;
    for (int i = 0; i < 3; ++i) {
        BiddingSdk::RequestBanner("slot", [&answers](const BidAnswer& a) { answers.push_back(a); });
    }
    // 19 frames of the scripted second; the twentieth delivers all three answers together, in the
    // order of the requests.
    Seconds(0.95);
    EXPECT_TRUE(answers.empty());
    Seconds(0.05);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[0].error && answers[0].error->code == BidError::kNoBid);
    EXPECT_TRUE(answers[1].error && answers[1].error->message == "No bid");
    ASSERT_TRUE(answers[2].response);
    EXPECT_EQ(answers[2].response->price, 3.5);
}

TEST_F(BiddingSdkTest, LevelPlayFormsAnswerTheNetworkKeyAndData) {
    struct Answer {
        std::string key;
        std::string data;
        bool success;
    };
    std::vector<Answer> answers;
    const auto record = [&answers](const std::string& key, const std::string& data, bool success) {
        answers.push_back({key, data, success});
    };
    BiddingSdk::RequestBannerLevelPlay("early", record);
    // Lets the answer to the early request arrive before the start, so it takes index 0 and the
    // later answers follow from index 1.
    Seconds(0.2);
    StartSdk();
    BiddingSdk::RequestBannerLevelPlay("banner-slot", record);
    // The flag chooses the format: false is reported as "interstitial" and true as "rewarded".
    BiddingSdk::RequestVideoLevelPlay("inter-slot", false, record);
    BiddingSdk::RequestVideoLevelPlay("rewarded-slot", true, record);
    BiddingSdk::RequestVideoLevelPlay("", true, record);
    Seconds(0.2);
    ASSERT_EQ(answers.size(), 5u);
    EXPECT_EQ(answers[0].key, "");
    EXPECT_EQ(answers[0].data, "");
    EXPECT_FALSE(answers[0].success);
    const char* formats[] = {"banner", "interstitial", "rewarded"};
    const char* slots[] = {"banner-slot", "inter-slot", "rewarded-slot"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(formats[i]);
        // Skips the early answer: i = 0 reads answers[1], the banner.
        const Answer& answer = answers[static_cast<std::size_t>(i) + 1];
        EXPECT_TRUE(answer.success);
        EXPECT_EQ(answer.key, "standin_bidding");
        const nlohmann::json data = nlohmann::json::parse(answer.data);
        EXPECT_EQ(data.at("format"), formats[i]);
        EXPECT_EQ(data.at("slot"), slots[i]);
        EXPECT_EQ(data.at("price"), 2.0);
    }
    EXPECT_FALSE(answers[4].success);
    EXPECT_EQ(answers[4].key, "");
}

TEST_F(BiddingSdkTest, AMalformedSlotIdNeverThrowsFromTheLevelPlayForm) {
    StartSdk();
    std::string data;
    // The bytes 0xff and 0xfe cannot occur in UTF-8, and the JSON library by default throws when
    // it writes such a string. The answer still has to be valid JSON.
    BiddingSdk::RequestBannerLevelPlay("bad\xff\xfe",
                                       [&data](const std::string&, const std::string& d, bool) { data = d; });
    Seconds(0.2);
    EXPECT_TRUE(nlohmann::json::accept(data)) << data;
}

TEST_F(BiddingSdkTest, ResetDropsPendingAnswersAndTheAnswersBoxForTheMediation) {
    StartSdk();
    int answered = 0;
    BiddingSdk::RequestBanner("slot", [&answered](const BidAnswer&) { ++answered; });
    // Ignored because the SDK is already running, so the count below stays at 1, the banner's
    // answer alone.
    BiddingSdk::Initialize(kAppId);
    EXPECT_EQ(TestControl::PendingCount(), 1);
    TestControl::Reset();
    EXPECT_EQ(TestControl::PendingCount(), 0);
    EXPECT_FALSE(BiddingSdk::IsInitialized());
    // Five times the answer latency, so a call that had survived the reset would have run by now.
    Seconds(1.0);
    EXPECT_EQ(answered, 0);

    StartSdk();
    std::optional<BidAnswer> answer;
    BiddingSdk::RequestBanner("slot", [&answer](const BidAnswer& a) { answer = a; });
    Seconds(0.2);
    ASSERT_TRUE(answer && answer->response);
    // The mediation receives the response as a System::Object, so it must be possible to read it
    // back as its own type.
    const System::Object boxed(answer->response);
    ASSERT_TRUE(boxed.Is<BidResponse>());
    EXPECT_EQ(boxed.As<BidResponse>()->slotId, "slot");
    // The error type must also be found by its name as text.
    EXPECT_NE(System::TypeInfo::GetType("Sdks.Bidding.BidError, Sdks.Bidding"), nullptr);
}

TEST_F(BiddingSdkTest, NetworkInfoIsRecordedAndTheAppIdNeverLeavesASetFlag) {
    EXPECT_FALSE(TestControl::AdNetworkInfo());
    StartSdk();
    BiddingSdk::SetAdNetworkInfo(AdNetwork::Max);
    EXPECT_EQ(TestControl::AdNetworkInfo(), AdNetwork::Max);
    BiddingSdk::SetAdNetworkInfo(AdNetwork::LevelPlay);
    EXPECT_EQ(TestControl::AdNetworkInfo(), AdNetwork::LevelPlay);
    // An empty callback is accepted, and the answer it would get simply falls due.
    BiddingSdk::RequestBanner("slot", {});
    Seconds(0.2);
    for (const auto& line : _console.InfoLines()) EXPECT_EQ(line.find(kAppId), std::string::npos) << line;
    for (const auto& line : _console.WarningLines()) EXPECT_EQ(line.find(kAppId), std::string::npos) << line;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find(kAppId), std::string::npos) << entry.path();
    }
}

TEST_F(BiddingSdkTest, TheRequestLogKeepsTheLatestThousand) {
    // The SDK is not started here, yet the requests are logged. One more than the limit of 1000
    // pushes out the oldest, slot-0.
    for (int i = 0; i < 1001; ++i) BiddingSdk::RequestBanner("slot-" + std::to_string(i), {});
    const std::vector<BidRequestRecord> requests = TestControl::Requests();
    ASSERT_EQ(requests.size(), 1000u);
    EXPECT_EQ(requests.front().slotId, "slot-1");
    EXPECT_EQ(requests.back().slotId, "slot-1000");
    Seconds(0.2);
    EXPECT_EQ(TestControl::PendingCount(), 0);
}

TEST_F(BiddingSdkTest, ControlRefusesBadValues) {
    EXPECT_THROW(TestControl::SetInitLatency(-1.0), System::ArgumentException);
    EXPECT_THROW(TestControl::SetAnswerLatency(std::nan("")), System::ArgumentException);
    EXPECT_THROW(TestControl::SetPrice(-0.5), System::ArgumentException);
    StartSdk();
    std::optional<BidAnswer> answer;
    BiddingSdk::RequestBanner("slot", [&answer](const BidAnswer& a) { answer = a; });
    Seconds(0.2);
    ASSERT_TRUE(answer && answer->response);
    // The value is checked before it is assigned, so the default price outlives the refused one.
    EXPECT_EQ(answer->response->price, 2.0) << "a refused price changes nothing";
}

}  // namespace
}  // namespace Sdks::Bidding
