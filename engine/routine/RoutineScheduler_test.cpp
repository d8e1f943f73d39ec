/*
 * Steps the process-wide RoutineScheduler by hand and checks in which frame each routine's action
 * runs, in what order routines resume, where exceptions surface and when coroutine frames are
 * destroyed. Small coroutines write what they see through pointers to a test's locals, and the
 * test compares those after some frames. One frame is Time::BeginFrame followed by Tick; code
 * placed between the two plays the part of the update phase. Scheduler and clock are shared by all
 * tests, so the fixture resets both before and after each one.
 */
#include "engine/routine/RoutineScheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/Time.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineOf.h"
#include "runtime/Exception.h"

namespace {

using namespace Engine;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// A quarter is exact in binary, so two frames add up to exactly 0.5 s and rounding cannot push a
// half-second wait into a third. At half speed a frame adds 0.125 s and the same wait takes four.
constexpr float kFrameSeconds = 0.25f;
// Recorded frame counts start at 0, so -1 can only mean that the action did not run.
constexpr std::int64_t kNever = -1;

RoutineScheduler& Scheduler() { return RoutineScheduler::Instance(); }

// The frame count has to move on before Tick, because Tick skips a routine whose wait began in the
// current frame.
void RunFrame() {
    Time::BeginFrame(kFrameSeconds);
    Scheduler().Tick();
}

void RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

// Counts its destructions, to show when a routine's frame goes (and that it goes once).
struct Probe {
    // The counter must outlive the coroutine frame. TearDown's Clear runs after the test's locals
    // are gone, so a test that uses a probe has to see its routine end before returning.
    int* destroyed;
    explicit Probe(int* counter) : destroyed(counter) {}
    // A copy would add a destruction of its own and spoil the count.
    Probe(const Probe&) = delete;
    ~Probe() { ++*destroyed; }
};

// A const IsDone() that converts to bool is all DoneQueryable asks for, so this plain struct can
// be awaited through PolledAwaiter.
struct Operation {
    bool done = false;
    bool IsDone() const { return done; }
};

class RoutineTest : public testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Scheduler().Clear();
    }
    // Routines may still be waiting here with pointers to locals of the finished test. Clear
    // destroys their frames without resuming them, so those pointers are not written through.
    void TearDown() override {
        Scheduler().Clear();
        Time::Reset();
    }

    // As a fixture member it is built before SetUp and destroyed after TearDown, so it spans both
    // Clear calls.
    Console::Capture _console;
};

// ---- Timing: a table of (where the routine started, frame of its action) ----

Routine Immediate() { co_return; }

Routine RecordAtOnce(std::int64_t* at) {
    *at = Time::FrameCount();
    // This co_return is what makes the function a coroutine; without it the body would run at the
    // call, before Start.
    co_return;
}
Routine RecordAfterFrame(std::int64_t* at) {
    co_await WaitFrame();
    *at = Time::FrameCount();
}
Routine RecordAfterTwoFrames(std::int64_t* at) {
    co_await WaitFrame();
    co_await WaitFrame();
    *at = Time::FrameCount();
}
// The deadline equals the moment of the await, yet the wait still costs one frame, since Tick
// passes over waits begun in the current frame.
Routine RecordAfterZeroSeconds(std::int64_t* at) {
    co_await WaitSeconds(0);
    *at = Time::FrameCount();
}
// A deadline three seconds in the past is due no sooner than a zero one: in the next frame.
Routine RecordAfterNegativeSeconds(std::int64_t* at) {
    co_await WaitSeconds(-3);
    *at = Time::FrameCount();
}
Routine RecordAfterHalfSecond(std::int64_t* at) {
    co_await WaitSeconds(0.5);
    *at = Time::FrameCount();
}
Routine RecordAfterZeroRealSeconds(std::int64_t* at) {
    co_await WaitRealSeconds(0);
    *at = Time::FrameCount();
}
Routine RecordAfterRealHalfSecond(std::int64_t* at) {
    co_await WaitRealSeconds(0.5);
    *at = Time::FrameCount();
}
// The awaiter's await_ready is false, so the predicate is first asked in the next frame even
// though it would already hold.
Routine RecordUntilTrue(std::int64_t* at) {
    co_await WaitUntil([] { return true; });
    *at = Time::FrameCount();
}
Routine RecordWhileFalse(std::int64_t* at) {
    co_await WaitWhile([] { return false; });
    *at = Time::FrameCount();
}
// An empty handle reads as done, but the routine suspends first and finds that out one frame
// later.
Routine RecordAfterDoneHandle(std::int64_t* at) {
    co_await RoutineHandle();
    *at = Time::FrameCount();
}
Routine RecordAfterDoneOperation(std::int64_t* at) {
    // The temporary lives until the end of the full expression, which spans the suspension, so the
    // pointer kept by the awaiter stays valid.
    co_await Operation{true};
    *at = Time::FrameCount();
}
// The nested routine ends inside the caller's await_suspend, so the caller does not suspend and
// records the frame it started in.
Routine RecordAfterNestedWithoutWait(std::int64_t* at) {
    co_await Immediate();
    *at = Time::FrameCount();
}
// The nested end passes control back within the same step, so started in frame 3 this records 4,
// not 5.
Routine RecordAfterNestedFrame(std::int64_t* at) {
    std::int64_t inner = 0;
    co_await RecordAfterFrame(&inner);
    *at = Time::FrameCount();
}

