// The game's first start end to end, through RunApp as a player's run goes: the loader, the language
// selection on a fresh data folder, the menu, the settings, the solo lobby and a round, scripted by
// app/e2e/boot_solo.txt. The game-server stand-in runs in-process on a free loopback port, named by a
// remote configuration of the test's own, so no run touches the built-in endpoint's port.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/demo/ScriptRunTesting.h"
#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/Texture2D.h"
#include "engine/World.h"
#include "game/popups/PopupController.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/DataRequest.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/Log.h"
#include "sdks/analytics/TestControl.h"
#include "tools/game_server/GameServer.h"

namespace App {
namespace {

namespace fs = std::filesystem;
using Demo::Testing::LoadPng;

const fs::path kRepository = fs::path(__FILE__).parent_path().parent_path().parent_path();

class BootSoloTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        StandIn::GameServerOptions options;
        options.port = 0;
        options.database = ":memory:";
        options.levelsFolder = (kRepository / "assets/levels").string();
        options.workerThreads = 4;
        _server = std::make_unique<StandIn::GameServer>(options);
        ASSERT_NO_THROW(_server->Start());
        _endPointBefore = DataRequest::EndPoint;
        // Every key the app reads, with the stand-in's endpoint and the game's languages.
        const std::string languages =
            R"(["English","German","French","Spanish","Italian","Portuguese",)"
            R"("PortuguesePortugal","Dutch","Polish","Swedish","Norwegian","Danish",)"
            R"("Ukrainian","Bulgarian"])";
        std::ofstream(_folder / "remote.json")
            << "{\"game_server_endpoint\": \"" << _server->EndPoint()
            << "\", \"active_languages\": " << languages << ", \"online_languages\": " << languages << "}";
    }

    void TearDown() override {
        if (_server) _server->Stop();
        DataRequest::EndPoint = _endPointBefore;
        fs::remove_all(_folder);
        Demo::Testing::ResetAfterRun();
        GameConfig::ResetState();
        Zorv::Ostrel::Monetization::Ads::ResetForTests();
        Sdks::Analytics::TestControl::Reset();
        Zorv::Ostrel::Core::Log::ResetForTests();
    }

    int Run(const std::vector<std::string>& extra) {
        std::vector<std::string> arguments = {
            "--headless",      "--trace",
            "--seed",          "3",
            "--script",        (kRepository / "app/e2e/boot_solo.txt").string(),
            "--screenshot",    (_folder / "shots").string(),
            "--data-dir",      (_folder / "data").string(),
            "--remote-config", (_folder / "remote.json").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        ::testing::internal::CaptureStderr();
        const int code = RunApp(arguments);
        _errors = ::testing::internal::GetCapturedStderr();
        return code;
    }

    // The popup lines of the trace, in order.
    std::vector<std::string> PopupLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : _console.InfoLines()) {
            if (line.rfind("popup ", 0) == 0) lines.push_back(line);
        }
        return lines;
    }

    fs::path _folder = fs::temp_directory_path() / ("boot_solo_test_" + std::to_string(::getpid()));
    std::unique_ptr<StandIn::GameServer> _server;
    std::string _endPointBefore;
    std::string _errors;
    Engine::Console::Capture _console;
};

TEST_F(BootSoloTest, AFirstStartReachesASoloRoundThroughTheSelectionMenuAndSettings) {
    ASSERT_EQ(0, Run({})) << _errors;
    for (const char* name : {"logo", "selection", "menu", "settings", "round"}) {
        std::optional<Engine::Texture2D> shot = LoadPng(_folder / "shots" / (std::string(name) + ".png"));
        ASSERT_TRUE(shot) << name;
        EXPECT_EQ(1080, shot->Width()) << name;
        EXPECT_EQ(1920, shot->Height()) << name;
    }
    const std::vector<std::string> expected = {
        "popup open LanguageSelectionPopup", "popup open MenuView",
        "popup open SettingsPopup",          "popup close SettingsPopup",
        "popup open GameplaySPLobbyPopup",   "popup open GameplayPopup",
    };
    std::vector<std::string> seen;
    for (const std::string& line : PopupLines()) {
        if (std::find(expected.begin(), expected.end(), line) != expected.end()) seen.push_back(line);
    }
    EXPECT_EQ(expected, seen);
    // The round is a solo board of the chosen language.
    ASSERT_TRUE(GameConfig::Data());
    EXPECT_EQ(16u, GameConfig::Data()->board.size());
    EXPECT_EQ(GameMode::Solo, GameConfig::Mode());
    // The loader handed the remote endpoint to the requests.
    EXPECT_EQ(_server->EndPoint(), DataRequest::EndPoint);
}

TEST_F(BootSoloTest, AnOfflineFirstStartReachesTheSameRound) {
    ASSERT_EQ(0, Run({"--offline"})) << _errors;
    EXPECT_TRUE(fs::exists(_folder / "shots" / "round.png"));
    const std::vector<std::string> lines = PopupLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "popup open GameplayPopup"), lines.end());
    ASSERT_TRUE(GameConfig::Data());
    EXPECT_EQ(16u, GameConfig::Data()->board.size());
}

TEST_F(BootSoloTest, ALaterStartOpensTheMenuWithoutTheSelection) {
    ASSERT_EQ(0, Run({})) << _errors;
    Demo::Testing::ResetAfterRun();
    GameConfig::ResetState();
    Zorv::Ostrel::Core::Log::ResetForTests();
    _console.Clear();
    ::testing::internal::CaptureStderr();
    const int code =
        RunApp({"--headless", "--trace", "--fps", "60", "--seconds", "5", "--data-dir",
                (_folder / "data").string(), "--remote-config", (_folder / "remote.json").string()});
    _errors = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(0, code) << _errors;
    const std::vector<std::string> lines = PopupLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "popup open MenuView"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "popup open LanguageSelectionPopup"), lines.end());
}

}  // namespace
}  // namespace App
