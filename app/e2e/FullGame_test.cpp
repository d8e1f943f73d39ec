// The whole game as a player meets it, end to end through RunApp, headless on a manual clock of 1/64 s
// frames, against the game-server stand-in in-process: a first start, the language selection, the menu
// and its settings, a solo round, an online round with its results and the hand-over to the next, the
// profile, the achievements, the leaderboards, another player's profile, a trip to the background, and a
// restart on the same data folder. Each numbered step leaves screenshots in screenshots/e2e/ beside the
// test binary (screenshots/e2e/), named NN_what.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/demo/ScriptRunTesting.h"
#include "app/e2e/testing/GameDriver.h"
#include "app/e2e/testing/StandInRunFixture.h"
#include "engine/Application.h"
#include "engine/HeadlessHost.h"
#include "engine/PlayerPrefs.h"
#include "engine/Texture2D.h"
#include "engine/Time.h"
#include "engine/host/ScenePath.h"
#include "engine/input/KeyCode.h"
#include "game/gameplay/GameplayPopup.h"
#include "game/language/LanguageSelectionPopup.h"
#include "game/leaderboard/LeaderboardGameTypePopup.h"
#include "game/leaderboard/LeaderboardMenuPopup.h"
#include "game/leaderboard/LeaderboardRatingPopup.h"
#include "game/lobby/GameplayIntroPopup.h"
#include "game/lobby/GameplayMPLobbyPopup.h"
#include "game/lobby/GameplaySPLobbyPopup.h"
#include "game/menu/MenuView.h"
#include "game/menu/SettingsPopup.h"
#include "game/player/AchievementsPopup.h"
#include "game/player/FriendsManager.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/popups/Toast.h"
#include "game/profile/ProfileGlass.h"
#include "game/profile/ProfilePopup.h"
#include "game/results/GameResultPopup.h"
#include "game/round/GameConfig.h"
#include "runtime/Text.h"

namespace App {
namespace {

namespace fs = std::filesystem;
using Engine::Routine;
using Testing::GameDriver;

constexpr double kCycleSeconds = 120.0;
// The server clock of the first start: a round boundary in the near future, as the demo's.
constexpr double kFirstServerTime = 1799020800.0;

// Ends the routine with a failure when `condition` does not hold.
#define E2E_REQUIRE(condition)                        \
    do {                                              \
        if (!(condition)) {                           \
            ADD_FAILURE() << "required: " #condition; \
            co_return;                                \
        }                                             \
    } while (false)

// Awaits a step that answers whether it succeeded, and ends the routine when it did not (the step has
// said why). The answer goes into a variable first: a co_await inside a condition trips the compiler.
#define E2E_AWAIT(step)                       \
    do {                                      \
        const bool succeeded = co_await step; \
        if (!succeeded) co_return;            \
    } while (false)

// The up to eight cells around `cell` on the 4x4 board.
std::vector<int> Neighbours(int cell) {
    std::vector<int> around;
    const int row = cell / 4, column = cell % 4;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            const int r = row + dr, c = column + dc;
            if ((dr != 0 || dc != 0) && r >= 0 && r <= 3 && c >= 0 && c <= 3) around.push_back(r * 4 + c);
        }
    }
    return around;
}

// A path through the board's cells (row by row, 0..15) that spells `word`, each cell once, each step to
// one of the eight neighbours; empty when there is none.
std::vector<int> FindPath(const std::u32string& board, const std::u32string& word) {
    std::vector<int> path;
    std::vector<bool> used(board.size(), false);
    std::function<bool(int, std::size_t)> extend = [&](int cell, std::size_t at) {
        if (board[static_cast<std::size_t>(cell)] != word[at] || used[static_cast<std::size_t>(cell)])
            return false;
        used[static_cast<std::size_t>(cell)] = true;
        path.push_back(cell);
        if (at + 1 == word.size()) return true;
        for (int next : Neighbours(cell)) {
            if (extend(next, at + 1)) return true;
        }
        used[static_cast<std::size_t>(cell)] = false;
        path.pop_back();
        return false;
    };
    if (board.size() != 16 || word.empty()) return {};
    for (int start = 0; start < 16; ++start) {
        if (extend(start, 0)) return path;
    }
    return {};
}

std::optional<Engine::Vector2> CellCentre(int cell) {
    return Engine::ScenePath::ScreenCentre(std::string("Board/Cell") + (cell < 10 ? "0" : "") +
                                           std::to_string(cell) + "/Touch");
}