// Load is before the first BeginFrame, Update between BeginFrame and Tick, and RoutinePhase inside
// Tick, from another routine's step.
enum class StartPhase { Load, Update, RoutinePhase };

struct TimingCase {
    const char* name;
    StartPhase phase;
    // Not read for Load, which starts in frame 0.
    std::int64_t startFrame;
    float timeScale;
    // A function rather than a Routine: the table's entries must be copyable, while a Routine is
    // move-only and can be started just once.
    Routine (*body)(std::int64_t*);
    std::int64_t expectedFrame;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const TimingCase& timing, std::ostream* out) { *out << timing.name; }

// Starts `body` from inside the routine phase of frame `frame`.
Routine StartDuringRoutinePhase(std::int64_t frame, Routine (*body)(std::int64_t*), std::int64_t* at) {
    while (Time::FrameCount() < frame) co_await WaitFrame();
    // The new routine is appended while Tick is looping. Tick took its count beforehand, so the
    // newcomer's next step comes in the following frame: started in 3, a one-frame wait ends in 4.
    Scheduler().Start(body(at), nullptr);
}

class RoutineTimingTest : public RoutineTest, public testing::WithParamInterface<TimingCase> {};

// Eight frames leave room beyond the latest expected one, frame 6, so a late action shows up as a
// wrong number and a missing one as kNever.
TEST_P(RoutineTimingTest, ActionRunsInTheExpectedFrame) {
    const TimingCase& timing = GetParam();
    Time::SetTimeScale(timing.timeScale);
    std::int64_t at = kNever;
    if (timing.phase == StartPhase::Load) Scheduler().Start(timing.body(&at), nullptr);
    if (timing.phase == StartPhase::RoutinePhase)
        Scheduler().Start(StartDuringRoutinePhase(timing.startFrame, timing.body, &at), nullptr);
    for (std::int64_t frame = 1; frame <= 8; ++frame) {
        Time::BeginFrame(kFrameSeconds);
        // By the time Tick runs below, this routine is already listed. Its waitFrame equals the
        // current frame, which is what keeps it from resuming at once.
        if (timing.phase == StartPhase::Update && frame == timing.startFrame)
            Scheduler().Start(timing.body(&at), nullptr);
        Scheduler().Tick();
    }
    EXPECT_EQ(at, timing.expectedFrame);
}

