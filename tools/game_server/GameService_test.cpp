/*
 * Sends request targets through the parser and the service and compares status, body and stored
 * state with values worked out by hand. Each test gets a fresh store, and the time is an argument
 * of every request, so rounds, windows and periods are reached by choosing `now` and nothing
 * waits. Requests create their players on first use, so the order of calls decides the numbers in
 * default nicks and the player counts. Where a test needs data the submission rules would refuse,
 * such as a play weeks ago, it writes to the store directly.
 */
#include "tools/game_server/GameService.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace StandIn {
namespace {

using Json = nlohmann::json;

// 2026-12-28 00:00 UTC, a Monday and a cycle start.
constexpr double kMonday = 1798416000;
constexpr std::int64_t kCycle = 14986800;  // kMonday / 120

// Builds a complete query with the fixed values a submission must carry: levelcheck 1, and cds and
// tid empty. The time is passed as text so that tests can send fractions and malformed numbers.
std::string Submit(std::int64_t gameId, int xp, int classic, int words, const std::string& longest,
                   const std::string& time, int mode) {
    return "gameid=" + std::to_string(gameId) + "&xp=" + std::to_string(xp) +
           "&classicscore=" + std::to_string(classic) + "&totalwords=" + std::to_string(words) +
           "&longestword=" + longest + "&longestwordtime=" + time +
           "&levelcheck=1&gamemode=" + std::to_string(mode) + "&cds=&tid=";
}

class GameServiceTest : public ::testing::Test {
protected:
    // The service keeps references to the store and the levels, so both must be declared before
    // it: members are built in this order and destroyed in reverse.
    GameStore store{":memory:"};
    LevelCatalog levels = LevelCatalog::Load("tools/game_server/testdata/levels");
    GameService service{store, levels, 6, 42};
    // Requests go to this service. A test can point it at another one on the same store, and the
    // helpers below then use that one.
    GameService* active = &service;

    // A target the parser refuses comes back in the same form as a refusal by the service, so a
    // test can check status and message without knowing which of the two answered.
    ServiceAnswer Ask(const std::string& operation, const std::string& query, const std::string& udid,
                      double now, const std::string& language = "en") {
        std::string target = "/" + language + "/" + operation + "?" + query + (query.empty() ? "" : "&") +
                             "udid=" + udid + "&nudid=" + udid;
        RequestError error;
        auto parsed = RequestParser::Parse(target, error);
        if (!parsed) return {error.status, "text/plain", error.message};
        return active->Handle(*parsed, now);
    }
    Json AskJson(const std::string& operation, const std::string& query, const std::string& udid,
                 double now) {
        ServiceAnswer answer = Ask(operation, query, udid, now);
        EXPECT_EQ(answer.status, 200) << operation << ": " << answer.body;
        EXPECT_EQ(answer.contentType, "application/json");
        // With exceptions off, a body that is not JSON gives a discarded value, which the object
        // check then reports together with the text.
        Json json = Json::parse(answer.body, nullptr, false);
        EXPECT_TRUE(json.is_object()) << answer.body;
        return json;
    }
    std::int64_t Players() { return store.PlayerCount("en"); }
};

TEST_F(GameServiceTest, CycleServesTheCurrentRoundThenTheNextDuringTheLookAhead) {
    struct Case {
        double secondsLeft;
        std::int64_t gameId;
        double timeRemaining;
        std::string board;
    };
    // Boards are entry (c * 7919) mod 3: c mod 3 is 0 here, and 7919 mod 3 is 2.
    const Case cases[] = {
        {80, kCycle, 80, "PLANTSEROADMINGL"},         {35, kCycle, 35, "PLANTSEROADMINGL"},
        {6, kCycle + 1, 126, "CATSDOGEBIRDFISH"},     {5, kCycle + 1, 125, "CATSDOGEBIRDFISH"},
        {0.5, kCycle + 1, 120.5, "CATSDOGEBIRDFISH"}, {120, kCycle, 120, "PLANTSEROADMINGL"},
    };
    // The limit of the look-ahead is included: with exactly 6 s left the next round is served, and
    // its remaining time is the 6 s plus a whole cycle, 126. With 120 s left the cycle has just
    // begun and its own round is served.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsLeft);
        Json round = AskJson("info.php", "", "a", kMonday + 120 - c.secondsLeft);
        // This operation sends the round id as text, while result rows carry it as a number.
        EXPECT_EQ(round["gameID"], std::to_string(c.gameId));
        EXPECT_DOUBLE_EQ(round["timeRemaining"].get<double>(), c.timeRemaining);
        EXPECT_EQ(round["board"], c.board);
        EXPECT_TRUE(round["words"].is_array());
    }
    // The next cycle goes on with the id the look-ahead gave, and then a new one: ids never repeat.
    EXPECT_EQ(AskJson("info.php", "", "a", kMonday + 120 + 40)["gameID"], std::to_string(kCycle + 1));
    EXPECT_EQ(AskJson("info.php", "", "a", kMonday + 240 + 40)["gameID"], std::to_string(kCycle + 2));
    // Cycle 14986802 leaves 2 when divided by 3, and 2 * 2 mod 3 is 1, so the board is entry 1.
    EXPECT_EQ(AskJson("info.php", "", "a", kMonday + 240 + 40)["board"], "STONEAREDHIMPLUK");
}

