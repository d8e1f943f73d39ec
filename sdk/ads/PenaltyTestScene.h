// Test fixture of the penalty skins: a headless host on the manual clock with one "Game" scene, the
// shipped and generated assets, a fresh preference store in a temporary folder and the SDK's text
// table, all reset around each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Theme.h"
#include "sdk/core/Log.h"
#include "sdk/data/InternalLocalization.h"

namespace Zorv::Ostrel::Tools::Testing {

class PenaltyTestScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 64.0f;  // binary-exact: 64 frames make one second

    void SetUp() override {
        namespace fs = std::filesystem;
        _folder = fs::temp_directory_path() /
                  ("penalty_scene_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::ResourcePath::SetAssetsFolder(ShippedAssets());
        Theme::SetCurrentForTests(nullptr);
        Internal::InternalLocalization::ResetForTests();
        Engine::SceneManager::RegisterScene("Game", [] {});
        _host.Boot();
        Core::Log::ResetForTests();
        _console.Clear();
    }
    void TearDown() override {
        _host.Shutdown();
        Internal::InternalLocalization::ResetForTests();
        Core::Log::ResetForTests();
        Theme::SetCurrentForTests(nullptr);
        Engine::Resources::UnloadAll();
        Engine::ResourcePath::SetAssetsFolder({});
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Screen::Reset();
        Engine::PlayerPrefs::Close();
        Engine::Application::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }

    static std::filesystem::path ShippedAssets() {
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }

    std::filesystem::path _folder;
    Engine::Console::Capture _console;
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
};

}  // namespace Zorv::Ostrel::Tools::Testing
