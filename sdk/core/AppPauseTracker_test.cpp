/*
 * Drives the static pause tracker with a headless engine host and a hand-stepped clock, then
 * compares its sets, times, notices and console lines with expected ones. The fixture boots the
 * host, starts the tracker and records in `_events` what two persistent listeners hear. The
 * tracker's state is static, so it has to be reset between tests and between the rows that replay
 * notices. Engine notices take effect only when a frame is stepped, while direct ones act at once.
 */
#include "sdk/core/AppPauseTracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "runtime/Exception.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Core {
namespace {

// A power of two, so the float holds the step exactly and repeated frames add no rounding error.
constexpr float kFrame = 1.0f / 64.0f;
constexpr PauseReason I = PauseReason::Interstitial;
constexpr PauseReason RV = PauseReason::RewardedVideo;

class AppPauseTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::SceneManager::RegisterScene("First", [] {});
        Engine::SceneManager::RegisterScene("Second", [] {});
        _host.Boot();
        // `Info` lets both the refusal errors and the accepted-notice info lines reach the
        // console, where the tests count them.
        Log::SetLogRate(LogLevel::Info);
        StartTracker();
    }
    // Run again after a `ResetForTests`, which drops these listeners with the hooks. Both are
    // persistent, so a scene unload leaves them in place.
    void StartTracker() {
        AppPauseTracker::Init();
        AppPauseTracker::AddPersistentPauseReasonChangedListener(
            System::Action<PauseReason, bool>([this](PauseReason reason, bool paused) {
                _events.push_back(ToString(reason) + (paused ? "+" : "-"));
            }));
        AppPauseTracker::AddPersistentPauseStateChangedListener(
            System::Action<bool>([this](bool paused) { _events.push_back(paused ? "paused" : "running"); }));
    }
    // The tracker's static lists hold listeners that captured `this`, so they have to be emptied
    // before the fixture is destroyed.
    void TearDown() override {
        _host.Shutdown();
        AppPauseTracker::ResetForTests();
        BaseMonoManager::ResetForTests();
        Internal::CoroutineManager::ResetForTests();
        Log::ResetForTests();
        Engine::World::Reset();
        Engine::Time::Reset();
    }

    void Frame() { _clock.Step(kFrame); }

    // Declared before `_host`, which is built on it: members are initialised in this order and
    // destroyed in reverse.
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
    std::vector<std::string> _events;
};

// One step of a notice sequence. Engine notices are delivered at the next frame, as the host does.
struct Step {
    enum Kind { EnginePause, EngineResume, Frame, Pause, Resume } kind;
    PauseReason reason = PauseReason::None;
};

