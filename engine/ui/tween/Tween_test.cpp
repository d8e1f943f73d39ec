/*
 * Drives tweens with hand-picked frame times and checks the value they write, the callbacks they
 * raise and when the manager lets them go. A typical test makes a tween through the fixture, calls
 * Frame to begin a frame and run the tween step, then compares the result with a hand-worked
 * number. The tween must exist before the Frame that should move it, because the step skips tweens
 * born in the current frame. The last test runs a whole host instead, to pin where the step falls
 * within a frame.
 */
#include "engine/ui/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/tween/TweenManager.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

class TweenTest : public ::testing::Test {
public:
    // World and Time hold static state, so both are reset before the test as well as after it. The
    // scaled-time test, for one, ends with the time scale at 2, which would double later deltas.
    void SetUp() override {
        World::Reset();
        Time::Reset();
        SceneManager::RegisterScene("Main", {});
        SceneManager::ActivateUnloaded(0);
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
    }

    // The tween step of one frame of exactly `delta` seconds.
    static void Frame(float delta) {
        // BeginFrame comes first because Step compares each tween's birth frame with the current
        // one: without a new frame, a tween just made would be skipped and nothing would move.
        Time::BeginFrame(delta);
        TweenManager::Step();
    }
    std::shared_ptr<Tween> FloatTo(float end, float duration) {
        // The getter reads the member when the tween begins, not here, so a test may change the
        // start value after making the tween.
        return Tween::Float([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    System::Action<> Note(std::string text) {
        return System::Action<>([this, text] { log.push_back(text); });
    }
    Ref<RectTransform> MakeRect() { return GameObject::Create("rect")->AddComponent<RectTransform>(); }

    float value = 2.0f;
    std::vector<std::string> log;
    Console::Capture console;
};

// Expected values are 2 + 10 * eased progress. Out-quad over 2 s at 0.5 s has progress 0.25, eased
// 1 - 0.75 * 0.75 = 0.4375, hence 6.375. The delay is taken off first: 1 s with a 0.5 s delay is
// progress 0.5, hence 7.
TEST_F(TweenTest, EaseDelayDurationAndTimeGiveTheValue) {
    struct Case {
        std::string name;
        std::optional<Ease> ease;  // none: the default
        float delay;
        float duration;
        float time;
        float expected;
    };
    // From 2 to 12, reached in one step of `time` seconds.
    const std::vector<Case> cases = {
        {"default is out-quad", std::nullopt, 0.0f, 1.0f, 0.5f, 9.5f},
        {"linear", Ease::Linear, 0.0f, 1.0f, 0.25f, 4.5f},
        {"in-quad", Ease::InQuad, 0.0f, 1.0f, 0.5f, 4.5f},
        {"out-quad", Ease::OutQuad, 0.0f, 2.0f, 0.5f, 6.375f},
        {"in-out-quad first half", Ease::InOutQuad, 0.0f, 1.0f, 0.25f, 3.25f},
        {"in-out-quad second half", Ease::InOutQuad, 0.0f, 1.0f, 0.75f, 10.75f},
        {"in-cubic", Ease::InCubic, 0.0f, 2.0f, 1.0f, 3.25f},
        {"out-cubic", Ease::OutCubic, 0.0f, 1.0f, 0.5f, 10.75f},
        {"in-out-cubic", Ease::InOutCubic, 0.0f, 1.0f, 0.25f, 2.625f},
        {"in-out-cubic second half", Ease::InOutCubic, 0.0f, 1.0f, 0.75f, 11.375f},
        {"in-sine", Ease::InSine, 0.0f, 1.0f, 0.5f, 2.0f + 10.0f * (1.0f - std::cos(0.25f * 3.14159265f))},
        {"out-sine", Ease::OutSine, 0.0f, 1.0f, 0.5f, 2.0f + 10.0f * std::sin(0.25f * 3.14159265f)},
        {"in-out-sine", Ease::InOutSine, 0.0f, 1.0f, 0.5f, 7.0f},
        {"out-back overshoots", Ease::OutBack, 0.0f, 1.0f, 0.5f, 12.876975f},
        {"inside the delay: untouched", Ease::Linear, 0.5f, 1.0f, 0.25f, 2.0f},
        {"after the delay", Ease::Linear, 0.5f, 1.0f, 1.0f, 7.0f},
        {"past the end: exactly the end", Ease::OutBack, 0.5f, 1.0f, 3.0f, 12.0f},
        {"zero duration ends at once", Ease::InQuad, 0.0f, 0.0f, 0.25f, 12.0f},
        {"negative duration reads as zero", Ease::Linear, 0.0f, -1.0f, 0.25f, 12.0f},
        {"NaN delay reads as zero", Ease::Linear, std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.5f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 2.0f;
        auto tween = FloatTo(12.0f, c.duration);
        if (c.ease) tween->SetEase(*c.ease);
        tween->SetDelay(c.delay);
        Frame(c.time);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        // Cases that stop midway leave a playing tween, which would write the shared value during
        // the next case.
        TweenManager::Clear();
    }
}

// The ends must be exact, not merely near. Input below 0 and NaN both give 0. The list is written
// out by hand, so a new ease is covered only once it is added here.
TEST_F(TweenTest, EveryEaseRunsFromZeroToOne) {
    for (Ease ease :
         {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
          Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutBack}) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
        EXPECT_EQ(EaseValue(ease, -3.0f), 0.0f);
        EXPECT_EQ(EaseValue(ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

TEST_F(TweenTest, CustomCurveShapesTheProgress) {
    auto tween = FloatTo(12.0f, 2.0f);
    // The curve leaves the first key with slope 2 and arrives flat, so at half time it has reached
    // 0.75 rather than 0.5: 2 + 10 * 0.75 = 9.5.
    tween->SetEase(AnimationCurve({{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}));
    Frame(1.0f);
    EXPECT_FLOAT_EQ(value, 9.5f);
    // A plain ease afterwards replaces the curve.
    tween->SetEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(value, 9.5f);
}

// At 1.25 s a yoyo is a quarter of the way back, at 7.5. Its resting value depends on the count:
// two loops end at 0, three at 10. The endless yoyo at 5.25 s is in its sixth loop, again coming
// back.
TEST_F(TweenTest, LoopsRestartOrYoyo) {
    struct Case {
        std::string name;
        int loops;
        LoopType type;
        float time;  // stepped 0.25 s at a time
        float expected;
        bool active;
    };
    // From 0 to 10 over 1 s, linear.
    const std::vector<Case> cases = {
        {"restart second loop", 3, LoopType::Restart, 1.25f, 2.5f, true},
        {"restart third loop", 3, LoopType::Restart, 2.5f, 5.0f, true},
        {"restart done", 3, LoopType::Restart, 3.5f, 10.0f, false},
        {"yoyo coming back", 2, LoopType::Yoyo, 1.25f, 7.5f, true},
        {"yoyo done at the start", 2, LoopType::Yoyo, 2.0f, 0.0f, false},
        {"yoyo odd count ends at the end", 3, LoopType::Yoyo, 3.25f, 10.0f, false},
        {"endless yoyo", -1, LoopType::Yoyo, 5.25f, 7.5f, true},
        {"endless restart", -1, LoopType::Restart, 7.75f, 7.5f, true},
        {"zero loops read as one", 0, LoopType::Restart, 1.25f, 10.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0.0f;
        auto tween = FloatTo(10.0f, 1.0f);
        tween->SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        // Steps of 0.25 s are exact in binary, so t and the tween's time meet loop ends without
        // rounding; 2.0 s is exactly eight steps.
        for (float t = 0.0f; t < c.time; t += 0.25f) Frame(0.25f);
        EXPECT_FLOAT_EQ(value, c.expected);
        EXPECT_EQ(tween->IsActive(), c.active);
        TweenManager::Clear();
    }
}

// An odd number of whole loops, 1000001, precedes the last quarter second, so the current loop
// runs backwards and stands at 7.5. The step raises OnUpdate once, however many loops it crosses.
// A float holds 1000001.25 exactly.
TEST_F(TweenTest, OneLongStepAcrossManyLoopsLandsInTheRightPlace) {
    value = 0.0f;
    int updates = 0;
    auto tween = FloatTo(10.0f, 1.0f);
    tween->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnUpdate(System::Action<>([&] { ++updates; }));
    Frame(1000001.25f);
    EXPECT_FLOAT_EQ(value, 7.5f);
    EXPECT_EQ(updates, 1);
}

// Delay and duration end at 0.75 s. The frames reach 0.125, 0.375, 0.625 and 0.875 s: the first
// raises nothing, the next two update, the fourth updates and completes. The fifth finds the tween
// already released.
TEST_F(TweenTest, UpdateAfterEachAdvanceAndCompleteAfterTheLast) {
    auto tween = FloatTo(12.0f, 0.5f);
    tween->SetDelay(0.25f).OnUpdate(Note("update")).OnComplete(Note("complete"));
    Frame(0.125f);  // delay
    EXPECT_TRUE(log.empty());
    Frame(0.25f);
    Frame(0.25f);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "update", "update", "complete"}));
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_EQ(TweenManager::Count(), 0u);
}

TEST_F(TweenTest, MadeDuringAFrameItStartsNextFrameFromTheValueThen) {
    Frame(0.25f);
    auto tween = FloatTo(12.0f, 1.0f);
    tween->SetEase(Ease::Linear);
    TweenManager::Step();  // the step of the frame it was made in
    EXPECT_EQ(tween->Elapsed(), 0.0);
    // Changed between creation and the first advance, so the tween runs from 4 to 12 and is at 8
    // halfway; a start read at creation would have given 7.
    value = 4.0f;
    Frame(0.5f);
    EXPECT_FLOAT_EQ(value, 8.0f);
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenTheDelayEnds) {
    auto tween = FloatTo(12.0f, 1.0f);
    tween->SetEase(Ease::Linear).SetDelay(0.5f);
    Frame(0.25f);
    value = 7.0f;
    Frame(0.75f);
    EXPECT_FLOAT_EQ(value, 9.5f);
}

// At time scale 0 the scaled tween gets a zero delta and raises no OnUpdate. At scale 2 a 0.25 s
// frame gives it 0.5 s, from 2 to 7, while the unscaled one has had 0.75 s of real time, hence
// 7.5.
TEST_F(TweenTest, ScaledTweenStandsStillAtTimeScaleZeroAndUnscaledRuns) {
    float other = 0.0f;
    auto scaled = FloatTo(12.0f, 1.0f);
    scaled->SetEase(Ease::Linear);
    auto unscaled = Tween::Float([&] { return other; }, [&](float v) { other = v; }, 10.0f, 1.0f);
    unscaled->SetEase(Ease::Linear).SetUnscaledTime();
    int updates = 0;
    scaled->OnUpdate(System::Action<>([&] { ++updates; }));
    Time::SetTimeScale(0.0f);
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(value, 2.0f);
    EXPECT_EQ(updates, 0);
    EXPECT_FLOAT_EQ(other, 5.0f);
    Time::SetTimeScale(2.0f);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(value, 7.0f);
    EXPECT_FLOAT_EQ(other, 7.5f);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    struct Case {
        std::string name;
        int loops;
        bool complete;
        bool stepFirst;
        float expected;
        std::vector<std::string> log;
    };
    // From 2 to 12 over 1 s, linear; killed after 0.25 s (or before any step).
    const std::vector<Case> cases = {
        {"kill keeps the value", 1, false, true, 4.5f, {}},
        {"kill completing jumps to the end", 1, true, true, 12.0f, {"update", "complete"}},
        {"kill completing before the first step", 1, true, false, 12.0f, {"update", "complete"}},
        {"kill before the first step", 1, false, false, 2.0f, {}},
        {"endless tween completes its loop", -1, true, true, 12.0f, {"update", "complete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 2.0f;
        log.clear();
        auto tween = FloatTo(12.0f, 1.0f);
        tween->SetEase(Ease::Linear).SetLoops(c.loops);
        if (c.stepFirst) Frame(0.25f);
        // Attached after the step, so the log holds only what Kill itself raises.
        tween->OnUpdate(Note("update")).OnComplete(Note("complete"));
        tween->Kill(c.complete);
        EXPECT_FLOAT_EQ(value, c.expected);
        EXPECT_EQ(log, c.log);
        EXPECT_FALSE(tween->IsActive());
        EXPECT_EQ(tween->IsComplete(), c.complete);
        // Killed tweens neither move nor call back again, and are released.
        Frame(0.25f);
        tween->Kill(true);
        EXPECT_FLOAT_EQ(value, c.expected);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(TweenManager::Count(), 0u);
    }
}

TEST_F(TweenTest, KillFromItsOwnCallbacks) {
    auto tween = FloatTo(12.0f, 1.0f);
    tween->SetEase(Ease::Linear);
    tween->OnUpdate(System::Action<>([&] {
        log.push_back("update " + std::to_string(value));
        // This Kill runs inside the tween's own OnUpdate. It jumps to the end, which raises
        // OnUpdate again with 12, and the Kill in that nested call is ignored, so the recursion
        // stops and OnComplete comes once.
        tween->Kill(true);
    }));
    tween->OnComplete(Note("complete"));
    Frame(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"update 4.500000", "update 12.000000", "complete"}));

    log.clear();
    // With zero duration the first advance is also the last, so OnUpdate is the final chance to
    // stop it: killed there, the tween raises no OnComplete and does not count as complete.
    auto stopped = FloatTo(0.0f, 0.0f);
    stopped->OnUpdate(System::Action<>([&] { stopped->Kill(); })).OnComplete(Note("complete"));
    Frame(0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(stopped->IsComplete());
}

TEST_F(TweenTest, RectAndScaleTweensMoveTheirOwnComponents) {
    auto rect = MakeRect();
    rect->SetAnchoredPosition({10.0f, 20.0f});
    rect->SetSizeDelta({100.0f, 50.0f});
    Tween::AnchorPosX(rect, 30.0f, 1.0f)->SetEase(Ease::Linear);
    Tween::SizeDeltaY(rect, 150.0f, 1.0f)->SetEase(Ease::Linear);
    Tween::Scale(rect, 3.0f, 1.0f)->SetEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_EQ(rect->AnchoredPosition().x, 20.0f);
    EXPECT_EQ(rect->AnchoredPosition().y, 20.0f);
    EXPECT_EQ(rect->SizeDelta().x, 100.0f);
    EXPECT_EQ(rect->SizeDelta().y, 100.0f);
    EXPECT_EQ(rect->LocalScale().x, 2.0f);
    EXPECT_EQ(rect->LocalScale().z, 2.0f);
    // Two axes tweened apart do not undo each other.
    Tween::AnchorPosY(rect, 0.0f, 1.0f)->SetEase(Ease::Linear);
    Frame(0.5f);
    EXPECT_EQ(rect->AnchoredPosition().x, 30.0f);
    EXPECT_EQ(rect->AnchoredPosition().y, 10.0f);
    Tween::AnchorPos(rect, {0.0f, 0.0f}, 1.0f)->SetEase(Ease::Linear);
    Tween::SizeDelta(rect, {0.0f, 0.0f}, 1.0f)->SetEase(Ease::Linear);
    // Made after the SizeDelta tween and so stepped after it: both write the width in the same
    // frame, and this one's 50 stands over the other's 0.
    Tween::SizeDeltaX(rect, 50.0f, 1.0f)->SetEase(Ease::Linear);
    Frame(1.0f);
    EXPECT_EQ(rect->AnchoredPosition().x, 0.0f);
    EXPECT_EQ(rect->AnchoredPosition().y, 0.0f);
    EXPECT_EQ(rect->SizeDelta().x, 50.0f);
    EXPECT_EQ(rect->SizeDelta().y, 0.0f);
}

class Swatch : public Graphic {
public:
    Swatch() = default;
};

TEST_F(TweenTest, FadesMoveTheAlphaOfAGraphicOrAGroupAndDieWithIt) {
    Ref<Graphic> graphic = GameObject::Create("graphic")->AddComponent<Swatch>();
    graphic->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    auto group = GameObject::Create("group")->AddComponent<CanvasGroup>();
    Tween::Fade(graphic, 0.0f, 1.0f)->SetEase(Ease::Linear);
    Tween::Fade(group, 0.5f, 1.0f)->SetEase(Ease::Linear);
    Frame(0.25f);
    EXPECT_FLOAT_EQ(graphic->Color().a, 0.75f);
    EXPECT_FLOAT_EQ(graphic->Color().r, 0.2f) << "only the alpha moves";
    EXPECT_FLOAT_EQ(group->Alpha(), 0.875f);
    Object::DestroyImmediate(&graphic->GetGameObject());
    Frame(0.25f);
    EXPECT_FLOAT_EQ(group->Alpha(), 0.75f);
    EXPECT_THROW(Tween::Fade(Ref<Graphic>(), 1.0f, 1.0f), System::ArgumentNullException);
}

TEST_F(TweenTest, DestroyedTargetKillsTheTweenWithoutCallbacks) {
    auto rect = MakeRect();
    auto owner = GameObject::Create("owner");
    auto moving = Tween::AnchorPosY(rect, 100.0f, 1.0f);
    // The getter and setter touch only the fixture's value, not the owner, so the binding alone is
    // what stops this tween when the owner is destroyed.
    auto fading = Tween::Float(
        Ref<Object>(owner), [this] { return value; }, [this](float v) { value = v; }, 12.0f, 1.0f);
    for (const auto& tween : {moving, fading}) tween->OnUpdate(Note("update")).OnComplete(Note("complete"));
    Frame(0.25f);
    log.clear();
    float before = value;
    Object::DestroyImmediate(&rect->GetGameObject());
    Object::DestroyImmediate(owner);
    Frame(0.25f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(value, before);
    EXPECT_FALSE(moving->IsActive());
    EXPECT_FALSE(fading->IsActive());
    moving->Kill(true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(TweenManager::Count(), 0u);
}

TEST_F(TweenTest, DestroyedTargetBeforeKillCompletingRaisesNothing) {
    auto rect = MakeRect();
    auto tween = Tween::Scale(rect, 2.0f, 1.0f);
    tween->OnComplete(Note("complete"));
    // No frame runs between the destruction and Kill, so no step has had the chance to end the
    // tween; Kill has to check the target itself before it jumps to the end.
    Object::DestroyImmediate(&rect->GetGameObject());
    tween->Kill(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(tween->IsComplete());
}

// One frame covers the whole duration, so setter, OnUpdate and OnComplete fall in one advance.
// Step guards an advance only as a whole, so OnComplete can run after two throws only if they are
// caught within it.
TEST_F(TweenTest, FailingCallbackOrSetterIsReportedAndTheOthersRun) {
    auto failing =
        Tween::Float([] { return 0.0f; },
                     [](float) { throw System::InvalidOperationException("setter broke"); }, 1.0f, 0.5f);
    failing->OnUpdate(System::Action<>([] { throw System::InvalidOperationException("update broke"); }));
    failing->OnComplete(Note("failing complete"));
    auto other = FloatTo(12.0f, 0.5f);
    other->OnComplete(Note("other complete"));
    Frame(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"failing complete", "other complete"}));
    EXPECT_EQ(console.ErrorLines().size(), 2u);
}

// Finite time over an infinite duration is progress 0, so the value stays at the start. Completion
// cannot divide its way to the end, since infinity over infinity is NaN.
TEST_F(TweenTest, InfiniteDurationHoldsTheStartUntilKilledWithCompletion) {
    auto tween = FloatTo(12.0f, std::numeric_limits<float>::infinity());
    tween->SetEase(Ease::Linear);
    Frame(0.5f);
    Frame(1000.0f);
    EXPECT_EQ(value, 2.0f);
    tween->Kill(true);
    EXPECT_EQ(value, 12.0f);
    EXPECT_TRUE(tween->IsComplete());
}

TEST_F(TweenTest, BadArgumentsAreRejected) {
    Ref<RectTransform> none;
    EXPECT_THROW(Tween::AnchorPosX(none, 1.0f, 1.0f), System::ArgumentNullException);
    EXPECT_THROW(Tween::Scale(Ref<Transform>(), 1.0f, 1.0f), System::ArgumentNullException);
    EXPECT_THROW(Tween::Float(
                     nullptr, [](float) {}, 1.0f, 1.0f),
                 System::ArgumentNullException);
    EXPECT_THROW(Tween::Float([] { return 0.0f; }, nullptr, 1.0f, 1.0f), System::ArgumentNullException);
    EXPECT_THROW(Tween::Float(
                     Ref<Object>(), [] { return 0.0f; }, [](float) {}, 1.0f, 1.0f),
                 System::ArgumentNullException);
    // A rejected call must throw before its tween reaches the manager, so nothing is left to step.
    EXPECT_EQ(TweenManager::Count(), 0u);
}

// The tween step sits between the routines (after Update) and LateUpdate.
class Watcher : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    float value = 0.0f;

protected:
    void Update() override {
        log->push_back("update " + std::to_string(value));
        if (!_made) {
            _made = true;
            Tween::Float([this] { return value; }, [this](float v) { value = v; }, 10.0f, 1.0f)
                ->SetEase(Ease::Linear);
        }
    }
    void LateUpdate() override { log->push_back("late " + std::to_string(value)); }

private:
    bool _made = false;
};

// The tween is born during the first frame's Update, so that frame's step skips it and both notes
// read 0. In the second frame Update still sees 0, then the step plays 0.25 s of 1 s, and
// LateUpdate sees 2.5.
TEST_F(TweenTest, HostStepsTweensAfterUpdateAndBeforeLateUpdate) {
    World::Reset();
    SceneManager::RegisterScene(
        "Host", [this] { GameObject::Create("watcher")->AddComponent<Watcher>()->log = &log; });
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    clock.Step(0.25f);
    clock.Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"update 0.000000", "late 0.000000", "update 0.000000",
                                             "late 2.500000"}));
    // Only 0.25 s of the tween's 1 s has played, so an empty list afterwards shows that Shutdown
    // dropped it, not that it finished.
    host.Shutdown();
    EXPECT_EQ(TweenManager::Count(), 0u);
}

}  // namespace
}  // namespace Engine
