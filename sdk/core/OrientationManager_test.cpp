/*
 * Runs the orientation manager in a headless host with a hand-stepped clock and checks the screen
 * flags, the lock checker and the listener calls. Start sets the screen and its flags first and
 * then boots, because the first scene load reads them as the configuration. A test then changes
 * the device setting, the resolution or the scene and steps frames to let the manager react. Stop
 * clears the static state, so that neither the next test nor the next table row inherits it.
 */
#include "sdk/core/OrientationManager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/Object.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/ResourceData.h"
#include "sdk/core/UIElements.h"

namespace Zorv::Ostrel::Core {
namespace {

using Engine::Screen;
using Engine::ScreenOrientation;
using Flags = std::array<bool, 4>;  // portrait, upside down, landscape left, landscape right

// A power of two is exact in a float, so 64 frames add up to exactly one second. The tests step
// 65, or 1.015625 seconds, to get just past the checker's wait.
constexpr float kFrame = 1.0f / 64.0f;
// Kept outside the detector because the manager owns that object once it is handed over; a test
// can still flip the answer in mid-run.
bool g_deviceAutoRotate = true;

class DeviceSetting final : public Internal::BaseAutoRotationDetector {
public:
    bool AutoRotationEnabled() const override { return g_deviceAutoRotate; }
};

// The order of the four values must match Flags and SetScreenFlags, as the expectations compare
// whole arrays.
Flags ScreenFlags() {
    return {Screen::AutorotateToPortrait(), Screen::AutorotateToPortraitUpsideDown(),
            Screen::AutorotateToLandscapeLeft(), Screen::AutorotateToLandscapeRight()};
}
void SetScreenFlags(const Flags& flags) {
    Screen::SetAutorotateToPortrait(flags[0]);
    Screen::SetAutorotateToPortraitUpsideDown(flags[1]);
    Screen::SetAutorotateToLandscapeLeft(flags[2]);
    Screen::SetAutorotateToLandscapeRight(flags[3]);
}

class OrientationManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::ResourcePath::SetAssetsFolder("assets"); }
    void TearDown() override {
        // The table test stops its host after each row, so there may be none left here.
        if (_host) Stop();
        Engine::ResourcePath::SetAssetsFolder({});
        Screen::Reset();
        g_deviceAutoRotate = true;
    }

    // Boots a host whose start-up runs the manager's step before the first scene load, as the SDK does.
    void Start(const Flags& configuration, int width = 1080, int height = 1920) {
        // The resets come first, then the resolution and flags, then the detector, and Boot last:
        // Init takes the current shape from the canvas, and the load that follows reads the flags
        // and asks the detector.
        Engine::World::Reset();
        Engine::Time::Reset();
        Screen::Reset();
        Screen::SetResolution(width, height);
        SetScreenFlags(configuration);
        Engine::SceneManager::RegisterScene("First", [] {});
        Engine::SceneManager::RegisterScene("Second", [] {});
        OrientationManager::SetAutoRotationDetectorForTests(std::make_unique<DeviceSetting>());
        _host = std::make_unique<Engine::HeadlessHost>(_clock);
        _host->AddEntryPoint(Engine::LoadStage::BeforeFirstSceneLoad, "orientation",
                             &OrientationManager::Init);
        _host->Boot();
    }
    void Stop() {
        _host->Shutdown();
        _host.reset();
        // Comes before the CoroutineManager reset because it may still have a checker to stop
        // through it.
        OrientationManager::ResetForTests();
        Internal::CoroutineManager::ResetForTests();
        Internal::UIElements::ResetForTests();
        ResourceData::ResetForTests();
        Engine::Resources::UnloadAll();
        Engine::World::Reset();
        Engine::Time::Reset();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }

    // Declared before the host that is built on it: members are destroyed in reverse order, so the
    // clock outlives the host.
    Engine::ManualClock _clock{kFrame};
    std::unique_ptr<Engine::HeadlessHost> _host;
    Engine::Console::Capture _console;
};

