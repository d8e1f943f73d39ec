/*
 * Checks that a location request calls its listener before returning, with the answer held at that
 * moment, and that a bad listener does no harm to the caller. The location and log settings are
 * static, so the fixture resets them on both sides of each test.
 */
#include "sdk/device/GeoLocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Console.h"
#include "runtime/Exception.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Tools {
namespace {

class GeoLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        GeoLocation::ResetForTests();
        Core::Log::ResetForTests();
        // Set after the reset, which would otherwise undo it.
        Core::Log::SetLogRate(Core::LogLevel::Info);
    }
    void TearDown() override {
        GeoLocation::ResetForTests();
        Core::Log::ResetForTests();
    }
};

TEST_F(GeoLocationTest, TheRequestAnswersAtOnceWithTheCurrentLocation) {
    std::vector<LocationData> answers;
    // Collects the answers in call order, so the size check also proves one call per request.
    const System::Action<LocationData> callback(
        [&answers](const LocationData& location) { answers.push_back(location); });
    GeoLocation::RequestCountryCodeAsync(callback, 4);
    // Changed between the two requests: the first answer must stay "US" and the second must be
    // "DE".
    GeoLocation::SetLocationDataForTests(LocationData{"DE", "BE", true});
    GeoLocation::RequestCountryCodeAsync(callback, 4);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].CountryCode, "US");  // the built-in fallback
    EXPECT_EQ(answers[0].Region, "");
    EXPECT_FALSE(answers[0].IsIPBased);
    EXPECT_EQ(answers[1].CountryCode, "DE");
    EXPECT_EQ(answers[1].Region, "BE");
    EXPECT_TRUE(answers[1].IsIPBased);
    // Answering requests, even with a replaced location, leaves the three state flags false.
    EXPECT_FALSE(GeoLocation::IsRequesting());
    EXPECT_FALSE(GeoLocation::IsFresh());
    EXPECT_FALSE(GeoLocation::IsConfident());
}

TEST_F(GeoLocationTest, AThrowingCallbackIsLoggedAndNeverReachesTheCaller) {
    Engine::Console::Capture console;
    // The second argument names the action; the error line is expected to carry that name.
    const System::Action<LocationData> callback(
        [](const LocationData&) { throw System::InvalidOperationException("no map"); }, "OnLocation");
    EXPECT_NO_THROW(GeoLocation::RequestCountryCodeAsync(callback, 4));
    ASSERT_EQ(console.ErrorLines().size(), 1u);
    EXPECT_NE(console.ErrorLines()[0].find("OnLocation method is broken"), std::string::npos)
        << console.ErrorLines()[0];
    // A null callback is skipped.
    EXPECT_NO_THROW(GeoLocation::RequestCountryCodeAsync(System::Action<LocationData>(), 4));
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
