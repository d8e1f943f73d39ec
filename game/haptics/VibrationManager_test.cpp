/*
 * These tests drive the vibration manager's static state through a headless host on a manual clock
 * and compare what reaches a simulated Android device, as text, with exact expected calls. Each
 * test picks its environment first (a device at an SDK level, or the desktop), then calls Init,
 * requests vibrations and steps frames until the queue's coroutine has run. Time moves only when
 * the clock is stepped, so delays can be checked to within one frame. Because the manager, the
 * device and the engine services are global, the fixture resets them before and after each test.
 */
#include "game/haptics/VibrationManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/java/JavaClassRegistry.h"
#include "sdks/android/SimulatedDevice.h"
#include "sdks/android/SimulatedDeviceScope.h"

namespace Zorv::TremorLoom {
namespace {

using Sdks::Android::SimulatedDevice;
using Longs = std::vector<std::int64_t>;
using Ints = std::vector<std::int32_t>;

// One frame is 15.625 ms. As a power of two it is exact in binary, so repeated steps gather no
// rounding error from the step itself.
constexpr float kFrame = 1.0f / 64.0f;

class VibrationManagerTest : public ::testing::Test {
protected:
    // Global engine state is reset before the host boots. One frame is then run, and the manager
    // is reset last, so the first use of the manager that a test sees is its own.
    void SetUp() override {
        // The process id and the test name keep test processes that run at the same time out of
        // each other's data folder.
        _folder = std::filesystem::temp_directory_path() /
                  ("vibration_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        Engine::World::Reset();
        Engine::Time::Reset();
        // The scene has an empty builder; TheExecutorIsKeptAcrossSceneLoads loads it by name.
        Engine::SceneManager::RegisterScene("Game", [] {});
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->Boot();
        _clock.Step(kFrame);
        VibrationManager::ResetForTests();
    }
    // The manager is reset while the host is still up, then the device goes, then the host, and
    // the engine globals come last.
    void TearDown() override {
        VibrationManager::ResetForTests();
        _device.reset();
        // OnTheDesktopNothingReachesTheBridge installs the device directly, without the scope
        // object, so resetting _device does not cover that case.
        if (SimulatedDevice::IsInstalled()) SimulatedDevice::Uninstall();
        _host->Shutdown();
        _host.reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        // The overload taking an error code does not throw on a file system error, so a folder
        // that cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // Call this before Init, which chooses the plugin's entry point by SDK level: the tests expect
    // InitWithAmplitude at 34 and plain Init at 25.
    void OnDevice(int sdkInt) {
        _device.emplace();
        SimulatedDevice::SetSdkInt(sdkInt);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    // Gives the calls in log order as text, arguments included, so one comparison covers the
    // method, the pattern, the strengths and the number of calls.
    static std::vector<std::string> Calls() {
        std::vector<std::string> texts;
        for (const auto& call : SimulatedDevice::CallLog()) texts.push_back(call.Text());
        return texts;
    }
    static double Now() { return Engine::Time::RealtimeSinceStartup(); }

    std::filesystem::path _folder;
    // Declared before _host, which is built on it: members are destroyed in reverse order, so the
    // clock outlives the host.
    Engine::ManualClock _clock{kFrame};
    std::unique_ptr<Engine::HeadlessHost> _host;
    std::optional<Sdks::Android::SimulatedDeviceScope> _device;
    Engine::Console::Capture _console;
};

// The expected values are written out instead of taken from the VibrationType constants, so
// changing a constant fails here. Each duration is the sum of its pattern: Failure has 40 + 20 +
// 40 + 20 + 80 + 20 + 20 = 240 ms, or 0.24 s.
TEST_F(VibrationManagerTest, PresetsHoldTheirPatterns) {
    const struct {
        const char* label;
        const VibrationType& preset;
        Longs pattern;
        Ints amplitude;
        float rate;
        float duration;
    } cases[] = {
        {"LightImpact", VibrationType::LightImpact, {0, 20}, {0, 40}, 0.06f, 0.02f},
        {"MediumImpact", VibrationType::MediumImpact, {0, 40}, {0, 120}, 0.1f, 0.04f},
        {"HeavyImpact", VibrationType::HeavyImpact, {0, 80}, {0, 255}, 1.0f, 0.08f},
        {"Selection", VibrationType::Selection, {0, 40}, {0, 120}, 1.0f, 0.04f},
        {"Success", VibrationType::Success, {0, 20, 20, 80}, {0, 40, 0, 255}, 1.0f, 0.12f},
        {"Warning", VibrationType::Warning, {0, 80, 20, 40}, {0, 255, 0, 120}, 1.0f, 0.14f},
        {"Failure",
         VibrationType::Failure,
         {0, 40, 20, 40, 20, 80, 20, 20},
         {0, 120, 0, 120, 0, 255, 0, 40},
         1.0f,
         0.24f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.preset.Pattern, c.pattern) << c.label;
        EXPECT_EQ(c.preset.Amplitude, c.amplitude) << c.label;
        EXPECT_EQ(c.preset.AdditionRate, c.rate) << c.label;
        EXPECT_EQ(c.preset.TotalDuration, c.duration) << c.label;
        EXPECT_EQ(c.preset.ToString(), "Zorv.TremorLoom.VibrationType") << c.label;
    }
}

// Merging adds the new segment times the rate to the queued segment at the same index and drops
// the fraction. Light on Light at 0.06 gives 20 + 1.2 = 21 ms and 40 + 2.4 = 42 strength. Segments
// past the end of the shorter pattern are kept as they are. A segment stops at 80 ms and strength
// 255, so four heavy impacts equal one. The total is worked out again from the merged pattern: 40
// + 20 + 80 ms gives 0.14 s.
TEST_F(VibrationManagerTest, AddToQueueMergesWithTruncationAndCaps) {
    const struct {
        const char* label;
        std::vector<std::pair<const VibrationType*, float>> added;  // preset and the rate it is added with
        Longs pattern;
        Ints amplitude;
        float duration;
    } cases[] = {
        {"Light + Light",
         {{&VibrationType::LightImpact, 1.0f}, {&VibrationType::LightImpact, 0.06f}},
         {0, 21},
         {0, 42},
         0.021f},
        {"Light + Success",
         {{&VibrationType::LightImpact, 1.0f}, {&VibrationType::Success, 1.0f}},
         {0, 40, 20, 80},
         {0, 80, 0, 255},
         0.14f},
        {"Success + Light (longer queue keeps its tail)",
         {{&VibrationType::Success, 1.0f}, {&VibrationType::LightImpact, 0.06f}},
         {0, 21, 20, 80},
         {0, 42, 0, 255},
         0.121f},
        {"Heavy caps",
         {{&VibrationType::HeavyImpact, 1.0f},
          {&VibrationType::HeavyImpact, 1.0f},
          {&VibrationType::HeavyImpact, 1.0f},
          {&VibrationType::HeavyImpact, 1.0f}},
         {0, 80},
         {0, 255},
         0.08f},
        {"Medium at its rate",
         {{&VibrationType::MediumImpact, 1.0f}, {&VibrationType::MediumImpact, 0.1f}},
         {0, 44},
         {0, 132},
         0.044f},
    };
    for (const auto& c : cases) {
        VibrationManager::ResetForTests();
        for (const auto& [preset, rate] : c.added)
            VibrationManager::AddToQueue(preset->Pattern, preset->Amplitude, rate);
        EXPECT_EQ(VibrationManager::QueuedVibration.Pattern, c.pattern) << c.label;
        EXPECT_EQ(VibrationManager::QueuedVibration.Amplitude, c.amplitude) << c.label;
        EXPECT_FLOAT_EQ(VibrationManager::QueuedVibration.TotalDuration, c.duration) << c.label;
    }
    // Success and LightImpact have each been the first pattern in a queue that was then merged
    // into. If the queue shared their vectors, Success would now read {0, 21, 20, 80}.
    EXPECT_EQ(VibrationType::Success.Pattern, (Longs{0, 20, 20, 80}));
    EXPECT_EQ(VibrationType::Success.Amplitude, (Ints{0, 40, 0, 255}));
    EXPECT_EQ(VibrationType::LightImpact.Pattern, (Longs{0, 20}));
    EXPECT_EQ(VibrationType::HeavyImpact.Amplitude, (Ints{0, 255}));
}

// The first request of a burst enters the queue at full rate and starts the 0.05 s delay; later
// ones merge at their own AdditionRate without restarting it.
TEST_F(VibrationManagerTest, ABurstPlaysAsOneVibrationAfterTheDelay) {
    OnDevice(34);
    VibrationManager::Init();
    EXPECT_EQ(Calls(), std::vector<std::string>{"InitWithAmplitude(android.app.Application)"});
    EXPECT_TRUE(VibrationManager::_HapticAvailable);
    SimulatedDevice::ClearCallLog();

    const double start = Now();
    VibrationManager::Vibrate(VibrationType::LightImpact);
    // With this step the frames fall at about 0.0256, 0.0413 and 0.0569 s after the start. The
    // last is the first one past 0.05 s, and it lies below the upper bound of about 0.0656 s.
    _clock.Step(0.01f);
    VibrationManager::Vibrate(VibrationType::LightImpact);
    EXPECT_TRUE(Calls().empty());
    while (Calls().empty() && Now() < start + 1.0) Frames(1);
    ASSERT_EQ(Calls(), std::vector<std::string>{"Vibrate([0, 21], [0, 42], -1)"});
    const double playedAt = SimulatedDevice::CallLog()[0].realTime;
    EXPECT_GE(playedAt, start + 0.05 - 1e-6);
    EXPECT_LT(playedAt, start + 0.05 + kFrame);
    EXPECT_FLOAT_EQ(VibrationManager::LastVibrationStartTime, static_cast<float>(playedAt));
    EXPECT_FLOAT_EQ(VibrationManager::LastVibrationDuration, 0.021f);
    // Once it has played, the routine clears its own handle and puts the queue back to {0, 0},
    // which lets the next request count as the first of a new burst.
    EXPECT_FALSE(VibrationManager::LateVibrationCoroutine.has_value());
    EXPECT_EQ(VibrationManager::QueuedVibration.Pattern, (Longs{0, 0}));
    // The line is logged for each Vibrate request, not for each vibration played: two lines here
    // against one device call.
    EXPECT_EQ(_console.InfoLines(), (std::vector<std::string>{"Vibrate: Zorv.TremorLoom.VibrationType",
                                                              "Vibrate: Zorv.TremorLoom.VibrationType"}));

    // The next burst starts again at the full rate.
    SimulatedDevice::ClearCallLog();
    VibrationManager::Vibrate(VibrationType::LightImpact);
    // Ten frames are about 0.156 s, longer than the 0.05 s delay plus whatever is left of the 21
    // ms vibration.
    Frames(10);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Vibrate([0, 20], [0, 40], -1)"});
}

TEST_F(VibrationManagerTest, AQueuedVibrationWaitsForTheCurrentOneToEnd) {
    OnDevice(34);
    VibrationManager::Init();
    SimulatedDevice::ClearCallLog();
    // A forced vibration skips the queue: its call is already in the log before another frame
    // runs.
    VibrationManager::ForceVibrate(VibrationType::Failure);
    ASSERT_EQ(Calls(), std::vector<std::string>{
                           "Vibrate([0, 40, 20, 40, 20, 80, 20, 20], [0, 120, 0, 120, 0, 255, 0, 40], -1)"});
    _clock.Step(0.1f);
    const double requested = Now();
    VibrationManager::Vibrate(VibrationType::Selection);
    while (Calls().size() < 2 && Now() < requested + 1.0) Frames(1);
    ASSERT_EQ(Calls().size(), 2u);
    const double playedAt = SimulatedDevice::CallLog()[1].realTime;
    EXPECT_GE(playedAt, requested + 0.19 - 1e-4);
    EXPECT_LT(playedAt, requested + 0.19 + kFrame);
}

// The wait is worked out once, when the first request starts the routine. If it were worked out
// again after the forced 0.08 s impact, the queued one would play near 0.0156 + 0.08 + 0.05 =
// 0.146 s, far beyond the bound of about 0.066 s checked here.
TEST_F(VibrationManagerTest, TheWaitIsFixedWhenTheRoutineStarts) {
    OnDevice(34);
    VibrationManager::Init();
    SimulatedDevice::ClearCallLog();
    const double start = Now();
    VibrationManager::Vibrate(VibrationType::LightImpact);
    Frames(1);
    // A forced vibration now does not push the queued one back.
    VibrationManager::ForceVibrate(VibrationType::HeavyImpact);
    while (Calls().size() < 2 && Now() < start + 1.0) Frames(1);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_LT(SimulatedDevice::CallLog()[1].realTime, start + 0.05 + kFrame);
}

// Without amplitude support Vibrate starts no coroutine, while ForceVibrate still plays, through
// the call that takes the pattern without strengths. The forced one also updates
// LastVibrationDuration.
TEST_F(VibrationManagerTest, AtApi25OnlyForcedVibrationsPlay) {
    OnDevice(25);
    VibrationManager::Init();
    EXPECT_FALSE(VibrationManager::_HapticAvailable);
    VibrationManager::Vibrate(VibrationType::HeavyImpact);
    Frames(20);
    EXPECT_FALSE(VibrationManager::LateVibrationCoroutine.has_value());
    VibrationManager::ForceVibrate(VibrationType::Success);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Init(android.app.Application)", "Vibrate([0, 20, 20, 80], -1)"}));
    EXPECT_FLOAT_EQ(VibrationManager::LastVibrationDuration, 0.12f);
}

// Repeated Init and repeated Deactivate do nothing more, hence one initialisation and one Stop in
// the log. Deactivate also cancels the waiting routine and empties the queue, so the Warning never
// plays.
TEST_F(VibrationManagerTest, InitOnceAndDeactivateSilencesTheQueue) {
    OnDevice(34);
    VibrationManager::Init();
    VibrationManager::Init();
    VibrationManager::Vibrate(VibrationType::Warning);
    VibrationManager::Deactivate();
    VibrationManager::Deactivate();
    Frames(20);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"InitWithAmplitude(android.app.Application)", "Stop()"}));
    EXPECT_FALSE(VibrationManager::LateVibrationCoroutine.has_value());
    EXPECT_EQ(VibrationManager::QueuedVibration.Pattern, (Longs{0, 0}));
    EXPECT_TRUE(VibrationManager::_HapticAvailable);  // stays, as does the executor
    EXPECT_TRUE(static_cast<bool>(VibrationManager::CoroutineExecutor));

