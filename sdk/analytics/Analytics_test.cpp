#include "sdk/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::GameData {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { Core::Log::ResetForTests(); }
    void TearDown() override { Core::Log::ResetForTests(); }

    System::ScopedTimeZone _zone{System::TimeSpan(0, 0, 0)};
    System::ScopedClock _clock{System::DateTime(2024, 5, 6, 14, 3, 7, 250, System::DateTimeKind::Utc)};
    Engine::Console::Capture _console;
};

TEST_F(AnalyticsTest, PlaceholderOnlyWritesWhyNothingWasSent) {
    Core::Log::SetLogRate(Core::LogLevel::Info);
    _console.Clear();
    Analytics::LogEvent("load_time", {EventParam("dur", 1.5f)});
    Analytics::LogEvent("user_force_quit");
    Analytics::LogException(std::make_exception_ptr(System::InvalidOperationException("x")));
    EXPECT_EQ(
        _console.InfoLines(),
        (std::vector<std::string>{
            "OSTREL/DATA: Event load_time cannot be logged. Reason: AnalyticsPlaceholder\n14:03:07.250",
            "OSTREL/DATA: Event user_force_quit cannot be logged. Reason: AnalyticsPlaceholder\n14:03:07.250",
            "OSTREL/DATA: Crash cannot be logged. Reason: AnalyticsPlaceholder\n14:03:07.250"}));

    Core::Log::SetLogRate(Core::LogLevel::Warning);
    _console.Clear();
    Analytics::LogEvent("load_time");
    Analytics::LogException(nullptr);
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(AnalyticsTest, ParameterValuesKeepTheirKind) {
    const EventParam params[] = {EventParam("a", 1),      EventParam("b", std::int64_t{1} << 40),
                                 EventParam("c", 0.5f),   EventParam("d", 0.25),
                                 EventParam("e", "text"), EventParam("f", static_cast<const char*>(nullptr)),
                                 EventParam("g", nullptr)};
    EXPECT_EQ(std::get<std::int32_t>(params[0].Value()), 1);
    EXPECT_EQ(std::get<std::int64_t>(params[1].Value()), std::int64_t{1} << 40);
    EXPECT_EQ(std::get<float>(params[2].Value()), 0.5f);
    EXPECT_EQ(std::get<double>(params[3].Value()), 0.25);
    EXPECT_EQ(std::get<std::string>(params[4].Value()), "text");
    EXPECT_FALSE(params[5].HasValue());
    EXPECT_FALSE(params[6].HasValue());
    EXPECT_TRUE(params[4].HasValue());
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData
