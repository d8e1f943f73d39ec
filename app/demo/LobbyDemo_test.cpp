// The lobby demos' scripts played end to end through RunApp, headless, as CI runs them: two online rounds
// against the in-process game-server stand-in, and the solo lobby, each checked in its screenshots and in
// what the run shows on the way.
#include "app/demo/LobbyDemo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/AppMain.h"
#include "app/demo/ScriptRunTesting.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/host/ScenePath.h"
#include "engine/ui/text/Text.h"
#include "game/gameplay/GameplayPopup.h"
#include "game/gameplay/InGameTimer.h"
#include "game/results/GameResultPopup.h"
#include "game/round/GameConfig.h"
#include "game/round/GameInfoData.h"
#include "game/server/DataRequest.h"
#include "sdk/ads/Ads.h"

namespace App::Demo {
namespace {

namespace fs = std::filesystem;
using Testing::AnyIn;
using Testing::At;
using Testing::Hex;
using Testing::LoadPng;
using Testing::Near;

// Three parent steps drop the file name, demo and app, leaving the repository root that holds
// assets/demo.
const fs::path kRepository = fs::path(__FILE__).parent_path().parent_path().parent_path();

// Null covers two cases, no active object of that name and an object without a T, so callers can
// ask again and again while the screen comes and goes.
template <class T>
Engine::Ref<T> OpenScreen(std::string_view name) {
    const Engine::Ref<Engine::GameObject> object = Engine::ScenePath::FindActive(name);
    return object ? object->GetComponent<T>() : nullptr;
}

// Each test plays a whole run in this process. The screenshots and player data go to a temporary
// folder, and process-wide state is put back in TearDown.
class LobbyDemoTest : public ::testing::Test {
protected:
    // gtest calls this after a failed ASSERT too, so a broken run does not leak into the next
    // test. The resets are here rather than in Run because tests still read GameConfig once Run
    // has returned.
    void TearDown() override {
        fs::remove_all(_folder);
        Testing::ResetAfterRun();
        GameConfig::ResetState();
        Zorv::Ostrel::Monetization::Ads::ResetForTests();
    }

    // Returns RunApp's exit code and leaves the run's stderr in _errors for failure messages. The
    // configure callback receives the host, which is how a test hooks in code that looks at the
    // game while it plays.
    int Run(const std::string& demo, const std::string& script,
            const std::function<void(Engine::HeadlessHost&)>& configure = {}) {
        const std::vector<std::string> arguments = {"--headless",
                                                    "--demo",
                                                    demo,
                                                    "--seed",
                                                    "7",
                                                    "--script",
                                                    (kRepository / "assets/demo" / script).string(),
                                                    "--screenshot",
                                                    (_folder / "shots").string(),
                                                    "--data-dir",
                                                    (_folder / "data").string()};
        ::testing::internal::CaptureStderr();
        const int code = RunApp(arguments, configure);
        // This also ends the capture. gtest allows one stderr capture at a time, so it has to be
        // closed before another run starts.
        _errors = ::testing::internal::GetCapturedStderr();
        return code;
    }

    // A picture that does not load comes back empty, so callers must assert on it before
    // dereferencing. A wrong size is reported without stopping the test.
    std::optional<Engine::Texture2D> Shot(const std::string& name) {
        std::optional<Engine::Texture2D> picture = LoadPng(_folder / "shots" / (name + ".png"));
        if (picture) {
            EXPECT_EQ(1080, picture->Width()) << name;
            EXPECT_EQ(1920, picture->Height()) << name;
        }
        return picture;
    }