TEST_F(GameServiceTest, SubmitWindowAndOncePerRound) {
    struct Case {
        double secondsIntoCycle;
        int status;
    };
    // Play ends 90 s into the cycle, so the window runs from 85 s to 125 s with both ends
    // included. At 125 s the next cycle is already 5 s old, yet the round that ended is still
    // open.
    const Case cases[] = {{84.9, 409}, {85, 200}, {100, 200}, {125, 200}, {125.1, 409}, {10, 409}};
    int player = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsIntoCycle);
        // A new player for each case keeps the once-per-round rule from answering in place of the
        // window.
        ServiceAnswer answer = Ask("submit.php", Submit(kCycle, 10, 10, 2, "PLANT", "1000", 1),
                                   "p" + std::to_string(player++), kMonday + c.secondsIntoCycle);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        if (c.status == 409) {
            EXPECT_EQ(answer.body, "error: gameid: outside the round's submission window");
        }
    }
    // Player p1 got in at 85 s. A different mode does not help: a player has one submission per
    // round, whatever the mode.
    ServiceAnswer twice = Ask("submit.php", Submit(kCycle, 10, 10, 2, "", "90000", 2), "p1", kMonday + 101);
    EXPECT_EQ(twice.status, 409);
    EXPECT_EQ(twice.body, "error: gameid: already submitted");
}

TEST_F(GameServiceTest, SubmitBoundsRefuseAndChangeNothing) {
    // Round kCycle's board has a Classic maximum of 29, so scores up to 100 pass; it has 7 words.
    struct Case {
        std::string query;
        std::string message;
    };
    // Every number here sits on its upper limit, so its acceptance at the end shows that the
    // limits belong to the allowed range.
    const std::string ok = Submit(kCycle, 100, 100, 7, "PLANTS", "90000", 3);
    // Each query breaks one field and expects the message for that field. The one with gameid=1 is
    // far outside its window but is refused for its experience value, which shows that the fields
    // are checked before the window.
    const Case cases[] = {
        {Submit(kCycle, 101, 10, 1, "", "0", 1), "error: xp: expected a whole number 0..100"},
        {Submit(kCycle, -1, 10, 1, "", "0", 1), "error: xp: expected a whole number 0..100"},
        {Submit(kCycle, 10, 101, 1, "", "0", 1), "error: classicscore: expected a whole number 0..100"},
        {Submit(kCycle, 10, 10, 8, "", "0", 1), "error: totalwords: expected a whole number 0..7"},
        {Submit(kCycle, 10, 10, 1, "STONE", "0", 1), "error: longestword: not a word of the board"},
        {Submit(kCycle, 10, 10, 1, "", "90000.5", 1), "error: longestwordtime: expected a number 0..90000"},
        {Submit(kCycle, 10, 10, 1, "", "12345,5", 1), "error: longestwordtime: \",\" is not a decimal point"},
        {Submit(kCycle, 10, 10, 1, "", "-1", 1), "error: longestwordtime: expected a number 0..90000"},
        {Submit(kCycle, 10, 10, 1, "", "0", 0), "error: gamemode: expected a whole number 1..3"},
        {Submit(kCycle, 10, 10, 1, "", "0", 4), "error: gamemode: expected a whole number 1..3"},
        {"gameid=x&xp=1&classicscore=1&totalwords=1&longestword=&longestwordtime=1&levelcheck=1&gamemode=1&"
         "cds=&tid=",
         "error: gameid: not a round id"},
        {"gameid=1&xp=1.5&classicscore=1&totalwords=1&longestword=&longestwordtime=1&levelcheck=1&gamemode=1&"
         "cds=&tid=",
         "error: xp: expected a whole number 0..100"},
        {"gameid=" + std::to_string(kCycle) +
             "&xp=1&classicscore=1&totalwords=1&longestword=&longestwordtime=1&levelcheck=0&gamemode=1&cds=&"
             "tid=",
         "error: levelcheck: expected 1"},
        {"gameid=" + std::to_string(kCycle) +
             "&xp=1&classicscore=1&totalwords=1&longestword=&longestwordtime=1&levelcheck=1&gamemode=1&cds=x&"
             "tid=",
         "error: cds: expected empty"},
        {"gameid=" + std::to_string(kCycle) +
             "&xp=1&classicscore=1&totalwords=1&longestword=&longestwordtime=1&levelcheck=1&gamemode=1&cds=&"
             "tid=1",
         "error: tid: expected empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        ServiceAnswer answer = Ask("submit.php", c.query, "newcomer", kMonday + 100);
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.body, c.message);
        EXPECT_EQ(Players(), 0);  // not even the caller was created
    }
    EXPECT_EQ(Ask("submit.php", ok, "newcomer", kMonday + 100).status, 200);
    // The refused requests above used the same id, so this submission is the one that creates the
    // player.
    EXPECT_EQ(Players(), 1);
}

