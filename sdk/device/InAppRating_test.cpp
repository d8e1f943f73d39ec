/*
 * Checks both routes of a rating request: through the located placeholder, which logs and stays
 * silent, and through an instance put in the slot, which receives the callback. The fixture clears
 * the slot, the locator and the log around each test, since they outlive a single test.
 */
#include "sdk/device/InAppRating.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/device/InAppRatingPlaceholder.h"

namespace Zorv::Ostrel::Tools {
namespace {

using Engine::Console;

// Answers every request at once with a fixed outcome.
class AnsweringRating : public Internal::BaseInAppRating {
public:
    void Request(System::Action<bool> callback) override {
        ++requests;
        // Calls back only when there is an action, as requests may come without one.
        if (!callback.IsNull()) callback(true);
    }
    int requests = 0;
};

class InAppRatingTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        // An empty slot makes the next request go through the locator again.
        InAppRating::SetInstanceForTests(nullptr);
        Core::Internal::ReflectionHelper::ResetForTests();
        // Off Android, the locator is expected to pick the placeholder.
        Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
        Core::Log::ResetForTests();
        Core::Log::SetLogRate(Core::LogLevel::Info);
    }

    // A fixture member, so it captures from before SetUp until after TearDown.
    Console::Capture _console;
};

TEST_F(InAppRatingTest, ThePlaceholderLogsOneLineAndNeverCallsBack) {
    int answers = 0;
    InAppRating::Request(System::Action<bool>([&](bool) { ++answers; }));
    // The game's own call: no callback at all.
    InAppRating::Request();

    EXPECT_NE(nullptr, dynamic_cast<Internal::InAppRatingPlaceholder*>(&InAppRating::Instance()));
    EXPECT_EQ(0, answers);
    std::vector<Console::Entry> rateLines;
    for (const auto& entry : _console.Entries()) {
        // Keeps only lines that start with the rating tag; other console output does not affect
        // the count.
        if (entry.text.rfind("OSTREL/RATE: ", 0) == 0) rateLines.push_back(entry);
    }
    ASSERT_EQ(2u, rateLines.size());
    for (const auto& line : rateLines) {
        EXPECT_EQ(Console::Channel::Info, line.channel);
        // Compares the first line of the entry only; without a line break, find gives npos and the
        // whole text is compared.
        EXPECT_EQ("OSTREL/RATE: Requested to show in-app rating.", line.text.substr(0, line.text.find('\n')));
    }
    // Located without falling back.
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(InAppRatingTest, RequestsReachTheInstanceInTheSlotWithTheirCallback) {
    auto rating = std::make_unique<AnsweringRating>();
    // Taken before the move: the slot then owns the object, and the reference stays valid until
    // the slot is replaced.
    AnsweringRating& installed = *rating;
    InAppRating::SetInstanceForTests(std::move(rating));

    std::vector<bool> answers;
    InAppRating::Request(System::Action<bool>([&](bool ran) { answers.push_back(ran); }));
    EXPECT_EQ(1, installed.requests);
    EXPECT_EQ(std::vector<bool>{true}, answers);
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools
