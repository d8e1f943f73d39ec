// Every request type against every fault the game-server stand-in can inject, in release semantics: no
// crash, an answer that fails or is malformed stores nothing and reaches no success callback, and every
// request ends with the loading overlay released.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/server/GameInfoRequest.h"
#include "game/server/GameResultRequest.h"
#include "game/server/LeaderboardRequest.h"
#include "game/server/NickChangeRequest.h"
#include "game/server/SetAvatarRequest.h"
#include "game/server/SetRatingRequest.h"
#include "game/server/StatsRequest.h"
#include "game/server/SubmitResultRequest.h"
#include "game/server/UDIDRetrieveRequest.h"
#include "game/server/UserAchievementsRequest.h"
#include "game/server/UserProfileRequest.h"
#include "game/server/UserProfileRequestForOthers.h"
#include "game/server/testing/GameServerFixture.h"

namespace {

// How a type treats a body the HTTP layer calls a success.
enum class Reading {
    Stored,  // JSON object, stored, members checked (submit, own profile, round)
    Object,  // JSON object, shown only
    Text,    // plain text, parsed
    Unread,  // never read
    Nick,    // read, but any answer counts
};

struct RequestKind {
    const char* name;
    Reading reading;
    // Sends a new request with valid arguments; the two counters follow its callbacks.
    std::function<std::shared_ptr<DataRequest>(int& successes, int& failures)> send;
};

template <class R>
std::shared_ptr<DataRequest> Start(std::vector<RequestArg> arguments, int& successes, int& failures,
                                   const std::function<void(R&)>& configure = {}) {
    auto request = std::make_shared<R>();
    if (configure) configure(*request);
    request->onSuccess.Add(System::Action<typename R::Value>([&successes](typename R::Value value) {
        EXPECT_TRUE(value != nullptr);
        ++successes;
    }));
    request->onFail.Add(System::Action<>([&failures] { ++failures; }));
    request->Request(std::move(arguments));
    return request;
}

struct FaultCase {
    const char* fault;
    // Whether a type of each reading gets its answer; none where the fault leaves it to the body.
    std::function<std::optional<bool>(Reading)> delivered;
    // Whether the attempt fails in transport, so onFail runs.
    bool transportFails;
};

class RequestTypesFaultSweepTest : public GameServerFixture {
protected:
    void SetUp() override {
        GameServerFixture::SetUp();
        Engine::Application::SetIsDebugBuild(false);
        Engine::PlayerPrefs::SetWriteObserver([this](std::string_view key) { _writes.emplace_back(key); });
    }
    void TearDown() override {
        Engine::PlayerPrefs::SetWriteObserver({});
        GameServerFixture::TearDown();
    }