// Half a second is two frames at full speed, so a start in frame 2 gives 4. At half speed it is
// four frames, giving 6, and at scale zero the scaled clock stands still while the real one still
// gives 4. The last argument turns each name into part of a test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineTimingTest,
    testing::Values(
        TimingCase{"NoWaitAtLoad", StartPhase::Load, 0, 1.0f, RecordAtOnce, 0},
        TimingCase{"NoWaitInUpdate", StartPhase::Update, 3, 1.0f, RecordAtOnce, 3},
        TimingCase{"FrameAtLoad", StartPhase::Load, 0, 1.0f, RecordAfterFrame, 1},
        TimingCase{"FrameInUpdate", StartPhase::Update, 3, 1.0f, RecordAfterFrame, 4},
        TimingCase{"FrameInRoutinePhase", StartPhase::RoutinePhase, 3, 1.0f, RecordAfterFrame, 4},
        TimingCase{"TwoFramesInUpdate", StartPhase::Update, 3, 1.0f, RecordAfterTwoFrames, 5},
        TimingCase{"ZeroSecondsInUpdate", StartPhase::Update, 3, 1.0f, RecordAfterZeroSeconds, 4},
        TimingCase{"NegativeSecondsInUpdate", StartPhase::Update, 3, 1.0f, RecordAfterNegativeSeconds, 4},
        TimingCase{"HalfSecondAtLoad", StartPhase::Load, 0, 1.0f, RecordAfterHalfSecond, 2},
        TimingCase{"HalfSecondInUpdate", StartPhase::Update, 2, 1.0f, RecordAfterHalfSecond, 4},
        TimingCase{"HalfSecondInRoutinePhase", StartPhase::RoutinePhase, 2, 1.0f, RecordAfterHalfSecond, 4},
        TimingCase{"HalfSecondAtHalfSpeed", StartPhase::Update, 2, 0.5f, RecordAfterHalfSecond, 6},
        TimingCase{"HalfSecondAtTimeScaleZero", StartPhase::Update, 2, 0.0f, RecordAfterHalfSecond, kNever},
        TimingCase{"ZeroRealSecondsInRoutinePhase", StartPhase::RoutinePhase, 3, 1.0f,
                   RecordAfterZeroRealSeconds, 4},
        TimingCase{"RealHalfSecondAtTimeScaleZero", StartPhase::Update, 2, 0.0f, RecordAfterRealHalfSecond,
                   4},
        TimingCase{"RealHalfSecondAtLoad", StartPhase::Load, 0, 0.0f, RecordAfterRealHalfSecond, 2},
        TimingCase{"UntilTrueInUpdate", StartPhase::Update, 3, 1.0f, RecordUntilTrue, 4},
        TimingCase{"WhileFalseInRoutinePhase", StartPhase::RoutinePhase, 3, 1.0f, RecordWhileFalse, 4},
        TimingCase{"DoneHandleInUpdate", StartPhase::Update, 3, 1.0f, RecordAfterDoneHandle, 4},
        TimingCase{"DoneObjectInUpdate", StartPhase::Update, 3, 1.0f, RecordAfterDoneOperation, 4},
        TimingCase{"NestedWithoutWaitInUpdate", StartPhase::Update, 3, 1.0f, RecordAfterNestedWithoutWait, 3},
        TimingCase{"NestedFrameInUpdate", StartPhase::Update, 3, 1.0f, RecordAfterNestedFrame, 4}),
    [](const testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// ---- Order, stopping, owners ----

Routine AppendEachFrame(int id, int frames, std::vector<int>* log) {
    for (int i = 0; i < frames; ++i) {
        co_await WaitFrame();
        log->push_back(id);
    }
}

// Frame 1 logs 1, 2, 3. The second routine is then stopped and a fourth joins at the end of the
// list, so frame 2 logs 1, 3, 4: the gap closes without changing the order of the rest.
TEST_F(RoutineTest, DueRoutinesResumeInStartOrder) {
    std::vector<int> log;
    Scheduler().Start(AppendEachFrame(1, 2, &log), nullptr);
    RoutineHandle second = Scheduler().Start(AppendEachFrame(2, 2, &log), nullptr);
    Scheduler().Start(AppendEachFrame(3, 2, &log), nullptr);
    RunFrame();
    Scheduler().Stop(second);
    Scheduler().Start(AppendEachFrame(4, 1, &log), nullptr);
    RunFrame();
    EXPECT_THAT(log, ElementsAre(1, 2, 3, 1, 3, 4));
}

Routine SetAfterRealSecond(bool* ran, int* destroyed) {
    Probe probe(destroyed);
    co_await WaitRealSeconds(1);
    *ran = true;
}

// One second is four frames, so after one frame the routine is still waiting. The eight frames
// after the stop go well past the old deadline, which would expose a wait that was still being
// polled.
TEST_F(RoutineTest, StopBeforeTheDelayKeepsTheActionFromRunning) {
    bool ran = false;
    int destroyed = 0;
    RoutineHandle handle = Scheduler().Start(SetAfterRealSecond(&ran, &destroyed), nullptr);
    RunFrame();
    EXPECT_FALSE(handle.IsDone());
    EXPECT_EQ(Scheduler().Count(), 1u);

    Scheduler().Stop(handle);
    // The handle shares ownership of the state, so it can answer although the scheduler has
    // dropped the routine from its list.
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Scheduler().Count(), 0u);
    RunFrames(8);
    EXPECT_FALSE(ran);

    Scheduler().Stop(handle);  // a second stop of an ended routine is ignored
    Scheduler().Stop(RoutineHandle());
    EXPECT_EQ(destroyed, 1);
}

