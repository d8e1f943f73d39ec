// Test fixture of the SDK's screens: a headless host on the manual clock at 1/64 s frames, the shipped
// and generated assets, a fresh preference store and data folder in a temporary folder of the test's
// own, the theme read again, all put back around each test, and screenshots for a person to look at.
// Subclasses register their scenes and reset their facades in the hooks.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/ManualClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/render/ScreenCapture.h"
#include "engine/testing/TestFolder.h"
#include "engine/ui/Theme.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Testing {

class SdkSceneTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 64.0f;  // binary-exact: 64 frames make one second

    void SetUp() override {
        _folder = Engine::Testing::FreshTestFolder("sdk_scene");
        Engine::World::Reset();
        Engine::Time::Reset();
        Engine::Application::Reset();
        Engine::Application::SetDataFolder(_folder.string());
        Engine::PlayerPrefs::Open(_folder.string());
        Engine::ResourcePath::SetAssetsFolder(ShippedAssets());
        Theme::SetCurrentForTests(nullptr);
        BeforeBoot();
        _host.Boot();
        Core::Log::ResetForTests();
        AfterBoot();
        _console.Clear();
    }
    void TearDown() override {
        _host.Shutdown();
        AfterShutdown();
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

    // Scenes registered and facades reset, before the host boots.
    virtual void BeforeBoot() {}
    // After the boot and the log's reset.
    virtual void AfterBoot() {}
    // After the host's shutdown, before the shared state is put back.
    virtual void AfterShutdown() {}

    static std::filesystem::path ShippedAssets() {
        return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _clock.Step(kFrame);
    }
    // Draws the screen two frames on into screenshots/<name>.png beside the test program, for a person
    // to look at.
    void Shot(const std::string& name) {
        namespace fs = std::filesystem;
        Frames(2);
        const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
        fs::create_directories(folder);
        const fs::path shot = folder / (name + ".png");
        fs::remove(shot);
        Engine::ScreenCapture::CaptureScreenshot(shot.string());
        Frames(1);
        Engine::ScreenCapture::AwaitWrites();
        EXPECT_TRUE(fs::exists(shot)) << shot;
    }

    std::filesystem::path _folder;
    Engine::Console::Capture _console;
    Engine::ManualClock _clock{kFrame};
    Engine::HeadlessHost _host{_clock};
};

}  // namespace Zorv::Ostrel::Testing
