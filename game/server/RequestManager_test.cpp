/*
 * Exercises RequestManager end to end against a loopback server, with time advanced by hand one
 * frame at a time. A test sets the server's answer, starts a ProbeRequest and steps the clock,
 * then compares delivered answers, failure times, overlay state, popup stack, log lines and
 * recorded events. Request() alone completes nothing: results appear only after stepping. The
 * fixture's records and the server's target list grow through a whole test, so looping tests clear
 * them or remember a starting count.
 */
#include "game/server/RequestManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Template.h"
#include "game/menu/MenuView.h"
#include "game/server/DataRequestOf.h"
#include "game/server/testing/RequestFixture.h"
#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

namespace {

// One number and one string are enough to show that members of both kinds are decoded.
class ProbeAnswer {
    RT_CLASS(ProbeAnswer);

public:
    std::int32_t value = 0;
    std::string text;
};

// A request with any operation; counts its answers and records what ParseData saw.
class ProbeRequest : public DataRequestOf<ProbeAnswer> {
    RT_CLASS(ProbeRequest);

public:
    std::string Operation() override { return "info.php?"; }
    Value ParseData(Value value) override {
        // Counts the answers that got as far as ParseData, so a body rejected earlier leaves the
        // count at 0.
        ++parsed;
        return value;
    }
    bool AnswerMustBeObject() const override { return mustBeObject; }

    int parsed = 0;
    // Lets a test choose per request whether a body that is not a JSON object is refused.
    bool mustBeObject = false;
};

// Three separate types, none of them MenuView, so that CloseAllExcept<MenuView> has something to
// close.
class LobbyPopup : public Popup {};
class APopup : public Popup {};
class BPopup : public Popup {};

}  // namespace

RT_DEFINE_TYPE(ProbeAnswer, "ProbeAnswer", "GameTests") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(value);
    RT_FIELD(text);
}
RT_DEFINE_TYPE(ProbeRequest, "ProbeRequest", "GameTests") { type.Base<DataRequest>(); }

namespace {

// Builds a popup template in code instead of loading an asset. The name given here is the one
// StackNames later reports.
template <class T>
Engine::Template<T> PopupTemplate(const std::string& name) {
    return Engine::Template<T>(name, [](Engine::GameObject& root) {
        root.AddComponent<Engine::RectTransform>();
        return root.AddComponent<T>();
    });
}

// Adds recording handlers and popup helpers to the loopback fixture. The handlers write into
// `_failedAt` and `_answers`, which are shared by all requests of one test.
class RequestManagerTest : public LoopbackRequestFixture {
protected:
    std::shared_ptr<ProbeRequest> NewRequest() {
        auto request = std::make_shared<ProbeRequest>();
        // Assigned as a fresh chain. A test that uses Add keeps this recorder, while one that
        // assigns `onFail` again loses it and must not count on `_failedAt`.
        request->onFail = {System::Action<>([this] { _failedAt.push_back(Now()); })};
        request->onSuccess = {System::Action<std::shared_ptr<ProbeAnswer>>(
            [this](std::shared_ptr<ProbeAnswer> answer) { _answers.push_back(answer); })};
        return request;
    }
    void Fail500() { _server.SetAnswer({500, "oops", "text/plain", false}); }
    // The last member keeps the answer back until _server.Release(), which leaves the request in
    // flight.
    void Hold() { _server.SetAnswer({200, "{}", "application/json", true}); }

    // The manual times at which the server saw each new attempt, while stepping until `seconds`.
    std::vector<double> AttemptTimesUntil(double seconds) {
        std::vector<double> times;
        size_t seen = 0;
        // Adds one time per target not seen before, so two attempts arriving within one step are
        // both recorded.
        auto note = [&] {
            for (size_t count = _server.Targets().size(); seen < count; ++seen) times.push_back(Now());
        };
        // The half frame absorbs rounding in the summed frame times, which could otherwise cause
        // one step beyond `seconds`.
        while (Now() + kFrame / 2 < seconds) {
            Step();
            note();
        }
        return times;
    }
    // Names run from the bottom of the stack to the top, in the order the popups were opened.
    std::vector<std::string> StackNames() const {
        std::vector<std::string> names;
        for (const Engine::Ref<Popup>& popup : _popups->PopupStack())
            names.push_back(popup->GetGameObject().Name());
        return names;
    }
    void OpenStack() {
        _popups->OpenPopup(PopupTemplate<MenuView>("Menu"));
        _popups->OpenPopup(PopupTemplate<APopup>("A"));
        _popups->OpenPopup(PopupTemplate<BPopup>("B"));
        // Gives the popups half a second of frames before a test reads or changes the stack.
        StepUntil(Now() + 0.5);
    }