    std::vector<std::string> _writes;
};

TEST_F(RequestTypesFaultSweepTest, EveryTypeSurvivesEveryFaultAndStoresNothingFromABadAnswer) {
    const std::string roundId = std::to_string(static_cast<long long>(kBaseServerTime / 120));
    const std::vector<RequestKind> kinds = {
        {"GameInfoRequest", Reading::Stored,
         [&](int& s, int& f) { return Start<GameInfoRequest>({}, s, f); }},
        {"StatsRequest", Reading::Text, [&](int& s, int& f) { return Start<StatsRequest>({}, s, f); }},
        {"SubmitResultRequest", Reading::Stored,
         [&](int& s, int& f) {
             return Start<SubmitResultRequest>(
                 {RequestArg(roundId), RequestArg(10), RequestArg(10), RequestArg(1), RequestArg(""),
                  RequestArg(9000.0), RequestArg(1)},
                 s, f);
         }},
        {"GameResultRequest", Reading::Object,
         [&](int& s, int& f) {
             return Start<GameResultRequest>({RequestArg(roundId), RequestArg(1)}, s, f);
         }},
        {"LeaderboardRequest", Reading::Object,
         [&](int& s, int& f) {
             return Start<LeaderboardRequest>({RequestArg(1), RequestArg(0)}, s, f);
         }},
        {"SetRatingRequest", Reading::Unread,
         [&](int& s, int& f) { return Start<SetRatingRequest>({RequestArg(0.5)}, s, f); }},
        {"SetAvatarRequest", Reading::Unread,
         [&](int& s, int& f) { return Start<SetAvatarRequest>({RequestArg("4")}, s, f); }},
        {"NickChangeRequest", Reading::Nick,
         [&](int& s, int& f) {
             return Start<NickChangeRequest>({RequestArg("Sweeper " + _userId.substr(0, 8))}, s, f);
         }},
        {"UDIDRetrieveRequest", Reading::Object,
         [&](int& s, int& f) { return Start<UDIDRetrieveRequest>({RequestArg("NOBODY")}, s, f); }},
        {"UserAchievementsRequest", Reading::Text,
         [&](int& s, int& f) {
             return Start<UserAchievementsRequest>({RequestArg("1|0|3"), RequestArg("0|2")}, s, f);
         }},
        {"UserProfileRequest", Reading::Stored,
         [&](int& s, int& f) { return Start<UserProfileRequest>({}, s, f); }},
        {"UserProfileRequestForOthers", Reading::Object,
         [&](int& s, int& f) {
             return Start<UserProfileRequestForOthers>(
                 {}, s, f, [&](UserProfileRequestForOthers& request) { request.userID = _userId; });
         }},
    };
    const auto never = [](Reading) { return std::optional<bool>(false); };
    const std::vector<FaultCase> faults = {
        {"500", never, true},
        {"short", never, true},
        {"hold", never, true},
        {"slow=0.2", [](Reading) { return std::optional<bool>(true); }, false},
        {"truncated",
         [](Reading reading) -> std::optional<bool> {
             if (reading == Reading::Text) return std::nullopt;  // half a count may still be one
             return reading == Reading::Unread || reading == Reading::Nick;
         },
         false},
        {"malformed",
         [](Reading reading) -> std::optional<bool> {
             return reading == Reading::Unread || reading == Reading::Nick;
         },
         false},
        {"malformed=types",
         [](Reading reading) -> std::optional<bool> {
             if (reading == Reading::Object) return std::nullopt;  // shown as the codec converts it
             return reading == Reading::Unread || reading == Reading::Nick;
         },
         false},
    };

    int player = 0;
    for (const FaultCase& fault : faults) {
        for (const RequestKind& kind : kinds) {
            SCOPED_TRACE(std::string(kind.name) + " against " + fault.fault);
            // A new player each time, so a submission the server took before does not refuse this one.
            _userId = "5eed0000-0000-4000-8000-" + std::to_string(100000000000 + ++player);
            // Each case starts at the same point of the round, inside its submission window.
            SetServerTime(kBaseServerTime + 100);
            Server().ClearFaults();
            std::string error;
            std::optional<StandIn::FaultRule> rule =
                StandIn::FaultRule::Parse(std::string("*:") + fault.fault, &error);
            ASSERT_TRUE(rule) << error;
            Server().AddFault(*rule);
            _writes.clear();

            int successes = 0;
            int failures = 0;
            std::shared_ptr<DataRequest> request = kind.send(successes, failures);
            const double start = Now();
            while (!request->HasEnded() && Now() - start < 15) Step();
            ASSERT_TRUE(request->HasEnded());
            // The failure routine releases the overlay last; give it its frames.
            StepUntil(Now() + 1.1);
            EXPECT_FALSE(OverlayShown());

            const std::optional<bool> delivered = fault.delivered(kind.reading);
            if (delivered) {
                EXPECT_EQ(*delivered ? 1 : 0, successes);
            }
            EXPECT_LE(successes, 1);
            EXPECT_EQ(fault.transportFails ? 1 : 0, failures);
            if (successes == 0 || (kind.reading != Reading::Stored)) {
                EXPECT_TRUE(_writes.empty())
                    << _writes.size() << " values written, the first " << _writes.front();
            }
            Server().ClearFaults();
            ReleaseHeld();
            Step();
        }
    }
}

}  // namespace
