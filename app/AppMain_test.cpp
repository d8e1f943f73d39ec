/*
 * Boots the whole program in the test process through RunApp and judges each run by its exit code
 * and by what it left behind: console lines, error output, stored preferences, event files and
 * screenshots. Where a test must look inside a run, it hands RunApp a callback that adds entry
 * points, frame hooks or an input source to the host, and these fill locals that are checked after
 * RunApp returns. The engine and the SDK keep process-wide state, so a second run in one test
 * needs explicit resets first, and the fixture's TearDown does the same between tests.
 * AppScriptTest builds on AppMainTest and adds a script file, a known scene and a folder for
 * pictures.
 */
#include "app/AppMain.h"

#include <SDL.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Input.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "engine/Texture2D.h"
#include "engine/WebRequest.h"
#include "engine/World.h"
#include "engine/host/ScenePath.h"
#include "engine/java/AndroidJavaClass.h"
#include "engine/java/AndroidJavaException.h"
#include "engine/java/JavaClassRegistry.h"
#include "engine/render/Font.h"
#include "engine/render/ScreenCapture.h"
#include "engine/testing/ReadOnlyFolder.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"
#include "game/player/PlayerPrefsManager.h"
#include "runtime/Exception.h"
#include "sdk/analytics/BaseRemoteConfigManager.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Initializer.h"
#include "sdk/core/Log.h"
#include "sdks/analytics/RemoteConfig.h"
#include "sdks/analytics/TestControl.h"
#include "sdks/android/SimulatedDevice.h"