// A reason notice comes before the state notice, and the state notice comes only when the set
// leaves or reaches empty. An engine resume takes two frames to show: one delivers the notice, the
// next runs the delayed resume, unless another engine pause cancels it first.
TEST_F(AppPauseTrackerTest, NoticeSequences) {
    using K = Step::Kind;
    const struct {
        const char* label;
        std::vector<Step> steps;
        PauseReason set;
        // The set before the last accepted change, not the last reason notified: resuming `I | RV`
        // over a set of just `I` leaves `I` here.
        PauseReason previous;
        std::vector<std::string> events;
        std::size_t errors;
    } cases[] = {
        {"user then interstitial: one state notice, two reason notices",
         {{K::EnginePause}, {K::Frame}, {K::Pause, I}},
         PauseReason::User | I,
         PauseReason::User,
         {"User+", "paused", "Interstitial+"},
         0},
        {"engine pause and resume under an interstitial record nothing",
         {{K::Pause, I},
          {K::EnginePause},
          {K::Frame},
          {K::EngineResume},
          {K::Frame},
          {K::Frame},
          {K::Resume, I}},
         PauseReason::None,
         I,
         {"Interstitial+", "paused", "Interstitial-", "running"},
         0},
        {"resume of two bits with one set clears it and reports both",
         {{K::Pause, I}, {K::Resume, I | RV}},
         PauseReason::None,
         I,
         {"Interstitial+", "paused", "Interstitial, RewardedVideo-", "running"},
         0},
        {"None is refused both ways",
         {{K::Pause, PauseReason::None}, {K::Resume, PauseReason::None}},
         PauseReason::None,
         PauseReason::None,
         {},
         2},
        {"a pause sharing a bit is refused whole",
         {{K::Pause, I}, {K::Pause, I | RV}},
         I,
         PauseReason::None,
         {"Interstitial+", "paused"},
         1},
        {"a resume of an absent reason changes nothing",
         {{K::Resume, RV}, {K::Pause, I}, {K::Resume, RV}},
         I,
         PauseReason::None,
         {"Interstitial+", "paused"},
         2},
        {"the user resume waits one frame",
         {{K::EnginePause}, {K::Frame}, {K::EngineResume}, {K::Frame}},
         PauseReason::User,
         PauseReason::None,
         {"User+", "paused"},
         0},
        {"the user resume arrives on the next frame",
         {{K::EnginePause}, {K::Frame}, {K::EngineResume}, {K::Frame}, {K::Frame}},
         PauseReason::None,
         PauseReason::User,
         {"User+", "paused", "User-", "running"},
         0},
        {"pause, resume, pause in one frame stays paused",
         {{K::EnginePause}, {K::EngineResume}, {K::EnginePause}, {K::Frame}, {K::Frame}, {K::Frame}},
         PauseReason::User,
         PauseReason::None,
         {"User+", "paused"},
         0},
        {"a double engine resume resumes once",
         {{K::EnginePause},
          {K::Frame},
          {K::EngineResume},
          {K::EngineResume},
          {K::Frame},
          {K::Frame},
          {K::Frame}},
         PauseReason::None,
         PauseReason::User,
         {"User+", "paused", "User-", "running"},
         0},
        {"paused again after the delayed resume ran",
         {{K::EnginePause},
          {K::Frame},
          {K::EngineResume},
          {K::Frame},
          {K::Frame},
          {K::EnginePause},
          {K::Frame}},
         PauseReason::User,
         PauseReason::None,
         {"User+", "paused", "User-", "running", "User+", "paused"},
         0},
    };
    for (const auto& c : cases) {
        // `SetUp` and `TearDown` run once for the whole table, so each row has to drop the
        // previous row's set, stamps and listeners itself.
        AppPauseTracker::ResetForTests();
        StartTracker();
        _events.clear();
        _console.Clear();
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case K::EnginePause:
                    _host.SimulatePause(true);
                    break;
                case K::EngineResume:
                    _host.SimulatePause(false);
                    break;
                case K::Frame:
                    Frame();
                    break;
                case K::Pause:
                    AppPauseTracker::NotifyPause(step.reason);
                    break;
                case K::Resume:
                    AppPauseTracker::NotifyResume(step.reason);
                    break;
            }
        }
        EXPECT_EQ(AppPauseTracker::PauseReason(), c.set) << c.label;
        EXPECT_EQ(AppPauseTracker::PreviousPauseReason(), c.previous) << c.label;
        EXPECT_EQ(_events, c.events) << c.label;
        EXPECT_EQ(_console.ErrorLines().size(), c.errors) << c.label;
        // A row may end with the user resume still waiting; this frame gives it its turn after the
        // checks and before the next row.
        Frame();
    }
}