std::vector<Engine::Vector2> CellCentres(const std::vector<int>& cells) {
    std::vector<Engine::Vector2> points;
    for (int cell : cells) {
        if (std::optional<Engine::Vector2> centre = CellCentre(cell)) points.push_back(*centre);
    }
    return points;
}

class FullGameTest : public Testing::StandInRunFixture {
protected:
    static inline const fs::path kShots =
        fs::read_symlink("/proc/self/exe").parent_path() / "screenshots" / "e2e";

    void SetUp() override {
        fs::remove_all(kShots);
        StandInRunFixture::SetUp();
        if (!HasFatalFailure()) SeedPlayers();
    }

    void ConfigureServer(StandIn::GameServerOptions& options) override {
        options.levelsFolder = GAME_SERVER_TEST_LEVELS;
    }

    // The stand-in's clock is a base plus the run's clock, which the test moves on to the round it plays.
    void PrepareServer(StandIn::GameServer& server) override {
        server.SetClock([this] { return _base.load() + _realNow.load(); });
    }

    // Three players who have played before, with submissions in the round the test plays online.
    static constexpr const char* kSeeded[] = {"WORDSMITH", "LEXI", "QUILL"};
    static std::string SeededUdid(int i) { return "seeded-player-" + std::to_string(i); }

    void SeedPlayers() {
        for (int i = 0; i < 3; ++i) {
            StandIn::SeedPlayer player;
            player.udid = SeededUdid(i);
            player.nick = kSeeded[i];
            player.xp = 4000 * (i + 1);
            player.rating = 1200.0 - 50.0 * i;
            player.avatar = i + 3;
            _server->Seed(player);
        }
    }

    void SeedRound(std::int64_t cycle) {
        for (int i = 0; i < 3; ++i) {
            StandIn::SeedSubmission submission;
            submission.udid = SeededUdid(i);
            submission.gameId = static_cast<int>(cycle);
            submission.classicScore = 60 - 15 * i;
            submission.xp = submission.classicScore * 3;
            submission.totalWords = 12 - 3 * i;
            submission.longestWord = "STONE";
            submission.longestWordTime = 20000 + 5000 * i;
            submission.serverSeconds = static_cast<double>(cycle) * kCycleSeconds + 60.0;
            _server->Seed(submission);
        }
    }

    // Moves the stand-in's clock on to `secondsLeft` before the end of a round after the current one.
    // Returns that round's cycle number.
    std::int64_t JumpToRound(double secondsLeft) {
        const double now = _server->Now();
        const auto cycle = static_cast<std::int64_t>(std::floor(now / kCycleSeconds)) + 2;
        _base.store(_base.load() + (static_cast<double>(cycle + 1) * kCycleSeconds - secondsLeft - now));
        return cycle;
    }

