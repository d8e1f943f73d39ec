/*
 * Checks the Analytics facade against the placeholder backend and against one that throws. The
 * fixture resets the log and the facade and then installs a fresh placeholder, so a test does not
 * depend on the backend or log level another one left. Where the text handed on matters rather
 * than what is logged, a test reads the facade's own record of user properties instead of the
 * console.
 */
#include "sdk/analytics/Analytics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Console.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/TypeInfo.h"
#include "sdk/analytics/AnalyticsManagerPlaceholder.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::GameData {
namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::Log::ResetForTests();
        Analytics::ResetForTests();
        Analytics::SetInstanceForTests(std::make_unique<AnalyticsManagerPlaceholder>());
    }
    void TearDown() override {
        Core::Log::ResetForTests();
        Analytics::ResetForTests();
    }

    // With a zero offset the UTC instant below prints unchanged as local time: 14:03:07 and 250 ms
    // gives the 14:03:07.250 in the expected lines.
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
    Analytics::SetUserProperty("user_group", "7");
    Analytics::Instance().SetUserId("abc");
    Analytics::Instance().LogAdImpressionEvent("p", "s", "u", "f", 0.5, "USD");
    // The whole list is compared, so order and count matter too: six calls, one line each, with
    // neither the parameter 1.5 nor the values "7", "abc" and "USD" in the text.
    EXPECT_EQ(
        _console.InfoLines(),
        (std::vector<std::string>{
            "OSTREL/DATA: Event load_time cannot be logged. Reason: AnalyticsPlaceholder\n14:03:07.250",
            "OSTREL/DATA: Event user_force_quit cannot be logged. Reason: AnalyticsPlaceholder\n14:03:07.250",
            "OSTREL/DATA: Crash cannot be logged. Reason: AnalyticsPlaceholder\n14:03:07.250",
            "OSTREL/DATA: User property user_group cannot be set. Reason: AnalyticsPlaceholder\n14:03:07.250",
            "OSTREL/DATA: User ID cannot be set. Reason: AnalyticsPlaceholder\n14:03:07.250",
            "OSTREL/DATA: Ad Impression Event cannot be logged. Reason: "
            "AnalyticsPlaceholder\n14:03:07.250"}));
    EXPECT_EQ(Analytics::GetServiceLog(), "AnalyticsPlaceholder");
    EXPECT_EQ(Analytics::GetAppId(), "");

    // Above Info the placeholder must stay silent, and a null exception pointer must pass through
    // without an entry of any level, errors included.
    Core::Log::SetLogRate(Core::LogLevel::Warning);
    _console.Clear();
    Analytics::LogEvent("load_time");
    Analytics::LogException(nullptr);
    EXPECT_TRUE(_console.Entries().empty());
}

TEST_F(AnalyticsTest, ParameterValuesKeepTheirKind) {
    // The argument's C++ type picks the stored alternative: 1 is an int32, 1 << 40 needs an int64,
    // and 0.5f stays a float instead of widening to double. std::get throws on any other
    // alternative, so each check covers the kind as well as the value.
    const EventParam params[] = {EventParam("a", 1),      EventParam("b", std::int64_t{1} << 40),
                                 EventParam("c", 0.5f),   EventParam("d", 0.25),
                                 EventParam("e", "text"), EventParam("f", static_cast<const char*>(nullptr)),
                                 EventParam("g", nullptr)};
    EXPECT_EQ(std::get<std::int32_t>(params[0].Value()), 1);
    EXPECT_EQ(std::get<std::int64_t>(params[1].Value()), std::int64_t{1} << 40);
    EXPECT_EQ(std::get<float>(params[2].Value()), 0.5f);
    EXPECT_EQ(std::get<double>(params[3].Value()), 0.25);
    EXPECT_EQ(std::get<std::string>(params[4].Value()), "text");
    // A null C string counts as no value, just as nullptr does, and not as empty text.
    EXPECT_FALSE(params[5].HasValue());
    EXPECT_FALSE(params[6].HasValue());
    EXPECT_TRUE(params[4].HasValue());
}