    // The process id keeps test processes running side by side apart. Tests within one process
    // share the path and rely on TearDown having emptied it.
    fs::path _folder = fs::temp_directory_path() / ("lobby_demo_test_" + std::to_string(::getpid()));
    std::string _errors;
};

TEST_F(LobbyDemoTest, TheOnlineScriptPlaysTwoRoundsAgainstTheStandIn) {
    // Holds copies of strings, so the checks after the run do not depend on popups or round data
    // still being there.
    struct Round {
        std::string gameID;
        std::string board;
        std::vector<std::string> found;
    };
    std::vector<Round> rounds;
    std::size_t mostRows = 0;
    // Empty means not read yet; the input source fills it once.
    std::string secondRoundClock;
    const std::string endPointBefore = DataRequest::EndPoint;
    std::string endPointDuring;
    // The callback writes to the locals above by reference. They outlive the run, because Run
    // returns only after RunApp has.
    const int code = Run("online", "online_cycle.txt", [&](Engine::HeadlessHost& host) {
        host.AddInputSource([&] {
            if (const Engine::Ref<GameplayPopup> round = OpenScreen<GameplayPopup>("GameplayPopup")) {
                const std::shared_ptr<GameInfoData>& data = GameConfig::Data();
                // A changed gameID marks a new round, not a new popup. The first call with data
                // adds an entry, later calls with the same id add nothing, and the next id adds
                // the second entry.
                if (data && (rounds.empty() || rounds.back().gameID != data->gameID)) {
                    rounds.push_back({data->gameID, data->board, {}});
                    // Copied while the round is up, because LobbyDemoServer puts the old end point
                    // back when it is destroyed.
                    endPointDuring = DataRequest::EndPoint;
                }
                // Replaced on every call, so what stays is the last list seen while that round was
                // current.
                if (!rounds.empty()) rounds.back().found = round->FoundCorrectWords();
                // The first cycle starts with 80 s left, so 80.6 s is just into the second. The
                // empty check keeps the first reading from then on; later ones would show less
                // time.
                if (rounds.size() == 2 && secondRoundClock.empty() &&
                    Engine::Time::TimeSinceStart() >= 80.6) {
                    if (const Engine::Ref<InGameTimer> timer =
                            round->GetGameObject().GetComponentInChildren<InGameTimer>())
                        secondRoundClock = timer->TimeText()->GetText();
                }
            }
            // The largest count is kept, so it does not matter how many rows a single look finds
            // or whether the popup has closed by the end.
            if (const Engine::Ref<GameResultPopup> results = OpenScreen<GameResultPopup>("GameResultPopup"))
                mostRows = std::max(mostRows, results->Rows().size());
        });
    });
    ASSERT_EQ(0, code) << _errors;

    // The stand-in's cycle from 80 s left, then the next one, which the results hand over to.
    ASSERT_EQ(2u, rounds.size());
    EXPECT_EQ("IOISUNRTSIEOCTEE", rounds[0].board);
    EXPECT_EQ("CUCLREENSRMETRNJ", rounds[1].board);
    EXPECT_NE(rounds[0].gameID, rounds[1].gameID);
    // Vector equality checks the order of the words as well as the words. Read as four rows, IOIS,
    // UNRT, SIEO, CTEE, the first board lets SINISTER run through neighbouring letters from the S
    // that starts the third row.
    EXPECT_EQ((std::vector<std::string>{"SINISTER", "TORSION", "STREETS", "OUSTERS", "CISTERN", "TINIER"}),
              rounds[0].found);
    EXPECT_EQ((std::vector<std::string>{"SERENE", "RECURS", "MEREST", "TREES"}), rounds[1].found);
    EXPECT_EQ("01:30", secondRoundClock);
    // The 30 seeded players and the player.
    EXPECT_EQ(31u, mostRows);
    // The stand-in answered on loopback, and the game's end point is put back once it has stopped.
    EXPECT_EQ(0u, endPointDuring.rfind("http://127.0.0.1:", 0)) << endPointDuring;
    // Holds only if the scene was torn down before RunApp returned, since the restore happens in
    // the server component's OnDestroy.
    EXPECT_EQ(endPointBefore, DataRequest::EndPoint);

    std::optional<Engine::Texture2D> lobby = Shot("lobby");
    std::optional<Engine::Texture2D> results = Shot("results");
    std::optional<Engine::Texture2D> round2 = Shot("round2");
    // Stops here if a picture is missing, as the checks below dereference all three. Their
    // positions are in layout units, 375 across the 1080 pixel width, so x 30 is about pixel 86.
    ASSERT_TRUE(lobby && results && round2);
    // Joining: the chosen Classic segment in its blue, the yellow play pill, the white player-count pill.
    EXPECT_TRUE(Near(At(*lobby, 30.0f, 288.0f), "#3D8BFF")) << Hex(At(*lobby, 30.0f, 288.0f));
    EXPECT_TRUE(Near(At(*lobby, 120.0f, 598.0f), "#FFC83D")) << Hex(At(*lobby, 120.0f, 598.0f));
    EXPECT_TRUE(Near(At(*lobby, 100.0f, 235.0f), "#FFFFFF")) << Hex(At(*lobby, 100.0f, 235.0f));
    // Results: the top three's dark red names, the violet own row somewhere in the list, the blue own line.
    EXPECT_TRUE(AnyIn(*results, 90.0f, 170.0f, 100.0f, 180.0f, "#80001A"));
    // The player's rank decides the row's height on screen, so a strip 4 units wide is searched
    // from y 160 down to 560 instead of one point.
    EXPECT_TRUE(AnyIn(*results, 300.0f, 160.0f, 4.0f, 400.0f, "#7B4DFF"));
    EXPECT_TRUE(Near(At(*results, 40.0f, 600.0f), "#3D8BFF")) << Hex(At(*results, 40.0f, 600.0f));
    // Round 2: its white tiles on the board.
    EXPECT_TRUE(Near(At(*round2, 30.0f, 220.0f), "#FFFFFF")) << Hex(At(*round2, 30.0f, 220.0f));
}

TEST_F(LobbyDemoTest, TheSoloLobbyScriptChoosesATypeAndATimer) {
    ASSERT_EQ(0, Run("solo-lobby", "solo_lobby.txt")) << _errors;
    // GameConfig still holds the choices after the run; they come from the script's taps, not from
    // the command line.
    EXPECT_EQ(GameMode::Solo, GameConfig::Mode());
    EXPECT_EQ(GameType::Rationalist, GameConfig::Type());
    EXPECT_EQ(GameTimer::Extended, GameConfig::Timer());
    std::optional<Engine::Texture2D> shot = Shot("solo_lobby");
    ASSERT_TRUE(shot);
    // The chosen Rationalist segment in its green; the timer segments on the violet accent.
    EXPECT_TRUE(Near(At(*shot, 137.0f, 95.0f), "#1F9D61")) << Hex(At(*shot, 137.0f, 95.0f));
    for (const float x : {30.0f, 160.0f, 280.0f}) {
        EXPECT_TRUE(Near(At(*shot, x, 368.0f), "#7B4DFF")) << x << " " << Hex(At(*shot, x, 368.0f));
    }
}

TEST_F(LobbyDemoTest, TheOnlineDemosSecondsAreCheckedBeforeAnythingRuns) {
    // 0 and 121 lie just outside what a 120 second cycle can have left, and "ten" is not a number.
    // The other rows give an option without the demo it belongs to.
    const std::vector<std::vector<std::string>> bad = {
        {"--demo", "online", "--demo-seconds-left", "0"},
        {"--demo", "online", "--demo-seconds-left", "121"},
        {"--demo", "online", "--demo-seconds-left", "ten"},
        {"--demo", "solo-lobby", "--demo-seconds-left", "30"},
        {"--demo-seconds-left", "30"},
        {"--demo", "solo-lobby", "--demo-level", "1"},
    };
    // Each case has its own capture, so usage text printed for one cannot satisfy the next.
    for (const std::vector<std::string>& arguments : bad) {
        ::testing::internal::CaptureStderr();
        // Calls RunApp directly, because Run would add its own demo and script arguments to the
        // ones under test.
        EXPECT_EQ(2, RunApp(arguments)) << arguments.back();
        EXPECT_NE(std::string::npos, ::testing::internal::GetCapturedStderr().find("usage:"))
            << arguments.back();
    }
}

}  // namespace
}  // namespace App::Demo
