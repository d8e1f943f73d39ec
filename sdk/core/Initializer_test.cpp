/*
 * Tests the start-up stages, the guard around each step and the question of whether the loader
 * must wait. The code under test keeps its state in statics, so the fixture resets the subsystems
 * involved before and after each test and gives the preferences a folder of their own. Guarded
 * steps are judged by two outputs, the captured console and the recorded analytics exceptions; the
 * stages are judged by the flags they leave behind. The loader question is asked first with
 * counting fakes in place of its three terms, then with the real ones.
 */
#include "sdk/core/Initializer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "sdk/admin/SuperUser.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/DebugConsole.h"
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/device/NotificationManager.h"
#include "sdk/privacy/PrivacyManager.h"
#include "sdk/privacy/TCFManager.h"

namespace Zorv::Ostrel::Core::Internal {
namespace {

using Engine::Console;
using GameData::Analytics;

class InitializerTest : public ::testing::Test {
protected:
    // The process id and test name in the folder's path keep tests that run at the same time
    // apart. Recording starts last because ResetAll() also resets analytics.
    void SetUp() override {
        // The stages' steps read the preference store: never the user's own.
        _folder = std::filesystem::temp_directory_path() /
                  ("initializer_test_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        Engine::PlayerPrefs::Open(_folder.string());
        ResetAll();
        Analytics::StartRecordingForTests();
    }
    // The preferences are closed before their folder is deleted.
    void TearDown() override {
        ResetAll();
        Engine::Application::SetIsDebugBuild(_savedDebugBuild);
        Engine::PlayerPrefs::Close();
        std::filesystem::remove_all(_folder);
    }
    // Static and callable in mid-test, so a test can return to the starting state between its
    // cases. The desktop platform set here makes the late stage run the post-privacy stage itself.
    static void ResetAll() {
        Initializer::ResetForTests();
        // The late stage initializes the notifications once per run; each test starts before it.
        Tools::NotificationManager::ResetForTests();
        BaseMonoManager::ResetForTests();
        Admin::SuperUser::ResetForTests();
        DebugConsole::ResetForTests();
        Analytics::ResetForTests();
        Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
        ReflectionHelper::ResetForTests();
        Log::ResetForTests();
    }

    // A zero offset and a fixed clock make the time at the end of each log line predictable:
    // 14:03:07.250.
    System::ScopedTimeZone _zone{System::TimeSpan(0, 0, 0)};
    System::ScopedClock _clock{System::DateTime(2024, 5, 6, 14, 3, 7, 250, System::DateTimeKind::Utc)};
    Console::Capture _console;
    // Read while the fixture is constructed, so before a test can change the flag; TearDown() puts
    // it back.
    bool _savedDebugBuild = Engine::Application::IsDebugBuild();
    std::filesystem::path _folder;
};

void ThrowBroken() { throw System::InvalidOperationException("broken"); }

// Covers the three kinds of thing a step can throw: a runtime exception, a standard exception and
// a plain int. All must end in Try's catch-all, leaving three reports in step order while the two
// healthy steps still run.
TEST_F(InitializerTest, BrokenStepIsLoggedAndReportedAndTheNextStepsRun) {
    Log::SetLogRate(LogLevel::Error);
    std::vector<std::string> ran;
    Initializer::Try("Zorv.Ostrel.Core.SessionTracker", "Init", &ThrowBroken);
    Initializer::Try("Zorv.Ostrel.Core.UserData", "Init", [&] { ran.push_back("UserData"); });
    Initializer::Try("Zorv.Ostrel.GameData.Analytics", "Init", [] { throw std::runtime_error("plain"); });
    Initializer::Try("Zorv.Ostrel.GameData.Internal.EventRate", "Init", [] { throw 7; });
    Initializer::Try("Zorv.Ostrel.Admin.SuperUser", "Init", [&] { ran.push_back("SuperUser"); });

    EXPECT_EQ(ran, (std::vector<std::string>{"UserData", "SuperUser"}));
    const auto& reported = Analytics::RecordedExceptions();
    // These size checks are assertions because the code below indexes both lists; going on with
    // fewer entries would read past the end.
    ASSERT_EQ(reported.size(), 3u);
    const auto errors = _console.ErrorLines();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "OSTREL/DATA: Zorv.Ostrel.Core.SessionTracker.Init method is broken:\n" +
                             System::ExceptionText(reported[0]) + "\n14:03:07.250");
    // Comparing rfind(..., 0) with 0 means "starts with", which leaves room for whatever text
    // follows the message.
    EXPECT_EQ(System::ExceptionText(reported[0]).rfind("System.InvalidOperationException: broken", 0), 0u);
    EXPECT_EQ(errors[1].rfind("OSTREL/DATA: Zorv.Ostrel.GameData.Analytics.Init method is broken:\n", 0), 0u)
        << errors[1];
    EXPECT_NE(errors[1].find("plain"), std::string::npos) << errors[1];
    EXPECT_EQ(
        errors[2].rfind("OSTREL/DATA: Zorv.Ostrel.GameData.Internal.EventRate.Init method is broken:\n", 0),
        0u)
        << errors[2];
}

// Only the log line depends on the level; the report to analytics is made outside that check, so
// one exception is recorded although nothing is printed.
TEST_F(InitializerTest, BrokenStepIsReportedEvenWhenTheLogIsSuppressed) {
    Log::SetLogRate(LogLevel::Suppress);
    bool nextRan = false;
    Initializer::Try("Zorv.Ostrel.Core.SessionTracker", "Init", &ThrowBroken);
    Initializer::Try("Zorv.Ostrel.Core.UserData", "Init", [&] { nextRan = true; });
    EXPECT_TRUE(nextRan);
    EXPECT_EQ(Analytics::RecordedExceptions().size(), 1u);
    EXPECT_TRUE(_console.ErrorLines().empty());
}

TEST_F(InitializerTest, SplashStageRecordsTheDebugFlagForTheLog) {
    for (bool debugBuild : {true, false}) {
        // The level must follow from this round's flag alone, so whatever the previous round left
        // in the log or the initializer is cleared first.
        ResetAll();
        Engine::Application::SetIsDebugBuild(debugBuild);
        Initializer::SplashInitializeSystems();
        EXPECT_EQ(Initializer::IsDebug, debugBuild);
        EXPECT_EQ(Log::Level(), debugBuild ? LogLevel::Info : LogLevel::Suppress);
    }
}

TEST_F(InitializerTest, LateStageRunsThePostPrivacyStageOnlyOffPhones) {
    const struct {
        Engine::Platform platform;
        bool postPrivacy;
    } cases[] = {{Engine::Platform::DesktopPlayer, true},
                 {Engine::Platform::Editor, true},
                 {Engine::Platform::Android, false},
                 {Engine::Platform::IPhone, false}};
    for (const auto& c : cases) {
        // Every row ends with the post-privacy stage done. Without this reset the Android row
        // would find the flag still true from the Editor row and fail.
        Initializer::ResetForTests();
        Engine::Application::SetPlatform(c.platform);
        Initializer::LateInitializeSystems();
        EXPECT_EQ(Initializer::PostPrivacySystemsInitialized(), c.postPrivacy)
            << static_cast<int>(c.platform);
        // The consent flow's end runs it on phones; a second call anywhere starts nothing.
        Initializer::PostPrivacyInitializeSystems();
        Initializer::PostPrivacyInitializeSystems();
        EXPECT_TRUE(Initializer::PostPrivacySystemsInitialized());
    }
}

TEST_F(InitializerTest, DebugConsoleStartsOnlyInAdminMode) {
    for (bool adminMode : {false, true}) {
        // This also clears IsDebug, so it has to come before the assignment below. The splash
        // stage, which would overwrite the flag with the engine's own, is left out on purpose.
        Initializer::ResetForTests();
        DebugConsole::ResetForTests();
        Initializer::IsDebug = adminMode;  // debug builds are always in admin mode
        Initializer::LateInitializeSystems();
        EXPECT_EQ(DebugConsole::IsStarted(), adminMode);
    }
}

// Each term answers its row's value and counts how often it was asked.
struct HoldTermFakes {
    // The terms are plain function pointers and cannot carry an object, so answers and counts are
    // static and the test must set them anew for each row.
    static inline bool answers[3] = {};
    static inline int asked[3] = {};
    static bool Privacy() { return Ask(0); }
    static bool UserId() { return Ask(1); }
    static bool CloudSync() { return Ask(2); }
    // Counts before answering, so a term that was asked and said false still differs from one that
    // was never reached.
    static bool Ask(int term) {
        ++asked[term];
        return answers[term];
    }
};

TEST_F(InitializerTest, LoaderHoldStopsAtTheFirstTrueTerm) {
    // The last column holds the expected number of questions per term. In the row false, true,
    // true the second term settles the result, so the counts are 1, 1, 0 and the third term is not
    // asked.
    const struct {
        bool privacy, userId, cloudSync;
        bool hold;
        int asked[3];
    } table[] = {
        {false, false, false, false, {1, 1, 1}}, {true, false, false, true, {1, 0, 0}},
        {true, true, true, true, {1, 0, 0}},     {false, true, false, true, {1, 1, 0}},
        {false, true, true, true, {1, 1, 0}},    {false, false, true, true, {1, 1, 1}},
    };
    // The fakes stay installed until TearDown() resets the initializer, which brings the real
    // terms back.
    Initializer::SetLoaderHoldTermsForTests(
        {&HoldTermFakes::Privacy, &HoldTermFakes::UserId, &HoldTermFakes::CloudSync});
    for (const auto& row : table) {
        HoldTermFakes::answers[0] = row.privacy;
        HoldTermFakes::answers[1] = row.userId;
        HoldTermFakes::answers[2] = row.cloudSync;
        for (int& count : HoldTermFakes::asked) count = 0;
        EXPECT_EQ(Initializer::LoaderHoldRequired(), row.hold);
        for (int term = 0; term < 3; ++term) EXPECT_EQ(HoldTermFakes::asked[term], row.asked[term]) << term;
    }
}

// The real first term is the consent flow's hold: before the consent platform answered, consent holds
// the loader; once the privacy hold is released nothing else does (no user-id or sync request runs).
TEST_F(InitializerTest, TheConsentHoldIsTheFirstRealTerm) {
    Privacy::PrivacyManager::ResetForTests();
    Privacy::TCFManager::ResetForTests();
    EXPECT_TRUE(Initializer::LoaderHoldRequired());
    // With the first term now false, the next call goes on to the two remaining real terms, and
    // both must answer false.
    Privacy::PrivacyManager::SetLoaderHoldForTests(false);
    EXPECT_FALSE(Initializer::LoaderHoldRequired());
    // ResetAll() does not touch the privacy manager, so the released hold is undone here and does
    // not reach later tests.
    Privacy::PrivacyManager::ResetForTests();
}

}  // namespace
}  // namespace Zorv::Ostrel::Core::Internal