TEST_F(AnalyticsTest, PlaceholderIsInitializedOnlyAfterInit) {
    // SetUp installs the backend without starting it, so the flag stays down until Init has run.
    EXPECT_FALSE(Analytics::Instance().IsInitialized());
    Analytics::Init();
    EXPECT_TRUE(Analytics::Instance().IsInitialized());
}

TEST_F(AnalyticsTest, UserPropertyNumbersBecomeInvariantText) {
    struct Case {
        const char* what;
        void (*set)();
        const char* text;
    };
    // Captureless lambdas convert to plain function pointers, so each row can pick its own
    // overload by argument type. The int64 row is 2^53 + 1 in magnitude, which a double cannot
    // hold, so a detour through double would change its last digit.
    const Case cases[] = {
        {"int64", [] { Analytics::SetUserProperty("p", std::int64_t{-9007199254740993}); },
         "-9007199254740993"},
        {"int", [] { Analytics::SetUserProperty("p", 42); }, "42"},
        {"double", [] { Analytics::SetUserProperty("p", 0.1); }, "0.1"},
        {"whole double", [] { Analytics::SetUserProperty("p", 3.0); }, "3"},
        {"large double", [] { Analytics::SetUserProperty("p", 1.5e20); }, "1.5E+20"},
        {"text", [] { Analytics::SetUserProperty("p", std::string("playstore")); }, "playstore"},
        {"null text", [] { Analytics::SetUserProperty("p", static_cast<const char*>(nullptr)); }, ""},
    };
    for (const Case& c : cases) {
        Analytics::StartRecordingForTests();
        c.set();
        // ASSERT leaves the test here if the record is empty, before index 0 is read.
        ASSERT_EQ(Analytics::RecordedUserProperties().size(), 1u) << c.what;
        EXPECT_EQ(Analytics::RecordedUserProperties()[0].name, "p") << c.what;
        EXPECT_EQ(Analytics::RecordedUserProperties()[0].value, c.text) << c.what;
    }
}

// Throws two kinds of exception: the runtime's own class, and a bare int that a handler for
// exception classes alone would miss.
class ThrowingBackend : public AnalyticsManagerPlaceholder {
public:
    void SetUserProperty(std::string_view, std::string_view) override {
        throw System::InvalidOperationException("p");
    }
    void LogEvent(std::string_view) override { throw System::InvalidOperationException("e"); }
    void LogException(const std::exception_ptr&) override { throw 3; }
};

TEST_F(AnalyticsTest, AFailingBackendNeverReachesTheCaller) {
    Core::Log::SetLogRate(Core::LogLevel::Error);
    Analytics::SetInstanceForTests(std::make_unique<ThrowingBackend>());
    EXPECT_NO_THROW(Analytics::LogEvent("x"));
    // The override that throws takes text, so the number has been converted by the time the
    // failure occurs.
    EXPECT_NO_THROW(Analytics::SetUserProperty("p", std::int64_t{1}));
    EXPECT_NO_THROW(Analytics::LogException(nullptr));
    // One error line for each of the three calls: the caller is spared the exception, but the
    // failure is still logged.
    EXPECT_EQ(_console.ErrorLines().size(), 3u);

    // Null puts the default backend back.
    Analytics::SetInstanceForTests(nullptr);
    EXPECT_EQ(dynamic_cast<ThrowingBackend*>(&Analytics::Instance()), nullptr);
}

TEST_F(AnalyticsTest, TheAdapterIsChosenOnlyWhenItAndTheSdkAreInTheBuild) {
    Analytics::SetInstanceForTests(nullptr);
    const bool both = System::TypeInfo::GetType(Analytics::ADAPTER_TYPE_NAME) != nullptr &&
                      System::TypeInfo::GetType(Analytics::SDK_ENTRY_TYPE_NAME) != nullptr;
    const bool placeholder = dynamic_cast<AnalyticsManagerPlaceholder*>(&Analytics::Instance()) != nullptr;
    // Exactly one of the two must hold: if only one of the types is registered, both is false and
    // the placeholder has to be in use.
    EXPECT_NE(both, placeholder);
    EXPECT_EQ(&Analytics::Instance(), &Analytics::Instance()) << "chosen once for the run";
}

}  // namespace
}  // namespace Zorv::Ostrel::GameData
