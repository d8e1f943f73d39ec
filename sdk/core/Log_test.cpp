#include "sdk/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "runtime/Clock.h"
#include "sdk/core/LogPlaceholder.h"

namespace Zorv::Ostrel::Core {
namespace {

using Internal::LogPlaceholder;

// A UTC zone and a clock stopped at 14:03:07.250, so every line ends with the same time.
class LogTest : public ::testing::Test {
protected:
    void TearDown() override {
        Log::SetLogRate(_savedLevel);
        Engine::Application::SetIsDebugBuild(_savedDebug);
    }

    System::ScopedTimeZone _zone{System::TimeSpan(0, 0, 0)};
    System::ScopedClock _clock{System::DateTime(2024, 5, 6, 14, 3, 7, 250, System::DateTimeKind::Utc)};
    Engine::Console::Capture _console;
    LogLevel _savedLevel = Log::Level();
    bool _savedDebug = Engine::Application::IsDebugBuild();
};

TEST_F(LogTest, ErrorLineCarriesDomainTagAndLocalTime) {
    LogPlaceholder log;
    log.SetLevel(LogLevel::Error);
    log.Error("DATA", "x");
    log.Error("DATA", 42);
    log.Error("LCYCLE", std::string("Trying to pause with reason None"));
    EXPECT_EQ(_console.ErrorLines(), (std::vector<std::string>{
                                         "OSTREL/DATA: x\n14:03:07.250",
                                         "OSTREL/DATA: 42\n14:03:07.250",
                                         "OSTREL/LCYCLE: Trying to pause with reason None\n14:03:07.250",
                                     }));
    EXPECT_TRUE(_console.InfoLines().empty());
}

TEST_F(LogTest, NullMessageAndTagAreEmptyText) {
    LogPlaceholder log;
    log.SetLevel(LogLevel::Info);
    log.Error("DATA", static_cast<const char*>(nullptr));
    log.Error(static_cast<const char*>(nullptr), nullptr);
    EXPECT_EQ(_console.ErrorLines(),
              (std::vector<std::string>{"OSTREL/DATA: \n14:03:07.250", "OSTREL/: \n14:03:07.250"}));
}

TEST_F(LogTest, ErrorIsWrittenAtEveryLevelButSuppress) {
    const struct {
        LogLevel level;
        bool written;
    } cases[] = {{LogLevel::Suppress, false},
                 {LogLevel::Error, true},
                 {LogLevel::Warning, true},
                 {LogLevel::Info, true}};
    for (const auto& c : cases) {
        _console.Clear();
        LogPlaceholder log;
        log.SetLevel(c.level);
        log.Error("DATA", "x");
        EXPECT_EQ(_console.ErrorLines().size(), c.written ? 1u : 0u) << static_cast<int>(c.level);
    }
}

TEST_F(LogTest, StartLevelFollowsTheDebugFlagAtConstruction) {
    Engine::Application::SetIsDebugBuild(true);
    LogPlaceholder debugLog;
    Engine::Application::SetIsDebugBuild(false);
    LogPlaceholder releaseLog;
    EXPECT_EQ(debugLog.Level(), LogLevel::Info);
    EXPECT_EQ(releaseLog.Level(), LogLevel::Suppress);
}

TEST_F(LogTest, FacadeWritesThroughItsServiceAtTheLevelSet) {
    Log::SetLogRate(LogLevel::Suppress);
    Log::Error("DATA", "hidden");
    EXPECT_FALSE(Log::CompareLevel(LogLevel::Error));
    Log::SetLogRate(LogLevel::Warning);
    Log::Error("DATA", "shown");
    EXPECT_TRUE(Log::CompareLevel(LogLevel::Error));
    EXPECT_TRUE(Log::CompareLevel(LogLevel::Warning));
    EXPECT_FALSE(Log::CompareLevel(LogLevel::Info));
    EXPECT_EQ(_console.ErrorLines(), std::vector<std::string>{"OSTREL/DATA: shown\n14:03:07.250"});
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
