#include "sdk/privacy/PrivacyManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Privacy {
namespace {

using Core::Internal::Initializer;
using Engine::Console;

constexpr float kFrame = 0.25f;
constexpr const char* kFirstRequestWarning =
    "AskConsent called with isRevisiting = true, but it's actually the first request, first request flow "
    "will be "
    "applied";
constexpr const char* kNotFirstRequestError =
    "AskConsent called with isRevisiting = false, but it's not the first request";

class PrivacyManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::SceneManager::RegisterScene("Loader", [] {});
        Engine::SceneManager::RegisterScene("Menu", [] {});
        _host.Boot();
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
        ResetBoth();
        _console.Clear();
    }
    void TearDown() override {
        ResetBoth();
        _host.Shutdown();
        Core::Internal::CoroutineManager::ResetForTests();
        Engine::World::Reset();
        Engine::Time::Reset();
        Core::Log::ResetForTests();
    }

    static void ResetBoth() {
        PrivacyManager::ResetForTests();
        Initializer::ResetForTests();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    // Real seconds since Init.
    static double Elapsed() { return Engine::Time::RealtimeSinceStartup() - PrivacyManager::InitTime(); }
    // Loads the menu, which unloads the loader scene (build index 0) at the end of the frame.
    void LeaveLoaderScene() {
        Engine::SceneManager::LoadScene(1);
        Frames(1);
    }

    struct Line {
        Console::Channel channel;
        std::string message;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> PrivacyLines() const {
        std::vector<Line> lines;
        const std::string prefix = "OSTREL/PRV: ";
        for (const auto& entry : _console.Entries()) {
            if (entry.text.rfind(prefix, 0) != 0) continue;
            const std::string message = entry.text.substr(prefix.size());
            lines.push_back({entry.channel, message.substr(0, message.find('\n'))});
        }
        return lines;
    }

    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Console::Capture _console;
};

TEST_F(PrivacyManagerTest, InitRecordsTheStartAndAllowsFiveSeconds) {
    _clock.AdvanceRealTime(2.5);
    PrivacyManager::Init();
    EXPECT_FLOAT_EQ(static_cast<float>(Engine::Time::RealtimeSinceStartup()), PrivacyManager::InitTime());
    EXPECT_EQ(5, PrivacyManager::TimeToWait());
    EXPECT_TRUE(PrivacyManager::IsFirstRequest());
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_FALSE(PrivacyManager::LoaderHoldRequired());
}

// The first flow's waiting step, by how long after Init it begins and whether consent holds the loader.
TEST_F(PrivacyManagerTest, TheWaitingStepWaitsOnlyWhileEarly) {
    const struct {
        const char* label;
        double startAfterInit;  // real seconds between Init and the flow's start
        bool hold;              // consent holds the loader throughout
        int framesWaited;       // frames until the flow ends; 0: ends inside the start call
    } cases[] = {
        {"at once, no hold: one frame", 0.0, false, 1},
        {"just before the limit, no hold: one frame", 4.75, false, 1},
        {"at once, held: until five seconds after Init", 0.0, true, 20},
        {"three seconds in, held: until five seconds after Init", 3.0, true, 8},
        {"exactly at the limit, held: no frame", 5.0, true, 0},
        {"after the limit, held: no frame", 7.0, true, 0},
        {"after the limit, no hold: no frame", 7.0, false, 0},
    };
    for (const auto& c : cases) {
        ResetBoth();
        PrivacyManager::Init();
        PrivacyManager::SetLoaderHoldForTests(c.hold);
        _clock.AdvanceRealTime(c.startAfterInit);

        const Engine::RoutineHandle flow = PrivacyManager::AskConsentAsync(false);
        int framesWaited = 0;
        while (!flow.IsDone() && framesWaited < 100) {
            EXPECT_TRUE(PrivacyManager::IsFirstRequest()) << c.label;
            EXPECT_FALSE(Initializer::PostPrivacySystemsInitialized()) << c.label;
            Frames(1);
            ++framesWaited;
        }
        EXPECT_EQ(c.framesWaited, framesWaited) << c.label;
        EXPECT_FALSE(PrivacyManager::IsFirstRequest()) << c.label;
        EXPECT_FALSE(PrivacyManager::ConsentFlowRunning()) << c.label;
        EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized()) << c.label;
        if (c.hold && c.startAfterInit < 5.0) {
            EXPECT_GE(Elapsed(), 5.0) << c.label;
        }
    }
}

TEST_F(PrivacyManagerTest, AReleasedHoldEndsTheWaitInTheNextFrame) {
    PrivacyManager::Init();
    PrivacyManager::SetLoaderHoldForTests(true);
    const Engine::RoutineHandle flow = PrivacyManager::AskConsentAsync(false);
    Frames(6);
    EXPECT_FALSE(flow.IsDone());
    EXPECT_TRUE(PrivacyManager::ConsentFlowRunning());

    PrivacyManager::SetLoaderHoldForTests(false);
    Frames(1);
    EXPECT_TRUE(flow.IsDone());
    EXPECT_LT(Elapsed(), 5.0);
    EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());
}

TEST_F(PrivacyManagerTest, AFlowStartedWhileOneRunsEndsAtOnceWithoutEffect) {
    PrivacyManager::Init();
    PrivacyManager::SetLoaderHoldForTests(true);
    const Engine::RoutineHandle first = PrivacyManager::AskConsentAsync(false);
    Frames(2);

    // A revisit would warn if it reached the kind-of-request step; the second flow must not get there.
    const Engine::RoutineHandle second = PrivacyManager::AskConsentAsync(true);
    EXPECT_TRUE(second.IsDone());
    EXPECT_FALSE(first.IsDone());
    EXPECT_TRUE(PrivacyManager::ConsentFlowRunning());
    EXPECT_TRUE(PrivacyManager::IsFirstRequest());

    PrivacyManager::SetLoaderHoldForTests(false);
    Frames(1);
    EXPECT_TRUE(first.IsDone());
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_TRUE(PrivacyLines().empty());
}

// The kind of request each call gets, and the post-privacy stage started by the first flow only.
TEST_F(PrivacyManagerTest, RequestKindsLogTheirPrivacyLinesAndOnlyTheFirstStartsThePostPrivacyStage) {
    PrivacyManager::Init();
    _clock.AdvanceRealTime(6.0);

    // A revisit before any flow is served as the first request.
    EXPECT_TRUE(PrivacyManager::AskConsentAsync(true).IsDone());
    EXPECT_EQ((std::vector<Line>{{Console::Channel::Warning, kFirstRequestWarning}}), PrivacyLines());
    EXPECT_FALSE(PrivacyManager::IsFirstRequest());
    EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());

    // Forget only that the stage ran, so a second start would show.
    Initializer::ResetForTests();

    _console.Clear();
    EXPECT_TRUE(PrivacyManager::AskConsentAsync(false).IsDone());
    EXPECT_EQ((std::vector<Line>{{Console::Channel::Error, kNotFirstRequestError}}), PrivacyLines());
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());

    _console.Clear();
    EXPECT_TRUE(PrivacyManager::AskConsentAsync(true).IsDone());
    EXPECT_TRUE(PrivacyLines().empty());
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());

    EXPECT_FALSE(Initializer::PostPrivacySystemsInitialized());
}

TEST_F(PrivacyManagerTest, LeavingTheLoaderSceneEarlyWithoutHoldAsksAtOnceAndOnlyOnce) {
    PrivacyManager::Init();
    Engine::SceneManager::LoadScene(1);
    Frames(1);
    EXPECT_TRUE(PrivacyManager::ConsentFlowRunning());
    Frames(1);
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_FALSE(PrivacyManager::IsFirstRequest());
    EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());

    // Back through the loader scene: the handler acted once and is gone, so no refused first request.
    Engine::SceneManager::LoadScene(0);
    Frames(1);
    Engine::SceneManager::LoadScene(1);
    Frames(3);
    EXPECT_TRUE(PrivacyLines().empty());
}

TEST_F(PrivacyManagerTest, UnloadingAnotherSceneKeepsTheHandlerWaiting) {
    // Start from the menu, so that the next load unloads a scene other than the loader.
    Engine::SceneManager::LoadScene(1);
    Frames(1);
    PrivacyManager::Init();
    Engine::SceneManager::LoadScene(0);
    Frames(2);
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_TRUE(PrivacyManager::IsFirstRequest());

    LeaveLoaderScene();
    EXPECT_TRUE(PrivacyManager::ConsentFlowRunning());
}

TEST_F(PrivacyManagerTest, HeldAtTheLoaderSceneTheAutomaticAskWaitsForTheLimit) {
    PrivacyManager::Init();
    PrivacyManager::SetLoaderHoldForTests(true);
    _clock.AdvanceRealTime(1.0);
    LeaveLoaderScene();
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_FALSE(PrivacyManager::PendingAutomaticAskForTests().IsDone());

    // Asked at the limit, the flow no longer waits for the hold and ends inside the ask.
    while (PrivacyManager::IsFirstRequest() && Elapsed() < 10.0) Frames(1);
    EXPECT_GE(Elapsed(), 5.0);
    EXPECT_LE(Elapsed(), 5.0 + kFrame);
    EXPECT_FALSE(PrivacyManager::IsFirstRequest());
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_TRUE(PrivacyManager::PendingAutomaticAskForTests().IsDone());
    EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());
}

TEST_F(PrivacyManagerTest, AFlowStartedWhileTheAutomaticAskIsPendingStopsIt) {
    PrivacyManager::Init();
    PrivacyManager::SetLoaderHoldForTests(true);
    LeaveLoaderScene();
    const Engine::RoutineHandle pending = PrivacyManager::PendingAutomaticAskForTests();
    ASSERT_FALSE(pending.IsDone());

    const Engine::RoutineHandle flow = PrivacyManager::AskConsentAsync(false);
    EXPECT_TRUE(pending.IsDone());
    EXPECT_TRUE(PrivacyManager::PendingAutomaticAskForTests().IsDone());
    PrivacyManager::SetLoaderHoldForTests(false);
    Frames(1);
    ASSERT_TRUE(flow.IsDone());

    // Had the automatic ask survived, it would run a second first request at five seconds and be refused.
    while (Elapsed() < 8.0) Frames(1);
    EXPECT_FALSE(PrivacyManager::ConsentFlowRunning());
    EXPECT_TRUE(PrivacyLines().empty());
}

}  // namespace
}  // namespace Zorv::Ostrel::Privacy
