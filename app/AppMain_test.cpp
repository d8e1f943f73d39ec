#include "app/AppMain.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/HeadlessHost.h"
#include "engine/World.h"
#include "runtime/Exception.h"
#include "sdk/core/Initializer.h"

namespace App {
namespace {

void BrokenInit() { throw System::InvalidOperationException("no session"); }

class AppMainTest : public ::testing::Test {
protected:
    void TearDown() override {
        std::filesystem::remove_all(_dataFolder);
        Engine::Application::SetDataFolder({});
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Engine::World::Reset();
        Engine::Application::SetIsDebugBuild(false);
    }
    Engine::Console::Capture _console;
    // The start-up steps write the preference store: keep it out of the user's data folder.
    std::string _dataFolder =
        (std::filesystem::temp_directory_path() / ("app_main_test_" + std::to_string(::getpid()))).string();
};

TEST_F(AppMainTest, BootRunsTheStagesAndABrokenStepReachesTheConsole) {
    const int code = RunApp({"--headless", "--debug-build", "--frames", "3", "--fixed-delta", "0.015625",
                             "--trace", "--data-dir", _dataFolder},
                            [](Engine::HeadlessHost& host) {
                                host.AddEntryPoint(Engine::LoadStage::BeforeFirstSceneLoad, "test step", [] {
                                    Zorv::Ostrel::Core::Internal::Initializer::Try(
                                        "Zorv.Ostrel.Core.SessionTracker", "Init", &BrokenInit);
                                });
                            });
    EXPECT_EQ(code, 0);
    std::string info;
    for (const auto& line : _console.InfoLines()) info += line + "\n";
    for (const char* expected : {"stage BeforeSplashScreen", "stage BeforeFirstSceneLoad",
                                 "stage AfterFirstSceneLoad", "ran 3 frames"}) {
        EXPECT_NE(info.find(expected), std::string::npos) << expected << "\n" << info;
    }
    bool found = false;
    for (const auto& line : _console.ErrorLines()) {
        found |= line.rfind(
                     "OSTREL/DATA: Zorv.Ostrel.Core.SessionTracker.Init method is broken:\n"
                     "System.InvalidOperationException: no session",
                     0) == 0;
    }
    EXPECT_TRUE(found);
}

TEST_F(AppMainTest, ACleanQuitIsNotReportedAsAForceQuitAtTheNextStart) {
    const std::vector<std::string> arguments = {"--headless",    "--debug-build", "--frames",   "3",
                                                "--fixed-delta", "0.015625",      "--data-dir", _dataFolder};
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        _console.Clear();
        EXPECT_EQ(RunApp(arguments), 0);
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Engine::World::Reset();
        std::string info;
        for (const auto& line : _console.InfoLines()) info += line + "\n";
        runs.push_back(info);
    }
    EXPECT_NE(runs[0].find("first_week_daily_login"), std::string::npos) << runs[0];
    for (const std::string& info : runs) EXPECT_EQ(info.find("user_force_quit"), std::string::npos) << info;
}

TEST_F(AppMainTest, BadCommandLinesExitWithTwo) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"--bogus"},
                                                                       {"--frames"},
                                                                       {"--frames", "x"},
                                                                       {"--frames", "0"},
                                                                       {"--frames", "2", "--seconds", "1"}}) {
        EXPECT_EQ(RunApp(arguments), 2);
    }
}

}  // namespace
}  // namespace App
