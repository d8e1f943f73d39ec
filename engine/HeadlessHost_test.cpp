/*
 * Drives a HeadlessHost frame by frame and compares the exact order of what happened with an
 * expected log. The host attaches its RunFrame to the ManualClock, so one clock.Step is one whole
 * frame. Behaviours, scene callbacks and hooks append to the fixture's single log, which tests
 * clear after the first frames to leave only the events of interest. World, Time, Input and the
 * canvas screen size are shared between tests, so they are reset around them.
 */
#include "engine/HeadlessHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// AddComponent builds a Noter without arguments, so its callbacks reach the running test's log
// through this pointer. It is set only between SetUp and TearDown.
std::vector<std::string>* g_log = nullptr;

class Noter : public Behaviour {
public:
    // Assigned after AddComponent returns. Inside a scene's build function Awake is held back and
    // logs the new tag; on an active object outside a build, Awake has already run and logged "n".
    std::string tag = "n";

protected:
    void Awake() override { g_log->push_back(tag + ".Awake"); }
    void Start() override { g_log->push_back(tag + ".Start"); }
    void OnDisable() override { g_log->push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_log->push_back(tag + ".OnDestroy"); }
    void OnApplicationPause(bool paused) override { g_log->push_back(tag + (paused ? ".Pause" : ".Resume")); }
    void OnApplicationQuit() override { g_log->push_back(tag + ".Quit"); }
    void OnRectSizeChanged() override { g_log->push_back(tag + ".RectSize"); }
};

// Also notes focus, and a press seen by Update.
class InputNoter : public Noter {
protected:
    void OnApplicationFocus(bool focused) override { g_log->push_back(tag + (focused ? ".Focus" : ".Blur")); }
    void Update() override {
        if (Input::GetMouseButtonDown(0)) g_log->push_back(tag + ".Pressed");
    }
};

class HostTest : public ::testing::Test {
public:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        g_log = &log;
    }
    void TearDown() override {
        // The world is reset while g_log is still set, so a callback that runs during the reset
        // has a log to write to.
        World::Reset();
        Time::Reset();
        // One test changes this static size, and the rects it expects are worked out from 1080 by
        // 1920.
        Canvas::SetScreenSize({1080.0f, 1920.0f});
        g_log = nullptr;
    }
    void OnLoaded(Scene scene, LoadSceneMode) { log.push_back("loaded " + scene.Name()); }
    void OnUnloaded(Scene scene) { log.push_back("unloaded " + scene.Name()); }

    std::vector<std::string> log;
    Console::Capture console;
};

TEST_F(HostTest, BootRunsStagesAroundTheFirstScene) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        // The second pass registers the scene and the handler again. Its log still expects build
        // index 0 and a single "loaded Menu", so nothing may remain from the first pass.
        World::Reset();
        SceneManager::RegisterScene("Menu", [this] {
            log.push_back("build");
            GameObject::Create("menu")->AddComponent<Noter>()->tag = "menu";
        });
        SceneManager::SceneLoaded.Add(System::Action<Scene, LoadSceneMode>(this, &HostTest::OnLoaded));
        log.clear();
        ManualClock clock;
        HeadlessHost host(clock);
        host.SetReverseStageOrder(reversed);
        host.AddEntryPoint(LoadStage::BeforeSplashScreen, "a", [this] {
            log.push_back("splash.a scene=" + SceneManager::GetActiveScene().Name());
        });
        // Throws without logging, so the expected log is the same in both orders. In the reversed
        // pass it runs before "a", which shows that a failing entry point does not stop the next
        // one.
        host.AddEntryPoint(LoadStage::BeforeSplashScreen, "b",
                           [] { throw System::InvalidOperationException("broken"); });
        host.AddEntryPoint(LoadStage::BeforeFirstSceneLoad, "c", [this] {
            Scene active = SceneManager::GetActiveScene();
            log.push_back("early " + active.Name() + " " + std::to_string(active.BuildIndex()) +
                          (active.IsLoaded() ? " loaded" : " not loaded"));
        });
        host.AddEntryPoint(LoadStage::AfterFirstSceneLoad, "d", [this] { log.push_back("late"); });
        host.Boot();
        host.Run(1);
        // "menu.Awake" comes after "build" because waking waits for the build function to finish.
        // The last two entries belong to the one frame run after Boot: a first-frame notice of not
        // being paused, then Start.
        std::vector<std::string> expected = {"splash.a scene=", "early Menu 0 not loaded",
                                             "build",           "menu.Awake",
                                             "loaded Menu",     "late",
                                             "menu.Resume",     "menu.Start"};
        EXPECT_EQ(log, expected);
        // The console capture belongs to the fixture and spans both passes, so the one error of
        // each pass adds up to two.
        EXPECT_EQ(console.ErrorLines().size(), reversed ? 2u : 1u);
        World::DestroyAll();
    }
}