    // Manual-clock times at which the recording failure handler ran, one entry per call.
    std::vector<double> _failedAt;
    std::vector<std::shared_ptr<ProbeAnswer>> _answers;
};

TEST_F(RequestManagerTest, SuccessDeliversTheParsedAnswerOnceAndEnds) {
    _server.SetAnswer({200, "{\"value\":7,\"text\":\"hi\"}", "application/json", false});
    auto request = NewRequest();
    request->Request({});
    // Nothing is delivered inside Request() itself; the answer needs at least one step.
    EXPECT_FALSE(request->HasEnded());
    Step();
    ASSERT_EQ(_answers.size(), 1u);
    EXPECT_EQ(_answers[0]->value, 7);
    EXPECT_EQ(_answers[0]->text, "hi");
    EXPECT_EQ(request->rawResponse, "{\"value\":7,\"text\":\"hi\"}");
    EXPECT_TRUE(request->HasEnded());
    // Delivery uses up the success handlers, which is why a repeated answer cannot reach them
    // twice.
    EXPECT_TRUE(request->onSuccess.IsEmpty());
    // A second answer to the same object finds no handler.
    request->OnDataUpdate("", "{\"value\":8}");
    EXPECT_EQ(_answers.size(), 1u);
    // The second body was parsed as well: only the delivery is missing, not the decoding.
    EXPECT_EQ(request->parsed, 2);
    // The operation ends in "?", and the ids are appended with a leading "&", which gives
    // "?&udid=".
    EXPECT_EQ(_server.Targets(),
              std::vector<std::string>{std::string("/en/info.php?&udid=") + kUserId + "&nudid=" + kUserId});
    // The hidden line appears although the overlay never opened, because a successful request
    // releases it regardless.
    EXPECT_EQ(RequestLog("ProbeRequest"),
              (std::vector<std::string>{"Request is successful.", "Loading screen is hidden."}));
    // Runs past both the 0.3 s overlay delay and the 1 s failure time to catch a late overlay or
    // failure callback.
    StepUntil(2.0);
    EXPECT_TRUE(_failedAt.empty());
    EXPECT_FALSE(OverlayShown());
}

TEST_F(RequestManagerTest, AttemptsFollowTheRetryCountWithBackOff) {
    struct Case {
        int retryCount;
        std::vector<double> attempts;
    };
    // Three attempts are separated by waits of 1 and 3 s, giving 0, 1 and 4. Nine is capped at
    // five, adding 7 and 15 s for 11 and 26. Only -1 means unlimited, so -2 sends once.
    const Case cases[] = {
        {0, {0}}, {1, {0}}, {3, {0, 1, 4}}, {9, {0, 1, 4, 11, 26}}, {-2, {0}},
    };
    for (const Case& c : cases) {
        Fail500();
        // The target list keeps the attempts of earlier cases, so counting starts from its present
        // size.
        const size_t before = _server.Targets().size();
        const double start = Now();
        auto request = NewRequest();
        request->retryCount = c.retryCount;
        request->Request({});
        std::vector<double> times;
        size_t seen = before;
        // The 200 s bound ends the loop if a request never finishes; the longest case needs about
        // 26 s.
        while (!request->HasEnded() && Now() - start < 200) {
            for (size_t count = _server.Targets().size(); seen < count; ++seen)
                times.push_back(Now() - start);
            Step();
        }
        // The loop counts before it steps, so an attempt seen in the last step is collected here.
        for (size_t count = _server.Targets().size(); seen < count; ++seen) times.push_back(Now() - start);
        ASSERT_EQ(times.size(), c.attempts.size()) << c.retryCount;
        for (size_t i = 0; i < times.size(); ++i) {
            // Each attempt after the first starts one frame after its failure was seen.
            EXPECT_GE(times[i], c.attempts[i] - 1e-9) << c.retryCount << " #" << i;
            // Lateness adds up over the attempts, so the third (i = 2), due at 4 s, may come up to
            // three frames late.
            EXPECT_LE(times[i], c.attempts[i] + (i + 1) * kFrame + 1e-9) << c.retryCount << " #" << i;
        }
        EXPECT_EQ(request->obj->ResponseCode(), 500);
    }
}

TEST_F(RequestManagerTest, UnlimitedRetriesGoOnWhileReachableAndStopWhenNot) {
    Fail500();
    auto request = NewRequest();
    request->retryCount = -1;
    request->Request({});
    const std::vector<double> times = AttemptTimesUntil(400.0);
    // Sums of the waits 1, 3, 7, 15, 31, 63, 127 and 127 s. The last two are equal because the
    // back-off stops growing at 127 s.
    const double expected[] = {0, 1, 4, 11, 26, 57, 120, 247, 374};
    ASSERT_GE(times.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_GE(times[i], expected[i] - 1e-9) << i;
        EXPECT_LE(times[i], expected[i] + (i + 1) * kFrame + 1e-9) << i;
    }
    EXPECT_TRUE(_failedAt.empty());
    // At 400 s the request is inside the wait that began near 374 s. Reachability is not looked at
    // until the next attempt has failed.
    Zorv::Ostrel::Core::ConnectionListener::SetReachableForTests(false);
    const size_t attempts = _server.Targets().size();
    // The pending attempt is due near 501 s, so 130 s more covers it and the failure that follows.
    StepUntil(Now() + 130.0);
    EXPECT_EQ(_server.Targets().size(), attempts + 1);  // the one in its wait still goes, then it ends
    EXPECT_EQ(_failedAt.size(), 1u);
    EXPECT_TRUE(request->HasEnded());
    const std::vector<std::string> log = RequestLog("ProbeRequest");
    // The last line is the overlay's release, which leaves the failure summary second from the
    // end.
    EXPECT_EQ(log[log.size() - 2], "Request failed after " + std::to_string(attempts + 1) +
                                       " tr(y/ies). Connection status: False");
}

TEST_F(RequestManagerTest, AttemptTimeOutIsCappedAtTenSeconds) {
    const struct {
        int timeout;
        // A time-out of 20 s is cut to 10, while 8 s lies below the cap and is kept.
        double failsAt;
    } cases[] = {{20, 10.0}, {8, 8.0}};
    for (const auto& c : cases) {
        Hold();
        const double start = Now();
        _failedAt.clear();
        auto request = NewRequest();
        request->timeout = c.timeout;
        request->Request({});
        while (!request->obj->IsDone() && Now() - start < 30) Step();
        // The server holds its answer, so the time-out alone can finish the attempt.
        EXPECT_NEAR(Now() - start, c.failsAt, 2 * kFrame) << c.timeout;
        EXPECT_EQ(request->obj->Result(), Engine::WebRequest::Result::ConnectionError);
        EXPECT_EQ(request->obj->Timeout(), static_cast<double>(std::min(c.timeout, 10)));
        // Lets go of the held answer so that it does not carry over into the next case.
        _server.Release();
        StepUntil(Now() + 0.1);
        // The attempt took longer than the 1 s minimum, so the failure is reported without a
        // further wait and 0.1 s of stepping is enough.
        EXPECT_EQ(_failedAt.size(), 1u) << c.timeout;
    }
}

TEST_F(RequestManagerTest, OverlayShowsOnlyForSlowAnswers) {
    // An answer in its own frame: nothing shown.
    auto quick = NewRequest();
    quick->Request({});
    for (int i = 0; i < 40; ++i) {
        Step();
        EXPECT_FALSE(OverlayShown());
    }
    EXPECT_EQ(_answers.size(), 1u);

    // Held, released at 2 s: shown from 0.3 s to 2 s.
    Hold();
    const double start = Now();
    auto slow = NewRequest();
    slow->Request({});
    std::optional<double> shownAt;
    while (Now() - start < 2.0) {
        Step();
        // Keeps the first moment only; later frames with the overlay up do not move it.
        if (OverlayShown() && !shownAt) shownAt = Now() - start;
    }
    ASSERT_TRUE(shownAt.has_value());
    EXPECT_NEAR(*shownAt, 0.3, 2 * kFrame);
    EXPECT_TRUE(OverlayShown());
    // Releases with a new body in place of the held one, so the request ends as a success.
    _server.Release({200, "{\"value\":2}", "application/json", false});
    Step();
    Step();
    EXPECT_FALSE(OverlayShown());
    EXPECT_EQ(_answers.size(), 2u);
    // The log covers both requests: the quick one gives the first two lines and has no "shown"
    // line, the slow one gives the other three.
    EXPECT_EQ(RequestLog("ProbeRequest"),
              (std::vector<std::string>{"Request is successful.", "Loading screen is hidden.",
                                        "Loading screen is shown.", "Request is successful.",
                                        "Loading screen is hidden."}));
}

TEST_F(RequestManagerTest, OverlayStaysThroughBackOffAndHidesAfterTheFailureCallback) {
    Fail500();
    auto request = NewRequest();
    request->retryCount = 3;
    bool shownInFail = false;
    // Added next to the recorder, to catch whether the overlay is still up while failure handlers
    // run.
    request->onFail.Add(System::Action<>([&] { shownInFail = OverlayShown(); }));
    request->Request({});
    int shows = 0;
    bool was = false;
    while (!request->HasEnded() && Now() < 10) {
        Step();
        // Checked from 0.35 s on, which leaves room for the frame in which the 0.3 s wait runs
        // out.
        if (Now() > 0.35 && !request->HasEnded()) {
            EXPECT_TRUE(OverlayShown()) << Now();
        }
        // Counts changes from hidden to shown, so a total of 1 proves the overlay did not flicker
        // between the three attempts.
        shows += OverlayShown() && !was;
        was = OverlayShown();
    }
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(shownInFail);
    EXPECT_FALSE(OverlayShown());
    const std::vector<std::string> log = RequestLog("ProbeRequest");
    const std::vector<std::string> expected{
        "Loading screen is shown.",
        "Request failed, trying to request again. Try count: 1",
        "Request failed, trying to request again. Try count: 2",
        "Request failed after 3 tr(y/ies). Connection status: True",
        "Loading screen is hidden.",
    };
    // The overlay shows during the first wait, after the first retry line.
    EXPECT_EQ(log,
              (std::vector<std::string>{expected[1], expected[0], expected[2], expected[3], expected[4]}));
    // After a failure the release is logged as a warning, whereas a success logs the same text as
    // information.
    const auto warnings = _console.WarningLines();
    EXPECT_NE(std::find_if(warnings.begin(), warnings.end(),
                           [](const std::string& line) {
                               return line.find("Loading screen is hidden.") != std::string::npos;
                           }),
              warnings.end());
}

TEST_F(RequestManagerTest, OverlappingRequestsHideTheOverlayWhenBothEnded) {
    Hold();
    auto first = NewRequest();
    auto second = NewRequest();
    first->Request({});
    second->Request({});
    StepUntil(0.5);
    EXPECT_TRUE(OverlayShown());
    _server.SetAnswer({200, "{}", "application/json", false});
    // Both held answers are let go together, so the overlay has to lose both of its sources before
    // it hides.
    _server.Release();
    Step();
    Step();
    EXPECT_EQ(_answers.size(), 2u);
    EXPECT_FALSE(OverlayShown());

    Hold();
    auto held = NewRequest();
    held->Request({});
    // The held request must reach the server before the answer is replaced; otherwise it would get
    // the immediate one.
    Step();
    _server.SetAnswer({200, "{}", "application/json", false});
    StepUntil(Now() + 0.5);
    auto quick = NewRequest();
    quick->Request({});
    StepUntil(Now() + 0.5);
    EXPECT_TRUE(quick->HasEnded());
    EXPECT_TRUE(OverlayShown());  // the held one still holds it
    _server.Release();
    Step();
    Step();
    EXPECT_FALSE(OverlayShown());
}

TEST_F(RequestManagerTest, DelayedRequestThatFailsAtOnceNeverShowsTheOverlay) {
    Fail500();
    auto request = NewRequest();
    // The overlay timer starts with the first attempt, not with the request. The 2 s delay already
    // exceeds the failure minimum, so the request ends in less than the 0.3 s the overlay waits.
    request->delay = 2.0f;
    request->Request({});
    while (Now() < 4.0) {
        Step();
        EXPECT_FALSE(OverlayShown()) << Now();
    }
    ASSERT_EQ(_failedAt.size(), 1u);
    EXPECT_NEAR(_failedAt[0], 2.0, 3 * kFrame);
}

TEST_F(RequestManagerTest, BodyOverTheLimitIsAFailureNotAnAnswer) {
    // One byte above the limit, with status 200, so size alone is what makes the attempt fail.
    _server.SetAnswer({200, std::string(Engine::WebRequest::kMaxBodyBytes + 1, ' '), "text/plain", false});
    auto request = NewRequest();
    request->Request({});
    StepUntil(1.5);
    EXPECT_TRUE(_answers.empty());
    EXPECT_EQ(request->parsed, 0);
    EXPECT_EQ(_failedAt.size(), 1u);
    EXPECT_EQ(request->obj->Error(), "Response body exceeds 4 MiB");
    // The success callback never ran, so no part of the body was stored on the request.
    EXPECT_TRUE(request->rawResponse.empty());
}

TEST_F(RequestManagerTest, RequestHasNotEndedWhileDelayedOrWaitingToReportItsFailure) {
    // What the results screen asks at the end of a cycle: a request still in its delay or before its
    // failure callback may still get new handlers.
    Fail500();
    auto request = NewRequest();
    request->delay = 1.0f;
    request->Request({});
    StepUntil(0.9);
    EXPECT_FALSE(request->HasEnded());
    // Still inside the 1 s delay, so no attempt has reached the server.
    EXPECT_TRUE(_server.Targets().empty());
    StepUntil(1.5);
    ASSERT_EQ(_server.Targets().size(), 1u);
    EXPECT_TRUE(request->HasEnded());  // 1 s had passed at the failure: reported at once

    auto quick = NewRequest();
    const double start = Now();
    quick->Request({});
    StepUntil(start + 0.5);
    // The attempt is over, but the failure is held back until 1 s after the start, and until then
    // the request does not count as ended.
    EXPECT_TRUE(quick->obj->IsDone());
    EXPECT_FALSE(quick->HasEnded());
    bool replacedRan = false;
    // Replaces the whole chain during that wait; the new handler runs because the chain is read
    // only when the failure is reported.
    quick->onFail = {System::Action<>([&] { replacedRan = true; })};
    StepUntil(start + 1.2);
    EXPECT_TRUE(quick->HasEnded());
    EXPECT_TRUE(replacedRan);
}

TEST_F(RequestManagerTest, DelayIsUnscaledTime) {
    // With scaled time stopped, a delay measured in scaled seconds would never run out.
    Engine::Time::SetTimeScale(0.0f);
    auto request = NewRequest();
    request->delay = 4.2f;
    request->Request({});
    const std::vector<double> times = AttemptTimesUntil(5.0);
    // Restored ahead of the assertion, which would leave the test on failure with time still
    // stopped.
    Engine::Time::SetTimeScale(1.0f);
    ASSERT_EQ(times.size(), 1u);
    // One frame where 4.2 falls between frames, one until the server's arrival is seen.
    EXPECT_GE(times[0], 4.2);
    EXPECT_LE(times[0], 4.2 + 3 * kFrame);
}

TEST_F(RequestManagerTest, FailureCallsOnFailAtOneSecondThenClosesPopups) {
    // CloseLast removes the top popup B, CloseAll everything but the menu, and None leaves the
    // stack alone.
    const struct {
        CloseBehaviour behaviour;
        std::vector<std::string> stack;
    } cases[] = {
        {CloseBehaviour::None, {"Menu", "A", "B"}},
        {CloseBehaviour::CloseLast, {"Menu", "A"}},
        {CloseBehaviour::CloseAll, {"Menu"}},
    };
    Fail500();
    for (const auto& c : cases) {
        OpenStack();
        const double start = Now();
        _failedAt.clear();
        auto request = NewRequest();
        request->closePopupsAfterFail = c.behaviour;
        std::vector<std::string> stackInFail;
        // Added rather than assigned, so the time recorder stays while this handler copies the
        // stack as it is before the close behaviour.
        request->onFail.Add(System::Action<>([&] { stackInFail = StackNames(); }));
        request->Request({});
        StepUntil(Now() + 2.0);
        ASSERT_EQ(_failedAt.size(), 1u);
        EXPECT_NEAR(_failedAt[0] - start, 1.0, 2 * kFrame);
        EXPECT_EQ(stackInFail, (std::vector<std::string>{"Menu", "A", "B"}));  // the callback runs first
        EXPECT_EQ(StackNames(), c.stack) << static_cast<int>(c.behaviour);
        // Back to [Menu] without the popups of this case for the next one.
        _popups->CloseAllExcept<MenuView>();
        StepUntil(Now() + 0.5);
        // Removes the menu that CloseAllExcept left, because OpenStack opens a new one for each
        // case.
        for (const Engine::Ref<Popup>& popup : _popups->PopupStack()) {
            Engine::Object::DestroyImmediate(&popup->GetGameObject());
        }
        Step();
    }
}

TEST_F(RequestManagerTest, SubmitFailureLandsOnTheLobbyOnlyWithNone) {
    // The callback runs before the close behaviour: with CloseAll the lobby it opens is closed again.
    const struct {
        CloseBehaviour behaviour;
        std::vector<std::string> stack;
    } cases[] = {
        {CloseBehaviour::None, {"Menu", "Lobby"}},
        {CloseBehaviour::CloseAll, {"Menu"}},
    };
    Fail500();
    for (const auto& c : cases) {
        OpenStack();
        auto request = NewRequest();
        request->closePopupsAfterFail = c.behaviour;
        // Assigned, so it replaces the recorder. It clears down to the menu and opens the lobby,
        // which gives Menu and Lobby before the close behaviour is applied.
        request->onFail = {System::Action<>([this] {
            _popups->CloseAllExcept<MenuView>();
            _popups->OpenPopup(PopupTemplate<LobbyPopup>("Lobby"));
        })};
        request->Request({});
        // One second passes before the failure is reported; the other two leave time for popups to
        // open and close.
        StepUntil(Now() + 3.0);
        EXPECT_EQ(StackNames(), c.stack) << static_cast<int>(c.behaviour);
        for (const Engine::Ref<Popup>& popup : _popups->PopupStack()) {
            Engine::Object::DestroyImmediate(&popup->GetGameObject());
        }
        Step();
    }
}

TEST_F(RequestManagerTest, NoSendPathsShowTheOverlayAtLoadingDelayAndFailAtOneSecond) {
    struct Case {
        const char* label;
        std::string endPoint;
        bool offline;
        const char* warning;
    };
    // An empty `endPoint` keeps the fixture's own address and "-" stands for an empty one. The two
    // scheme cases and the two URL cases take different reasons but the same failure path.
    const Case cases[] = {
        {"language not online", "", true, "Language is offline. Request ignored."},
        {"http to another host", "http://game.example/{0}", false,
         "Endpoint is not secure. Request ignored."},
        {"ftp", "ftp://127.0.0.1/{0}", false, "Endpoint is not secure. Request ignored."},
        {"no endpoint", "-", false, "Request URL could not be built. Request ignored."},
        {"endpoint naming a second argument", "http://127.0.0.1/{1}", false,
         "Request URL could not be built. Request ignored."},
    };
    const std::string endPoint = DataRequest::EndPoint;
    for (const Case& c : cases) {
        // EndPoint is shared by all requests, so it is set anew for each case from the copy saved
        // above.
        DataRequest::EndPoint = c.endPoint.empty() ? endPoint : (c.endPoint == "-" ? "" : c.endPoint);
        _offline = c.offline ? std::vector<Language>{Language::English} : std::vector<Language>{};
        _failedAt.clear();
        // Without this the log of earlier cases would be compared along with this one.
        _console.Clear();
        const double start = Now();
        auto request = NewRequest();
        request->Request({});
        std::optional<double> shownAt;
        while (Now() - start < 1.5) {
            Step();
            if (OverlayShown() && !shownAt) shownAt = Now() - start;
        }
        // Nothing may reach the server, whichever reason stopped the request.
        EXPECT_TRUE(_server.Targets().empty()) << c.label;
        ASSERT_TRUE(shownAt.has_value()) << c.label;
        // No attempt is in progress, yet the overlay appears: the request counts as unfinished
        // until its failure is reported at 1 s.
        EXPECT_NEAR(*shownAt, 0.3, 2 * kFrame) << c.label;
        ASSERT_EQ(_failedAt.size(), 1u) << c.label;
        EXPECT_NEAR(_failedAt[0] - start, 1.0, 2 * kFrame) << c.label;
        EXPECT_FALSE(OverlayShown()) << c.label;
        EXPECT_TRUE(request->HasEnded()) << c.label;
        EXPECT_EQ(RequestLog("ProbeRequest"), (std::vector<std::string>{c.warning, "Loading screen is shown.",
                                                                        "Loading screen is hidden."}))
            << c.label;
        // The event describes a failed attempt, and here none was made.
        EXPECT_TRUE(Zorv::Ostrel::GameData::Analytics::RecordedEvents().empty()) << c.label;
    }
}

TEST_F(RequestManagerTest, LanguageSwitchWhileHeldDropsTheAnswer) {
    Hold();
    auto request = NewRequest();
    request->Request({});
    StepUntil(0.5);
    EXPECT_TRUE(OverlayShown());
    // Switched while the answer is held, so the difference is found when the attempt completes,
    // ahead of its success.
    _language = Language::Turkish;
    _server.Release({200, "{\"value\":1}", "application/json", false});
    Step();
    Step();
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(request->HasEnded());
    // Runs past 1 s to show that a dropped request gives no late failure callback either.
    StepUntil(3.0);
    EXPECT_FALSE(OverlayShown());
    EXPECT_TRUE(_answers.empty());
    EXPECT_TRUE(_failedAt.empty());
    EXPECT_EQ(request->parsed, 0);
    const std::vector<std::string> log = RequestLog("ProbeRequest");
    // The drop closes the overlay directly, without the "hidden" line a normal end writes, so this
    // warning stays last.
    EXPECT_EQ(log.back(), "Language changed while request was in progress. Request ignored.");

    // Dropped before the overlay's wait ended: nothing shown afterwards.
    _server.SetAnswer({200, "{}", "application/json", false});
    _language = Language::English;
    auto early = NewRequest();
    early->Request({});
    // Switched after Request() fixed English as the target but before the first step. The drop
    // then comes inside the 0.3 s overlay wait, whose timer must find the request ended.
    _language = Language::Turkish;
    StepUntil(Now() + 1.0);
    EXPECT_TRUE(early->HasEnded());
    EXPECT_FALSE(OverlayShown());
}

TEST_F(RequestManagerTest, RequestFailedGoesOutOnceAndOnlyWhileReachable) {
    Fail500();
    auto request = NewRequest();
    request->retryCount = 5;
    request->Request({});
    // The five attempts end near 26 s, so 40 s covers every retry.
    StepUntil(40.0);
    EXPECT_TRUE(request->HasEnded());
    const auto& events = Zorv::Ostrel::GameData::Analytics::RecordedEvents();
    // Five attempts failed, yet the event went out for the first of them alone.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "request_failed");
    std::vector<std::string> keys;
    for (const auto& parameter : events[0].parameters) keys.push_back(parameter.Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"request_type", "language", "url", "error", "error_code"}));
    EXPECT_EQ(events[0].parameters[0].ValueJson(), "\"ProbeRequest\"");
    EXPECT_EQ(events[0].parameters[1].ValueJson(), "\"English\"");
    // Cuts the three characters of "{0}" off the endpoint and puts the language path in their
    // place. The URL stops at "?", with no id parameters behind it.
    EXPECT_EQ(events[0].parameters[2].ValueJson(),
              "\"" + DataRequest::EndPoint.substr(0, DataRequest::EndPoint.size() - 3) + "en/info.php?\"");
    EXPECT_FALSE(std::get<std::string>(events[0].parameters[3].Value()).empty());
    EXPECT_EQ(std::get<std::int64_t>(events[0].parameters[4].Value()), 500);
    for (const auto& parameter : events[0].parameters) {
        // The player's id must not show up in any parameter, and the loop below holds the console
        // to the same rule.
        EXPECT_EQ(parameter.ValueJson().find(kUserId), std::string::npos) << parameter.Key();
    }
    for (const auto& entry : _console.Entries())
        EXPECT_EQ(entry.text.find(kUserId), std::string::npos) << entry.text;

    // Unreachable at the first failure: no event, no further attempt.
    Zorv::Ostrel::GameData::Analytics::ResetForTests();
    Zorv::Ostrel::GameData::Analytics::StartRecordingForTests();
    Zorv::Ostrel::Core::ConnectionListener::SetReachableForTests(false);
    const size_t before = _server.Targets().size();
    auto offline = NewRequest();
    offline->retryCount = 5;
    offline->Request({});
    StepUntil(Now() + 5.0);
    EXPECT_TRUE(offline->HasEnded());
    // Five attempts were allowed, but the missing network ends the request after the first.
    EXPECT_EQ(_server.Targets().size(), before + 1);
    EXPECT_TRUE(Zorv::Ostrel::GameData::Analytics::RecordedEvents().empty());
    const std::vector<std::string> log = RequestLog("ProbeRequest");
    ASSERT_GE(log.size(), 3u);
    // Third from the end: the failure is logged first, then the overlay shows at 0.3 s and hides
    // at 1 s.
    EXPECT_EQ(log[log.size() - 3], "Request failed after 1 tr(y/ies). Connection status: False");
}

