/*
 * Checks where console lines end up: on the process streams, in a capture, or in the innermost of
 * several captures. The stream tests wrap the calls in GoogleTest's own stdout and stderr capture,
 * while the others read back what a Console::Capture collected. Nesting, captures ending out of
 * order, exception text and concurrent writers are covered as well.
 */
#include "engine/Console.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/Exception.h"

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
        // The channels are interleaved on purpose, so the checks on Entries show writing order and
        // not a grouping by channel.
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
    // Written after the capture's scope has closed, so it shows that the destructor gave output
    // back to the streams.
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
    // Inner still links to middle here. Unless the destructor repoints that link to outer,
    // inner.reset() would later make a destroyed capture the current one.
    middle.reset();
    Engine::Console::Info("to inner");
    inner.reset();
    Engine::Console::Info("to outer");
    EXPECT_EQ(outer.InfoLines(), (Lines{"to outer"}));
}

TEST(ConsoleTest, ExceptionsGoToTheErrorChannelAsTheirText) {
    Engine::Console::Capture capture;
    System::InvalidOperationException ours("broken state");
    Engine::Console::Exception(ours);
    Engine::Console::Exception(std::make_exception_ptr(System::ArgumentNullException("key")));
    Engine::Console::Exception(std::make_exception_ptr(std::runtime_error("plain")));
    // The null pointer adds no line, which is why four calls give three errors.
    Engine::Console::Exception(std::exception_ptr());
    const Lines errors = capture.ErrorLines();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], ours.ToString());
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(errors[0].rfind("System.InvalidOperationException: broken state", 0), 0u) << errors[0];
    EXPECT_NE(errors[1].find("System.ArgumentNullException"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("plain"), std::string::npos) << errors[2];
    EXPECT_TRUE(capture.InfoLines().empty());
}

TEST(ConsoleTest, LinesFromManyThreadsArriveWhole) {
    Engine::Console::Capture capture;
    constexpr int kThreads = 8;
    constexpr int kLines = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            const std::string line = "thread " + std::to_string(t) + " line";
            for (int i = 0; i < kLines; ++i) Engine::Console::Warning(line);
        });
    }
    // The joins must come before the lines are read, or the count could miss some still being
    // written.
    for (std::thread& thread : threads) thread.join();
    const Lines lines = capture.WarningLines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    std::vector<int> perThread(kThreads, 0);
    for (const std::string& line : lines) {
        ASSERT_EQ(line.rfind("thread ", 0), 0u) << line;
        // Skips the seven characters of "thread "; stoi then stops at the next space, so "thread 3
        // line" counts for index 3. An index outside the eight threads makes at() throw.
        ++perThread.at(std::stoi(line.substr(7)));
    }
    for (int count : perThread) EXPECT_EQ(count, kLines);
}

}  // namespace