TEST_F(HostTest, SceneLoadReplacesTheOldSceneAndKeepsKeptObjects) {
    SceneManager::RegisterScene("First", [] {
        GameObject::Create("old")->AddComponent<Noter>()->tag = "old";
        auto kept = GameObject::Create("kept");
        kept->AddComponent<Noter>()->tag = "kept";
        Object::KeepAcrossSceneLoads(kept);
        auto child = GameObject::Create("child", &GameObject::Create("holder")->GetTransform());
        // This object has a parent, unlike "kept". The single warning expected after Boot comes
        // from here, and the object goes away with its scene.
        Object::KeepAcrossSceneLoads(child);
    });
    SceneManager::RegisterScene("Second",
                                [] { GameObject::Create("new")->AddComponent<Noter>()->tag = "new"; });
    SceneManager::SceneLoaded.Add(System::Action<Scene, LoadSceneMode>(this, &HostTest::OnLoaded));
    SceneManager::SceneUnloaded.Add(System::Action<Scene>(this, &HostTest::OnUnloaded));
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    EXPECT_EQ(console.WarningLines().size(), 1u);
    clock.Step(1.0f / 64.0f);
    log.clear();
    // Only requests the load. The host performs it at the very end of the next frame, so the
    // active scene is still "First" on the following line.
    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::GetActiveScene().Name(), "First");
    clock.Step(1.0f / 64.0f);
    // The old scene is torn down and reported before the new one is built. "kept" logs nothing, as
    // it is neither disabled nor destroyed, and "new" gets its Start only in the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"old.OnDisable", "old.OnDestroy", "unloaded First", "new.Awake",
                                             "loaded Second"}));
    log.clear();
    clock.Step(1.0f / 64.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"new.Resume", "new.Start"}));
    auto kept = Object::FindObject<Noter>();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->GetGameObject().GetScene().Name(), "KeptAcrossLoads");
    EXPECT_EQ(kept->GetGameObject().GetScene().BuildIndex(), -1);
    // An unknown name fails at the call itself and leaves no load pending.
    EXPECT_THROW(SceneManager::LoadScene("Missing"), System::ArgumentException);
    EXPECT_FALSE(SceneManager::IsLoadPending());
    // Both handlers point at this fixture, so they are taken off before it goes away.
    SceneManager::SceneLoaded.Remove(System::Action<Scene, LoadSceneMode>(this, &HostTest::OnLoaded));
    SceneManager::SceneUnloaded.Remove(System::Action<Scene>(this, &HostTest::OnUnloaded));
}

TEST_F(HostTest, PauseNoticesAndQuitAfterTheFrame) {
    SceneManager::RegisterScene("Main", [] { GameObject::Create("a")->AddComponent<Noter>(); });
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    // Uses up the first-frame notice and Start, so that the log below holds only the queued
    // notices and the quit.
    clock.Step(0.25f);
    log.clear();
    host.SimulatePause(true);
    host.SimulatePause(false);
    host.RequestQuit();
    clock.Step(0.25f);
    // Both notices arrive in one frame, in the order queued. The quit requested before the step
    // still waits for that frame to end, and it reaches the behaviour before the behaviour is
    // disabled and destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"n.Pause", "n.Resume", "n.Quit", "n.OnDisable", "n.OnDestroy"}));
    EXPECT_TRUE(host.HasQuit());
    EXPECT_TRUE(World::AllGameObjects().empty());
}

TEST_F(HostTest, QueuedInputIsSeenInTheNextFrameAndBackgroundBecomesFocusThenPause) {
    SceneManager::RegisterScene("Main", [] { GameObject::Create("a")->AddComponent<InputNoter>(); });
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    clock.Step(0.25f);
    log.clear();
    Input::QueueEvent(InputEvent::MouseDown(PointerButton::Left, {10.0f, 20.0f}));
    Input::QueueEvent(InputEvent::Background());
    clock.Step(0.25f);
    Input::QueueEvent(InputEvent::Foreground());
    clock.Step(0.25f);
    // The first step gives the first three entries: notices go out before Update, so the press is
    // logged after them though it was queued first. The second step mirrors the order, resuming
    // before focus returns, and logs no second press because the button went down a frame earlier.
    EXPECT_EQ(log, (std::vector<std::string>{"n.Blur", "n.Pause", "n.Pressed", "n.Resume", "n.Focus"}));
    host.RequestQuit();
    clock.Step(0.25f);
    // The button was never released, and input state would outlive this test.
    Input::Reset();
}

