#include "engine/Console.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(ConsoleTest, ChannelsReachTheirStreams) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Engine::Console::Info("info line");
    Engine::Console::Warning("warning line");
    Engine::Console::Error("error\nwith a second line");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "info line\n");
    EXPECT_EQ(err, "warning line\nerror\nwith a second line\n");
}

TEST(ConsoleTest, CaptureKeepsLinesOffTheStreams) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        Engine::Console::Capture capture;
        Engine::Console::Error("first");
        Engine::Console::Info("second");
        Engine::Console::Warning("third");
        Engine::Console::Error("fourth\nline");
        EXPECT_EQ(capture.InfoLines(), (Lines{"second"}));
        EXPECT_EQ(capture.WarningLines(), (Lines{"third"}));
        EXPECT_EQ(capture.ErrorLines(), (Lines{"first", "fourth\nline"}));
        const auto entries = capture.Entries();
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries[1].channel, Engine::Console::Channel::Info);
        EXPECT_EQ(entries[2].text, "third");
        capture.Clear();
        EXPECT_TRUE(capture.Entries().empty());
    }
    Engine::Console::Info("after");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "after\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ConsoleTest, InnermostCaptureReceives) {
    Engine::Console::Capture outer;
    Engine::Console::Info("to outer");
    {
        Engine::Console::Capture inner;
        Engine::Console::Info("to inner");
        EXPECT_EQ(inner.InfoLines(), (Lines{"to inner"}));
    }
    Engine::Console::Info("to outer again");
    EXPECT_EQ(outer.InfoLines(), (Lines{"to outer", "to outer again"}));
}

TEST(ConsoleTest, CaptureEndingOutOfOrderLeavesTheOthersWorking) {
    Engine::Console::Capture outer;
    auto middle = std::make_unique<Engine::Console::Capture>();
    auto inner = std::make_unique<Engine::Console::Capture>();
    middle.reset();
    Engine::Console::Info("to inner");
    inner.reset();
    Engine::Console::Info("to outer");
    EXPECT_EQ(outer.InfoLines(), (Lines{"to outer"}));
}

}  // namespace
