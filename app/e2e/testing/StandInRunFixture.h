// A scripted run of the whole app through RunApp, as a player's run goes, against the game-server
// stand-in in-process on a free loopback port. Each test gets a fresh data folder and a remote
// configuration of its own that names the stand-in, so no run touches the built-in endpoint's port.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/demo/ScriptRunTesting.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "game/popups/Toast.h"
#include "game/round/GameConfig.h"
#include "game/server/DataRequest.h"
#include "sdk/ads/Ads.h"
#include "sdk/core/Log.h"
#include "sdks/analytics/TestControl.h"
#include "tools/game_server/GameServer.h"

namespace App::Testing {

class StandInRunFixture : public ::testing::Test {
protected:
    static inline const std::filesystem::path kRepository =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();

    // The game's languages, for both of the remote configuration's language sets.
    static constexpr const char* kLanguages =
        R"(["English","German","French","Spanish","Italian","Portuguese",)"
        R"("PortuguesePortugal","Dutch","Polish","Swedish","Norwegian","Danish",)"
        R"("Ukrainian","Bulgarian"])";

    void SetUp() override {
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        StandIn::GameServerOptions options;
        options.port = 0;
        options.database = ":memory:";
        options.levelsFolder = (kRepository / "assets/levels").string();
        options.workerThreads = 4;
        ConfigureServer(options);
        _server = std::make_unique<StandIn::GameServer>(options);
        PrepareServer(*_server);
        ASSERT_NO_THROW(_server->Start());
        _endPointBefore = DataRequest::EndPoint;
        std::ofstream(_folder / "remote.json")
            << "{\"game_server_endpoint\": \"" << _server->EndPoint()
            << "\", \"active_languages\": " << kLanguages << ", \"online_languages\": " << kLanguages << "}";
    }

    void TearDown() override {
        if (_server) _server->Stop();
        DataRequest::EndPoint = _endPointBefore;
        std::filesystem::remove_all(_folder);
        ResetBetweenRuns();
    }

    // For fixtures that serve other levels or run the stand-in on a clock of their own.
    virtual void ConfigureServer(StandIn::GameServerOptions&) {}
    virtual void PrepareServer(StandIn::GameServer&) {}

    // What one RunApp leaves behind that would change the next.
    static void ResetBetweenRuns() {
        Demo::Testing::ResetAfterRun();
        GameConfig::ResetState();
        Zorv::Ostrel::Monetization::Ads::ResetForTests();
        Sdks::Analytics::TestControl::Reset();
        Zorv::Ostrel::Core::Log::ResetForTests();
        Toast::ResetForTests();
    }

    // Runs `arguments` with the data folder and the remote configuration added; stderr lands in _errors.
    // `configure` sees the host before it boots, as RunApp's does.
    int RunWithData(std::vector<std::string> arguments,
                    const std::function<void(Engine::HeadlessHost&)>& configure = {}) {
        for (const std::string& argument :
             {std::string("--data-dir"), (_folder / "data").string(), std::string("--remote-config"),
              (_folder / "remote.json").string()}) {
            arguments.push_back(argument);
        }
        ::testing::internal::CaptureStderr();
        const int code = RunApp(arguments, configure);
        _errors = ::testing::internal::GetCapturedStderr();
        return code;
    }

    // A headless, traced run of the script at `script` (relative to the repository) with its shots
    // in the test's folder.
    int RunScript(const std::string& script, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> arguments = {"--headless",   "--trace",
                                              "--seed",       "3",
                                              "--script",     (kRepository / script).string(),
                                              "--screenshot", (_folder / "shots").string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunWithData(std::move(arguments));
    }

    std::filesystem::path ShotPath(const std::string& name) const {
        return _folder / "shots" / (name + ".png");
    }

    // The popup lines of the trace, in order.
    std::vector<std::string> PopupLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : _console.InfoLines()) {
            if (line.rfind("popup ", 0) == 0) lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path _folder =
        std::filesystem::temp_directory_path() /
        (std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "_" +
         std::to_string(::getpid()));
    std::unique_ptr<StandIn::GameServer> _server;
    std::string _endPointBefore;
    std::string _errors;
    Engine::Console::Capture _console;
};

}  // namespace App::Testing
