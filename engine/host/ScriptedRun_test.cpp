#include "engine/host/ScriptedRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ManualClock.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

std::vector<std::string>* g_log = nullptr;

// Notes every press with the frame and position it arrived in.
class PressNoter : public Behaviour {
protected:
    void Update() override {
        if (Input::GetMouseButtonDown(0)) {
            const auto position = Input::MousePosition();
            g_log->push_back("press " + std::to_string(Time::FrameCount()) + " at " +
                             std::to_string(static_cast<int>(position.x)) + "," +
                             std::to_string(static_cast<int>(position.y)));
        }
    }
};

// A 1000x2000 screen with a 200x100 "Canvas/Panel/Button" whose centre is (300, 1500), bottom-left.
void BuildScene() {
    auto canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<PressNoter>();
    auto panel =
        GameObject::Create("Panel", Ref<Transform>(&canvas->GetTransform()))->AddComponent<RectTransform>();
    panel->SetAnchorMin({0.0f, 0.0f});
    panel->SetAnchorMax({1.0f, 1.0f});
    panel->SetSizeDelta({0.0f, 0.0f});
    auto button = GameObject::Create("Button", Ref<Transform>(&panel->GetGameObject().GetTransform()))
                      ->AddComponent<RectTransform>();
    button->SetAnchorMin({0.3f, 0.75f});
    button->SetAnchorMax({0.3f, 0.75f});
    button->SetSizeDelta({200.0f, 100.0f});
    auto hidden = GameObject::Create("Hidden", Ref<Transform>(&canvas->GetTransform()));
    hidden->AddComponent<RectTransform>();
    hidden->SetActive(false);
}

class ScriptedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Time::Reset();
        Screen::SetResolution(1000, 2000);
        g_log = &log;
    }
    void TearDown() override {
        World::Reset();
        Time::Reset();
        Input::Reset();
        Screen::Reset();
        std::filesystem::remove_all(folder);
        g_log = nullptr;
    }

    // Runs the script at 10 frames a second until the run ends; returns the frames run.
    int Play(const std::string& text, std::optional<std::string>& failure) {
        SceneManager::RegisterScene("Main", &BuildScene);
        ManualClock clock(0.1f);
        HeadlessHost host(clock);
        ScriptedRun run(host, InputScript::Parse(text, "run.txt"), 0.1, folder,
                        [&](const std::filesystem::path& file) {
                            log.push_back("shot " + std::to_string(Time::FrameCount()) + " " +
                                          file.lexically_relative(folder).string());
                        });
        host.Boot();
        const int frames = host.Run(1000);
        failure = run.Failure();
        EXPECT_TRUE(run.Finished());
        EXPECT_TRUE(host.HasQuit());
        return frames;
    }

    std::vector<std::string> log;
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("scripted_run_test_" + std::to_string(::getpid()));
};

TEST_F(ScriptedRunTest, LinesArriveInTheirFrameAndPathsResolveToTheRectCentre) {
    std::optional<std::string> failure;
    const int frames = Play("0.2 tap @Panel/Button\n0.3 shot after_tap\n0.5 tap 10,20\n", failure);
    EXPECT_FALSE(failure);
    // Image rows count from the top: (10, 20) is 1980 from the bottom of a 2000-pixel screen.
    EXPECT_EQ(
        log, (std::vector<std::string>{"press 2 at 300,1500", "shot 3 after_tap.png", "press 5 at 10,1980"}));
    // The run ends 1 s after the last tap has lifted (0.6 s).
    EXPECT_EQ(frames, 16);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(ScriptedRunTest, AnUnmatchedPathStopsTheRunAfterItsFrameKeepingEarlierShots) {
    const struct { const char* path; } cases[] = {{"@Hidden"}, {"@utton"}, {"@Missing"}};
    for (const auto& c : cases) {
        World::Reset();
        Time::Reset();
        SceneManager::Reset();
        log.clear();
        std::optional<std::string> failure;
        const int frames =
            Play(std::string("0.1 shot first\n0.3 shot second\n0.3 tap ") + c.path + "\n0.4 shot never\n",
                 failure);
        ASSERT_TRUE(failure) << c.path;
        EXPECT_EQ(*failure, std::string("run.txt:3: ") + c.path + " matches no active object at 0.3 s");
        EXPECT_EQ(frames, 3) << c.path;
        EXPECT_EQ(log, (std::vector<std::string>{"shot 1 first.png", "shot 3 second.png"})) << c.path;
    }
}

TEST_F(ScriptedRunTest, ShotsNeedAFolderAndACaptureBeforeAnyFrame) {
    SceneManager::RegisterScene("Main", {});
    ManualClock clock(0.1f);
    HeadlessHost host(clock);
    const auto script = InputScript::Parse("0 tap 1,1\n0.5 shot a\n", "s.txt");
    try {
        ScriptedRun run(host, script, 0.1, {}, [](const std::filesystem::path&) {});
        FAIL() << "no folder accepted";
    } catch (const System::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "s.txt:2: shot needs a screenshot folder (--screenshot DIR)");
    }
    EXPECT_THROW(ScriptedRun(host, script, 0.1, folder, nullptr), System::InvalidOperationException);
    // A file where the folder should be.
    std::filesystem::create_directories(folder);
    const auto blocked = folder / "file";
    {
        std::FILE* file = std::fopen(blocked.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    EXPECT_THROW(ScriptedRun(host, script, 0.1, blocked, [](const std::filesystem::path&) {}),
                 System::IOException);
    // Without shots no folder is needed, and none is made.
    std::filesystem::remove_all(folder);
    ScriptedRun quiet(host, InputScript::Parse("0 tap 1,1\n", "t.txt"), 0.1, folder, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(ScriptedRun::FirstShotLine(script), 2);
}

}  // namespace
}  // namespace Engine
