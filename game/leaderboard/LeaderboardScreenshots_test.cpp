/*
 * Runs the leaderboard screens against an in-process game server with a fixed clock, once to draw
 * pictures and once to measure the texts. Each test seeds its players on the server, boots the
 * menu, points DataRequest::EndPoint at that server and then opens the menu popup, the rating list
 * and the Classic list in turn. Pump drives both sides between steps: it lets the requests get
 * their answers and then draws a frame. The endpoint and the request sources are static, so
 * TearDown puts them back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/WebRequest.h"
#include "engine/render/ScreenCapture.h"
#include "game/language/LanguageInfoBank.h"
#include "game/leaderboard/LeaderboardGameTypePopup.h"
#include "game/leaderboard/LeaderboardMenuPopup.h"
#include "game/leaderboard/LeaderboardRatingPopup.h"
#include "game/menu/testing/MenuFixture.h"
#include "game/player/FriendsManager.h"
#include "game/server/DataRequest.h"
#include "game/server/RequestManager.h"
#include "game/server/RequestSources.h"
#include "runtime/Enum.h"
#include "sdk/data/Localization.h"
#include "tools/game_server/GameServer.h"

#ifndef GAME_SERVER_TEST_LEVELS
#error "GAME_SERVER_TEST_LEVELS names the level lists the stand-in serves in tests"
#endif

namespace {

namespace fs = std::filesystem;
using Engine::Ref;

// The shipped scene with the stand-in in-process, on a fixed server time (Wednesday 6 January 2027).
class LeaderboardMenuPopupTestInScene : public MenuFixture {
protected:
    // Monday 00:00 UTC plus two and a half days is Wednesday noon, so a game seeded an hour
    // earlier, at 11:00, falls on the same day and in the same week in UTC.
    static constexpr double kNow = 1799020800.0 + 2.5 * 86400.0;

    void SetUp() override {
        MenuFixture::SetUp();
        StandIn::GameServerOptions options;
        options.port = 0;
        options.database = ":memory:";
        options.levelsFolder = GAME_SERVER_TEST_LEVELS;
        options.workerThreads = 4;
        _server = std::make_unique<StandIn::GameServer>(options);
        _server->SetClock([] { return kNow; });
        ASSERT_NO_THROW(_server->Start());
        _savedEndPoint = DataRequest::EndPoint;
        // Requests take the language and the user id from the stored preferences, and English is
        // the one language with a code and a yes from the last check.
        RequestSources::SetForTests({
            [] { return PlayerPrefsManager::GetLanguage(); },
            [] { return PlayerPrefsManager::GetUserId(); },
            [](Language language) -> std::optional<std::string> {
                if (language == Language::English) return "en";
                return std::nullopt;
            },
            [](Language language) { return language == Language::English; },
        });
    }
    // The transfers are aborted and the request manager reset while the server still runs, and the
    // server is stopped near the end, so no request is left waiting for a server that has gone.
    // The null check covers a SetUp that ended before the server was made.
    void TearDown() override {
        Engine::WebRequest::AbortAll();
        RequestManager::ResetForTests();
        MenuFixture::TearDown();
        RequestSources::ResetForTests();
        DataRequest::EndPoint = _savedEndPoint;
        if (_server) _server->Stop();
        _server.reset();
    }

    // Frames, each after every transfer in flight has its answer (bounded in wall time).
    void Pump(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The limit starts afresh for each frame, so Pump(60) can take up to 60 times 5
            // seconds. Running out of time is no failure here: the frame is drawn anyway and the
            // caller's checks must notice what is absent.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (Engine::WebRequest::ActiveCount() > 0 && std::chrono::steady_clock::now() < deadline) {
                Engine::WebRequest::AdvanceAll();
                if (Engine::WebRequest::ActiveCount() > 0) Engine::WebRequest::WaitForActivity(5);
            }
            Frames(1);
        }
    }

    void Seed(const std::string& nick, int xp, double rating, int classicScore) {
        StandIn::SeedPlayer player;
        // WORDSMITH gets the stored user id and so is the local player on the server; the others
        // get ids such as seed-PIPPA, which the friend lookup below relies on.
        player.udid = nick == "WORDSMITH" ? PlayerPrefsManager::GetUserId() : "seed-" + nick;
        player.nick = nick;
        player.xp = xp;
        player.rating = rating;
        _server->Seed(player);
        StandIn::SeedSubmission submission;
        submission.udid = player.udid;
        // 1799233200 / 120 gives 14993610, the same id for every seeded player, since they all
        // submit one hour before the fixed time.
        submission.gameId = static_cast<int>((kNow - 3600.0) / 120.0);
        submission.gameMode = 1;
        submission.classicScore = classicScore;
        submission.serverSeconds = kNow - 3600.0;
        _server->Seed(submission);
    }

    void Shoot(const fs::path& folder, const std::string& name) {
        const fs::path shot = folder / (name + ".png");
        // A picture left by an earlier run would satisfy the existence check even if nothing was
        // captured now.
        fs::remove(shot);
        Engine::ScreenCapture::CaptureScreenshot(shot.string());
        Frames(1);
        EXPECT_TRUE(fs::exists(shot)) << shot;
    }

    std::unique_ptr<StandIn::GameServer> _server;
    std::string _savedEndPoint;
};

// The leaderboard menu, the rating list and the Classic list of the week over the shipped menu, drawn
// headless into PNGs beside the test program (screenshots/leaderboard_*.png) for a person to look at.
TEST_F(LeaderboardMenuPopupTestInScene, ScreenshotsOfTheMenuTheRatingListAndTheClassicList) {
    PlayerPrefsManager::SetNick("WORDSMITH");
    // Level 12 begins at 50 * 12 * 11 = 6600 xp, which is what WORDSMITH is seeded with, and the
    // rating is the seeded one too, so stored and served values agree.
    PlayerPrefsManager::SetLevel(12);
    PlayerPrefsManager::SetRating("1480.25");
    struct Player {
        const char* nick;
        int xp;
        double rating;
        int score;
    };
    // Level n starts at 50 n (n - 1) xp: 122500 is level 50.
    const Player players[] = {
        {"LEXICON", 122500, 2140.5, 412},
        {"QUILLA", 90000, 1998.0, 388},
        {"MARLOWE_THE_VERY_LONG", 60000, 1873.25, 351},
        {"<b>TAGS</b>", 40000, 1750.0, 320},
        {"PIPPA", 30000, 1622.0, 297},
        {"WORDSMITH", 6600, 1480.25, 260},
        {"OTTO", 20000, 1402.75, 244},
        {"BRAMBLE", 12000, 1333.0, 231},
        {"ZEPHYR", 9000, 1290.5, 205},
        {"KIT", 5000, 1201.0, 190},
        {"NOOR", 2500, 1150.0, 172},
        {"ELLIS", 1000, 1099.0, 150},
        {"TAMSIN", 500, 1050.0, 133},
        {"VIGGO", 100, 1010.0, 101},
    };
    for (const Player& player : players) Seed(player.nick, player.xp, player.rating, player.score);

    Ref<MenuView> menu = BootWithMenu();
    ASSERT_TRUE(menu);
    DataRequest::EndPoint = _server->EndPoint();
    Zorv::Ostrel::Core::ConnectionListener::SetReachableForTests(true);
    _controller->LogoRectTransform()->SetAnchoredPosition({0.0f, MenuView::LOGO_REST_Y});
    if (const Ref<FriendsManager> friends = FriendsManager::Instance())
        friends->SwitchFriendshipState(_server->PublicId("en", "seed-PIPPA"));

    // The Linux link to the running program puts the pictures beside the binary whatever the
    // working directory is.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    fs::create_directories(folder);

    Ref<LeaderboardMenuPopup> leaderboards = _controller->OpenLeaderboardMenu();
    ASSERT_TRUE(leaderboards);
    Pump(60);
    ASSERT_TRUE(leaderboards->RankText1());
    // Sixth both by rating (five ratings exceed 1480.25) and by score (five exceed 260); by xp
    // WORDSMITH would be ninth.
    EXPECT_EQ(leaderboards->RankText1()->GetText(), "6");
    Shoot(folder, "leaderboard_menu");

    Ref<LeaderboardRatingPopup> rating = _controller->OpenLeaderboardRating();
    ASSERT_TRUE(rating);
    Pump(60);
    Shoot(folder, "leaderboard_rating");
    _controller->CloseLast();
    Pump(40);

    LeaderboardMenuPopup::LeaderboardGameType = GameType::Classic;
    Ref<LeaderboardGameTypePopup> classic = _controller->OpenLeaderboardGameType();
    ASSERT_TRUE(classic);
    Pump(60);
    Shoot(folder, "leaderboard_classic");
    EXPECT_TRUE(_console.ErrorLines().empty());
    LeaderboardMenuPopup::LeaderboardGameType = GameType::Classic;
}

// Every label of the three screens, in every game language, fits its place: the period labels and the
// menu's pills on one line, the numbers and rows as the server sends them.
TEST_F(LeaderboardMenuPopupTestInScene, NoLabelOutgrowsItsPlaceInAnyLanguage) {
    PlayerPrefsManager::SetNick("WORDSMITH");
    PlayerPrefsManager::SetRating("1480.25");
    // Three players give both lists three rows, which the counts below rest on: 1 + 3 * 4 + 4 = 17
    // texts for the rating and 1 + 3 + 3 * 4 + 4 = 20 for Classic.
    Seed("LEXICON", 122500, 2140.5, 412);
    Seed("WORDSMITH", 6600, 1480.25, 260);
    Seed("KIT", 5000, 1201.0, 190);
    Ref<MenuView> menu = BootWithMenu();
    ASSERT_TRUE(menu);
    DataRequest::EndPoint = _server->EndPoint();
    Zorv::Ostrel::Core::ConnectionListener::SetReachableForTests(true);

    // Each screen while it is on top (a screen under another is hidden).
    auto expectFit = [&](const Popup& screen, const char* what, int texts) {
        // The language changes while the popup stays open, so this also covers texts being
        // refreshed in place. Comparing the count as well keeps the check from passing when a text
        // is missing.
        for (const Language language : LanguageInfoBank::Instance()->GetLanguages()) {
            SCOPED_TRACE(std::string(what) + " in " + System::Enum::ToString(language));
            Localization::SetLanguage(language);
            Frames(1);
            EXPECT_EQ(ExpectTextsFit(screen, what, true), texts);
        }
        Localization::SetLanguage(Language::English);
        Frames(1);
    };
    const Ref<LeaderboardMenuPopup> leaderboards = _controller->OpenLeaderboardMenu();
    ASSERT_TRUE(leaderboards);
    Pump(60);
    // Title, name, two captions, three numbers, the slash, the share and four pills.
    expectFit(*leaderboards, "menu", 13);
    const Ref<LeaderboardRatingPopup> rating = _controller->OpenLeaderboardRating();
    ASSERT_TRUE(rating);
    Pump(60);
    // The title, three rows of four texts (place, name, level, points), the own line's four.
    expectFit(*rating, "rating", 1 + 3 * 4 + 4);
    _controller->CloseLast();
    Pump(40);
    const Ref<LeaderboardGameTypePopup> classic = _controller->OpenLeaderboardGameType();
    ASSERT_TRUE(classic);
    Pump(60);
    // The title, three period labels, the rows, the own line.
    expectFit(*classic, "classic", 1 + 3 + 3 * 4 + 4);
    EXPECT_TRUE(_console.ErrorLines().empty());
}

}  // namespace