TEST_F(GameServiceTest, SubmitAddsExperienceAndReportsLevels) {
    struct Step {
        std::int64_t gameId;
        int xp;
        bool levelup;
        int level;
        int totalXp;
        int nextLevelXp;
    };
    // Level n starts at 50 n (n - 1): 0, 100, 300, 600.
    const Step steps[] = {
        {kCycle, 57, false, 1, 57, 100},      {kCycle + 1, 43, true, 2, 100, 300},
        {kCycle + 2, 99, false, 2, 199, 300}, {kCycle + 3, 100, false, 2, 299, 300},
        {kCycle + 4, 100, true, 3, 399, 600},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.gameId);
        // 100 s into the round's own cycle, which is inside its submission window.
        double now = static_cast<double>(step.gameId) * 120 + 100;
        Json answer = AskJson("submit.php", Submit(step.gameId, step.xp, 0, 0, "", "90000", 1), "me", now);
        // Comparing whole objects also fails on a missing or an additional member.
        EXPECT_EQ(answer, (Json{{"levelup", step.levelup},
                                {"level", step.level},
                                {"xp", step.totalXp},
                                {"xpofnextlevel", step.nextLevelXp}}));
    }
    EXPECT_EQ(GameService::LevelForXp(0), 1);
    EXPECT_EQ(GameService::LevelForXp(299), 2);
    EXPECT_EQ(GameService::LevelForXp(300), 3);
}

TEST_F(GameServiceTest, ResultsRankEachModeAndChangeRatingsOnce) {
    struct Entry {
        std::string player;
        int value;  // Classic score, words, or the longest word's time in ms
    };
    struct Case {
        int mode;
        std::vector<Entry> submitted;  // in submission order
        std::vector<std::string> order;
        std::vector<int> ratingChange;  // by place
    };
    // With four players the place fractions are 0, 1/3, 2/3 and 1, so second place gains 24 * (1 -
    // 2/3) = 8. With three the middle one is at 1/2 and gains nothing, and a lone player has
    // nobody to be ranked against.
    const Case cases[] = {
        // Ties keep submission order; four players: +24, +8, -8, -24.
        {1, {{"a", 10}, {"b", 20}, {"c", 20}, {"d", 5}}, {"b", "c", "a", "d"}, {24, 8, -8, -24}},
        {2, {{"e", 2}, {"f", 3}, {"g", 0}}, {"f", "e", "g"}, {24, 0, -24}},
        // Idealist: the shortest time first; 90000 (no word) last.
        {3, {{"h", 30000}, {"i", 90000}, {"j", 12000}}, {"j", "h", "i"}, {24, 0, -24}},
        {1, {{"alone", 3}}, {"alone"}, {0}},
    };
    // Each case plays in its own round and with its own players, so every rating starts from 1000
    // and no case sees another's submissions.
    std::int64_t gameId = kCycle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        double now = static_cast<double>(gameId) * 120 + 100;
        for (const Entry& entry : c.submitted) {
            int classic = c.mode == 1 ? entry.value : 0;
            int words = c.mode == 2 ? entry.value : 0;
            // The half millisecond checks that the stored time is cut to whole ones: "12000.5" has
            // to come back as 12000.
            std::string time =
                c.mode == 3 && entry.value < 90000 ? std::to_string(entry.value) + ".5" : "90000";
            ASSERT_EQ(
                Ask("submit.php", Submit(gameId, 1, classic, words, "", time, c.mode), entry.player, now)
                    .status,
                200);
        }
        // Each player asks for itself, since a results call is what applies the caller's change.
        // The expected rating therefore holds whether or not the players placed lower have asked
        // yet.
        for (std::size_t place = 0; place < c.order.size(); ++place) {
            const std::string& player = c.order[place];
            std::string query = "gameid=" + std::to_string(gameId) + "&gamemode=" + std::to_string(c.mode);
            Json results = AskJson("resultv2.php", query, player, now + 5);
            double expected = 1000.0 + c.ratingChange[place];
            EXPECT_EQ(results["stats"]["totalPlayers"], c.order.size());
            EXPECT_EQ(results["stats"]["myRank"], place + 1) << player;
            EXPECT_DOUBLE_EQ(results["stats"]["myRating"].get<double>(), expected) << player;
            ASSERT_EQ(results["results"].size(), c.order.size());
            for (std::size_t row = 0; row < c.order.size(); ++row) {
                const Json& item = results["results"][row];
                std::string rowPlayer = c.order[row];
                // The caller's own row carries its id; every other row the player's public id.
                EXPECT_EQ(item["udid"],
                          row == place ? player : store.FindBySecret("en", rowPlayer)->publicId);
                // Rows count places from 1, so the fourth row of the first case gets "pro".
                EXPECT_EQ(item["cup"], GameService::Cup(static_cast<int>(row) + 1));
                EXPECT_EQ(item["gameid"], gameId);
                EXPECT_EQ(item["gameMode"], c.mode);
                for (const char* member :
                     {"classicScore", "idealistScore", "level", "longestWord", "nick", "rationalScore"})
                    EXPECT_TRUE(item.contains(member)) << member;
            }
            // A second call changes nothing.
            Json again = AskJson("resultv2.php", query, player, now + 6);
            EXPECT_DOUBLE_EQ(again["stats"]["myRating"].get<double>(), expected);
        }
        ++gameId;
    }
    // A player who did not play the round is not ranked and keeps its rating.
    Json outsider =
        AskJson("resultv2.php", "gameid=" + std::to_string(kCycle) + "&gamemode=1", "x", kMonday + 110);
    // The rank is -1 for a caller outside the round, whereas the leaderboards use 0 for a caller
    // without a row.
    EXPECT_EQ(outsider["stats"]["myRank"], -1);
    EXPECT_DOUBLE_EQ(outsider["stats"]["myRating"].get<double>(), 1000.0);
    // Idealist rows keep the time in ms, truncated.
    Json idealist = AskJson("resultv2.php", "gameid=" + std::to_string(kCycle + 2) + "&gamemode=3", "x", 0);
    EXPECT_EQ(idealist["results"][0]["idealistScore"], 12000);
}