Routine CountFrames(int* frames) {
    for (;;) {
        co_await WaitFrame();
        ++*frames;
    }
}

TEST_F(RoutineTest, StopAllForEndsOnlyThatOwnersRoutines) {
    // Owners are compared by address, so two variables with equal values still count as different
    // owners.
    const int ownerA = 0;
    const int ownerB = 0;
    int framesA1 = 0, framesA2 = 0, framesB = 0, framesNone = 0;
    RoutineHandle a1 = Scheduler().Start(CountFrames(&framesA1), &ownerA);
    Scheduler().Start(CountFrames(&framesB), &ownerB);
    RoutineHandle a2 = Scheduler().Start(CountFrames(&framesA2), &ownerA);
    Scheduler().Start(CountFrames(&framesNone), nullptr);
    EXPECT_EQ(Scheduler().CountFor(&ownerA), 2u);
    RunFrame();

    Scheduler().StopAllFor(&ownerA);
    EXPECT_TRUE(a1.IsDone());
    EXPECT_TRUE(a2.IsDone());
    EXPECT_EQ(Scheduler().CountFor(&ownerA), 0u);
    EXPECT_EQ(Scheduler().CountFor(&ownerB), 1u);
    RunFrames(2);
    EXPECT_EQ(framesA1, 1);
    EXPECT_EQ(framesA2, 1);
    // One frame before the stop and two after it; the stopped routines stay at 1.
    EXPECT_EQ(framesB, 3);
    EXPECT_EQ(framesNone, 3);
}

// ---- Awaiting handles and objects ----

Routine EndAfterFrames(int frames) {
    for (int i = 0; i < frames; ++i) co_await WaitFrame();
}
Routine ThrowAfterFrames(int frames) {
    for (int i = 0; i < frames; ++i) co_await WaitFrame();
    throw System::InvalidOperationException("boom");
}
Routine RecordAfterHandle(RoutineHandle handle, std::int64_t* at) {
    co_await handle;
    *at = Time::FrameCount();
}

// Both targets end in frame 2. The third is stopped between frames 3 and 4, so its waiter finds
// out at the next poll, in frame 4.
TEST_F(RoutineTest, AwaitingAHandleResumesOnceTheRoutineEnds) {
    std::int64_t afterReturn = kNever, afterThrow = kNever, afterStop = kNever;
    // The inner Start runs first, which lists the target ahead of its waiter. In the opposite
    // order the waiter would be polled before the end and resume one frame later, in frame 3.
    Scheduler().Start(RecordAfterHandle(Scheduler().Start(EndAfterFrames(2), nullptr), &afterReturn),
                      nullptr);
    Scheduler().Start(RecordAfterHandle(Scheduler().Start(ThrowAfterFrames(2), nullptr), &afterThrow),
                      nullptr);
    RoutineHandle stopped = Scheduler().Start(EndAfterFrames(100), nullptr);
    Scheduler().Start(RecordAfterHandle(stopped, &afterStop), nullptr);
    RunFrames(3);
    Scheduler().Stop(stopped);
    RunFrames(2);
    // The waiters started after the routines they wait for, so they see the end within the same frame.
    EXPECT_EQ(afterReturn, 2);
    EXPECT_EQ(afterThrow, 2);
    EXPECT_EQ(afterStop, 4);
}

Routine RecordAfterOperation(const Operation* operation, std::int64_t* at) {
    co_await *operation;
    *at = Time::FrameCount();
}

TEST_F(RoutineTest, AwaitingAnIsDoneObjectResumesInTheFrameItIsDone) {
    Operation operation;
    std::int64_t at = kNever;
    Scheduler().Start(RecordAfterOperation(&operation, &at), nullptr);
    RunFrames(2);
    EXPECT_EQ(at, kNever);
    // The frame is opened by hand here so that the flag can change after BeginFrame and before
    // Tick polls it.
    Time::BeginFrame(kFrameSeconds);
    operation.done = true;  // done during frame 3's Update
    Scheduler().Tick();
    EXPECT_EQ(at, 3);
}