// Each row gives the configured flags, the device setting, the app's lock and the screen's shape,
// then the flags and checker expected from them. Device and app lock narrow the flags in the same
// way.
TEST_F(OrientationManagerTest, ConfigurationDeviceSettingAndLockDecideTheFlags) {
    const Flags all{true, true, true, true};
    const struct {
        const char* label;
        Flags configuration;
        bool device;
        bool forceLock;
        bool landscapeScreen;
        Flags expected;
        // Depends on the configuration alone: true when portrait and at least one landscape are
        // on. A lock does not end the checker, so the locked rows with all four flags still expect
        // one.
        bool checker;
    } cases[] = {
        {"all allowed, device rotates", all, true, false, false, all, true},
        {"all allowed, device locked, portrait", all, false, false, false, {true, true, false, false}, true},
        {"all allowed, device locked, landscape", all, false, false, true, {false, false, true, true}, true},
        {"all allowed, app locks", all, true, true, false, {true, true, false, false}, true},
        {"portrait only",
         {true, false, false, false},
         false,
         false,
         false,
         {true, false, false, false},
         false},
        {"portrait and one landscape",
         {true, false, true, false},
         true,
         false,
         false,
         {true, false, true, false},
         true},
        {"landscape only", {false, false, true, true}, true, false, true, {false, false, true, true}, false},
        {"upside down is not portrait",
         {false, true, true, true},
         true,
         false,
         false,
         {false, true, true, true},
         false},
    };
    for (const auto& c : cases) {
        g_deviceAutoRotate = c.device;
        Start(c.configuration, c.landscapeScreen ? 1920 : 1080, c.landscapeScreen ? 1080 : 1920);
        // Called after the boot, so it acts on a configuration that the load has already read.
        if (c.forceLock) OrientationManager::SetAutoRotation(false);
        // Two frames are 0.03125 seconds, far short of the checker's first round, so the flags
        // seen come from the load and from SetAutoRotation.
        Frames(2);
        EXPECT_EQ(ScreenFlags(), c.expected) << c.label;
        EXPECT_EQ(!OrientationManager::LockCheckerRoutine().IsDone(), c.checker) << c.label;
        EXPECT_EQ(OrientationManager::CurrentOrientation(),
                  c.landscapeScreen ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait)
            << c.label;
        Stop();
    }
}

TEST_F(OrientationManagerTest, TheCheckerFollowsTheDeviceWithinASecond) {
    Start({true, true, true, true});
    g_deviceAutoRotate = false;
    // Changing the setting notifies nobody; the flags follow only when the checker wakes and finds
    // a different decision.
    Frames(65);
    EXPECT_EQ(ScreenFlags(), (Flags{true, true, false, false}));
    g_deviceAutoRotate = true;
    Frames(65);
    EXPECT_EQ(ScreenFlags(), (Flags{true, true, true, true}));
    // The app's lock holds whatever the device says; lifting it hands the decision back.
    OrientationManager::SetAutoRotation(false);
    // The device allows rotation during this second, so a checker that ignored the app's lock
    // would show up here.
    Frames(65);
    EXPECT_EQ(ScreenFlags(), (Flags{true, true, false, false}));
    OrientationManager::SetAutoRotation(true);
    // No frame is stepped first, because SetAutoRotation writes the flags itself.
    EXPECT_EQ(ScreenFlags(), (Flags{true, true, true, true}));
}

// The boot narrows the flags to the two portrait ones. Were they read like that by the second
// scene, no landscape would be configured, no checker would start, and the unlock at the end would
// go unnoticed.
TEST_F(OrientationManagerTest, ALockedShapeUnlocksAfterASceneChange) {
    g_deviceAutoRotate = false;
    Start({true, true, true, true});
    EXPECT_EQ(ScreenFlags(), (Flags{true, true, false, false}));
    Engine::SceneManager::LoadScene("Second");
    Frames(1);
    // The configuration read again after the unload is the app's, not the lock's narrowed flags.
    EXPECT_FALSE(OrientationManager::LockCheckerRoutine().IsDone());
    g_deviceAutoRotate = true;
    Frames(65);
    EXPECT_EQ(ScreenFlags(), (Flags{true, true, true, true}));
}