TEST_F(GameServiceTest, SetRatingAppliesOnlyWhenTheLastRoundChangedNothing) {
    double now = kMonday + 100;
    ASSERT_EQ(Ask("submit.php", Submit(kCycle, 1, 5, 0, "", "90000", 1), "me", now).status, 200);
    // A place fraction of 0.25 gives 24 * (1 - 0.5) = 12, so the rating goes from 1000 to 1012.
    EXPECT_EQ(AskJson("setRating.php", "per=0.25", "me", now),
              (Json{{"changed", true}, {"rating", "1012.00"}}));
    // A first place would add 24, but the round has had its change already, so the answer carries
    // the old rating.
    EXPECT_EQ(AskJson("setRating.php", "per=0", "me", now),
              (Json{{"changed", false}, {"rating", "1012.00"}}));
    // After a results call has ranked the round, setRating leaves it alone.
    double next = now + 120;
    ASSERT_EQ(Ask("submit.php", Submit(kCycle + 1, 1, 5, 0, "", "90000", 1), "me", next).status, 200);
    // As the only player, "me" gets a change of 0 from this call. The round counts as rated all
    // the same, and the last place sent next does not take 24 away.
    AskJson("resultv2.php", "gameid=" + std::to_string(kCycle + 1) + "&gamemode=1", "me", next);
    EXPECT_EQ(AskJson("setRating.php", "per=1", "me", next),
              (Json{{"changed", false}, {"rating", "1012.00"}}));
    // Nobody who never played gets a change.
    EXPECT_EQ(AskJson("setRating.php", "per=0", "new", next)["changed"], false);
    EXPECT_EQ(Ask("setRating.php", "per=1.5", "me", next).body, "error: per: expected a number 0..1");
    EXPECT_EQ(Ask("setRating.php", "per=0,5", "me", next).body, "error: per: \",\" is not a decimal point");
}