Routine TickEveryHalfRealSecond(std::vector<std::int64_t>* frames) {
    WaitRealSeconds tick(0.5);
    for (int i = 0; i < 3; ++i) {
        co_await tick;
        frames->push_back(Time::FrameCount());
    }
}

// The object holds only a length; each co_await builds a new awaiter that reads the clock again.
// Deadlines therefore fall at 0.5, 1.0 and 1.5 s of real time, which are frames 2, 4 and 6, even
// with scaled time stopped.
TEST_F(RoutineTest, AReusedWaitObjectRestartsAtEachAwait) {
    Time::SetTimeScale(0.0f);
    std::vector<std::int64_t> frames;
    Scheduler().Start(TickEveryHalfRealSecond(&frames), nullptr);
    RunFrames(8);
    EXPECT_THAT(frames, ElementsAre(2, 4, 6));
}

Routine CountUntil(int limit, int* polls, std::int64_t* at) {
    WaitUntil reached([polls, limit]() mutable { return ++*polls >= limit; });
    co_await reached;
    *at = Time::FrameCount();
}

TEST_F(RoutineTest, APredicateIsAskedOncePerFrameFromTheNextFrameOn) {
    int polls = 0;
    std::int64_t at = kNever;
    Scheduler().Start(CountUntil(3, &polls, &at), nullptr);
    // Start runs the routine up to its wait without asking the predicate.
    EXPECT_EQ(polls, 0);
    // Two frames more than needed, to show that polling stops once the predicate has held.
    RunFrames(5);
    EXPECT_EQ(polls, 3);
    EXPECT_EQ(at, 3);
}

// ---- Nested routines ----

RoutineOf<int> TwiceAfterFrame(int value) {
    co_await WaitFrame();
    co_return value * 2;
}
RoutineOf<std::string> Describe(int value) {
    const int twice = co_await TwiceAfterFrame(value);
    co_await WaitFrame();
    co_return std::to_string(twice);
}
Routine StoreDescription(int value, std::string* text, std::int64_t* at) {
    *text = co_await Describe(value);
    *at = Time::FrameCount();
}

// Frame 1 resumes the innermost routine, which returns 42 to Describe, and Describe waits again.
// Frame 2 lets Describe return "42", and the outermost routine stores it in that same step.
TEST_F(RoutineTest, NestedRoutinesRunInlineAndHandBackTheirResult) {
    std::string text;
    std::int64_t at = kNever;
    Scheduler().Start(StoreDescription(21, &text, &at), nullptr);
    RunFrame();
    EXPECT_EQ(text, "");
    RunFrame();
    EXPECT_EQ(text, "42");
    EXPECT_EQ(at, 2);
}

RoutineOf<int> FailAfterFrame() {
    co_await WaitFrame();
    throw System::InvalidOperationException("nested failure");
}
Routine CatchNestedFailure(std::string* caught, bool* continued) {
    try {
        co_await FailAfterFrame();
    } catch (const System::InvalidOperationException& error) {
        *caught = error.Message();
    }
    // The wait stands after the handler because C++ does not allow co_await inside a catch block.
    // It also shows that the routine can go on waiting after a caught failure.
    co_await WaitFrame();
    *continued = true;
}
Routine LeaveNestedFailure(bool* after) {
    co_await FailAfterFrame();
    *after = true;
}

TEST_F(RoutineTest, ANestedExceptionReachesTheCallersAwait) {
    std::string caught;
    bool continued = false;
    Scheduler().Start(CatchNestedFailure(&caught, &continued), nullptr);
    RunFrames(2);
    EXPECT_EQ(caught, "nested failure");
    EXPECT_TRUE(continued);
    EXPECT_THAT(_console.ErrorLines(), testing::IsEmpty());
}

// The nested promise keeps the exception for its caller's await, where it is thrown again. The
// started routine has no caller, so there it goes into the state's error, which Resume logs after
// ending the routine.
TEST_F(RoutineTest, AnUncaughtNestedExceptionEndsTheRoutineAndIsLoggedOnce) {
    bool after = false;
    RoutineHandle handle = Scheduler().Start(LeaveNestedFailure(&after), nullptr);
    RunFrames(3);
    EXPECT_FALSE(after);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_THAT(_console.ErrorLines(),
                ElementsAre(StartsWith("System.InvalidOperationException: nested failure")));
}

