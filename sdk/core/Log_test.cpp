/*
 * Checks the text, channel and level filter of log lines, first on a LogPlaceholder built directly
 * and then through the static Log facade. The facade creates its service on first use, and that
 * creation writes an info line of its own, which the facade tests either expect or clear away. A
 * captured console collects the output, and a stopped clock makes whole lines comparable.
 */
#include "sdk/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/LogPlaceholder.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Core {
namespace {

using Engine::Console;
using Internal::Initializer;
using Internal::LogPlaceholder;
using Internal::Tag;

// A UTC zone and a clock stopped at 14:03:07.250, so every line ends with the same time. Each test starts
// with no log service and leaves none behind.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::ResetForTests(); }
    void TearDown() override {
        // Drops the service as well as restoring the flag, because a service reads the flag once,
        // when constructed, and would carry this test's level onwards.
        Log::ResetForTests();
        Initializer::IsDebug = _savedDebug;
    }

    System::ScopedTimeZone _zone{System::TimeSpan(0, 0, 0)};
    System::ScopedClock _clock{System::DateTime(2024, 5, 6, 14, 3, 7, 250, System::DateTimeKind::Utc)};
    Console::Capture _console;
    bool _savedDebug = Initializer::IsDebug;
};

TEST_F(LogTest, ErrorLineCarriesDomainTagAndLocalTime) {
    LogPlaceholder log;
    // Set explicitly, because the start level depends on the debug flag and would be Suppress
    // without it.
    log.SetLevel(LogLevel::Error);
    log.Error("DATA", "x");
    log.Error("DATA", 42);
    log.Error(Tag::LIFECYCLE, std::string("Trying to pause with reason None"));
    EXPECT_EQ(_console.ErrorLines(), (std::vector<std::string>{
                                         "OSTREL/DATA: x\n14:03:07.250",
                                         "OSTREL/DATA: 42\n14:03:07.250",
                                         "OSTREL/LCYCLE: Trying to pause with reason None\n14:03:07.250",
                                     }));
    EXPECT_TRUE(_console.InfoLines().empty());
}

TEST_F(LogTest, MessagesOfEveryKindBecomeTheirText) {
    // Built directly and not located, so no "Instance created" line is added to the six expected
    // below.
    LogPlaceholder log;
    log.SetLevel(LogLevel::Info);
    log.Info("DATA", true);
    log.Info("DATA", false);
    // Floats take the runtime's own text form, here "1E-05", and not the fixed six decimals of
    // std::to_string.
    log.Info("DATA", 0.00001f);
    log.Info("DATA", 1.5);
    log.Info("DATA", -7LL);
    log.Info("DATA", System::InvalidOperationException("boom"));
    const auto lines = _console.InfoLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "OSTREL/DATA: True\n14:03:07.250");
    EXPECT_EQ(lines[1], "OSTREL/DATA: False\n14:03:07.250");
    EXPECT_EQ(lines[2], "OSTREL/DATA: 1E-05\n14:03:07.250");
    EXPECT_EQ(lines[3], "OSTREL/DATA: 1.5\n14:03:07.250");
    EXPECT_EQ(lines[4], "OSTREL/DATA: -7\n14:03:07.250");
    // Only the start is compared, since the rest of the exception text and the time come after it.
    EXPECT_EQ(lines[5].rfind("OSTREL/DATA: System.InvalidOperationException: boom", 0), 0u) << lines[5];
}

TEST_F(LogTest, NullMessageAndTagAreEmptyText) {
    LogPlaceholder log;
    log.SetLevel(LogLevel::Info);
    log.Error("DATA", static_cast<const char*>(nullptr));
    // A null tag leaves nothing between the slash and the colon, giving "OSTREL/: ". The line is
    // written all the same.
    log.Error(static_cast<const char*>(nullptr), nullptr);
    // An empty exception_ptr holds no exception to describe and also becomes empty text.
    log.Warning("DATA", std::exception_ptr());
    EXPECT_EQ(_console.ErrorLines(),
              (std::vector<std::string>{"OSTREL/DATA: \n14:03:07.250", "OSTREL/: \n14:03:07.250"}));
    EXPECT_EQ(_console.WarningLines(), std::vector<std::string>{"OSTREL/DATA: \n14:03:07.250"});
}