TEST_F(GameServiceTest, LeaderboardPeriodsAndTheRatingList) {
    // Sunday before the Monday, the Monday itself, and the 1st of December: day, week, month apart.
    constexpr double kSunday = kMonday - 86400 + 100;
    constexpr double kDecemberFirst = 1796083200 + 100;
    // Writes to the store directly, because the service takes submissions only near the end of a
    // round and these lie weeks apart. The player is created on first use, and the round id is
    // derived from the time.
    auto add = [&](const std::string& player, double time, int gameMode, int classic, int words, int ms) {
        SubmissionRow row;
        row.playerId = service.EnsurePlayer("en", player, time).id;
        row.gameId = static_cast<int>(GameService::CycleAt(time));
        row.gameMode = gameMode;
        row.classicScore = classic;
        row.totalWords = words;
        row.longestWordTime = ms;
        row.time = time;
        store.AddSubmission("en", row);
    };
    add("old", kDecemberFirst, 1, 50, 0, 90000);
    add("sun", kSunday, 1, 30, 0, 90000);
    // The four times on Monday are 120 s apart, so each falls in a round of its own and no player
    // has two submissions in one round.
    add("mon", kMonday + 100, 1, 20, 0, 90000);
    add("mon", kMonday + 220, 1, 15, 0, 90000);
    // Idealist points are the seconds left of 90, so 87500 ms gives (90000 - 87500) / 1000 = 2.5.
    add("sun", kMonday + 340, 3, 0, 0, 87500);  // 2.5 points
    add("mon", kMonday + 460, 3, 0, 0, 60000);  // 30 points

    struct Case {
        int mode;
        int timeframe;
        std::vector<std::pair<std::string, std::string>> rows;  // player, score
    };
    // Monday's two Classic scores add up to 35. Sunday belongs to the week before, so its 30
    // points first show up in the month, and a mode nobody played gives an empty list with a total
    // of 0.
    const Case cases[] = {
        {1, 0, {{"mon", "35"}}},
        {1, 1, {{"mon", "35"}}},  // the week starts on Monday
        {1, 2, {{"old", "50"}, {"mon", "35"}, {"sun", "30"}}},
        {3, 0, {{"mon", "30.00"}, {"sun", "2.50"}}},
        {2, 2, {}},
    };
    double now = kMonday + 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.timeframe));
        std::string query =
            "gamemode=" + std::to_string(c.mode) + "&timeframe=" + std::to_string(c.timeframe);
        Json board = AskJson("high.php", query, "sun", now);
        ASSERT_EQ(board["results"].size(), c.rows.size());
        // Stays 0 when the caller has no row, as on the daily Classic board, and that is the rank
        // the answer has to give.
        int ownRank = 0;
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            const Json& item = board["results"][i];
            bool own = c.rows[i].first == "sun";
            if (own) ownRank = static_cast<int>(i) + 1;
            EXPECT_EQ(item["udid"], own ? "sun" : store.FindBySecret("en", c.rows[i].first)->publicId);
            EXPECT_EQ(item["score"], c.rows[i].second);
            EXPECT_EQ(item["cup"], GameService::Cup(static_cast<int>(i) + 1));
            // The avatar is text in list rows but a number in the profile.
            EXPECT_EQ(item["avatar"], "0");
            EXPECT_EQ(item["level"], 1);
        }
        EXPECT_EQ(board["rank"], ownRank);
        EXPECT_EQ(board["total"], c.rows.size());
    }

    // Ratings are set by hand, as nothing submitted above has changed one. "sun" keeps the
    // starting 1000 and so stands between the other two.
    store.SetRating(store.FindBySecret("en", "mon")->id, 1012.5);
    store.SetRating(store.FindBySecret("en", "old")->id, 990);
    Json ratings = AskJson("high.php", "gamemode=0&timeframe=0", "sun", now);
    EXPECT_EQ(ratings["rank"], 2);
    EXPECT_EQ(ratings["total"], 3);
    EXPECT_EQ(ratings["score"], "1000.00");
    std::vector<std::string> scores;
    for (const Json& item : ratings["results"]) scores.push_back(item["score"]);
    EXPECT_EQ(scores, (std::vector<std::string>{"1012.50", "1000.00", "990.00"}));
    // Mode 0 is the rating list, which has no periods, so a timeframe that is valid for the other
    // modes is refused here.
    EXPECT_EQ(Ask("high.php", "gamemode=0&timeframe=1", "sun", now).body,
              "error: timeframe: the rating list has only 0");
    EXPECT_EQ(Ask("high.php", "gamemode=4&timeframe=0", "sun", now).body,
              "error: gamemode: expected a whole number 0..3");
    EXPECT_EQ(Ask("high.php", "gamemode=1&timeframe=3", "sun", now).body,
              "error: timeframe: expected a whole number 0..2");
}

TEST_F(GameServiceTest, PeriodBoundsAreUtcWithWeeksFromMonday) {
    EXPECT_DOUBLE_EQ(GameService::DayStart(kMonday + 86399.5), kMonday);
    // Sunday, the sixth day after Monday, still belongs to that week, while one second before
    // Monday midnight falls into the previous one.
    EXPECT_DOUBLE_EQ(GameService::WeekStart(kMonday + 6 * 86400 + 5), kMonday);
    EXPECT_DOUBLE_EQ(GameService::WeekStart(kMonday - 1), kMonday - 7 * 86400);
    EXPECT_DOUBLE_EQ(GameService::MonthStart(kMonday), 1796083200);
    EXPECT_DOUBLE_EQ(GameService::NextMonthStart(kMonday), 1798761600);  // 2027-01-01
    EXPECT_EQ(GameService::TwoDecimals(1012.5), "1012.50");
    // A small negative value rounds to zero and must lose its sign.
    EXPECT_EQ(GameService::TwoDecimals(-0.004), "0.00");
    EXPECT_EQ(GameService::TwoDecimals(-3.5), "-3.50");
    EXPECT_EQ(GameService::RatingChange(0), 24);
    // 24 * (1 - 1.896) is -21.504, and the nearest whole number is -22; cutting off the fraction
    // would give -21.
    EXPECT_EQ(GameService::RatingChange(0.948), -22);  // -21.504
    EXPECT_EQ(GameService::RatingChange(1), -24);
}