    _console.Clear();
    // _HapticAvailable is still true at this point, so it is not what silences these two calls:
    // after Deactivate they neither log nor reach the plugin.
    VibrationManager::Vibrate(VibrationType::Warning);
    VibrationManager::ForceVibrate(VibrationType::Warning);
    Frames(20);
    EXPECT_TRUE(_console.InfoLines().empty());
    EXPECT_EQ(Calls().size(), 2u);

    VibrationManager::Init();  // on again: the plugin is initialised again
    EXPECT_EQ(Calls().back(), "InitWithAmplitude(android.app.Application)");
}

// Init succeeds and makes its executor on the desktop too, but the plugin's class is never looked
// up.
TEST_F(VibrationManagerTest, OnTheDesktopNothingReachesTheBridge) {
    SimulatedDevice::Install();  // registered, but the platform stays the desktop
    ASSERT_EQ(Engine::Application::Platform(), Engine::Platform::DesktopPlayer);
    VibrationManager::Init();
    EXPECT_TRUE(VibrationManager::_IsInitialized);
    EXPECT_FALSE(VibrationManager::_HapticAvailable);
    EXPECT_FALSE(VibrationManager::VibrationManagerClass.has_value());
    // A fatal assertion, because the next line goes through the reference.
    ASSERT_TRUE(static_cast<bool>(VibrationManager::CoroutineExecutor));
    EXPECT_EQ(VibrationManager::CoroutineExecutor->GetGameObject().Name(), "VibrationManager");

    VibrationManager::Vibrate(VibrationType::LightImpact);
    Frames(1);
    VibrationManager::ForceVibrate(VibrationType::HeavyImpact);
    Frames(20);
    VibrationManager::Deactivate();
    EXPECT_TRUE(SimulatedDevice::CallLog().empty());
    EXPECT_FALSE(VibrationManager::VibrationManagerClass.has_value());
    EXPECT_EQ(_console.InfoLines(), std::vector<std::string>{"Vibrate: Zorv.TremorLoom.VibrationType"});
    // The forced HeavyImpact is timed even though no device plays it. The queued LightImpact was
    // logged but never ran, or this would read 0.02.
    EXPECT_FLOAT_EQ(VibrationManager::LastVibrationDuration, 0.08f);
    EXPECT_GT(VibrationManager::LastVibrationStartTime, 0.0f);
}

// The same executor object must outlive a scene change and a Deactivate followed by Init;
// otherwise routines would stop with the scene, or executors would pile up.
TEST_F(VibrationManagerTest, TheExecutorIsKeptAcrossSceneLoads) {
    VibrationManager::Init();
    Engine::Ref<VibrationManager> executor = VibrationManager::CoroutineExecutor;
    Engine::SceneManager::LoadScene("Game");
    Frames(2);
    EXPECT_TRUE(static_cast<bool>(executor));
    VibrationManager::Deactivate();
    VibrationManager::Init();
    EXPECT_TRUE(VibrationManager::CoroutineExecutor == executor);
}

// The field takes the current time at the manager's first use and a later Init leaves it alone.
// The 96 frames, 1.5 s, set that moment clearly apart from the start of the test.
TEST_F(VibrationManagerTest, LastVibrationStartTimeStartsAtFirstUse) {
    Frames(96);
    const double firstUse = Now();
    VibrationManager::Deactivate();  // any use
    EXPECT_FLOAT_EQ(VibrationManager::LastVibrationStartTime, static_cast<float>(firstUse));
    Frames(10);
    VibrationManager::Init();
    EXPECT_FLOAT_EQ(VibrationManager::LastVibrationStartTime, static_cast<float>(firstUse));
}

// The exception from the class lookup stays inside Init: it becomes one error line and the manager
// remains uninitialised, so a later Vibrate returns before it logs anything.
TEST_F(VibrationManagerTest, ABridgeFailureLeavesHapticsOff) {
    Engine::Application::SetPlatform(Engine::Platform::Android);  // but no device classes
    VibrationManager::Init();
    EXPECT_FALSE(VibrationManager::_IsInitialized);
    EXPECT_FALSE(VibrationManager::_HapticAvailable);
    ASSERT_EQ(_console.ErrorLines().size(), 1u);
    EXPECT_NE(_console.ErrorLines()[0].find("java.lang.ClassNotFoundException: com.orvel.engine.Player"),
              std::string::npos);
    VibrationManager::Vibrate(VibrationType::LightImpact);
    EXPECT_TRUE(_console.InfoLines().empty());
}

TEST_F(VibrationManagerTest, APluginFailureInTheQueueStillResetsIt) {
    OnDevice(34);
    VibrationManager::Init();
    // A malformed queue: the plugin refuses it, the routine still ends and resets.
    VibrationManager::Vibrate(VibrationType::LightImpact);
    // Written straight into the queue, since AddToQueue caps strengths at 255 and could not
    // produce a 300.
    VibrationManager::QueuedVibration.Amplitude = {0, 300};
    Frames(10);
    EXPECT_EQ(_console.ErrorLines().size(), 1u);
    EXPECT_FALSE(VibrationManager::LateVibrationCoroutine.has_value());
    VibrationManager::Vibrate(VibrationType::LightImpact);
    Frames(10);
    // A plain LightImpact here shows that the refused pattern left nothing behind to merge with.
    EXPECT_EQ(Calls().back(), "Vibrate([0, 20], [0, 40], -1)");
}

// Destroying the executor's object ends the routine that was waiting on it. The next Vibrate must
// both make a new executor and drop the stale queue: merged into the old HeavyImpact, the result
// would be [0, 80] at 255, not [0, 20] at 40.
TEST_F(VibrationManagerTest, ADestroyedExecutorIsMadeAgain) {
    OnDevice(34);
    VibrationManager::Init();
    VibrationManager::Vibrate(VibrationType::HeavyImpact);
    Engine::Object::DestroyImmediate(&VibrationManager::CoroutineExecutor->GetGameObject());
    Frames(10);
    SimulatedDevice::ClearCallLog();
    // The stopped routine's queue never played; the next burst starts clean.
    VibrationManager::Vibrate(VibrationType::LightImpact);
    Frames(10);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Vibrate([0, 20], [0, 40], -1)"});
    EXPECT_TRUE(static_cast<bool>(VibrationManager::CoroutineExecutor));
}

}  // namespace
}  // namespace Zorv::TremorLoom