namespace App {
namespace {

// The type and message thrown here are matched word for word in the expected console text, so
// change both together.
void BrokenInit() { throw System::InvalidOperationException("no session"); }

// Gives each test a console capture and a data folder path of its own process. The folder is only
// named here, not created: a test that writes into it before the first run has to create it.
class AppMainTest : public ::testing::Test {
protected:
    // Undoes what a run leaves in process-wide state. The folder's name holds the process id
    // alone, so all tests of one process share it, and deleting it here is what lets the next test
    // start without stored preferences.
    void TearDown() override {
        std::filesystem::remove_all(_dataFolder);
        Engine::Application::SetDataFolder({});
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Engine::World::Reset();
        Engine::Application::SetIsDebugBuild(false);
        Engine::Application::SetTargetFrameRate(-1);
        Engine::Screen::Reset();
        Sdks::Analytics::TestControl::Reset();
        // A fetched configuration (its online languages, say) must not reach the next test's run.
        Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
    }
    // As a member it exists before the test body starts and outlives TearDown. It gathers the
    // lines of every run in a test, so tests with several runs clear it in between.
    Engine::Console::Capture _console;
    // The start-up steps write the preference store: keep it out of the user's data folder.
    std::string _dataFolder =
        (std::filesystem::temp_directory_path() / ("app_main_test_" + std::to_string(::getpid()))).string();
};

// Covers the three load stages, the frame count and error reporting in one run. The exit code must
// stay 0 although a start-up step throws.
TEST_F(AppMainTest, BootRunsTheStagesAndABrokenStepReachesTheConsole) {
    const int code = RunApp({"--headless", "--debug-build", "--frames", "3", "--fixed-delta", "0.015625",
                             "--trace", "--data-dir", _dataFolder},
                            [](Engine::HeadlessHost& host) {
                                // The step is added after the system's own entry points. Try
                                // receives the type and method names as text and joins them in its
                                // report, which is why the expected line reads
                                // SessionTracker.Init.
                                host.AddEntryPoint(Engine::LoadStage::BeforeFirstSceneLoad, "test step", [] {
                                    Zorv::Ostrel::Core::Internal::Initializer::Try(
                                        "Zorv.Ostrel.Core.SessionTracker", "Init", &BrokenInit);
                                });
                            });
    EXPECT_EQ(code, 0);
    std::string info;
    // Joining the lines lets one search cover the whole log, and the joined text doubles as the
    // failure message.
    for (const auto& line : _console.InfoLines()) info += line + "\n";
    // Each text only has to appear somewhere; their order is not checked. The last one follows
    // from the --frames 3 given above.
    for (const char* expected : {"stage BeforeSplashScreen", "stage BeforeFirstSceneLoad",
                                 "stage AfterFirstSceneLoad", "ran 3 frames"}) {
        EXPECT_NE(info.find(expected), std::string::npos) << expected << "\n" << info;
    }
    bool found = false;
    for (const auto& line : _console.ErrorLines()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the report may continue after the message, but nothing may precede it.
        found |= line.rfind(
                     "OSTREL/DATA: Zorv.Ostrel.Core.SessionTracker.Init method is broken:\n"
                     "System.InvalidOperationException: no session",
                     0) == 0;
    }
    EXPECT_TRUE(found);
}

// Both runs share one data folder, so the second start sees whatever the first one stored when it
// ended. That carry-over is the point of the test, hence the folder is not deleted between the
// runs.
TEST_F(AppMainTest, ACleanQuitIsNotReportedAsAForceQuitAtTheNextStart) {
    const std::vector<std::string> arguments = {"--headless",    "--debug-build", "--frames",   "3",
                                                "--fixed-delta", "0.015625",      "--data-dir", _dataFolder};
    std::vector<std::string> runs;
    for (int run = 0; run < 2; ++run) {
        // Without this the second entry of runs would also contain the first run's lines.
        _console.Clear();
        EXPECT_EQ(RunApp(arguments), 0);
        // TearDown comes only after both runs, so the start-up and world state must be reset here
        // for the second RunApp to boot like a new process.
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Engine::World::Reset();
        std::string info;
        for (const auto& line : _console.InfoLines()) info += line + "\n";
        runs.push_back(info);
    }
    // Proves that events do show up in this log. Without it, the missing force-quit event below
    // could simply mean that nothing was logged.
    EXPECT_NE(runs[0].find("first_week_daily_login"), std::string::npos) << runs[0];
    for (const std::string& info : runs) EXPECT_EQ(info.find("user_force_quit"), std::string::npos) << info;
}

// A player's build sends its events to the analytics stand-in and logs none; a developer's build logs
// each and sends none. The last of the two switches wins.
TEST_F(AppMainTest, TheReleaseSwitchRunsAPlayersBuild) {
    // The player column says which build the switches must select. The two mixed rows hold the
    // same switches in opposite order and expect opposite builds, which pins that the later one
    // decides.
    const struct {
        std::vector<std::string> switches;
        bool player;
    } cases[] = {
        {{"--release-build"}, true},
        {{"--debug-build"}, false},
        {{"--debug-build", "--release-build"}, true},
        {{"--release-build", "--debug-build"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches.front() + (c.switches.size() > 1 ? " " + c.switches.back() : ""));
        // The event file lies in this folder. Events left by a player's row would otherwise be
        // read again in the following developer's row and fail it.
        std::filesystem::remove_all(_dataFolder);
        _console.Clear();
        // The log keeps the level of the build that created it (an earlier run's); a process starts afresh.
        Zorv::Ostrel::Core::Log::ResetForTests();
        std::vector<std::string> arguments = {"--headless", "--data-dir", _dataFolder, "--fps",
                                              "60",         "--seconds",  "5"};
        // The switches go in at the end with their order kept, since that order is what the mixed
        // rows test.
        arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
        ASSERT_EQ(RunApp(arguments), 0);
        std::string info;
        for (const auto& line : _console.InfoLines()) info += line + "\n";
        // A developer's build may leave no such file. The stream then fails to open, the iterators
        // yield an empty string, and the search below finds nothing, as that row expects.
        std::ifstream file(std::filesystem::path(_dataFolder) / "analytics" / "events.jsonl");
        const std::string events((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // Compares two truth values, so one line serves both builds: a player's row needs the
        // event in the file, a developer's row needs it absent.
        EXPECT_EQ(c.player, events.find("\"load_time\"") != std::string::npos) << events;
        // The opposite of the check above: a player's row passes when the log has no such line, a
        // developer's row when it has one.
        EXPECT_EQ(c.player, info.find("Event is logged") == std::string::npos) << info;
        if (!c.player) {
            EXPECT_NE(info.find("OSTREL/DATA: Event is logged: load_time"), std::string::npos);
        }
        // The same resets as between tests, needed here because all rows run inside one test. The
        // next row must not inherit this row's SDK, world, configuration or log level.
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Engine::World::Reset();
        Sdks::Analytics::TestControl::Reset();
        Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
        Zorv::Ostrel::Core::Log::ResetForTests();
    }
}

// One row for each kind of mistake: an unknown option, a missing value, a value that is no number,
// a number below the range, and two limits on the run's length given together.
TEST_F(AppMainTest, BadCommandLinesExitWithTwo) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{{"--bogus"},
                                                                       {"--frames"},
                                                                       {"--frames", "x"},
                                                                       {"--frames", "0"},
                                                                       {"--frames", "2", "--seconds", "1"}}) {
        EXPECT_EQ(RunApp(arguments), 2);
    }
}

// An empty or spaced value would otherwise name a folder or source that silently is not there: the run
// never starts (no preference store is created in a data folder of that name).
TEST_F(AppMainTest, EmptyAndSpacedOptionValuesAreUsageErrors) {
    // Each row pairs an option and a bad value with a part of the expected message. The rows cover
    // white space at the front and at the end, tabs and line ends, and in the last two rows the
    // UTF-8 no-break and ideographic spaces, which a check for ASCII alone would miss.
    const struct {
        const char* option;
        std::string value;
        const char* message;
    } cases[] = {
        {"--data-dir", "", "--data-dir needs a value, not an empty text"},
        {"--data-dir", " ", "--data-dir needs a value without white space at either end, not ' '"},
        {"--data-dir", " /tmp/data", "not ' /tmp/data'"},
        {"--data-dir", "/tmp/data ", "not '/tmp/data '"},
        {"--data-dir", "/tmp/data\n", "--data-dir needs a value without white space"},
        {"--assets-dir", "", "--assets-dir needs a value, not an empty text"},
        {"--assets-dir", "\tassets", "--assets-dir needs a value without white space"},
        {"--remote-config", "", "--remote-config needs a value, not an empty text"},
        {"--remote-config", " http://127.0.0.1:1/c", "--remote-config needs a value without white space"},
        {"--remote-config", "remote.json\r", "--remote-config needs a value without white space"},
        {"--script", "", "--script needs a value, not an empty text"},
        {"--screenshot", "shots ", "--screenshot needs a value without white space"},
        {"--language", " de", "--language needs a value without white space"},
        {"--frames", " 3", "--frames needs a value without white space"},
        {"--seconds", "2 ", "--seconds needs a value without white space"},
        {"--fixed-delta", "", "--fixed-delta needs a value, not an empty text"},
        {"--fps", "\v30", "--fps needs a value without white space"},
        {"--size", "100x100 ", "--size needs a value without white space"},
        {"--safe-area", " 0,0,0,0", "--safe-area needs a value without white space"},
        {"--seed", " 7", "--seed needs a value without white space"},
        {"--demo", "round ", "--demo needs a value without white space"},
        {"--demo-level", "", "--demo-level needs a value, not an empty text"},
        {"--demo-level", " 1", "--demo-level needs a value without white space"},
        {"--data-dir", "/tmp/data\xC2\xA0", "--data-dir needs a value without white space"},
        {"--remote-config", "\xE3\x80\x80remote.json", "--remote-config needs a value without white space"},
    };
    const auto spaced = std::filesystem::path(_dataFolder + " ");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " '" + c.value + "'");
        // A complete, valid command line, so the row's own option is the thing under test. The
        // --seconds and --fps rows conflict with --frames and --fixed-delta here, yet must report
        // the white space, so they also pin which complaint comes first.
        std::vector<std::string> arguments = {"--headless", "--frames", "1", "--fixed-delta", "0.015625"};
        // The base already contains these two options, so it is cut down for their rows to avoid
        // giving the option twice.
        if (std::string(c.option) == "--frames" || std::string(c.option) == "--fixed-delta") {
            arguments = {"--headless"};
        }
        arguments.insert(arguments.end(), {c.option, c.value});
        // Keeps a run that starts against expectation out of the user's data folder. The
        // --data-dir rows are left alone, because a second, good value would blur what they test.
        if (std::string(c.option) != "--data-dir")
            arguments.insert(arguments.end(), {"--data-dir", _dataFolder});
        ::testing::internal::CaptureStderr();
        const int code = RunApp(arguments);
        // Ends the capture before the expectations, so it is closed whatever they find, and the
        // text can be shown on failure.
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_NE(error.find("usage: app"), std::string::npos) << error;
        // A refused command line must leave nothing on disk, so the folder may not exist after any
        // row.
        EXPECT_FALSE(std::filesystem::exists(_dataFolder));
        EXPECT_FALSE(std::filesystem::exists(spaced));
    }
    // White space inside a value is the value's own.
    const std::string inner = _dataFolder + "/a folder";
    // The counterpart to the refusals: a space within the path is accepted. Neither folder level
    // exists yet at this point, so finding the store below also shows that the run creates both.
    EXPECT_EQ(RunApp({"--headless", "--frames", "1", "--fixed-delta", "0.015625", "--data-dir", inner}), 0);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(inner) / "prefs.sqlite"));
}

