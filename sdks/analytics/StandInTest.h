// The fixture of the stand-in's tests: a fresh data folder, a booted headless host on the manual clock
// that advances web requests each frame, a pinned date clock and a console capture. Tests only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "engine/World.h"
#include "runtime/Clock.h"
#include "sdks/analytics/TestControl.h"

namespace Sdks::Analytics {

class StandInTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 64.0f;

    void SetUp() override {
        static int counter = 0;
        _folder = std::filesystem::temp_directory_path() /
                  ("analytics_standin_test_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(_folder);
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        TestControl::Reset();
        Engine::SceneManager::RegisterScene("Empty", [] {});
        _host.AddFrameHook([] { Engine::WebRequest::AdvanceAll(); });
        _host.Boot();
    }
    void TearDown() override {
        Engine::WebRequest::AbortAll();
        _host.Shutdown();
        TestControl::Reset();
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    std::filesystem::path AnalyticsPath(const std::string& name) const {
        return _folder / "analytics" / name;
    }
    void WriteFile(const std::filesystem::path& path, const std::string& text) const {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    // Frames of `delta` until `done` or `seconds` of engine time; web requests get wall time to answer
    // between frames (bounded, so a hung server fails the test instead of blocking it).
    template <class Done>
    void RunUntil(Done done, double seconds, float delta = kFrame) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        const double end = Engine::Time::RealtimeSinceStartup() + seconds;
        while (!done() && Engine::Time::RealtimeSinceStartup() < end &&
               std::chrono::steady_clock::now() < deadline) {
            if (Engine::WebRequest::ActiveCount() > 0) Engine::WebRequest::WaitForActivity(20);
            _clock.Step(delta);
        }
    }

    std::filesystem::path _folder;
    System::ScopedClock _date{System::DateTime(2026, 3, 4, 5, 6, 7, System::DateTimeKind::Utc)};
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
    Engine::Console::Capture _console;
};

}  // namespace Sdks::Analytics