TEST_F(GameServiceTest, ProfileOfANewPlayerAndAfterPlay) {
    // Asking for a profile creates the player. It is the first one in the language, hence the nick
    // PLAYER1.
    Json fresh = AskJson("getProfile.php", "", "me", kMonday + 10);
    EXPECT_EQ(fresh["nick"], "PLAYER1");
    EXPECT_EQ(fresh["level"], 1);
    // The rating is text here, with two decimals, while the results send it as a number.
    EXPECT_EQ(fresh["rating"], "1000.00");
    EXPECT_EQ(fresh["avatar"], 0);
    EXPECT_EQ(fresh["xpofcurrentlevel"], 0);
    EXPECT_EQ(fresh["xpofnextlevel"], 100);
    EXPECT_EQ(fresh["v2stats"], "");
    const char* members[] = {"nick",
                             "xp",
                             "dailyscore",
                             "weeklyScore",
                             "monthlyScore",
                             "gamesPlayed",
                             "singleGamesPlayed",
                             "level",
                             "cup",
                             "scoreType1",
                             "scoreType2",
                             "scoreType3",
                             "playedType1",
                             "playedType2",
                             "playedType3",
                             "scoreType1Day",
                             "scoreType2Day",
                             "scoreType3Day",
                             "scoreType1Week",
                             "scoreType2Week",
                             "scoreType3Week",
                             "scoreType1Month",
                             "scoreType2Month",
                             "scoreType3Month",
                             "playedType1Day",
                             "playedType2Day",
                             "playedType3Day",
                             "playedType1Week",
                             "playedType2Week",
                             "playedType3Week",
                             "playedType1Month",
                             "playedType2Month",
                             "playedType3Month",
                             "rating",
                             "avatar",
                             "xpofnextlevel",
                             "xpofcurrentlevel",
                             "rank",
                             "v2stats"};
    std::vector<std::string> order;
    for (const auto& item : fresh.items()) order.push_back(item.key());
    // The same count together with each name being present means the profile has exactly these
    // members. Their order is not compared, since this JSON type sorts its keys.
    EXPECT_EQ(order.size(), std::size(members));
    for (const char* member : members) EXPECT_TRUE(fresh.contains(member)) << member;
    EXPECT_TRUE(fresh["rating"].is_string());
    EXPECT_TRUE(fresh["cup"].is_number_integer());

    ASSERT_EQ(Ask("submit.php", Submit(kCycle, 57, 57, 3, "PLANT", "12345.5", 1), "me", kMonday + 100).status,
              200);
    // The longest word took 60000 ms, so this Idealist round is worth (90000 - 60000) / 1000 = 30
    // points.
    ASSERT_EQ(Ask("submit.php", Submit(kCycle + 1, 60, 0, 0, "", "60000", 3), "me", kMonday + 220).status,
              200);
    ASSERT_EQ(Ask("setAvatar.php", "avatar=7", "me", kMonday + 230).status, 200);
    ASSERT_EQ(Ask("syncAchievements.php", "ach=1|2&stats=3|0|4", "me", kMonday + 230).status, 200);
    Json played = AskJson("getProfile.php", "", "me", kMonday + 240);
    // Experience adds up over modes: 57 + 60 = 117 lies between 100 and 300, which is level 2. The
    // daily score below is this same sum, not the points of a mode.
    EXPECT_EQ(played["xp"], 117);
    EXPECT_EQ(played["level"], 2);
    EXPECT_EQ(played["xpofcurrentlevel"], 100);
    EXPECT_EQ(played["xpofnextlevel"], 300);
    EXPECT_EQ(played["gamesPlayed"], 2);
    EXPECT_EQ(played["scoreType1"], 57);
    EXPECT_EQ(played["scoreType3"], 30);
    EXPECT_EQ(played["playedType3Day"], 1);
    EXPECT_EQ(played["dailyscore"], 117);
    EXPECT_EQ(played["avatar"], 7);
    EXPECT_EQ(played["v2stats"], "3|0|4");
    EXPECT_EQ(played["rank"], 1);
    // 0 is what a player has before choosing an avatar and cannot be chosen again.
    EXPECT_EQ(Ask("setAvatar.php", "avatar=0", "me", kMonday).body,
              "error: avatar: expected a whole number 1..999");
    EXPECT_EQ(Ask("setAvatar.php", "avatar=1000", "me", kMonday).status, 400);
}