    // Boots the app with the driver's body; the stand-in's clock follows the run's clock.
    int RunGame(GameDriver::Body body, std::vector<std::string> extra = {}) {
        // The ads run on the placeholder SDKs: the player's path through the screens is what is checked
        // here, and the stand-in ad network's creatives (which would open over the results) are driven by
        // the ads' own tests.
        std::vector<std::string> arguments = {"--headless",    "--fps",  "64", "--language", "en",
                                              "--debug-build", "--seed", "3",  "--ad-sdks",  "placeholder"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        std::unique_ptr<GameDriver> driver;
        const int code = RunWithData(arguments, [&](Engine::HeadlessHost& host) {
            Engine::Application::SetInternetReachability(Engine::NetworkReachability::ViaLocalNetwork);
            host.AddFrameHook([this] { _realNow.store(Engine::Time::RealtimeSinceStartup()); });
            driver = std::make_unique<GameDriver>(host, kShots, std::move(body));
        });
        EXPECT_TRUE(driver && driver->Finished()) << "the run ended before the driver did";
        if (driver) _shots.insert(_shots.end(), driver->Shots().begin(), driver->Shots().end());
        return code;
    }

    // The stand-in's operations since the last mark, in arrival order ("high.php?gamemode=0&timeframe=0").
    std::vector<std::string> OperationsSinceMark() {
        std::vector<std::string> operations;
        const std::vector<StandIn::AccessLogEntry> log = _server->AccessLog();
        for (std::size_t i = _logMark; i < log.size(); ++i) operations.push_back(log[i].maskedTarget);
        _logMark = log.size();
        return operations;
    }

    void Mark() { _logMark = _server->AccessLog().size(); }

    // True when some operation since the mark is `operation` (its path's last part, e.g. "info.php").
    static bool Includes(const std::vector<std::string>& operations, const std::string& operation) {
        return std::any_of(operations.begin(), operations.end(), [&](const std::string& target) {
            return target.find("/" + operation) != std::string::npos;
        });
    }

    std::atomic<double> _base{kFirstServerTime + 30.0};
    std::atomic<double> _realNow{0.0};
    std::size_t _logMark = 0;
    std::vector<fs::path> _shots;
};

TEST_F(FullGameTest, AFirstStartPlaysEveryScreenAndARestartKeepsWhatWasEarned) {
    std::map<int, std::vector<std::string>> operations;
    std::string foundWord;
    bool toastShot = false;
    int reminderLines = 0;

    const int code = RunGame([&](GameDriver& d) -> Routine {
        // 1. The loader on a first start.
        co_await GameDriver::Wait(0.3);
        d.Shot("01_loader");

        // 2. The language selection with its flags: English (US) is the first, picked and submitted.
        E2E_AWAIT(GameDriver::UntilTop<LanguageSelectionPopup>("the language selection"));
        d.Shot("02_selection");
        {
            const auto selection = Engine::Ref<LanguageSelectionPopup>(
                dynamic_cast<LanguageSelectionPopup*>(PopupController::Instance()->Top().Get()));
            E2E_REQUIRE(selection);
            std::size_t flags = 0;
            for (const auto& [language, list] : selection->LanguageFlags()) flags += list.size();
            EXPECT_EQ(15u, flags) << "fourteen languages, English with two flags";
        }
        E2E_AWAIT(GameDriver::Tap("LanguageSelectionFlag"));
        E2E_AWAIT(GameDriver::Tap("Submit"));

        // 3. The menu with the profile bar synced; the settings opened and closed.
        E2E_AWAIT(GameDriver::UntilTop<MenuView>("the menu"));
        E2E_AWAIT(GameDriver::Until(
            [] {
                const Engine::Ref<PopupController> controller = PopupController::Instance();
                return controller && controller->ProfileGlass() && controller->ProfileGlass()->IsSynced();
            },
            10.0, "the profile bar's sync"));
        co_await GameDriver::Wait(0.6);
        d.Shot("03_menu");
        E2E_AWAIT(GameDriver::Tap("SettingsButton"));
        E2E_AWAIT(GameDriver::UntilTop<SettingsPopup>("the settings"));
        d.Shot("03_settings");
        E2E_AWAIT(GameDriver::Tap("SettingsPopup/CloseButton"));
        E2E_AWAIT(GameDriver::UntilTop<MenuView>("the menu after the settings"));

        // 4. The solo lobby: Classic, 90 s, play.
        E2E_AWAIT(GameDriver::Tap("SoloButton"));
        E2E_AWAIT(GameDriver::UntilTop<GameplaySPLobbyPopup>("the solo lobby"));
        E2E_AWAIT(GameDriver::Tap("GameplaySPLobbyPopup/TypeSegments/TypeButton0"));
        E2E_AWAIT(GameDriver::Tap("GameplaySPLobbyPopup/TimerSegments/TimerButton0"));
        co_await GameDriver::Wait(0.3);
        d.Shot("04_solo_lobby");
        E2E_AWAIT(GameDriver::Tap("GameplaySPLobbyPopup/PlayRow/PlayButton"));
        E2E_AWAIT(GameDriver::UntilTop<GameplayPopup>("the solo round"));
        E2E_REQUIRE(GameConfig::Type() == GameType::Classic);
        E2E_REQUIRE(GameConfig::Timer() == GameTimer::Regular);

        // 5. A found word (the longest, which earns a word achievement and its toast), a wrong word and a
        // too-short drag; then the end panel at 0 with all words, and back to the menu.
        {
            const std::u32string board = System::Text::Decode(GameConfig::GetBoard());
            std::vector<std::string> words = GameConfig::GetWords();
            std::stable_sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
                return System::Text::Decode(a).size() > System::Text::Decode(b).size();
            });
            std::vector<int> path;
            for (const std::string& word : words) {
                path = FindPath(board, System::Text::Decode(word));
                if (!path.empty()) {
                    foundWord = word;
                    break;
                }
            }
            E2E_REQUIRE(!path.empty());
            co_await GameDriver::Drag(CellCentres(path), 0.8);
            // The toast slides in for a second and holds for one: caught while it holds.
            E2E_AWAIT(GameDriver::Until([] { return Toast::Busy(); }, 3.0, "the word achievement's toast"));
            co_await GameDriver::Wait(1.2);
            d.Shot("09_toast");
            toastShot = true;
            // Three neighbouring cells that spell no word of the board.
            std::vector<int> wrong;
            for (int a = 0; a < 16 && wrong.empty(); ++a) {
                for (int b : Neighbours(a)) {
                    for (int c : Neighbours(b)) {
                        if (c == a) continue;
                        const std::u32string spelled{board[a], board[b], board[c]};
                        if (std::find(words.begin(), words.end(), System::Text::Encode(spelled)) ==
                            words.end()) {
                            wrong = {a, b, c};
                            break;
                        }
                    }
                    if (!wrong.empty()) break;
                }
            }
            E2E_REQUIRE(!wrong.empty());
            co_await GameDriver::Drag(CellCentres(wrong), 0.5);
            co_await GameDriver::Wait(0.5);
            // Named outside the co_await: the compiler mishandles a braced list there.
            const std::vector<int> tooShort = {path[0], path[1]};
            co_await GameDriver::Drag(CellCentres(tooShort), 0.3);
            co_await GameDriver::Wait(0.2);
            d.Shot("05_round");
            E2E_AWAIT(GameDriver::Until([] { return GameConfig::GetTimeRemaining() <= 0; }, 100.0,
                                        "the solo round's end"));
            co_await GameDriver::Wait(1.5);
            d.Shot("05_end");
            E2E_AWAIT(GameDriver::Tap("GameplayPopup/CloseButton"));
            E2E_AWAIT(GameDriver::UntilTop<MenuView>("the menu after the solo round"));
        }

        // 6. Online: the intro (the first time), the lobby with 80 s of the cycle left, join, play.
        {
            Mark();
            const std::int64_t cycle = JumpToRound(81.0);
            SeedRound(cycle);
            E2E_AWAIT(GameDriver::Tap("OnlineButton"));
            E2E_AWAIT(GameDriver::UntilTop<GameplayIntroPopup>("the online intro"));
            d.Shot("06_intro");
            E2E_AWAIT(GameDriver::Tap("GameplayIntroPopup/PlayRow/PlayButton"));
            E2E_AWAIT(GameDriver::UntilTop<GameplayMPLobbyPopup>("the online lobby"));
            d.Shot("06_lobby");
            E2E_AWAIT(GameDriver::Tap("GameplayMPLobbyPopup/PlayRow/PlayButton"));
            E2E_AWAIT(GameDriver::UntilTop<GameplayPopup>("the online round"));
            const std::u32string board = System::Text::Decode(GameConfig::GetBoard());
            for (const std::string& word : GameConfig::GetWords()) {
                const std::vector<int> path = FindPath(board, System::Text::Decode(word));
                if (path.size() < 4) continue;
                co_await GameDriver::Drag(CellCentres(path), 0.6);
                co_await GameDriver::Wait(0.4);
                break;
            }
            d.Shot("06_round");
            operations[6] = OperationsSinceMark();
        }

        // 7. The end panel at 30 s, the results at 15 s with the seeded players and the own row, the next
        // round opened by the hand-over at 0, and back to the menu.
        {
            E2E_AWAIT(GameDriver::Until([] { return GameConfig::GetTimeRemaining() <= 29; }, 70.0,
                                        "the online round's end"));
            co_await GameDriver::Wait(1.0);
            d.Shot("07_end");
            E2E_AWAIT(GameDriver::UntilTop<GameResultPopup>("the results", 30.0));
            // The round's achievement toasts pass first, so the whole ranking shows.
            E2E_AWAIT(GameDriver::Until([] { return !Toast::Busy() && Toast::Waiting() == 0; }, 10.0,
                                        "the toasts over the results"));
            d.Shot("07_results");
            const std::string roundId = GameConfig::GetGameID();
            // Named outside the co_await: the compiler destroys a capturing temporary there twice.
            const std::function<bool()> handedOver = [roundId] {
                return GameDriver::TopIs<GameplayPopup>() && GameConfig::GetGameID() != roundId;
            };
            E2E_AWAIT(GameDriver::Until(handedOver, 30.0, "the next round's hand-over"));
            co_await GameDriver::Wait(0.8);
            d.Shot("07_next_round");
            E2E_AWAIT(GameDriver::Tap("GameplayPopup/CloseButton"));
            E2E_AWAIT(GameDriver::UntilTop<MenuView>("the menu after the online round"));
            operations[7] = OperationsSinceMark();
        }

        // 8. The own profile after a nickname change.
        {
            E2E_AWAIT(GameDriver::Tap("ProfileButton"));
            E2E_AWAIT(GameDriver::UntilTop<ProfilePopup>("the own profile"));
            E2E_AWAIT(GameDriver::Tap("NickField"));
            co_await GameDriver::Key(Engine::KeyCode::End);
            for (int i = 0; i < 20; ++i) co_await GameDriver::Key(Engine::KeyCode::Backspace);
            GameDriver::Type("tester");
            co_await GameDriver::Wait(0.2);
            E2E_AWAIT(GameDriver::Tap("NickSetButton"));
            co_await GameDriver::Wait(1.0);
            d.Shot("08_profile");
            E2E_AWAIT(GameDriver::Tap("ProfilePopup/CloseButton"));
            E2E_AWAIT(GameDriver::UntilTop<MenuView>("the menu after the profile"));
            operations[8] = OperationsSinceMark();
        }

        // 9. The achievements, with the entry the found word earned.
        {
            E2E_AWAIT(GameDriver::Tap("AchievementsButton"));
            E2E_AWAIT(GameDriver::UntilTop<AchievementsPopup>("the achievements"));
            d.Shot("09_achievements");
            E2E_AWAIT(GameDriver::Tap("AchievementsPopup/CloseButton"));
            E2E_AWAIT(GameDriver::UntilTop<MenuView>("the menu after the achievements"));
            Mark();
        }

        // 10. The leaderboard menu, the rating list, and the Classic list on the week, then the day.
        {
            E2E_AWAIT(GameDriver::Tap("LeaderboardButton"));
            E2E_AWAIT(GameDriver::UntilTop<LeaderboardMenuPopup>("the leaderboard menu"));
            d.Shot("10_leaderboard_menu");
            E2E_AWAIT(GameDriver::Tap("RatingButton"));
            E2E_AWAIT(GameDriver::UntilTop<LeaderboardRatingPopup>("the rating list"));
            d.Shot("10_rating_list");
            E2E_AWAIT(GameDriver::Tap("LeaderboardRatingPopup/CloseButton"));
            E2E_AWAIT(GameDriver::UntilTop<LeaderboardMenuPopup>("the leaderboard menu after the ratings"));
            E2E_AWAIT(GameDriver::Tap("ClassicButton"));
            E2E_AWAIT(GameDriver::UntilTop<LeaderboardGameTypePopup>("the Classic list"));
            d.Shot("10_classic_week");
            E2E_AWAIT(GameDriver::Tap("PeriodButton0"));
            co_await GameDriver::Wait(0.6);
            d.Shot("10_classic_day");
            operations[10] = OperationsSinceMark();
        }

        // 11. Another player's profile opened from a row (the day's best, a seeded player), made a friend.
        {
            E2E_AWAIT(GameDriver::Tap("LeaderboardItem"));
            E2E_AWAIT(GameDriver::UntilTop<ProfilePopup>("another player's profile"));
            E2E_AWAIT(GameDriver::Tap("FriendButton"));
            co_await GameDriver::Wait(0.3);
            d.Shot("11_other_profile");
            E2E_AWAIT(GameDriver::Tap("ProfilePopup/CloseButton"));
            E2E_AWAIT(GameDriver::UntilTop<LeaderboardGameTypePopup>("the Classic list after the profile"));
            d.Shot("11_classic_friend");
            E2E_AWAIT(GameDriver::Tap("LeaderboardGameTypePopup/CloseButton"));
            E2E_AWAIT(GameDriver::UntilTop<LeaderboardMenuPopup>("the leaderboard menu after the list"));
            E2E_AWAIT(GameDriver::Tap("LeaderboardMenuPopup/CloseButton"));
            E2E_AWAIT(GameDriver::UntilTop<MenuView>("the menu after the leaderboards"));
        }

        // 12. The background and back.
        {
            GameDriver::Background();
            co_await GameDriver::Wait(0.5);
            for (const std::string& line : _console.InfoLines()) {
                if (line.rfind("OSTREL/NOTI: Repeating notification is set (p7): ", 0) == 0) ++reminderLines;
            }
            GameDriver::Foreground();
            co_await GameDriver::Wait(0.5);
            d.Shot("12_resumed");
            E2E_REQUIRE(GameDriver::TopIs<MenuView>());
        }
    });
    ASSERT_EQ(0, code) << _errors;

    EXPECT_TRUE(Includes(operations[6], "info.php")) << ::testing::PrintToString(operations[6]);
    EXPECT_TRUE(Includes(operations[6], "stat.php")) << ::testing::PrintToString(operations[6]);
    for (const char* operation : {"submit.php", "resultv2.php", "info.php"}) {
        EXPECT_TRUE(Includes(operations[7], operation))
            << operation << ::testing::PrintToString(operations[7]);
    }
    for (const char* operation : {"getProfile.php", "udidsave.php"}) {
        EXPECT_TRUE(Includes(operations[8], operation))
            << operation << ::testing::PrintToString(operations[8]);
    }
    std::vector<std::string> boards;
    for (const std::string& target : operations[10]) {
        const std::size_t at = target.find("high.php?");
        if (at == std::string::npos) continue;
        const std::size_t end = target.find("&udid=", at);
        boards.push_back(target.substr(at + 9, end == std::string::npos ? std::string::npos : end - at - 9));
    }
    EXPECT_EQ((std::vector<std::string>{"gamemode=0&timeframe=0", "gamemode=0&timeframe=0",
                                        "gamemode=1&timeframe=1", "gamemode=1&timeframe=0"}),
              boards);
    const std::string friendId = _server->PublicId("en", SeededUdid(0));
    ASSERT_FALSE(friendId.empty());
    EXPECT_NE(std::string::npos, PlayerPrefsManager::GetFriends().find(friendId))
        << PlayerPrefsManager::GetFriends();
    EXPECT_TRUE(toastShot);
    EXPECT_FALSE(foundWord.empty());
    EXPECT_EQ("TESTER", PlayerPrefsManager::GetNick());

    // 13. A restart on the same data folder opens the menu directly, with what was earned kept.
    ResetBetweenRuns();
    const std::string achievements = PlayerPrefsManager::GetAchievements();
    const int restart = RunGame([&](GameDriver& d) -> Routine {
        E2E_AWAIT(GameDriver::UntilTop<MenuView>("the menu on a restart"));
        E2E_AWAIT(GameDriver::Until(
            [] {
                const Engine::Ref<PopupController> controller = PopupController::Instance();
                return controller && controller->ProfileGlass() && controller->ProfileGlass()->IsSynced();
            },
            10.0, "the profile bar's sync on a restart"));
        co_await GameDriver::Wait(0.6);
        d.Shot("13_restart");
    });
    ASSERT_EQ(0, restart) << _errors;
    // The server keeps the nickname as typed and the profile's fetch stores what it answers.
    EXPECT_EQ("tester", PlayerPrefsManager::GetNick());
    EXPECT_EQ(achievements, PlayerPrefsManager::GetAchievements());
    EXPECT_NE(std::string::npos, PlayerPrefsManager::GetFriends().find(friendId));

    // Over the whole run: no error line, the round-end and achievement events, the reminder, and every
    // picture a real screen.
    for (const std::string& line : _console.ErrorLines()) ADD_FAILURE() << "console error: " << line;
    std::vector<std::string> levelEvents;
    bool achievementEarned = false;
    for (const std::string& line : _console.InfoLines()) {
        if (line.find("Event is logged: level_advanced ") != std::string::npos) levelEvents.push_back(line);
        if (line.find("Event is logged: achievement_earned ") != std::string::npos) achievementEarned = true;
    }
    EXPECT_TRUE(achievementEarned);
    ASSERT_GE(levelEvents.size(), 2u) << "a solo and an online round";
    for (const std::string& line : levelEvents) {
        std::size_t at = 0;
        for (const char* parameter : {"mode", "id", "status", "dur", "board_id", "type", "found_word_count",
                                      "round_score", "found_words", "board"}) {
            const std::size_t found = line.find(std::string("\"") + parameter + ": ", at);
            ASSERT_NE(std::string::npos, found) << parameter << " in order in " << line;
            at = found;
        }
    }
    EXPECT_NE(std::string::npos, levelEvents.front().find("\"mode: \\\"Solo\\\"\"")) << levelEvents.front();
    EXPECT_NE(std::string::npos, levelEvents.front().find(foundWord)) << levelEvents.front();
    EXPECT_EQ(1, reminderLines) << "one reminder scheduled in the background";
    for (const fs::path& shot : _shots) {
        std::optional<Engine::Texture2D> picture = Demo::Testing::LoadPng(shot);
        ASSERT_TRUE(picture) << shot;
        EXPECT_EQ(1080, picture->Width()) << shot;
        EXPECT_EQ(1920, picture->Height()) << shot;
    }
}

}  // namespace
}  // namespace App