TEST_F(HostTest, InputSourcesFeedTheFrameTheyRunInAndTheRenderStepRunsBeforeDestruction) {
    SceneManager::RegisterScene("Main", [] { GameObject::Create("a")->AddComponent<InputNoter>(); });
    ManualClock clock;
    HeadlessHost host(clock);
    int sourceCalls = 0;
    host.AddInputSource([&] {
        // The frame clock has already moved: a source sees the time of the frame it feeds.
        log.push_back("source at frame " + std::to_string(Time::FrameCount()));
        // Call 1 falls in the warm-up frame. Call 2 queues a press that Update sees in the same
        // frame, and call 3 throws, after which the frame still renders.
        if (++sourceCalls == 2) Input::QueueEvent(InputEvent::MouseDown(PointerButton::Left, {1.0f, 1.0f}));
        if (sourceCalls == 3) throw System::InvalidOperationException("broken source");
    });
    host.SetRenderStep([&] {
        const auto objects = World::AllGameObjects();
        log.push_back("render " + std::to_string(objects.size()));
    });
    host.Boot();
    clock.Step(0.25f);
    log.clear();
    // Hides the fixture's capture, so the count below covers only errors from here on.
    Console::Capture console;
    clock.Step(0.25f);
    // A doomed object is still drawn in the frame it is destroyed in.
    Object::Destroy(World::AllGameObjects().front());
    clock.Step(0.25f);
    // Destroy only marks the object. The render step of frame 3 still counts 1, and the removal
    // follows at the end of that frame.
    EXPECT_EQ(log, (std::vector<std::string>{"source at frame 2", "n.Pressed", "render 1",
                                             "source at frame 3", "render 1", "n.OnDisable", "n.OnDestroy"}));
    ASSERT_EQ(console.ErrorLines().size(), 1u);
    EXPECT_NE(console.ErrorLines()[0].find("broken source"), std::string::npos);
    host.RequestQuit();
    clock.Step(0.25f);
    Input::Reset();
}

TEST_F(HostTest, ManualClockStepsExactDeltas) {
    // Boot needs a registered scene, but an empty build function is enough.
    SceneManager::RegisterScene("Main", {});
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    // 1/64 is exact in binary, so 64 steps add up to exactly 1.0 and the times can be compared
    // without a tolerance.
    for (int i = 0; i < 64; ++i) clock.Step(1.0f / 64.0f);
    EXPECT_EQ(Time::FrameCount(), 64);
    EXPECT_EQ(Time::DeltaTime(), 1.0f / 64.0f);
    EXPECT_EQ(Time::TimeSinceStart(), 1.0);
    // Moves real time alone: 1.0 + 2.5 gives 3.5, while the frame count stays at 64.
    clock.AdvanceRealTime(2.5);
    EXPECT_EQ(Time::RealtimeSinceStartup(), 3.5);
    EXPECT_EQ(Time::FrameCount(), 64);
    Time::SetTimeScale(0.5f);
    // The scale halves the 0.5 step to a delta of 0.25, but unscaled time takes all of it: 1.0 +
    // 0.5 = 1.5.
    clock.Step(0.5f);
    EXPECT_EQ(Time::DeltaTime(), 0.25f);
    EXPECT_EQ(Time::UnscaledTime(), 1.5);
    EXPECT_THROW(clock.Step(-1.0f), System::ArgumentException);
    EXPECT_EQ(host.Run(3), 3);
    // 64 steps, the scaled one and three from Run make 68, so the rejected negative step ran no
    // frame.
    EXPECT_EQ(Time::FrameCount(), 68);
}

TEST_F(HostTest, RectSizeFollowsTheCanvasAndReportsChangesInLayout) {
    SceneManager::RegisterScene("Main", {});
    ManualClock clock;
    HeadlessHost host(clock);
    host.Boot();
    auto canvas = GameObject::Create("canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    auto panel = GameObject::Create("panel", &canvas->GetTransform());
    auto rect = panel->AddComponent<RectTransform>();
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({1.0f, 0.5f});
    rect->SetSizeDelta({-80.0f, 0.0f});
    panel->AddComponent<Noter>()->tag = "panel";
    // The anchors span the full width and half the height: 1080 - 80 = 1000 and 1920 / 2 = 960.
    // The origin lies half of each below zero, as the rect is measured from its centre.
    EXPECT_EQ(rect->Rect(), (Rect{-500.0f, -480.0f, 1000.0f, 960.0f}));
    clock.Step(0.25f);
    log.clear();
    clock.Step(0.25f);
    // An unchanged size sends no notice, so a quiet frame logs nothing.
    EXPECT_TRUE(log.empty());
    Canvas::SetScreenSize({720.0f, 1280.0f});
    clock.Step(0.25f);
    EXPECT_EQ(log, (std::vector<std::string>{"panel.RectSize"}));
    // The width follows the new screen: 720 - 80 = 640.
    EXPECT_EQ(rect->Rect().width, 640.0f);
}

}  // namespace
}  // namespace Engine
