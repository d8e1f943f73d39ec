// The fixture of the consent platform's tests: a fresh data folder with its preference store, the
// shipped assets (vendor list and theme), a booted headless host on the manual clock with an event
// system, a pinned date clock, a console capture and a listener that records every event with the
// thread it came on. Tests only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/host/ScenePath.h"
#include "engine/input/InputEvent.h"
#include "engine/ui/Theme.h"
#include "engine/ui/events/EventSystem.h"
#include "runtime/Clock.h"
#include "sdks/consent/ConsentPlatform.h"
#include "sdks/consent/TestControl.h"

namespace Sdks::Consent {

// Each test gets its own data folder and a freshly reset platform. StartPlatform configures,
// initializes and steps the clock until ready or an error; the listener meanwhile records from the
// platform's thread, and the tests read copies through Events and Errors. Restart imitates a new
// run of the app: it resets the platform but keeps the files and preferences.
class ConsentPlatformFixture : public ::testing::Test {
protected:
    // A power of two, so sums of frames are exact: 64 frames are precisely one second.
    static constexpr float kFrame = 1.0f / 64.0f;
    static constexpr const char* kKey = "test-key-5f1c2a";
    static constexpr const char* kNotice = "notice-7d3e9b";

    // Climbs from this header's own path past consent and sdks to the root of the source tree, so
    // the tests do not depend on the working directory.
    static std::filesystem::path ShippedAssets() {
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
    }

