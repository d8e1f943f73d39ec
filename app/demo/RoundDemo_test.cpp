// The round demo's script played end to end, headless, as CI runs it: a solo round dragged through the
// board's touch areas, a wrong word, and the end panel, each checked in its screenshot.
#include "app/demo/RoundDemo.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/demo/ScriptRunTesting.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/ResourcePath.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "engine/host/ScenePath.h"
#include "engine/render/ScreenCapture.h"
#include "engine/ui/Theme.h"
#include "game/gameplay/GameplayPopup.h"
#include "game/popups/Toast.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/Initializer.h"

namespace App::Demo {
namespace {

namespace fs = std::filesystem;
using Testing::AnyIn;
using Testing::At;
using Testing::Hex;
using Testing::kScale;
using Testing::LoadPng;
using Testing::Near;

const fs::path kRepository = fs::path(__FILE__).parent_path().parent_path().parent_path();
class RoundDemoTest : public ::testing::Test {
protected:
    void TearDown() override {
        fs::remove_all(_folder);
        Testing::ResetAfterRun();
        GameConfig::ResetState();
        Zorv::Ostrel::Monetization::Ads::ResetForTests();
    }

    int Run(std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments = {"--headless",
                                              "--demo",
                                              "round",
                                              "--seed",
                                              "7",
                                              "--script",
                                              (kRepository / "assets/demo/round.txt").string(),
                                              "--screenshot",
                                              (_folder / "shots").string(),
                                              "--data-dir",
                                              (_folder / "data").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        ::testing::internal::CaptureStderr();
        const int code = RunApp(arguments);
        _errors = ::testing::internal::GetCapturedStderr();
        return code;
    }

    fs::path _folder = fs::temp_directory_path() / ("round_demo_test_" + std::to_string(::getpid()));
    std::string _errors;
};

TEST_F(RoundDemoTest, TheScriptPlaysARoundToItsEndPanel) {
    ASSERT_EQ(0, Run()) << _errors;
    std::optional<Engine::Texture2D> round = LoadPng(_folder / "shots" / "round.png");
    std::optional<Engine::Texture2D> wrong = LoadPng(_folder / "shots" / "wrong.png");
    std::optional<Engine::Texture2D> end = LoadPng(_folder / "shots" / "end.png");
    ASSERT_TRUE(round && wrong && end);
    for (const Engine::Texture2D* shot : {&*round, &*wrong, &*end}) {
        EXPECT_EQ(1080, shot->Width());
        EXPECT_EQ(1920, shot->Height());
    }
    // Mid-round the held path's first tile (top left, 77.5 units wide from x 17.5, y 196) is selected:
    // its face shows below the letter.
    EXPECT_TRUE(Near(At(*round, 56.0f, 258.0f), "#FFC83D")) << Hex(At(*round, 56.0f, 258.0f));
    // The top tile of the found-word list holds the newest word, in the newest row's yellow.
    EXPECT_TRUE(AnyIn(*round, 250.0f, 554.0f, 70.0f, 22.0f, "#FFEB04"));
    // The same path, released as a wrong word, is held in the wrong colour.
    EXPECT_TRUE(Near(At(*wrong, 56.0f, 258.0f), "#FF4F64")) << Hex(At(*wrong, 56.0f, 258.0f));
    // After the end the board is 218 units wide: its right column ends before x 230, and the solution
    // tiles and the marked-word card are violet, all left of x = 700 px.
    EXPECT_FALSE(AnyIn(*end, 232.0f, 200.0f, 8.0f, 200.0f, "#FFFFFF"));
    EXPECT_TRUE(AnyIn(*end, 12.0f, 196.0f, 218.0f, 218.0f, "#7B4DFF"));
    EXPECT_TRUE(Near(At(*end, 30.0f, 450.0f), "#7B4DFF")) << Hex(At(*end, 30.0f, 450.0f));
    EXPECT_FALSE(AnyIn(*end, 700.0f / kScale, 196.0f, 375.0f - 700.0f / kScale, 280.0f, "#7B4DFF"));
    // The end list from its top: DEBRIEFS (found, mint) under the first heading, and the marked word.
    EXPECT_TRUE(AnyIn(*end, 246.0f, 240.0f, 110.0f, 30.0f, "#7CF0B0"));
    EXPECT_TRUE(AnyIn(*end, 246.0f, 268.0f, 110.0f, 60.0f, "#FFC83D"));
}

TEST_F(RoundDemoTest, TheMouseDragsAWordInTheWindow) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    int frame = 0;
    std::vector<std::string> found;
    const auto push = [](Uint32 type, Engine::Vector2 at, bool held) {
        SDL_Event event{};
        event.type = type;
        // The window counts rows from the top; its pixels are the screen's here.
        const int x = static_cast<int>(at.x);
        const int y = Engine::Screen::Height() - static_cast<int>(at.y);
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = held ? SDL_BUTTON_LMASK : 0;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    };
    // B, A, D: cells 9, 10 and 11 of level 1, three frames apart.
    const char* const cells[] = {"Board/Cell09/Touch", "Board/Cell10/Touch", "Board/Cell11/Touch"};
    const int code =
        RunApp({"--demo", "round", "--frames", "120", "--fixed-delta", "0.015625", "--data-dir",
                (_folder / "data").string()},
               [&](Engine::HeadlessHost& host) {
                   host.AddInputSource([&] {
                       ++frame;
                       const int step = (frame - 60) / 3;
                       if (frame >= 60 && (frame - 60) % 3 == 0 && step <= 3) {
                           const auto at = Engine::ScenePath::ScreenCentre(cells[std::min(step, 2)]);
                           if (!at) return;
                           if (step == 0) push(SDL_MOUSEBUTTONDOWN, *at, true);
                           if (step == 1 || step == 2) push(SDL_MOUSEMOTION, *at, true);
                           if (step == 3) push(SDL_MOUSEBUTTONUP, *at, false);
                       }
                       if (frame == 110) {
                           if (Engine::Ref<Engine::GameObject> round =
                                   Engine::ScenePath::FindActive("GameplayPopup")) {
                               if (Engine::Ref<GameplayPopup> screen = round->GetComponent<GameplayPopup>())
                                   found = screen->FoundCorrectWords();
                           }
                       }
                   });
               });
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    ASSERT_EQ(0, code);
    EXPECT_EQ(std::vector<std::string>{"BAD"}, found);
}

TEST_F(RoundDemoTest, TheDemoOptionsAreCheckedBeforeAnythingRuns) {
    const std::vector<std::vector<std::string>> bad = {
        {"--demo", "lobby"},
        {"--demo-type", "rationalist"},
        {"--demo", "round", "--demo-type", "blue"},
        {"--demo", "round", "--demo-timer", "60"},
        {"--seed", "x"},
        {"--demo", "round", "--demo-level", ""},
    };
    for (const std::vector<std::string>& arguments : bad) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(2, RunApp(arguments)) << arguments.back();
        EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("usage:"))
            << arguments.back();
    }
}

TEST_F(RoundDemoTest, FindLevelReadsTheEnglishListById) {
    Engine::ResourcePath::SetAssetsFolder(kRepository / "assets");
    const std::shared_ptr<GameInfoData> first = RoundDemo::FindLevel("1");
    ASSERT_TRUE(first);
    EXPECT_EQ("ESEYFEEEIBADDRIH", first->board);
    EXPECT_EQ(nullptr, RoundDemo::FindLevel("no such level"));
    Engine::ResourcePath::SetAssetsFolder({});
}

}  // namespace
}  // namespace App::Demo