TEST_F(OrientationManagerTest, ALoadWithoutAnUnloadKeepsOneChecker) {
    Start({true, true, true, true});
    // A copy of the handle, needed to ask about the first routine after the manager has replaced
    // its own.
    const Engine::RoutineHandle first = OrientationManager::LockCheckerRoutine();
    ASSERT_FALSE(first.IsDone());
    Engine::SceneManager::BuildActive();  // a second loaded notice with no unload between
    EXPECT_TRUE(first.IsDone());
    EXPECT_FALSE(OrientationManager::LockCheckerRoutine().IsDone());
}

// The unload writes the app's flags to the screen and the load reads the same ones back. With
// portrait alone there is no second shape, so the new scene has no checker.
TEST_F(OrientationManagerTest, AppConfigurationSurvivesSceneLoads) {
    Start({true, true, true, true});
    OrientationManager::SetAutoRotation(true, false, false, false);
    EXPECT_EQ(ScreenFlags(), (Flags{true, false, false, false}));
    Engine::SceneManager::LoadScene("Second");
    Frames(1);
    EXPECT_EQ(ScreenFlags(), (Flags{true, false, false, false}));
    EXPECT_TRUE(OrientationManager::LockCheckerRoutine().IsDone());
}

TEST_F(OrientationManagerTest, ListenersHearShapeChangesWithTheScreenSize) {
    Start({true, true, true, true});
    std::vector<std::string> heard;
    const auto record = [&heard](const char* list) {
        // The list name is captured by value because the parameter is gone by the time the
        // listener runs; the vector is captured by reference to collect from both lists.
        return OrientationManager::Listener(
            [&heard, list](ScreenOrientation orientation, Engine::Vector2 size) {
                heard.push_back(std::string(list) + " " + std::to_string(static_cast<int>(orientation)) +
                                " " + std::to_string(static_cast<int>(size.x)) + "x" +
                                std::to_string(static_cast<int>(size.y)));
            });
    };
    OrientationManager::AddPersistentListener(record("kept"));
    OrientationManager::AddListener(record("scoped"));
    Frames(1);
    Screen::SetResolution(1920, 1080);
    Frames(1);
    Screen::SetResolution(1000, 800);  // same shape
    Frames(1);
    Screen::SetResolution(1000, 1000);  // a square is landscape
    Frames(1);
    // One change of shape gives two entries, scoped before kept. The sizes 1000x800 and 1000x1000
    // are still landscape and add none. The number is the enum value, 3 for LandscapeLeft.
    EXPECT_EQ(heard, (std::vector<std::string>{"scoped 3 1920x1080", "kept 3 1920x1080"}));
    EXPECT_EQ(OrientationManager::CurrentOrientation(), ScreenOrientation::LandscapeLeft);

    heard.clear();
    Engine::SceneManager::LoadScene("Second");
    Frames(1);
    // The unload emptied the scoped list, so the turn back to portrait, value 1, reaches the
    // persistent listener alone.
    Screen::SetResolution(1080, 1920);
    Frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"kept 1 1080x1920"});
}

TEST_F(OrientationManagerTest, ADestroyedCanvasCountsAsNoChange) {
    Start({true, true, true, true});
    int calls = 0;
    OrientationManager::AddPersistentListener(
        OrientationManager::Listener([&calls](ScreenOrientation, Engine::Vector2) { ++calls; }));
    // Destroyed at once, so the component is gone before the resolution changes and has no size
    // change to report.
    Engine::Object::DestroyImmediate(&Internal::UIElements::CanvasTransform()->GetGameObject());
    Screen::SetResolution(1920, 1080);
    Frames(2);
    EXPECT_EQ(calls, 0);
    // The stored orientation is still the one from the boot, although the screen is now 1920x1080:
    // only Init, OnRectSizeChanged and the test reset write it.
    EXPECT_EQ(OrientationManager::CurrentOrientation(), ScreenOrientation::Portrait);
    g_deviceAutoRotate = false;
    Frames(65);  // the checker falls back on the screen's shape
    EXPECT_EQ(ScreenFlags(), (Flags{false, false, true, true}));
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