// Which writer reaches the console at which level, and on which channel.
TEST_F(LogTest, LevelTable) {
    // The order matters: the values index both `written` and `channels`, so a new writer needs a
    // column in each, in the same place.
    enum Writer { Any, Info, Warning, Error, Critical };
    const struct {
        LogLevel level;
        bool written[5];  // Any, Info, Warning, Error, CriticalError
    } table[] = {
        {LogLevel::Suppress, {true, false, false, false, true}},
        {LogLevel::Error, {true, false, false, true, true}},
        {LogLevel::Warning, {true, false, true, true, true}},
        {LogLevel::Info, {true, true, true, true, true}},
    };
    // One channel for each writer, in enum order. Any shares the info channel with Info, and
    // CriticalError shares the error channel with Error.
    const Console::Channel channels[] = {Console::Channel::Info, Console::Channel::Info,
                                         Console::Channel::Warning, Console::Channel::Error,
                                         Console::Channel::Error};
    for (const auto& row : table) {
        // Runs the table for both forms of the writers, which must obey the same levels: 4 levels,
        // 2 forms and 5 writers make 40 checks.
        for (bool silent : {false, true}) {
            Log::SetLogRate(row.level);
            for (int writer = Any; writer <= Critical; ++writer) {
                // Also removes the "Instance created" line that the first SetLogRate leaves, which
                // would otherwise count as the writer's output.
                _console.Clear();
                switch (writer) {
                    case Any:
                        silent ? Log::AnySilent("T", "m") : Log::Any("T", "m");
                        break;
                    case Info:
                        silent ? Log::InfoSilent("T", "m") : Log::Info("T", "m");
                        break;
                    case Warning:
                        silent ? Log::WarningSilent("T", "m") : Log::Warning("T", "m");
                        break;
                    case Error:
                        silent ? Log::ErrorSilent("T", "m") : Log::Error("T", "m");
                        break;
                    default:
                        // Has no silent twin, so both passes make the same call.
                        Log::CriticalError("T", "m");
                        break;
                }
                const auto entries = _console.Entries();
                const std::string label = "level " + std::to_string(static_cast<int>(row.level)) +
                                          " writer " + std::to_string(writer) + (silent ? " silent" : "");
                // A writer blocked at this level must leave the console empty on all channels, not
                // just on its own.
                if (!row.written[writer]) {
                    EXPECT_TRUE(entries.empty()) << label;
                    continue;
                }
                // Stops the test on a wrong count, so that entries[0] is not read from an empty
                // list.
                ASSERT_EQ(entries.size(), 1u) << label;
                EXPECT_EQ(entries[0].channel, channels[writer]) << label;
                EXPECT_EQ(entries[0].text, "OSTREL/T: m\n14:03:07.250") << label;
            }
        }
    }
}

TEST_F(LogTest, StartLevelFollowsTheDebugFlagAtConstruction) {
    Initializer::IsDebug = true;
    LogPlaceholder debugLog;
    // Changed after debugLog was built, whose level must stay at Info: the flag is read in the
    // constructor and not again.
    Initializer::IsDebug = false;
    LogPlaceholder releaseLog;
    EXPECT_EQ(debugLog.Level(), LogLevel::Info);
    EXPECT_EQ(releaseLog.Level(), LogLevel::Suppress);
}

TEST_F(LogTest, FirstUseLocatesTheServiceAndSaysSo) {
    // Must be set before the first Log call. That call creates the service, and with the flag off
    // it would start at Suppress and drop both lines.
    Initializer::IsDebug = true;
    Log::Info("DATA", "first");
    Log::Info("DATA", "second");
    const auto entries = _console.Entries();
    // One creation line and two messages: the second call reuses the service that the first one
    // made.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "Instance created: LogPlaceholder");
    EXPECT_EQ(entries[1].text, "OSTREL/DATA: first\n14:03:07.250");
    EXPECT_EQ(entries[2].text, "OSTREL/DATA: second\n14:03:07.250");
}

TEST_F(LogTest, SetLogRateBeforeAnyLineCreatesTheService) {
    Initializer::IsDebug = false;
    Log::SetLogRate(LogLevel::Warning);
    // The service starts at Suppress here, yet the creation line is written, so that line does not
    // depend on the log's level.
    EXPECT_EQ(_console.InfoLines(), std::vector<std::string>{"Instance created: LogPlaceholder"});
    EXPECT_EQ(Log::Level(), LogLevel::Warning);
    // Still one line after Level(), so reading the level did not create a second service.
    EXPECT_EQ(_console.InfoLines().size(), 1u);
}

TEST_F(LogTest, FacadeWritesThroughItsServiceAtTheLevelSet) {
    Log::SetLogRate(LogLevel::Suppress);
    // Dropped for good and not held back: raising the level afterwards brings out "shown" alone.
    Log::Error("DATA", "hidden");
    EXPECT_FALSE(Log::CompareLevel(LogLevel::Error));
    Log::SetLogRate(LogLevel::Warning);
    Log::Error("DATA", "shown");
    EXPECT_TRUE(Log::CompareLevel(LogLevel::Error));
    EXPECT_TRUE(Log::CompareLevel(LogLevel::Warning));
    // Info (3) is above the set level Warning (2), while Error (1) and Warning itself pass.
    EXPECT_FALSE(Log::CompareLevel(LogLevel::Info));
    EXPECT_EQ(_console.ErrorLines(), std::vector<std::string>{"OSTREL/DATA: shown\n14:03:07.250"});
}

TEST_F(LogTest, TagsKeepTheirShortForms) {
    const struct {
        std::string_view tag;
        const char* text;
    } tags[] = {{Tag::DEEPLINK, "DLINK"}, {Tag::NOTIFICATION, "NOTI"},    {Tag::LOCALIZATION, "LOCAL"},
                {Tag::RATING, "RATE"},    {Tag::PRIVACY, "PRV"},          {Tag::LIFECYCLE, "LCYCLE"},
                {Tag::DATA, "DATA"},      {Tag::CROSSPROMO, "CROSSPROMO"}};
    // Compares a string_view with a C string, so the characters are checked and not the pointers.
    for (const auto& entry : tags) EXPECT_EQ(entry.tag, entry.text);
}

}  // namespace
}  // namespace Zorv::Ostrel::Core