Routine NestedWaitForever(int* destroyed) {
    Probe probe(destroyed);
    co_await WaitUntil([] { return false; });
}
Routine CallNestedForever(int* destroyed, bool* after) {
    Probe probe(destroyed);
    co_await NestedWaitForever(destroyed);
    *after = true;
}

// Stopping destroys the outer frame. The awaiter in that frame owns the nested routine, so its
// frame goes too and both probes count, giving 2.
TEST_F(RoutineTest, StoppingARoutineEndsTheNestedRoutineItWaitsIn) {
    int destroyed = 0;
    bool after = false;
    RoutineHandle handle = Scheduler().Start(CallNestedForever(&destroyed, &after), nullptr);
    RunFrames(2);
    Scheduler().Stop(handle);
    EXPECT_EQ(destroyed, 2);
    RunFrames(2);
    EXPECT_FALSE(after);
}

RoutineOf<int> One() { co_return 1; }
Routine SumManyImmediate(int count, long* sum) {
    for (int i = 0; i < count; ++i) *sum += co_await One();
}

RoutineOf<int> OneNowOrNextFrame(int call) {
    // With 200000 calls this waits at calls 49999, 99999, 149999 and 199999, and the others end at
    // once.
    if (call % 50000 == 49999) co_await WaitFrame();
    co_return 1;
}
Routine SumMostlyImmediate(int count, long* sum) {
    for (int i = 0; i < count; ++i) *sum += co_await OneNowOrNextFrame(i);
}

// If each nested call left a stack frame behind, 200000 of them would overflow the stack. The
// second half mixes in real waits, because after one of them the caller is resumed from the nested
// routine's final suspension rather than from inside its own await.
TEST_F(RoutineTest, NestedRoutinesThatEndAtOnceDoNotDeepenTheStack) {
    long sum = 0;
    Scheduler().Start(SumManyImmediate(200000, &sum), nullptr);
    EXPECT_EQ(sum, 200000);

    long mixed = 0;
    Scheduler().Start(SumMostlyImmediate(200000, &mixed), nullptr);
    // Calls 0 to 49998 have each added 1, and call 49999 is waiting.
    EXPECT_EQ(mixed, 49999);
    RunFrames(3);
    // Each frame finishes one waiting call and runs on to the next: 99999, 149999, then 199999.
    // The last call needs the fourth frame.
    EXPECT_EQ(mixed, 199999);
    RunFrame();
    EXPECT_EQ(mixed, 200000);
}

// ---- Failures ----

Routine ThrowInFirstStep() {
    throw std::runtime_error("first step");
    // Not reached, but its presence makes this a coroutine, so the throw happens in the first step
    // inside Start and not at the call in the test.
    co_return;
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEndedWhileOthersGoOn) {
    int frames = 0;
    Scheduler().Start(CountFrames(&frames), nullptr);
    RoutineHandle later = Scheduler().Start(ThrowAfterFrames(2), nullptr);
    RoutineHandle first = Scheduler().Start(ThrowInFirstStep(), nullptr);
    EXPECT_TRUE(first.IsDone());
    EXPECT_THAT(_console.ErrorLines(), ElementsAre(HasSubstr("first step")));
    RunFrames(4);
    EXPECT_TRUE(later.IsDone());
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(Scheduler().Count(), 1u);
    const std::vector<std::string> errors = _console.ErrorLines();
    // ASSERT stops the test here, as reading errors[1] below needs two entries.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_THAT(errors[1], StartsWith("System.InvalidOperationException: boom"));
}

Routine ThrowFromPredicate(std::string* caught) {
    try {
        co_await WaitUntil([]() -> bool { throw System::FormatException("bad poll"); });
    } catch (const System::FormatException& error) {
        *caught = error.Message();
    }
}
struct BrokenOperation {
    // Throws inside Tick's poll. IsDue catches it and reports the wait as over, so the exception
    // surfaces at the co_await and the scheduler's loop goes on.
    bool IsDone() const { throw System::IOException("broken"); }
};
Routine AwaitBroken(bool* after) {
    co_await BrokenOperation{};
    *after = true;
}