TEST_F(RequestManagerTest, UnreadableAnswersDeliverNothingInARelease) {
    struct Case {
        const char* label;
        std::string body;
        bool mustBeObject;
        bool delivered;
    };
    // The same HTML body is delivered when any answer will do and refused when an object is
    // needed, so the request type decides, not the content type.
    const Case cases[] = {
        {"plain text, defaults", "57", false, true},
        {"html page, defaults", "<html>hi</html>", false, true},
        {"html page where an object is needed", "<html>hi</html>", true, false},
        {"empty where an object is needed", "", true, false},
        {"truncated object where an object is needed", "{\"value\":1,\"te", true, false},
        {"array where an object is needed", "[1,2]", true, false},
        // The codec reads a member of the wrong type leniently: the request type's ParseData judges it.
        {"member of the wrong type", "{\"value\":\"many\"}", true, true},
        {"object", "{\"value\":3}", true, true},
    };
    // In a release build a refused answer is dropped without reaching a handler; the debug case is
    // tested separately below.
    Engine::Application::SetIsDebugBuild(false);
    for (const Case& c : cases) {
        _answers.clear();
        _server.SetAnswer({200, c.body, "text/html", false});
        auto request = NewRequest();
        request->mustBeObject = c.mustBeObject;
        request->Request({});
        StepUntil(Now() + 0.5);
        EXPECT_EQ(_answers.size(), c.delivered ? 1u : 0u) << c.label;
        // A refused body never gets to ParseData, while an accepted one passes through it exactly
        // once.
        EXPECT_EQ(request->parsed, c.delivered ? 1 : 0) << c.label;
        EXPECT_TRUE(request->HasEnded()) << c.label;
        EXPECT_FALSE(OverlayShown()) << c.label;
        // The raw text is kept even when the body is refused.
        EXPECT_EQ(request->rawResponse, c.body) << c.label;
    }
    // The build flag is global and would otherwise stay set for later tests.
    Engine::Application::Reset();
}