TEST_F(GameServiceTest, PublicIdsReadButNeverWrite) {
    AskJson("getProfile.php", "", "secret", kMonday);
    // The store hands out the public id when the profile request creates the player; others see
    // this id in lists, so it may open a profile but not act for its owner.
    std::string publicId = store.FindBySecret("en", "secret")->publicId;
    ASSERT_FALSE(publicId.empty());
    ASSERT_NE(publicId, "secret");
    EXPECT_EQ(AskJson("getProfile.php", "", publicId, kMonday)["nick"], "PLAYER1");
    // The list includes requests that look like reads: getudid.php uses up a nickname, and
    // resultv2.php can change the caller's rating.
    const std::pair<std::string, std::string> writes[] = {
        {"submit.php", Submit(kCycle, 1, 1, 0, "", "0", 1)},
        {"setAvatar.php", "avatar=3"},
        {"udidsave.php", "nick=Thief"},
        {"getudid.php", "nick=old"},
        {"syncAchievements.php", "ach=9&stats=9"},
        {"setRating.php", "per=0"},
        {"resultv2.php", "gameid=1&gamemode=1"},
    };
    for (const auto& [operation, query] : writes) {
        ServiceAnswer answer = Ask(operation, query, publicId, kMonday + 100);
        EXPECT_EQ(answer.status, 403) << operation;
        EXPECT_EQ(answer.body, "error: udid: a public id cannot write") << operation;
    }
    // Refused requests must not create a player named by the public id, so the owner stays the
    // only one.
    EXPECT_EQ(Players(), 1);
    EXPECT_EQ(AskJson("getProfile.php", "", "secret", kMonday)["avatar"], 0);
}

TEST_F(GameServiceTest, NicksAreUniquePerLanguage) {
    EXPECT_EQ(AskJson("udidsave.php", "nick=Blue%20Fox", "a", kMonday), (Json{{"success", true}}));
    EXPECT_EQ(AskJson("udidsave.php", "nick=Blue%20Fox", "b", kMonday), (Json{{"success", false}}));
    // Saving the nick one already has succeeds; only another player's nick is taken.
    EXPECT_EQ(AskJson("udidsave.php", "nick=Blue%20Fox", "a", kMonday), (Json{{"success", true}}));
    // The escapes are UTF-8 for letters outside ASCII, which nicks may contain.
    EXPECT_EQ(AskJson("udidsave.php", "nick=%C3%87A%C4%9E", "b", kMonday), (Json{{"success", true}}));
    // Defaults of later players stay free.
    EXPECT_EQ(AskJson("udidsave.php", "nick=PLAYER9", "b", kMonday), (Json{{"success", false}}));
    EXPECT_EQ(AskJson("getProfile.php", "", "c", kMonday)["nick"], "PLAYER3");
    // The same nick is free in another language, where "a" is a separate player.
    ServiceAnswer german = Ask("udidsave.php", "nick=Blue%20Fox", "a", kMonday, "de");
    EXPECT_EQ(german.body, R"({"success":true})");
    EXPECT_EQ(Ask("udidsave.php", "nick=a%26b", "a", kMonday).body,
              "error: nick: only letters, digits, space, \"_\" and \"-\"");
    // The refused nick with "&" has left the stored one in place.
    EXPECT_EQ(AskJson("getProfile.php", "", "a", kMonday)["nick"], "Blue Fox");
}

TEST_F(GameServiceTest, OldAppNicknamesAnswerOnce) {
    // The nickname has quotes and SQL words in it to check that the store treats it as plain data;
    // the escaped form below decodes to exactly this text.
    store.AddLegacy("en", "x'); DROP TABLE players;--", "11111111-2222-3333-4444-555555555555");
    std::string nick = "nick=x%27%29%3B%20DROP%20TABLE%20players%3B--";
    EXPECT_EQ(AskJson("getudid.php", nick, "a", kMonday),
              (Json{{"status", true}, {"udid", "11111111-2222-3333-4444-555555555555"}}));
    // The nickname has been used up by the first answer, so a second player gets the same reply as
    // for an unknown one.
    EXPECT_EQ(AskJson("getudid.php", nick, "b", kMonday), (Json{{"status", false}, {"udid", ""}}));
    EXPECT_EQ(AskJson("getudid.php", "nick=unknown", "a", kMonday), (Json{{"status", false}, {"udid", ""}}));
    EXPECT_EQ(Players(), 2);  // the table is still there
}