    void SetUp() override {
        // Together with the process id this gives each test a folder of its own, even when several
        // test programs run at once.
        static int counter = 0;
        _folder = std::filesystem::temp_directory_path() /
                  ("consent_platform_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        // A process id can come round again, so a folder of that name may be left from an earlier
        // run.
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::ResourcePath::SetAssetsFolder(ShippedAssets());
        Engine::Resources::UnloadAll();
        Theme::SetCurrentForTests(nullptr);
        TestControl::Reset();
        Engine::SceneManager::RegisterScene("First", [] {});
        Engine::SceneManager::RegisterScene("Second", [] {});
        _host.Boot();
        Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        // Kept as a member because adding and removing go by the listener object: Restart and the
        // tests must pass this same one.
        _listener = std::make_shared<EventListener>(RecordingListener());
        ConsentPlatform::Shared().AddEventListener(_listener);
        // Drops what the boot printed, so tests that count console lines start from zero.
        _console.Clear();
    }
    void TearDown() override {
        // Comes first, while the host and this fixture are still whole: the listener's callbacks
        // capture the fixture.
        TestControl::Reset();
        _host.Shutdown();
        Engine::Input::Reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Engine::PlayerPrefs::Close();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::Screen::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    // Settings with a fixed provider answer (none: the lookup never ends).
    static Settings SettingsFor(Region region, std::optional<std::string> country = std::string("DE")) {
        Settings settings;
        settings.region = region;
        // Captures the country by value, so the provider keeps its answer after this function has
        // returned.
        settings.regionProvider = [country] { return country; };
        return settings;
    }
    // Configures, initializes with the UI set up and runs until ready (or error); the events are then
    // delivered.
    void StartPlatform(Settings settings, const std::string& noticeId = kNotice, bool setupUi = true) {
        // Must come before Initialize, which reads the settings once; a later change would wait
        // for the next start.
        ConsentPlatform::Shared().Configure(std::move(settings));
        if (setupUi) ConsentPlatform::Shared().SetupUI();
        ConsentPlatform::Shared().Initialize(kKey, noticeId);
        RunUntilReady();
    }
    // The default limit of 10 seconds is 640 frames, longer than the 4 seconds ready can wait on a
    // pending region.
    void RunUntilReady(double seconds = 10.0) {
        const double end = Engine::Time::RealtimeSinceStartup() + seconds;
        while (!ConsentPlatform::Shared().IsReady() && Engine::Time::RealtimeSinceStartup() < end) {
            // Errors are recorded on the platform's thread, so they are waited for before the
            // check below.
            TestControl::WaitForEvents();
            // After a failed load ready does not come, and stepping on would only run into the
            // time limit.
            if (!Errors().empty()) break;
            _clock.Step(kFrame);
        }
        // Runs whichever way the loop ended, so callers can read the events at once.
        Frames(1);
        TestControl::WaitForEvents();
    }
    // A new run of the app on the same data folder.
    void Restart() {
        // Reset comes before the clearing, so events recorded up to that point do not show up in
        // the new run.
        TestControl::Reset();
        ClearEvents();
        ConsentPlatform::Shared().AddEventListener(_listener);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    // A pointer press and release at the centre of the object the path names, a frame each.
    void Tap(const std::string& path) {
        const std::optional<Engine::Vector2> at = Engine::ScenePath::ScreenCentre(path);
        ASSERT_TRUE(at.has_value()) << path;
        Engine::Input::QueueEvent(Engine::InputEvent::TouchDown(0, *at));
        _clock.Step(kFrame);
        Engine::Input::QueueEvent(Engine::InputEvent::TouchUp(0, *at));
        _clock.Step(kFrame);
        // One more frame after the release, and then a wait, so that what the tap set off has been
        // recorded when Tap returns.
        _clock.Step(kFrame);
        TestControl::WaitForEvents();
    }

    std::filesystem::path StatePath() const { return _folder / "consent" / "state.json"; }
    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // A file that is missing or cannot be opened reads as an empty string.
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> Events() {
        std::lock_guard lock(_eventsMutex);
        return _events;
    }
    std::vector<std::string> Errors() {
        std::lock_guard lock(_eventsMutex);
        return _errors;
    }
    void ClearEvents() {
        // Leaves _threads alone, so AllOnOtherThreads covers the whole test, earlier runs
        // included.
        std::lock_guard lock(_eventsMutex);
        _events.clear();
        _errors.clear();
    }
    // True when no event has come yet, so it says something only next to a check of the events.
    bool AllOnOtherThreads() {
        std::lock_guard lock(_eventsMutex);
        for (const std::thread::id id : _threads) {
            if (id == _mainThread) return false;
        }
        return true;
    }

    std::filesystem::path _folder;
    // Pins the date for the test. A test that needs a later day puts a second ScopedClock over it
    // for a while.
    System::ScopedClock _date{System::DateTime(2026, 3, 4, 5, 6, 7, System::DateTimeKind::Utc)};
    // Declared before _host, which is built from it.
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
    std::shared_ptr<EventListener> _listener;
    // Set from the listener before consent changed is recorded: whether the answer was already on disk.
    bool _stateOnDiskAtChange = false;

private:
    EventListener RecordingListener() {
        // Copied into the callbacks. It holds the mutex only while it runs, because the callbacks
        // come from another thread than the test.
        const auto record = [this](const std::string& name) {
            std::lock_guard lock(_eventsMutex);
            _events.push_back(name);
            _threads.push_back(std::this_thread::get_id());
        };
        EventListener listener;
        listener.ready = [record] { record("ready"); };
        listener.error = [this, record](const std::string& message) {
            // Must return, and so release the mutex, before the next line locks it again: a
            // std::mutex cannot be locked twice by one thread.
            record("error");
            std::lock_guard lock(_eventsMutex);
            _errors.push_back(message);
        };
        listener.noticeShown = [record] { record("noticeShown"); };
        listener.noticeHidden = [record] { record("noticeHidden"); };
        listener.preferencesShown = [record] { record("preferencesShown"); };
        listener.preferencesHidden = [record] { record("preferencesHidden"); };
        listener.consentChanged = [this, record] {
            // Written before record takes the mutex, so a test that has seen the event through
            // Events also sees this value.
            _stateOnDiskAtChange = std::filesystem::exists(StatePath());
            record("consentChanged");
        };
        return listener;
    }

    // Guards _events, _errors and _threads.
    std::mutex _eventsMutex;
    std::vector<std::string> _events;
    std::vector<std::string> _errors;
    std::vector<std::thread::id> _threads;
    // Taken when the fixture is constructed, on the thread that also runs the test.
    std::thread::id _mainThread = std::this_thread::get_id();
};

}  // namespace Sdks::Consent
