/*
 * Drives the engine's clock by hand and checks the single analytics event that a Start and Stop
 * pair records. The clock, the timer's start value and the recorder are static state, so they are
 * reset both before and after the test.
 */
#include "sdk/core/LoadTimer.h"

#include <gtest/gtest.h>

#include <variant>

#include "engine/Time.h"
#include "sdk/analytics/Analytics.h"

namespace Ostrel::Runtime::Tools::Misc {
namespace {

using Zorv::Ostrel::GameData::Analytics;

class LoadTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Time::Reset();
        LoadTimer::ResetForTests();
        Analytics::ResetForTests();
        // Comes after the reset, so that the recorder starts with no events from elsewhere and the
        // count of one below holds.
        Analytics::StartRecordingForTests();
    }
    void TearDown() override {
        Engine::Time::Reset();
        LoadTimer::ResetForTests();
        Analytics::ResetForTests();
    }
};

TEST_F(LoadTimerTest, ReportsTheRealSecondsBetweenStartAndStop) {
    Engine::Time::AdvanceRealTime(0.25);  // before the splash screen
    LoadTimer::Start();
    Engine::Time::AdvanceRealTime(1.5);
    // Frames at time scale 0 still take real time.
    Engine::Time::SetTimeScale(0.0f);
    // The two frames add 0.125 s each to the real time although the time scale is 0.
    Engine::Time::BeginFrame(0.125f);
    Engine::Time::BeginFrame(0.125f);
    LoadTimer::Stop();

    const auto& events = Analytics::RecordedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "load_time");
    ASSERT_EQ(events[0].parameters.size(), 1u);
    EXPECT_EQ(events[0].parameters[0].Key(), "dur");
    // get_if gives null when the variant holds another type, so this also checks that the duration
    // is sent as a float. The assert below stops the test before a null is read.
    const auto* seconds = std::get_if<float>(&events[0].parameters[0].Value());
    ASSERT_NE(seconds, nullptr);
    // 1.5 + 0.125 + 0.125 = 1.75, without the 0.25 that passed before Start. These are exact
    // binary fractions, so comparing floats for equality works here.
    EXPECT_EQ(*seconds, 1.75f);
}

}  // namespace
}  // namespace Ostrel::Runtime::Tools::Misc