TEST_F(GameServiceTest, AchievementSyncReplacesTheStoredCounts) {
    // Each step follows the previous one for the same player; lower, shorter and empty counts replace what
    // was stored, so a streak the client reset to 0 is not handed back, and the stored statistics are what
    // the profile shows.
    struct Step {
        std::string ach, stats, answer, storedStats;
    };
    // The answer is the counts just sent, achievements and statistics joined by a comma. Empty
    // achievements become "0", as in "0,1", and empty statistics drop the comma. The last column
    // follows the statistics alone.
    const Step steps[] = {
        {"1|0|3", "0|2", "1|0|3,0|2", "0|2"},
        {"0|5", "", "0|5", ""},
        {"0|0|0|7", "4", "0|0|0|7,4", "4"},
        {"2147483647", "0|0|9", "2147483647,0|0|9", "0|0|9"},
        {"", "1", "0,1", "1"},
        {"3|0", "6", "3|0,6", "6"},
    };
    for (const Step& step : steps) {
        ServiceAnswer answer =
            Ask("syncAchievements.php", "ach=" + step.ach + "&stats=" + step.stats, "me", kMonday);
        EXPECT_EQ(answer.status, 200) << step.ach;
        EXPECT_EQ(answer.contentType, "text/plain") << step.ach;
        EXPECT_EQ(answer.body, step.answer) << step.ach;
        // Reading the profile after each step shows the new text replaced the old one; adding or
        // keeping the higher count would leave "0|2" after the second step.
        EXPECT_EQ(AskJson("getProfile.php", "", "me", kMonday)["v2stats"], step.storedStats) << step.ach;
    }
    // Without statistics there is no comma, which would not read back; without counts a single zero.
    EXPECT_EQ(Ask("syncAchievements.php", "ach=4|5&stats=", "other", kMonday).body, "4|5");
    EXPECT_EQ(Ask("syncAchievements.php", "ach=&stats=", "third", kMonday).body, "0");
    struct Bad {
        std::string query, message;
    };
    // Each count must fit a signed 32-bit number, so 2147483648 is one too many. Empty parts are
    // refused too, and so is a comma, which separates the two lists in the answer.
    const Bad bad[] = {
        {"ach=1||2&stats=", "error: ach: expected counts 0..2147483647 joined by \"|\""},
        {"ach=-1&stats=", "error: ach: expected counts 0..2147483647 joined by \"|\""},
        {"ach=2147483648&stats=", "error: ach: expected counts 0..2147483647 joined by \"|\""},
        {"ach=1&stats=4|5,", "error: stats: expected counts 0..2147483647 joined by \"|\""},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(Ask("syncAchievements.php", b.query, "me", kMonday).body, b.message) << b.query;
    EXPECT_EQ(AskJson("getProfile.php", "", "me", kMonday)["v2stats"], "6");  // a refused sync stores nothing
    std::string many;
    // Builds one count more than the limit of 128, with the separator before each but the first;
    // the statistics below do the same with 33 against 32.
    for (int i = 0; i < 129; ++i) many += (i ? "|" : "") + std::string("1");
    EXPECT_EQ(Ask("syncAchievements.php", "ach=" + many + "&stats=", "me", kMonday).body,
              "error: ach: more than 128 counts");
    std::string stats33;
    for (int i = 0; i < 33; ++i) stats33 += (i ? "|" : "") + std::string("1");
    EXPECT_EQ(Ask("syncAchievements.php", "ach=1&stats=" + stats33, "me", kMonday).body,
              "error: stats: more than 32 counts");
}

TEST_F(GameServiceTest, PlayerCountCoversTheLastFiveMinutes) {
    AskJson("getProfile.php", "", "early", kMonday);
    AskJson("getProfile.php", "", "late", kMonday + 200);
    // "early" was seen exactly 300 s ago and still counts, and the caller counts itself, which
    // makes three with "late".
    ServiceAnswer count = Ask("stat.php", "", "me", kMonday + 300);
    EXPECT_EQ(count.contentType, "text/plain");
    EXPECT_EQ(count.body, "3");
    EXPECT_EQ(Ask("stat.php", "", "me", kMonday + 301).body, "2");  // "early" is older than 5 minutes
    // "late" was last seen 401 s ago, so the caller is the only one left.
    EXPECT_EQ(Ask("stat.php", "", "me", kMonday + 601).body, "1");
}

TEST_F(GameServiceTest, CapsAnswer503) {
    // A second service on the same store, with room for 5 players and 3 submissions per round, so
    // that both caps are reached in a few requests.
    GameService capped{store, levels, 6, 42, ServiceLimits{5, 3}};
    active = &capped;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(
            Ask("submit.php", Submit(kCycle, 1, 1, 0, "", "0", 1), "p" + std::to_string(i), kMonday + 100)
                .status,
            200);
    ServiceAnswer fourth = Ask("submit.php", Submit(kCycle, 1, 1, 0, "", "0", 1), "p3", kMonday + 100);
    EXPECT_EQ(fourth.status, 503);
    EXPECT_EQ(fourth.body, "error: gameid: the round has no room for submissions");
    // The round's cap is found after the request has begun, yet the caller is not kept: anything
    // but a 200 leaves the store as it was.
    EXPECT_EQ(Players(), 3);  // the refused submission created nobody
    // These two requests bring the language to its 5 players, so the next new id is the first to
    // be refused.
    AskJson("info.php", "", "p3", kMonday);
    AskJson("info.php", "", "p4", kMonday);
    ServiceAnswer sixth = Ask("info.php", "", "p5", kMonday);
    EXPECT_EQ(sixth.status, 503);
    EXPECT_EQ(sixth.body, "error: udid: the language has no room for players");
    // The cap is on creating players, so a full language still answers those it has.
    EXPECT_EQ(Ask("info.php", "", "p0", kMonday).status, 200);  // players already there go on
    EXPECT_EQ(Ask("info.php", "", "p0", kMonday, "xx").body, "error: route: unknown language");
}

}  // namespace
}  // namespace StandIn