// The first routine catches its failure and logs nothing; the second does not, so it ends before
// its next statement and leaves the only logged line.
TEST_F(RoutineTest, AWaitThatThrowsWhenPolledFailsAtTheAwait) {
    std::string caught;
    bool after = false;
    Scheduler().Start(ThrowFromPredicate(&caught), nullptr);
    RoutineHandle broken = Scheduler().Start(AwaitBroken(&after), nullptr);
    RunFrame();
    EXPECT_EQ(caught, "bad poll");
    EXPECT_FALSE(after);
    EXPECT_TRUE(broken.IsDone());
    EXPECT_THAT(_console.ErrorLines(), ElementsAre(StartsWith("System.IO.IOException: broken")));
}

Routine AwaitOwnHandle(const RoutineHandle* own, std::string* caught) {
    // The test's handle is assigned only when Start returns, so in the first step *own would still
    // be empty and read as done.
    co_await WaitFrame();
    try {
        co_await *own;
    } catch (const System::InvalidOperationException& error) {
        *caught = error.Message();
    }
}
Routine AwaitMovedFromRoutine(std::string* caught) {
    Routine routine = Immediate();
    Routine taken = std::move(routine);
    try {
        // The check sits in await_transform, which runs as part of this coroutine's body, so the
        // surrounding try can catch it.
        co_await std::move(routine);
    } catch (const System::ArgumentNullException& error) {
        *caught = error.TypeName();
    }
}
Routine TickFromInside(std::string* caught) {
    // The first step runs inside Start, outside the routine phase; after this wait the code runs
    // within Tick, where a second Tick is refused.
    co_await WaitFrame();
    try {
        Scheduler().Tick();
    } catch (const System::InvalidOperationException& error) {
        *caught = error.Message();
    }
}

TEST_F(RoutineTest, MisuseIsRefusedWithAClearError) {
    EXPECT_THROW(Scheduler().Start(Routine(), nullptr), System::ArgumentNullException);
    EXPECT_THROW(WaitSeconds(std::nan("")), System::ArgumentException);
    EXPECT_THROW(WaitRealSeconds(std::nan("")), System::ArgumentException);
    EXPECT_THROW(WaitUntil<>(std::function<bool()>()), System::ArgumentNullException);
    EXPECT_THROW(WaitWhile<bool (*)()>(nullptr), System::ArgumentNullException);

    RoutineHandle own;
    std::string ownCaught, movedCaught, tickCaught;
    own = Scheduler().Start(AwaitOwnHandle(&own, &ownCaught), nullptr);
    Scheduler().Start(AwaitMovedFromRoutine(&movedCaught), nullptr);
    Scheduler().Start(TickFromInside(&tickCaught), nullptr);
    RunFrame();
    EXPECT_EQ(ownCaught, "A routine cannot wait for its own end.");
    EXPECT_EQ(movedCaught, "System.ArgumentNullException");
    EXPECT_EQ(tickCaught, "The routine phase is already running.");
    // Each of the three routines caught its error and returned normally, so none is left listed.
    EXPECT_EQ(Scheduler().Count(), 0u);
}

// ---- Stopping from inside a step ----

struct SelfStopLog {
    const RoutineHandle* own = nullptr;
    int destroyed = 0;
    // Starts at -1 so that a recorded 0, meaning the frame was still alive, differs from a stop
    // that was not reached.
    int destroyedAtStop = -1;
    bool doneAtStop = false;
    bool restOfStepRan = false;
    bool nestedRan = false;
    int resumedAfterStop = 0;
};

Routine NestedMark(bool* ran) {
    *ran = true;
    co_return;
}

Routine StopSelfInSecondStep(SelfStopLog* log) {
    Probe probe(&log->destroyed);
    co_await WaitFrame();
    // The coroutine is running, so its frame cannot be destroyed yet. Stop only marks the state
    // ended, and Resume destroys the frame once this step suspends.
    Scheduler().Stop(*log->own);
    log->doneAtStop = log->own->IsDone();
    log->destroyedAtStop = log->destroyed;
    log->restOfStepRan = true;
    // The awaiter sees the ended state and suspends the caller without running the nested body.
    // Without that check a stopped routine could keep working through nested calls.
    co_await NestedMark(&log->nestedRan);
    ++log->resumedAfterStop;
    co_await WaitFrame();
    ++log->resumedAfterStop;
}