// Four notices give one acceptance, the first `I`, and three refusals: `None`, the repeated `I`
// and the absent `RV`.
TEST_F(AppPauseTrackerTest, RefusalMessagesAreTheKnownOnes) {
    _console.Clear();
    AppPauseTracker::NotifyPause(PauseReason::None);
    AppPauseTracker::NotifyPause(I);
    AppPauseTracker::NotifyPause(I);
    AppPauseTracker::NotifyResume(RV);
    const auto errors = _console.ErrorLines();
    // Fatal on a mismatch, because the lines below index into the vector.
    ASSERT_EQ(errors.size(), 3u);
    // `rfind` with position 0 matches only at the start, so this is a prefix test; whatever
    // follows the first newline is left open.
    EXPECT_EQ(errors[0].rfind("OSTREL/LCYCLE: Trying to pause with reason None\n", 0), 0u) << errors[0];
    EXPECT_EQ(
        errors[1].rfind("OSTREL/LCYCLE: Trying to pause with a reason that was already paused with\n", 0), 0u)
        << errors[1];
    EXPECT_EQ(errors[2].rfind("OSTREL/LCYCLE: Trying to resume with a reason that was not paused with\n", 0),
              0u)
        << errors[2];
    const auto infos = _console.InfoLines();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].rfind("OSTREL/LCYCLE: Pause notified with reason: Interstitial\n", 0), 0u) << infos[0];
}

// The value 8 has no name yet lies inside the `Internal` mask, so it counts as an internal pause.
TEST_F(AppPauseTrackerTest, PausedQuestionsFollowTheBits) {
    const struct {
        PauseReason set;
        bool paused, byUser, internally;
    } cases[] = {
        {PauseReason::None, false, false, false},
        {PauseReason::User, true, true, false},
        {I, true, false, true},
        {PauseReason::Share, true, false, true},
        {static_cast<PauseReason>(8), true, false, true},
        {PauseReason::User | PauseReason::InAppRating, true, true, true},
    };
    for (const auto& c : cases) {
        AppPauseTracker::SetPauseReasonForTests(c.set);
        EXPECT_EQ(AppPauseTracker::IsPaused(), c.paused) << ToString(c.set);
        EXPECT_EQ(AppPauseTracker::IsPausedByUser(), c.byUser) << ToString(c.set);
        EXPECT_EQ(AppPauseTracker::IsPausedInternally(), c.internally) << ToString(c.set);
    }
}

// Each expected time is the clock's reading minus a stamp. `Init` runs at 10 s and the first
// checks at 15 s, so times stamped by `Init` read 5, while the two any-notice stamps still hold 0
// and read 15.
TEST_F(AppPauseTrackerTest, TimesCountFromTheirStamps) {
    AppPauseTracker::ResetForTests();
    _clock.AdvanceRealTime(10.0);  // real time since start-up is 10 s when Init runs
    AppPauseTracker::Init();
    _clock.AdvanceRealTime(5.0);
    // Before the first pause the any-notice times count from start-up, the others from Init.
    EXPECT_FLOAT_EQ(AppPauseTracker::TimeSinceLastPause(), 15.0f);
    EXPECT_FLOAT_EQ(AppPauseTracker::TimeSinceLastResume(), 15.0f);
    EXPECT_FLOAT_EQ(AppPauseTracker::TimeSinceLastUserPause(), 5.0f);
    EXPECT_FLOAT_EQ(AppPauseTracker::TimeSinceLastInternalResume(), 5.0f);

    // The pause is stamped at 15 s and the resume at 17 s; read at 18 s they give 3 and 1, and the
    // user stamp from `Init` at 10 s gives 8.
    AppPauseTracker::NotifyPause(I);
    _clock.AdvanceRealTime(2.0);
    AppPauseTracker::NotifyResume(I | RV);
    _clock.AdvanceRealTime(1.0);
    EXPECT_FLOAT_EQ(AppPauseTracker::TimeSinceLastInternalPause(), 3.0f);
    EXPECT_FLOAT_EQ(AppPauseTracker::TimeSinceLastInternalResume(), 1.0f);
    EXPECT_FLOAT_EQ(AppPauseTracker::TimeSinceLastPause(), 3.0f);
    EXPECT_FLOAT_EQ(AppPauseTracker::TimeSinceLastResume(), 1.0f);
    EXPECT_FLOAT_EQ(AppPauseTracker::TimeSinceLastUserPause(), 8.0f);  // untouched by internal notices

    // A refused notice stamps nothing.
    AppPauseTracker::NotifyResume(I);
    EXPECT_FLOAT_EQ(AppPauseTracker::TimeSinceLastResume(), 1.0f);
}