TEST_F(AppMainTest, RemoteConfigNamesTheSourceAndTheUsageSaysItMustListEveryKey) {
    const std::string source = _dataFolder + "/remote.json";
    // The named file is never written. A source that is not there must not change the exit code,
    // and its name must be recorded exactly as given.
    EXPECT_EQ(RunApp({"--headless", "--frames", "1", "--fixed-delta", "0.015625", "--data-dir", _dataFolder,
                      "--remote-config", source}),
              0);
    EXPECT_EQ(Sdks::Analytics::RemoteConfig::Source(), source);
    // Clears the source recorded by the good run. The later check for no source then proves that
    // the two refused command lines recorded nothing.
    Sdks::Analytics::TestControl::Reset();
    for (const auto& arguments :
         std::vector<std::vector<std::string>>{{"--remote-config"}, {"--remote-config", ""}}) {
        EXPECT_EQ(RunApp(arguments), 2);
    }
    EXPECT_EQ(Sdks::Analytics::RemoteConfig::Source(), std::nullopt);
    const std::string usage = UsageText();
    EXPECT_NE(usage.find("--remote-config PATH|URL"), std::string::npos);
    EXPECT_NE(usage.find("It must list every key"), std::string::npos) << usage;
    EXPECT_NE(usage.find("reads \"\", not its default"), std::string::npos) << usage;
    // Asking for help is not a mistake, so it exits with 0 rather than the 2 of a bad command
    // line.
    EXPECT_EQ(RunApp({"--help"}), 0);
}

