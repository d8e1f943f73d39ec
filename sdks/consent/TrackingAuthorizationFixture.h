// The fixture of the tracking authorization's tests: a fresh data folder, the shipped assets (for the
// theme), a booted headless host on the manual clock with a second scene to load, and a console capture.
// Tests only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Theme.h"
#include "sdks/consent/TrackingAuthorization.h"

namespace Sdks::Consent {

// Gives each test its own data folder under the system's temporary directory and an engine reset
// to a known state. SetUp clears the engine's static state, points it at the folder and the
// assets, registers the scenes and only then boots the host; TearDown resets the platform, shuts
// the host down and removes the folder. Tests move time by calling Frames, and read or write the
// state file directly to check what is stored.
class TrackingAuthorizationFixture : public ::testing::Test {
protected:
    // A power of two, so the step is exact in binary floating point and adds up without rounding
    // drift.
    static constexpr float kFrame = 1.0f / 64.0f;

    static std::filesystem::path ShippedAssets() {
        // Three parents up from this header: consent, then sdks, then the root that holds assets.
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
    }

    void SetUp() override {
        // Shared by the tests of one process; with the process id it gives each test a folder name
        // of its own.
        static int counter = 0;
        _folder =
            std::filesystem::temp_directory_path() /
            ("tracking_authorization_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(_folder);
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        Engine::ResourcePath::SetAssetsFolder(ShippedAssets());
        Engine::Resources::UnloadAll();
        Theme::SetCurrentForTests(nullptr);
        TrackingAuthorization::TestControl::Reset();
        // Registration order gives the build index, so "Second" is the scene loaded as index 1.
        Engine::SceneManager::RegisterScene("First", [] {});
        Engine::SceneManager::RegisterScene("Second", [] {});
        _host.Boot();
        // Drops whatever booting wrote, so tests that count warnings start from none.
        _console.Clear();
    }
    void TearDown() override {
        TrackingAuthorization::TestControl::Reset();
        _host.Shutdown();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::Screen::Reset();
        std::error_code ignored;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of TearDown.
        std::filesystem::remove_all(_folder, ignored);
    }

    std::filesystem::path StatePath() const { return _folder / "consent" / "tracking.json"; }
    void WriteState(const std::string& text) const {
        std::filesystem::create_directories(StatePath().parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the next read.
        std::ofstream(StatePath(), std::ios::binary | std::ios::trunc) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A new run of the app on the same data folder: nothing of this run is remembered.
    void Restart() { TrackingAuthorization::TestControl::Reset(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }

    std::filesystem::path _folder;
    // Declared before the host, which is constructed from it and must be destroyed first.
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
};

}  // namespace Sdks::Consent