// `Init` and the internal pause are stamped at 2 s, the user pause at 3.5 s, and the log is read
// at 3.75 s: 0.25 for the user pause, 1.75 for the rest.
TEST_F(AppPauseTrackerTest, ServiceLogNamesThePreviousSetAndTheFourTimes) {
    AppPauseTracker::ResetForTests();
    _clock.AdvanceRealTime(2.0);
    AppPauseTracker::Init();
    AppPauseTracker::NotifyPause(I | RV);
    _clock.AdvanceRealTime(1.5);
    AppPauseTracker::NotifyPause(PauseReason::User);
    _clock.AdvanceRealTime(0.25);
    EXPECT_EQ(AppPauseTracker::GetServiceLog(),
              "previous pause reason: Interstitial, RewardedVideo\n"
              "time since last user pause: 0.25\n"
              "time since last user resume: 1.75\n"
              "time since last internal pause: 1.75\n"
              "time since last internal resume: 1.75");
}

// A notice runs the scoped reason list, the persistent reason list, then the two state lists in
// the same order. The fixture's own listeners run too but write to `_events`, so they do not
// appear in `order`.
TEST_F(AppPauseTrackerTest, ScopedListenersGoWithTheSceneAndRunBeforePersistentOnes) {
    std::vector<std::string> order;
    AppPauseTracker::AddPauseReasonChangedListener(
        System::Action<PauseReason, bool>([&order](PauseReason, bool) { order.push_back("scoped reason"); }));
    AppPauseTracker::AddPersistentPauseReasonChangedListener(
        System::Action<PauseReason, bool>([&order](PauseReason, bool) { order.push_back("kept reason"); }));
    AppPauseTracker::AddPauseStateChangedListener(
        System::Action<bool>([&order](bool) { order.push_back("scoped state"); }));
    AppPauseTracker::AddPersistentPauseStateChangedListener(
        System::Action<bool>([&order](bool) { order.push_back("kept state"); }));
    // A throwing listener does not keep the others from running.
    AppPauseTracker::AddPauseReasonChangedListener(System::Action<PauseReason, bool>(
        [](PauseReason, bool) { throw System::InvalidOperationException("x"); }));
    AppPauseTracker::NotifyPause(I);
    EXPECT_EQ(order,
              (std::vector<std::string>{"scoped reason", "kept reason", "scoped state", "kept state"}));

    Engine::SceneManager::LoadScene("Second");
    // The scene change is carried out by the frame; unloading the old scene empties the scoped
    // lists, the throwing listener included.
    Frame();
    order.clear();
    AppPauseTracker::NotifyResume(I);
    EXPECT_EQ(order, (std::vector<std::string>{"kept reason", "kept state"}));
}

// Text follows bit order, not operand order, and a bit without a name prints as its number: 2 | 8
// | 256 gives `Interstitial, 8, 256`. The last row holds only the sign bit, printed unsigned; it
// is written as a subtraction because 2147483648 does not fit an `int`.
TEST(PauseReasonText, BitsPrintByNameInAscendingOrder) {
    const struct {
        PauseReason reason;
        const char* text;
    } cases[] = {
        {PauseReason::None, "None"},
        {PauseReason::User, "User"},
        {PauseReason::Unknown, "User"},
        {PauseReason::NotificationConsent, "NotificationConsent"},
        {PauseReason::Share | PauseReason::User | I, "User, Interstitial, Share"},
        {static_cast<PauseReason>(8), "8"},
        {static_cast<PauseReason>(2 | 8 | 256), "Interstitial, 8, 256"},
        {PauseReason::Internal,
         "Interstitial, RewardedVideo, 8, NativeConsent, InAppRating, NotificationConsent, Share"},
        {static_cast<PauseReason>(-2147483647 - 1), "2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(c.reason), c.text);
        EXPECT_EQ(System::ToText(c.reason), c.text);
    }
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