TEST_F(AppMainTest, AndroidRunsTheProgramAsTheSimulatedDevice) {
    struct Seen {
        // Starts as a value that neither run expects. If the probe never ran, both comparisons
        // would fail instead of passing by accident; the empty text below works the same way.
        Engine::Platform platform = Engine::Platform::Editor;
        std::string sdkInt;
    };
    // Boots once with or without --android and returns what a probe saw during the run. The probe
    // writes into a local by reference, which holds because the stage runs before RunApp returns.
    auto run = [this](bool android) {
        Seen seen;
        std::vector<std::string> arguments{"--headless", "--frames",   "1",        "--fixed-delta",
                                           "0.015625",   "--data-dir", _dataFolder};
        if (android) arguments.push_back("--android");
        const int code = RunApp(arguments, [&seen](Engine::HeadlessHost& host) {
            host.AddEntryPoint(Engine::LoadStage::AfterFirstSceneLoad, "probe", [&seen] {
                seen.platform = Engine::Application::Platform();
                try {
                    seen.sdkInt = std::to_string(Engine::AndroidJavaClass("android.os.Build$VERSION")
                                                     .GetStatic<std::int32_t>("SDK_INT"));
                } catch (const Engine::AndroidJavaException& error) {
                    // Keeps the error as text instead of letting it escape. On the desktop the
                    // missing Java class is the expected result, so the message itself is compared
                    // later.
                    seen.sdkInt = error.Message();
                }
            });
        });
        EXPECT_EQ(code, 0);
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Engine::World::Reset();
        return seen;
    };
    // The desktop run goes first, since the simulated device stays installed after a run with
    // --android and has to be removed by hand.
    const Seen desktop = run(false);
    EXPECT_EQ(desktop.platform, Engine::Platform::DesktopPlayer);
    EXPECT_EQ(desktop.sdkInt, "java.lang.ClassNotFoundException: android.os.Build$VERSION");
    const Seen device = run(true);
    // TearDown restores neither the device nor the platform, so both are put back here, before
    // later tests can see them.
    Sdks::Android::SimulatedDevice::Uninstall();
    Engine::Application::SetPlatform(Engine::Platform::DesktopPlayer);
    EXPECT_EQ(device.platform, Engine::Platform::Android);
    EXPECT_EQ(device.sdkInt, "34");
    EXPECT_NE(std::string(UsageText()).find("--android"), std::string::npos);
}

TEST_F(AppMainTest, ARunWithARemoteSourceFetchesAndStoresItsValues) {
    // An output stream does not create missing folders, so without this the source file would
    // never be written.
    std::filesystem::create_directories(_dataFolder);
    const std::string source = _dataFolder + "/remote.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the run reads it.
    std::ofstream(source) << R"({"game_server_endpoint": "http://127.0.0.1:9999/{0}",
                                 "active_languages": ["English"], "online_languages": []})";
    // Two seconds at 1/64 s: past the fetch's latency and the wait's frames.
    EXPECT_EQ(RunApp({"--headless", "--frames", "128", "--fixed-delta", "0.015625", "--data-dir", _dataFolder,
                      "--remote-config", source}),
              0);
    // Opens the store again after the run to read what it kept on disk, rather than what is still
    // held in memory.
    Engine::PlayerPrefs::Open(_dataFolder);
    const std::string stored = Engine::PlayerPrefs::GetString(
        std::string(Zorv::Ostrel::GameData::Internal::BaseRemoteConfigManager::LAST_FETCHED_KEY));
    Engine::PlayerPrefs::Close();
    // A key and its value are stored side by side with a three-byte separator between them. The
    // {0} must survive unreplaced, as it is a placeholder within the address.
    EXPECT_NE(stored.find("game_server_endpoint\xE2\x88\xAB"
                          "http://127.0.0.1:9999/{0}"),
              std::string::npos)
        << stored;
    // An empty list has to be stored as [] and not dropped, so that it can be told from a key that
    // was never fetched.
    EXPECT_NE(stored.find("online_languages\xE2\x88\xAB[]"), std::string::npos) << stored;
}

// A source that cannot be read, of each kind: the run goes on, and its fetch completes as failed with one
// warning naming the source and why, then the remote configuration's "fetch failed" line. Root reads a
// file of mode 000, so that row is left out then; a path through a regular file fails for anyone.
TEST_F(AppMainTest, ARemoteSourceThatCannotBeReadCompletesTheFetchAsFailed) {
    std::filesystem::create_directories(_dataFolder);
    const std::filesystem::path folder = std::filesystem::path(_dataFolder) / "remote.json";
    // The path ends like a file's but names a folder, which is what the first row needs.
    std::filesystem::create_directories(folder);
    const std::filesystem::path regular = std::filesystem::path(_dataFolder) / "regular.json";
    std::ofstream(regular) << R"({"online_languages": []})";
    const std::filesystem::path locked = std::filesystem::path(_dataFolder) / "locked.json";
    std::ofstream(locked) << R"({"online_languages": []})";
    // Takes all permissions away after the content is written. Done earlier, the write itself
    // could fail.
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Bound and never listened on: every connection to it is refused, and nothing else can take it.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    // Zeroed, so the port stays 0 and the system picks a free one. A fixed port could already be
    // in use on the machine running the test.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    // Reads back the port that was picked. It is in network byte order, hence the conversion where
    // the address text is built.
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string refusing = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/config";
    const struct {
        const char* label;
        std::string source;
        std::string reason;
        // Marks a row whose failure depends on the file's mode and therefore cannot be provoked
        // when running as root.
        bool modeBound;
    } cases[] = {
        {"folder", folder.string(), "a folder, not a file", false},
        {"through a file", (regular / "inner.json").string(), "cannot open the file: Not a directory", false},
        {"no permission", locked.string(), "cannot open the file: Permission denied", true},
        {"refused", refusing + "?key=s3cret", "no answer (", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The effective user decides about file access. The row is announced as left out, so that
        // a shorter run does not go unnoticed.
        if (c.modeBound && ::geteuid() == 0) {
            std::cout << "[ NOTE     ] row '" << c.label
                      << "' left out: running as root, which reads a file of mode 000\n";
            continue;
        }
        _console.Clear();
        // The request is answered beside the frames: each frame waits a little for it (bounded), so the
        // verdict does not hang on how fast the refusal arrives.
        EXPECT_EQ(RunApp({"--headless", "--debug-build", "--frames", "128", "--fixed-delta", "0.015625",
                          "--data-dir", _dataFolder, "--remote-config", c.source},
                         [](Engine::HeadlessHost& host) {
                             host.AddFrameHook([] {
                                 if (Engine::WebRequest::ActiveCount() > 0)
                                     Engine::WebRequest::WaitForActivity(20);
                             });
                         }),
                  0);
        // Cuts the query off, so the refused source is expected as its address up to /config. The
        // other sources have no question mark; the search then returns npos and the whole path is
        // kept.
        const std::string named = c.source.substr(0, c.source.find('?'));
        std::vector<std::string> warnings;
        std::size_t warningAt = 0;
        std::size_t failedAt = 0;
        const auto entries = _console.Entries();
        // Walks all channels together by index, because the order of the warning and the later
        // failure line is part of what is checked.
        for (std::size_t at = 0; at < entries.size(); ++at) {
            const auto& entry = entries[at];
            if (entry.text.find("Remote config source") != std::string::npos) {
                warnings.push_back(entry.text);
                warningAt = at;
                EXPECT_EQ(entry.channel, Engine::Console::Channel::Warning);
            }
            if (entry.text.find("OSTREL/DATA: Remote config fetch failed") != std::string::npos &&
                failedAt == 0) {
                failedAt = at;
            }
        }
        // Stops here when the count differs, since the lines below read the first element. Exactly
        // one warning is also the rule itself: a failed source must not be reported over and over.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].rfind("Remote config source " + named + " could not be read: " + c.reason, 0),
                  0u)
            << warnings[0];
        // The query of an address can carry a key, so its text must not reach the log.
        EXPECT_EQ(warnings[0].find("s3cret"), std::string::npos) << warnings[0];
        // Also fails when the failure line is missing, because failedAt is then still 0 and cannot
        // exceed any position.
        EXPECT_GT(failedAt, warningAt) << "no \"Remote config fetch failed\" after the warning";
        // Has to be read before the resets below clear the analytics state.
        EXPECT_EQ(Sdks::Analytics::RemoteConfig::LastFetchStatus(), Sdks::Analytics::FetchStatus::Failure);
        // Each row boots the program again, so everything the last run left in the process is
        // cleared, including the log, whose level comes from the build that created it.
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Engine::World::Reset();
        Sdks::Analytics::TestControl::Reset();
        Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
        Zorv::Ostrel::Core::Log::ResetForTests();
    }
    ::close(holder);
}

