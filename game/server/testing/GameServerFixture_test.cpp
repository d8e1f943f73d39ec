#include "game/server/testing/GameServerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "game/server/DataRequestOf.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

namespace {

class RoundProbeAnswer {
    RT_CLASS(RoundProbeAnswer);

public:
    std::string gameID;
    std::string board;
    std::vector<std::string> words;
    double timeRemaining = 0;
};

// The round operation, read as a JSON object.
class RoundProbeRequest : public DataRequestOf<RoundProbeAnswer> {
    RT_CLASS(RoundProbeRequest);

public:
    // The question mark belongs to the request target; faults, counts and arrival times are keyed
    // by plain "info.php".
    std::string Operation() override { return "info.php?"; }

protected:
    bool AnswerMustBeObject() const override { return true; }
};

}  // namespace

RT_DEFINE_TYPE(RoundProbeAnswer, "RoundProbeAnswer", "GameTests") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(gameID);
    RT_FIELD(board);
    RT_FIELD(words);
    RT_FIELD(timeRemaining);
}
// Registers DataRequest itself as the base, passing over the DataRequestOf template in between.
RT_DEFINE_TYPE(RoundProbeRequest, "RoundProbeRequest", "GameTests") { type.Base<DataRequest>(); }

namespace {

class GameServerFixtureTest : public GameServerFixture {
protected:
    std::shared_ptr<RoundProbeRequest> NewRequest() {
        auto request = std::make_shared<RoundProbeRequest>();
        request->onFail = {System::Action<>([this] { ++_failures; })};
        request->onSuccess = {System::Action<std::shared_ptr<RoundProbeAnswer>>(
            [this](std::shared_ptr<RoundProbeAnswer> answer) { _answers.push_back(answer); })};
        return request;
    }
    static StandIn::FaultRule Fault(const std::string& text) {
        std::string error;
        std::optional<StandIn::FaultRule> rule = StandIn::FaultRule::Parse(text, &error);
        EXPECT_TRUE(rule.has_value()) << text << ": " << error;
        // EXPECT_TRUE does not stop the test, so a rule that fails to parse falls back to a
        // default one instead of reading an empty optional.
        return rule.value_or(StandIn::FaultRule{});
    }

    int _failures = 0;
    std::vector<std::shared_ptr<RoundProbeAnswer>> _answers;
};

TEST_F(GameServerFixtureTest, TheRoundArrivesInTheFrameAfterItsRequest) {
    SetServerTime(kBaseServerTime + 40);
    auto request = NewRequest();
    request->Request({});
    Step();
    ASSERT_EQ(_answers.size(), 1u);
    // The round id is the number of whole 120-second cycles: 1799020800 / 120 = 14991840, and the
    // extra 40 seconds leave it unchanged.
    EXPECT_EQ(_answers[0]->gameID, std::to_string(static_cast<long long>(kBaseServerTime / 120)));
    EXPECT_EQ(_answers[0]->board.size(), 16u);
    EXPECT_FALSE(_answers[0]->words.empty());
    EXPECT_NEAR(_answers[0]->timeRemaining, 80.0, 0.1);
    EXPECT_EQ(Server().RequestCount("info.php"), 1);
    for (const StandIn::AccessLogEntry& entry : Server().AccessLog()) {
        EXPECT_EQ(entry.Text().find(kUserId), std::string::npos) << entry.Text();
    }
}

TEST_F(GameServerFixtureTest, AttemptsAgainstErrorsAsTheStandInSeesThem) {
    Server().AddFault(Fault("info.php:500"));
    auto request = NewRequest();
    request->retryCount = 3;
    // Read before sending, because arrivals are compared as offsets from this moment.
    const double serverStart = Server().Now();
    request->Request({});
    StepUntil(6.0);
    EXPECT_TRUE(request->HasEnded());
    EXPECT_EQ(_failures, 1);
    const std::vector<double> times = Server().ArrivalTimes("info.php");
    // Three attempts in all, with waits of 1 and then 3 seconds. Each attempt may add a frame of
    // delay, so the third must arrive between 4 and about 4.047 seconds.
    const double expected[] = {0, 1, 4};
    ASSERT_EQ(times.size(), std::size(expected));
    for (size_t i = 0; i < times.size(); ++i) {
        EXPECT_GE(times[i] - serverStart, expected[i] - 1e-6) << i;
        EXPECT_LE(times[i] - serverStart, expected[i] + (i + 1) * kFrame + 1e-6) << i;
    }
}

TEST_F(GameServerFixtureTest, HeldAnswersArriveWhenReleased) {
    Server().AddFault(Fault("info.php:hold:1"));
    auto request = NewRequest();
    request->Request({});
    // Step stops waiting once the active transfers are no more than the held ones, so frames keep
    // running here.
    StepUntil(2.0);
    EXPECT_EQ(Server().HeldCount(), 1);
    EXPECT_TRUE(OverlayShown());
    EXPECT_TRUE(_answers.empty());
    ReleaseHeld();
    Step();
    Step();
    EXPECT_EQ(_answers.size(), 1u);
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(request->HasEnded());
}

TEST_F(GameServerFixtureTest, EveryFaultEndsTheRequestAndReleasesTheOverlay) {
    struct Case {
        const char* fault;
        // None: the request type's ParseData decides (members of the wrong type read leniently).
        std::optional<bool> answered;
    };
    // Nothing releases the "hold" case until its request has ended, so that request has to give up
    // by itself within 15 seconds.
    const Case cases[] = {
        {"info.php:500", false},
        {"info.php:truncated", false},
        {"info.php:short", false},
        {"info.php:malformed", false},
        {"info.php:hold", false},
        {"info.php:slow=0.2", true},
        {"info.php:malformed=types", std::nullopt},
    };
    Engine::Application::SetIsDebugBuild(false);
    for (const Case& c : cases) {
        Server().ClearFaults();
        Server().AddFault(Fault(c.fault));
        _answers.clear();
        _failures = 0;
        const double start = Now();
        auto request = NewRequest();
        request->Request({});
        while (!request->HasEnded() && Now() - start < 15) Step();
        EXPECT_TRUE(request->HasEnded()) << c.fault;
        // Tests whether an expectation exists, not its value; false still checks for zero answers.
        if (c.answered) {
            EXPECT_EQ(_answers.size(), *c.answered ? 1u : 0u) << c.fault;
        }
        EXPECT_FALSE(OverlayShown()) << c.fault;
        // A reply still held from this case would count in HeldCount and let Step move on without
        // waiting for the next case's transfer.
        ReleaseHeld();
        StepUntil(Now() + 0.1);
    }
}

}  // namespace