TEST_F(RoutineTest, ARoutineStoppedFromInsideItsStepEndsAtItsNextSuspension) {
    RoutineHandle own;
    SelfStopLog log;
    log.own = &own;
    own = Scheduler().Start(StopSelfInSecondStep(&log), nullptr);
    RunFrame();
    EXPECT_TRUE(log.doneAtStop);
    EXPECT_EQ(log.destroyedAtStop, 0);
    EXPECT_TRUE(log.restOfStepRan);
    EXPECT_FALSE(log.nestedRan);
    EXPECT_EQ(log.destroyed, 1);
    // Further frames show that the frame is not resumed or destroyed a second time.
    RunFrames(3);
    EXPECT_EQ(log.resumedAfterStop, 0);
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(Scheduler().Count(), 0u);
}

Routine StopOwnerInFirstStep(const void* owner, int* destroyed, int* destroyedAtStop) {
    Probe probe(destroyed);
    // Start lists the routine before its first step, so this call finds the running routine itself
    // among the owner's.
    Scheduler().StopAllFor(owner);
    *destroyedAtStop = *destroyed;
    co_await WaitFrame();
    ADD_FAILURE() << "resumed after its owner's routines were stopped";
}

TEST_F(RoutineTest, StoppingTheOwnerInsideTheFirstStepReturnsADoneHandle) {
    const int owner = 0;
    int otherFrames = 0, destroyed = 0, destroyedAtStop = -1;
    Scheduler().Start(CountFrames(&otherFrames), &owner);
    RoutineHandle handle =
        Scheduler().Start(StopOwnerInFirstStep(&owner, &destroyed, &destroyedAtStop), &owner);
    EXPECT_TRUE(handle.IsDone());
    EXPECT_EQ(destroyedAtStop, 0);
    EXPECT_EQ(destroyed, 1);
    RunFrames(2);
    // The other routine was stopped before its first Tick, so it did not count a single frame.
    EXPECT_EQ(otherFrames, 0);
    EXPECT_EQ(Scheduler().Count(), 0u);
}

Routine ClearInSecondStep(int* destroyed, bool* restOfStepRan) {
    Probe probe(destroyed);
    co_await WaitFrame();
    Scheduler().Clear();
    *restOfStepRan = true;
    co_await WaitFrame();
    ADD_FAILURE() << "resumed after Clear";
}

// The clearing routine comes first in start order, so in frame 1 it ends the counter before Tick
// reaches it, hence 0 frames. Ended entries stay listed until Tick finishes, which keeps its
// indexing valid.
TEST_F(RoutineTest, ClearFromInsideAStepEndsEveryRoutine) {
    int frames = 0, destroyed = 0;
    bool restOfStepRan = false;
    Scheduler().Start(ClearInSecondStep(&destroyed, &restOfStepRan), nullptr);
    Scheduler().Start(CountFrames(&frames), nullptr);
    RunFrames(3);
    EXPECT_TRUE(restOfStepRan);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(Scheduler().Count(), 0u);
}

// A local whose destructor starts and stops routines, as teardown code in a routine may do.
struct RestartOnDestroy {
    std::function<void()> onDestroy;
    ~RestartOnDestroy() { onDestroy(); }
};

Routine WaitWithTeardown(std::function<void()> onDestroy) {
    // Built in place, so the callback runs once; destroying a copy would run it again.
    RestartOnDestroy guard{std::move(onDestroy)};
    for (;;) co_await WaitFrame();
}

// Clear ends `later` first, then the second routine, whose teardown appends a third while the loop
// is running. Clear reads the list's size again on each pass, so it reaches the third as well and
// its probe counts 1.
TEST_F(RoutineTest, ClearAlsoEndsRoutinesStartedWhileEnding) {
    int frames = 0, destroyed = 0;
    bool ran = false;
    RoutineHandle started, later;
    later = Scheduler().Start(CountFrames(&frames), nullptr);
    Scheduler().Start(WaitWithTeardown([&] {
                          started = Scheduler().Start(SetAfterRealSecond(&ran, &destroyed), nullptr);
                          // Already ended by then, so this must be ignored and not destroy the
                          // frame twice.
                          Scheduler().Stop(later);
                      }),
                      nullptr);
    RunFrame();
    Scheduler().Clear();
    EXPECT_TRUE(later.IsDone());
    EXPECT_TRUE(started.IsDone());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Scheduler().Count(), 0u);
}

}  // namespace