TEST_F(RequestManagerTest, UnreadableAnswerEscapesTheRoutineInADebugBuild) {
    Engine::Application::SetIsDebugBuild(true);
    _server.SetAnswer({200, "<html>", "text/html", false});
    auto request = NewRequest();
    request->mustBeObject = true;
    request->Request({});
    StepUntil(0.5);
    EXPECT_TRUE(_answers.empty());
    // The error from the refused body shows up in the console instead of being dropped as in a
    // release build.
    EXPECT_FALSE(_console.ErrorLines().empty());
    // The game runs on: the next request still works.
    _server.SetAnswer({200, "{\"value\":4}", "application/json", false});
    // A fresh request shows that the manager can still start routines after one ended with an
    // error.
    auto next = NewRequest();
    next->Request({});
    StepUntil(1.0);
    ASSERT_EQ(_answers.size(), 1u);
    EXPECT_EQ(_answers[0]->value, 4);
    Engine::Application::Reset();
}

TEST_F(RequestManagerTest, ManagerLivesOnItsOwnPersistentObject) {
    RequestManager& manager = RequestManager::Instance();
    EXPECT_EQ(manager.GetGameObject().Name(), "CoroutineManager");
    EXPECT_EQ(&RequestManager::Instance(), &manager);
    // The public handle and Instance() must lead to the same component.
    EXPECT_EQ(RequestManager::_Instance.Get(), &manager);
    auto request = NewRequest();
    request->Request({});
    request->Request({});  // sent once only
    StepUntil(0.5);
    // The repeated call added no second attempt, and the handler received one answer.
    EXPECT_EQ(_server.Targets().size(), 1u);
    EXPECT_EQ(_answers.size(), 1u);
    ProbeRequest onStack;
    // The manager's routines hold the request by shared_ptr, which an object on the stack cannot
    // supply, so the call throws instead of sending.
    EXPECT_THROW(onStack.Request({}), System::InvalidOperationException);
}

}  // namespace