// A data folder the program may not write to: the game still starts, with the language and progress
// the store holds, and the preference store says once that changes will not be kept. The folder is
// read-only by its mode (and, for root, without the capabilities that pass over modes).
TEST_F(AppMainTest, AReadOnlyDataFolderStartsWithTheStoredLanguageAndProgress) {
    const std::vector<std::string> arguments = {"--headless",    "--debug-build", "--frames",   "128",
                                                "--fixed-delta", "0.015625",      "--data-dir", _dataFolder};
    // A first run in the still writable folder lets the program create its own store. The values
    // to be recognised later are then written into that store.
    ASSERT_EQ(RunApp(arguments), 0);
    Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
    Engine::World::Reset();
    Sdks::Analytics::TestControl::Reset();
    Zorv::Ostrel::GameData::RemoteConfigManager::ResetForTests();
    Engine::PlayerPrefs::Open(_dataFolder);
    PlayerPrefsManager::SetLanguage(PlayerPrefsManager::Language::German);
    PlayerPrefsManager::SetXPCurrentLevel(345);
    PlayerPrefsManager::SetTotalScore(GameType::Classic, 9876);
    // Closing finishes the writes before the file is read byte for byte and before the next run
    // opens it.
    Engine::PlayerPrefs::Close();
    const auto file = std::filesystem::path(_dataFolder) / "prefs.sqlite";
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Taken while the folder is still writable, for the comparison at the end.
    const std::string storedBefore = read(file);

    struct Seen {
        // These starting values differ from the ones stored above (German, 345 and 9876), so a run
        // that never takes its sample cannot pass.
        PlayerPrefsManager::Language stored = PlayerPrefsManager::Language::Afrikaans;
        std::int32_t xp = -1;
        std::int32_t classic = -1;
        int frames = 0;
    } seen;
    _console.Clear();
    int code = -1;
    {
        // The guard lives only for this block. It is gone before TearDown has to delete the
        // folder, and code is declared outside so that the result outlives it.
        Engine::Testing::ReadOnlyFolder readOnly(_dataFolder);
        code = RunApp(arguments, [&seen](Engine::HeadlessHost& host) {
            host.AddFrameHook([&seen] {
                // Samples once, in frame 120 of 128. At 1/64 s a frame that is 1.875 s in, so the
                // values are those of a game that has been running for a while and not just the
                // first load.
                if (++seen.frames != 120) return;
                seen.stored = PlayerPrefsManager::GetLanguage();
                seen.xp = PlayerPrefsManager::GetXPCurrentLevel();
                seen.classic = PlayerPrefsManager::GetTotalScore(GameType::Classic);
            });
        });
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen.frames, 128);
    EXPECT_EQ(seen.stored, PlayerPrefsManager::Language::German);
    EXPECT_EQ(seen.xp, 345);
    EXPECT_EQ(seen.classic, 9876);
    // Counts instead of stopping at the first hit: the notice must appear exactly once, however
    // many changes are attempted.
    int notKept = 0;
    for (const auto& line : _console.WarningLines()) {
        notKept += line.find("changes will not be kept") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(notKept, 1);
    // Compares the whole file, so even a write that leaves the three sampled values intact would
    // be noticed.
    EXPECT_EQ(read(file), storedBefore);
}

TEST_F(AppMainTest, BadSizesRatesAndSafeAreasAreRefusedWithAMessage) {
    // Each row expects a message quoting the offending text or naming the rule. The safe-area rows
    // sit on the border: 540 + 540 uses up the full width of 1080, and 60 + 40 the full height of
    // 100, and nothing left counts as an error. The script s.txt is never created, as these rows
    // are about how options combine.
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--headless", "--size", "0x100"},
         "--size needs WIDTHxHEIGHT in pixels from 1 to 16384, not '0x100'"},
        {{"--headless", "--size", "100"}, "not '100'"},
        {{"--headless", "--size", "-5x100"}, "not '-5x100'"},
        {{"--headless", "--size", "100x 200"}, "not '100x 200'"},
        {{"--headless", "--size", "20000x100"}, "not '20000x100'"},
        {{"--headless", "--screen", "axb"}, "--screen needs WIDTHxHEIGHT"},
        {{"--headless", "--fps", "0"},
         "--fps needs a whole number of frames a second from 1 to 1000, not '0'"},
        {{"--headless", "--fps", "2.5"}, "not '2.5'"},
        {{"--headless", "--fps", "1001"}, "not '1001'"},
        {{"--headless", "--fps", "30", "--fixed-delta", "0.1"}, "--fps and --fixed-delta exclude each other"},
        {{"--headless", "--seconds", "nan"}, "--seconds needs a positive number, not 'nan'"},
        {{"--headless", "--seconds", "Infinity"}, "--seconds needs a positive number, not 'Infinity'"},
        {{"--headless", "--safe-area", "1,2,3"}, "--safe-area needs L,T,R,B inset pixels, not '1,2,3'"},
        {{"--headless", "--safe-area", "1,2,3,4,5"}, "not '1,2,3,4,5'"},
        {{"--headless", "--safe-area", "0,-1,0,0"}, "not '0,-1,0,0'"},
        {{"--headless", "--safe-area", "0,,0,0"}, "not '0,,0,0'"},
        {{"--headless", "--safe-area", "540,0,540,0"}, "--safe-area leaves no screen inside 1080x1920"},
        {{"--headless", "--size", "100x100", "--safe-area", "0,60,0,40"}, "leaves no screen inside 100x100"},
        {{"--script", "s.txt"}, "--script needs --headless"},
        {{"--headless", "--screenshot", "out"}, "--screenshot needs --script"},
        {{"--headless", "--script", "s.txt", "--fixed-delta", "0.1"}, "use --fps instead of --fixed-delta"},
        {{"--headless", "--script"}, "--script needs a value"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        const int code = RunApp(c.arguments);
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(AppMainTest, MissingFontsEndTheRunWithOneNamingThePackage) {
    const auto empty = std::filesystem::path(_dataFolder) / "no-fonts";
    std::filesystem::create_directories(empty);
    // Points the font search at an empty folder, so the result does not depend on the fonts
    // installed on the machine.
    Engine::Font::SetSearchFolders({empty});
    int frames = 0;
    ::testing::internal::CaptureStderr();
    const int code = RunApp({"--headless", "--frames", "3", "--fps", "30", "--data-dir", _dataFolder},
                            [&](Engine::HeadlessHost& host) { host.AddFrameHook([&] { ++frames; }); });
    const std::string error = ::testing::internal::GetCapturedStderr();
    // The search folders are process-wide and not covered by TearDown, so they are restored before
    // the checks.
    Engine::Font::SetSearchFolders({});
    // A missing font is no mistake in the command line, so the code is 1 and not 2. The frame
    // count below shows that the run ends before its first frame.
    EXPECT_EQ(code, 1);
    EXPECT_EQ(frames, 0);
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

TEST_F(AppMainTest, SizeAndSafeAreaReachTheScreenBeforeTheFirstScene) {
    Engine::Screen::Area seen;
    std::pair<int, int> size;
    const int code = RunApp({"--headless", "--frames", "1", "--fps", "30", "--size", "600x800", "--safe-area",
                             "10,40,20,30", "--data-dir", _dataFolder},
                            [&](Engine::HeadlessHost& host) {
                                // This stage comes before the first scene, so the values seen here
                                // are the ones the scene will be laid out with.
                                host.AddEntryPoint(Engine::LoadStage::BeforeFirstSceneLoad, "probe", [&] {
                                    seen = Engine::Screen::SafeArea();
                                    size = {Engine::Screen::Width(), Engine::Screen::Height()};
                                });
                            });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(size, (std::pair<int, int>{600, 800}));
    // The option lists left, top, right, bottom, while the area is x, y, width, height measured
    // from the bottom left: x is 10, y is the bottom inset 30, the width is 600 - 10 - 20 = 570
    // and the height is 800 - 40 - 30 = 730.
    EXPECT_EQ(seen, (Engine::Screen::Area{10, 30, 570, 730}));
}

// A headless run of a script against a scene with one button, as CI drives the game.
class AppScriptTest : public AppMainTest {
protected:
    void SetUp() override { std::filesystem::create_directories(_folder); }
    // Clears the screen, input and capture state that script runs touch, then hands over to the
    // base class. The base call must stay, or the data folder and the SDK state would carry over
    // into the next test.
    void TearDown() override {
        std::filesystem::remove_all(_folder);
        Engine::Screen::Reset();
        Engine::Input::Reset();
        Engine::ScreenCapture::Reset();
        AppMainTest::TearDown();
    }

    // Every call overwrites the same run.txt. The expected errors quote that name with a line
    // number, such as run.txt:2, so renaming it breaks them.
    std::string WriteScript(const std::string& text) {
        const auto path = _folder / "run.txt";
        std::ofstream(path) << text;
        return path.string();
    }

    // Runs the script at 10 frames a second on a 200x400 screen; frames counts the frames that ran.
    int Run(const std::string& text, int& frames, std::string& error) {
        // Set before the run, so a script refused at the start reports 0 frames whatever the
        // caller passed in.
        frames = 0;
        ::testing::internal::CaptureStderr();
        // The screenshot folder is named but not created here, which lets a test check that a
        // refused script leaves none behind.
        const int code =
            RunApp({"--headless", "--size", "200x400", "--fps", "10", "--script", WriteScript(text),
                    "--screenshot", (_folder / "shots").string(), "--data-dir", _dataFolder},
                   [&](Engine::HeadlessHost& host) {
                       host.AddEntryPoint(Engine::LoadStage::AfterFirstSceneLoad, "scene", [] {
                           // Over whatever the app's own scene shows: a black screen with a white
                           // 100x100 square in the middle.
                           auto canvas = Engine::GameObject::Create("ProbeCanvas");
                           canvas->AddComponent<Engine::RectTransform>();
                           canvas->AddComponent<Engine::Canvas>()->SetSortingOrder(30000);
                           auto backdrop = Engine::GameObject::Create(
                               "Backdrop", Engine::Ref<Engine::Transform>(&canvas->GetTransform()));
                           auto backdropRect = backdrop->AddComponent<Engine::RectTransform>();
                           // Anchors in opposite corners with no extra size stretch the backdrop
                           // over the whole canvas, whatever the screen size.
                           backdropRect->SetAnchorMin({0, 0});
                           backdropRect->SetAnchorMax({1, 1});
                           backdropRect->SetSizeDelta({0, 0});
                           backdrop->AddComponent<Engine::Image>()->SetColor(Engine::Color{0, 0, 0, 1});
                           auto button = Engine::GameObject::Create(
                               "Button", Engine::Ref<Engine::Transform>(&canvas->GetTransform()));
                           // Nothing is set on the button: the pixel checks rely on the default
                           // rectangle, 100x100 in the centre of its parent, and on the default
                           // white of the image.
                           button->AddComponent<Engine::RectTransform>();
                           button->AddComponent<Engine::Image>();
                       });
                       // Counts through a hook because RunApp returns only an exit code.
                       host.AddFrameHook([&] { ++frames; });
                   });
        error = ::testing::internal::GetCapturedStderr();
        return code;
    }

    // Returns nothing when the bytes do not decode. A file that cannot be opened gives no bytes at
    // all, so a missing screenshot ends the same way. The 1x1 size is only a start; callers read
    // the picture's own size after loading.
    static std::optional<Engine::Texture2D> LoadPng(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        Engine::Texture2D picture(1, 1);
        if (!picture.LoadImage(bytes)) return std::nullopt;
        return picture;
    }
    // Maps an unreadable picture to 0x0, so that comparing sizes fails with plain numbers instead
    // of reading an empty optional.
    static std::pair<int, int> PngSize(const std::filesystem::path& file) {
        const auto picture = LoadPng(file);
        return picture ? std::pair{picture->Width(), picture->Height()} : std::pair{0, 0};
    }

    std::filesystem::path _folder =
        std::filesystem::temp_directory_path() / ("app_script_test_" + std::to_string(::getpid()));
};

TEST_F(AppScriptTest, AScriptRunWritesScreenshotsOfTheScreenSize) {
    int frames = 0;
    std::string error;
    EXPECT_EQ(
        Run("0.1 tap @ProbeCanvas/Button\n0.2 shot first\n+0.1 shot second-2\n0.5 quit\n", frames, error), 0)
        << error;
    // At 10 frames a second each frame is 0.1 s, so quit at 0.5 s ends the run after 5 frames. No
    // --frames is given; the script alone sets the length.
    EXPECT_EQ(frames, 5);
    // The second shot is timed with +0.1, counted from the line before it, so it falls at 0.3 s,
    // well ahead of the quit.
    EXPECT_EQ(PngSize(_folder / "shots" / "second-2.png"), (std::pair<int, int>{200, 400}));
    const auto first = LoadPng(_folder / "shots" / "first.png");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), 200);
    EXPECT_EQ(first->Height(), 400);
    // The screen as drawn: the white square in the middle of the black backdrop.
    EXPECT_EQ(first->GetPixel(100, 200), (Engine::Color32{255, 255, 255, 255}));
    // On the 200x400 screen the centred square covers x from 50 to 150 and y from 150 to 250. This
    // point near the corner and the next one, 10 pixels past the square's edge at y 260, must show
    // the backdrop, so a square of the wrong size or place fails.
    EXPECT_EQ(first->GetPixel(5, 5), (Engine::Color32{0, 0, 0, 255}));
    EXPECT_EQ(first->GetPixel(100, 260), (Engine::Color32{0, 0, 0, 255}));
}

TEST_F(AppScriptTest, ABadLineExitsWithTwoBeforeAnyFrame) {
    // One row for each kind of bad line: an unknown command, a shot name that would leave the
    // folder, a time earlier than the line before, and an unknown key. The messages give the
    // number of the faulty line, which is 2 where the first line is good.
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"0 tap 1,1\n0.5 jump 1,1\n", "run.txt:2: "},
        {"0 shot ../outside\n", "run.txt:1: "},
        {"1 tap 1,1\n0.5 tap 2,2\n", "run.txt:2: "},
        {"0 key NoSuchKey\n", "run.txt:1: "},
    };
    for (const auto& c : cases) {
        // Run replaces this with the real count, so 0 afterwards means that no frame ran.
        int frames = -1;
        std::string error;
        EXPECT_EQ(Run(c.script, frames, error), 2) << c.script;
        EXPECT_EQ(frames, 0) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The whole script is checked before anything is created, so even a script that would take
        // a shot leaves no folder.
        EXPECT_FALSE(std::filesystem::exists(_folder / "shots")) << c.script;
        Zorv::Ostrel::Core::Internal::Initializer::ResetForTests();
        Engine::World::Reset();
    }
    ::testing::internal::CaptureStderr();
    // A script that cannot be found counts as a bad command line as well, and the message has to
    // name the file.
    EXPECT_EQ(RunApp({"--headless", "--script", (_folder / "missing.txt").string()}), 2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("missing.txt"), std::string::npos);
    // Shots without a folder to write them to.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(
        RunApp({"--headless", "--script", WriteScript("0 tap 1,1\n1 shot end\n"), "--data-dir", _dataFolder}),
        2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("run.txt:2: shot needs a screenshot folder"),
              std::string::npos);
}

