/*
 * Fills the log to its capacity and adds one more entry to see the older half go.
 */
#include "engine/audio/AudioPlayLog.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/Time.h"

namespace Engine {
namespace {

class AudioPlayLogTest : public ::testing::Test {
protected:
    // The log is static and outlives a test, so it is emptied on both sides.
    void SetUp() override { AudioPlayLog::Clear(); }
    void TearDown() override { AudioPlayLog::Clear(); }
};

TEST_F(AudioPlayLogTest, AFullLogDropsItsOldestHalfAndKeepsTheOrder) {
    for (std::size_t i = 0; i < AudioPlayLog::kCapacity; ++i)
        AudioPlayLog::Append("source", std::to_string(i), "play");
    ASSERT_EQ(AudioPlayLog::Entries().size(), AudioPlayLog::kCapacity);
    // Clips are named by their index: this append drops 0 to 4095, which leaves 4096 in front and
    // 4096 + 1 entries.
    AudioPlayLog::Append("source", "last", "stop");
    const auto& entries = AudioPlayLog::Entries();
    ASSERT_EQ(entries.size(), AudioPlayLog::kCapacity / 2 + 1);
    EXPECT_EQ(entries.front().clip, std::to_string(AudioPlayLog::kCapacity / 2));
    EXPECT_EQ(entries.back(), (AudioPlayLog::Entry{Time::FrameCount(), "source", "last", "stop"}));
    AudioPlayLog::Clear();
    EXPECT_TRUE(AudioPlayLog::Entries().empty());
}

}  // namespace
}  // namespace Engine