TEST_F(AppScriptTest, AnUnresolvedPathExitsWithThreeKeepingEarlierShots) {
    int frames = 0;
    std::string error;
    // A path can be resolved only while the scene is running, so this error comes up mid-run and
    // has its own exit code, 3, apart from the 2 of a script refused in advance.
    EXPECT_EQ(Run("0.1 shot before\n0.3 tap @ProbeCanvas/Missing\n0.4 shot after\n", frames, error), 3);
    EXPECT_NE(error.find("run.txt:2: @ProbeCanvas/Missing matches no active object at 0.3 s"),
              std::string::npos)
        << error;
    // At 0.1 s a frame the failing tap at 0.3 s falls in the third frame. The run stops there, so
    // the shot at 0.1 s exists and the one at 0.4 s does not.
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(PngSize(_folder / "shots" / "before.png"), (std::pair<int, int>{200, 400}));
    EXPECT_FALSE(std::filesystem::exists(_folder / "shots" / "after.png"));
}

// The window on SDL's dummy video driver: a click of the mouse reaches the app's own scene.
TEST_F(AppScriptTest, AClickInTheWindowOpensTheDemosTestPopup) {
    // Must be set before RunApp: without --headless the program opens a real window, and this
    // driver lets it do so on a machine with no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    int frame = 0;
    // Both flags start opposite to what is expected in the end, so a run that never reaches the
    // sampling frames fails.
    bool openBefore = true;
    bool openAfter = false;
    std::optional<Engine::Vector2> button;
    // Queues a left mouse button event in SDL's own queue, so the click takes the path of a real
    // one. SDL copies the event, so the local may go out of scope.
    const auto push = [](Uint32 type, Engine::Vector2 at) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        // The window's coordinates count rows from the top; its pixels are the screen's here.
        event.button.x = static_cast<int>(at.x);
        // Turns a height counted from the bottom into a row counted from the top: on a screen 1920
        // high, 300 becomes 1620.
        event.button.y = Engine::Screen::Height() - static_cast<int>(at.y);
        SDL_PushEvent(&event);
    };
    const int code = RunApp(
        {"--demo", "gallery", "--frames", "150", "--fixed-delta", "0.015625", "--data-dir", _dataFolder},
        [&](Engine::HeadlessHost& host) {
            // The source is called once a frame, as the final count of 150 confirms, so it doubles
            // as the clock for the steps below.
            host.AddInputSource([&] {
                ++frame;
                // At 1/64 s a frame this is 1.25 s in, which gives the scene time to appear before
                // its button is looked up by name.
                if (frame == 80) {
                    openBefore = Engine::ScenePath::FindActive("TestPopup") != nullptr;
                    button = Engine::ScenePath::ScreenCentre("OpenTestPopup");
                    if (button) push(SDL_MOUSEBUTTONDOWN, *button);
                }
                // Releasing two frames later puts press and release in different frames. The
                // position is the one found at the press, and nothing is sent if the button was
                // not found.
                if (frame == 82 && button) push(SDL_MOUSEBUTTONUP, *button);
                // The last frame, 68 frames or a little over a second after the release, which
                // leaves the popup time to open.
                if (frame == 150) {
                    openAfter = Engine::ScenePath::FindActive("TestPopup") != nullptr;
                }
            });
        });
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frame, 150);
    // Checked ahead of the popup, so a renamed or missing button is reported as such and not as a
    // popup that failed to open.
    ASSERT_TRUE(button);
    EXPECT_FALSE(openBefore);
    EXPECT_TRUE(openAfter);
}

}  // namespace
}  // namespace App
