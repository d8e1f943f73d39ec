// The slow operations on a full language answer from indexes and kept totals; these tests hold them
// against the plain way (every player sorted, every submission summed) on the same store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/game_server/GameService.h"

namespace StandIn {
namespace {

using Json = nlohmann::json;

constexpr double kMonday = 1798416000;  // 2026-12-28 00:00 UTC, a Monday and a cycle start
constexpr double kNow = kMonday + 2 * 86400 + 3600 * 5 + 100;  // Wednesday, 100 s into a cycle
// The two days add 1440 cycles and the five hours 150 to cycle 14986800, so this is 14988390. At
// 100 s into the cycle a submission falls inside the 85 to 125 s window. The number is divisible
// by 3, which puts the round on the test board that holds PLANT, the longest word submitted below.
const std::int64_t kRound = GameService::CycleAt(kNow);

// A failed ASSERT leaves only this function, not its caller, so seeding goes on with the next
// statement and the first message reported is the one to read. The macro also needs the function
// to return void.
void Exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
}

// Players with ratings from a small set (many ties) and submissions (under 10,000 in the round) of every mode
// spread over this day, earlier days of the week, the week before, the month before and the round being
// played, written straight into the file.
void SeedFile(const std::string& path, int players) {
    { GameStore create(path); }
    // The store above has made the tables and is gone again, so the rows go in over a plain
    // connection, past the service's windows and caps.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec(db, "BEGIN");
    // The rating formula gives 44 values from 990 to 1011.5, so 100,000 players share each one
    // with about 2,270 others and the order among ties matters. Player 1 gets 990 + 16 + 0.5 =
    // 1006.5. The ids are set by hand so that "u" and "p" plus the id name the same player
    // everywhere below.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(players) +
                 ") INSERT INTO players (id, language, udid, public_id, nick, xp, level, rating, avatar, "
                 "last_seen)"
                 " SELECT i, 'en', 'u' || i, 'p' || i, 'PLAYER' || i, i % 500, 1, 990 + (i * 37) % 21 + (i % "
                 "4) * 0.5,"
                 " i % 9, 0 FROM n");
    // Offsets before kNow: this day, Monday of this week, the week before, the month before, and the round.
    const double offsets[] = {3600, 86400 + 100, 8 * 86400, 40 * 86400, 0};
    // Pass k gives one submission to each player whose id is a multiple of 3, 5, 7, 9 or 11 in
    // turn. Players 1 and 2 get none, which covers callers missing from the period boards.
    // Multiples of 11 make 9,090 rows in the current round for 100,000 players, leaving room under
    // the cap of 10,000 for the submissions the test adds.
    for (int k = 0; k < 5; ++k) {
        double time = kNow - offsets[k] - (k == 4 ? 10 : 0);
        // The round id comes from the time before the per-player shift of up to 49 s, so one pass
        // stays in one round although its rows carry different times.
        std::int64_t gameId = GameService::CycleAt(time);
        Exec(db,
             "INSERT INTO submissions (language, player_id, gameid, gamemode, xp, classic_score, total_words,"
             " longest_word, longest_word_time, time) SELECT 'en', id, " +
                 std::to_string(gameId) + ", (id + " + std::to_string(k) + ") % 3 + 1, id % 40, (id * 7 + " +
                 std::to_string(k) + ") % 60, (id * 3 + " + std::to_string(k) + ") % 8, '', (id * 7919 + " +
                 std::to_string(k * 131) + ") % 90001, " + std::to_string(time) +
                 " + (id % 50) FROM players WHERE id % " + std::to_string(k == 4 ? 11 : 2 * k + 3) + " = 0");
    }
    // As a store written before the kept totals: it builds them from the submissions when it opens.
    Exec(db, "DROP TABLE period_totals; DROP TABLE period_sizes; DROP TABLE round_totals; COMMIT");
    sqlite3_close(db);
}

struct Reference {
    std::vector<PlayerRow> byRating;
    std::map<std::int64_t, int> ratingPlace;
};

// The parameter is the number of players. Each instance builds its own database file, because the
// kept totals have to be rebuilt from submissions already in the file when the store opens.
class GameServiceScaleTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        // The process id and the parameter keep test processes running side by side, and the two
        // sizes, out of each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("game_service_scale_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "store.sqlite").string();
        // Seeding must be finished before the store opens, since the store builds its totals from
        // the submissions at that moment.
        SeedFile(path, GetParam());
        store = std::make_unique<GameStore>(path);
        service = std::make_unique<GameService>(*store, levels, 6, 42);
    }
    void TearDown() override {
        // The service holds a reference to the store, so it goes first, and the folder is removed
        // once nothing uses the file.
        service.reset();
        store.reset();
        std::filesystem::remove_all(folder);
    }

    // The caller is always named by its secret id, and every request is handled at kNow, so the
    // period limits worked out once in the test hold for all answers. A target that does not parse
    // gives a null value after the failed check.
    Json Ask(const std::string& operation, const std::string& query, const std::string& udid) {
        std::string target =
            "/en/" + operation + "?" + query + (query.empty() ? "" : "&") + "udid=" + udid + "&nudid=" + udid;
        RequestError error;
        auto parsed = RequestParser::Parse(target, error);
        EXPECT_TRUE(parsed) << target;
        if (!parsed) return Json();
        ServiceAnswer answer = service->Handle(*parsed, kNow);
        EXPECT_EQ(answer.status, 200) << target << ": " << answer.body;
        return Json::parse(answer.body, nullptr, false);
    }

    // Callers spread over the list: both ends, ties, and some in between.
    std::vector<std::int64_t> Callers() const {
        std::vector<std::int64_t> ids = {1, 2, 3, 4, 5, 21, 42};
        int players = GetParam();
        // For 300 players this adds 34, 68, 103 and so on up to 267. The sum stays below the
        // player count for both sizes, so every id exists.
        for (int i = 1; i <= 8; ++i) ids.push_back(static_cast<std::int64_t>(players) * i / 9 + i % 7);
        ids.push_back(players - 1);
        ids.push_back(players);
        // std::unique removes only neighbouring duplicates, so the list has to be sorted first.
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        return ids;
    }

    // Answers show the caller its own secret id and everybody else's public id, so the expected
    // value depends on who asks.
    std::string RowId(std::int64_t caller, const PlayerRow& player) const {
        return player.id == caller ? "u" + std::to_string(caller) : player.publicId;
    }

    std::filesystem::path folder;
    std::string path;
    LevelCatalog levels = LevelCatalog::Load("tools/game_server/testdata/levels");
    std::unique_ptr<GameStore> store;
    std::unique_ptr<GameService> service;
};

TEST_P(GameServiceScaleTest, EverySlowOperationMatchesThePlainQuery) {
    // Submissions and rating changes after the store opened go into the kept totals as they happen.
    const std::string round = "gameid=" + std::to_string(kRound);
    for (std::int64_t id : {std::int64_t{3}, std::int64_t{4}, std::int64_t{5}, std::int64_t{43}}) {
        std::string udid = "u" + std::to_string(id);
        // A second submission for the same round would get a 409 and fail the status check in Ask.
        // None of these ids is a multiple of 11, so with the present seed all four submit.
        if (store->Submission(id, static_cast<int>(kRound))) continue;
        int mode = static_cast<int>(id % 3) + 1;
        Ask("submit.php",
            round + "&xp=9&classicscore=" + std::to_string(id % 30) +
                "&totalwords=2&longestword=PLANT&longestwordtime=" + std::to_string(id * 1001 % 90000) +
                "&levelcheck=1&gamemode=" + std::to_string(mode) + "&cds=&tid=",
            udid);
    }

    // Results: place, count, order and the first call's rating change, against the round sorted whole.
    for (int mode = 1; mode <= 3; ++mode) {
        std::vector<SubmissionRow> rows = store->RoundSubmissions("en", static_cast<int>(kRound), mode);
        // The sort is stable so that equal scores keep the order in which the store returned the
        // rows. Idealist alone sorts upwards, the shortest time being the best.
        std::stable_sort(rows.begin(), rows.end(), [&](const SubmissionRow& a, const SubmissionRow& b) {
            if (mode == 1) return a.classicScore > b.classicScore;
            if (mode == 2) return a.totalWords > b.totalWords;
            return a.longestWordTime < b.longestWordTime;
        });
        ASSERT_FALSE(rows.empty());
        std::vector<std::size_t> places = {0, 1, rows.size() / 2, rows.size() - 1};
        for (std::size_t place : places) {
            std::int64_t caller = rows[place].playerId;
            // The rating is read just before the call, because the call itself changes it. A call
            // may rate only its caller: had an earlier one rated the whole round, this value would
            // already include the change expected below.
            double before = store->FindById(caller)->rating;
            SCOPED_TRACE("results mode " + std::to_string(mode) + " caller " + std::to_string(caller));
            Json answer = Ask("resultv2.php", round + "&gamemode=" + std::to_string(mode),
                              "u" + std::to_string(caller));
            EXPECT_EQ(answer["stats"]["totalPlayers"], rows.size());
            EXPECT_EQ(answer["stats"]["myRank"], place + 1);
            // With 300 players mode 1 has 10 rows, so second place has the fraction 1/9 and gains
            // round(24 * 7/9) = 19. A single row would divide by zero and stands for no change.
            int change = rows.size() > 1
                             ? GameService::RatingChange(static_cast<double>(place) / (rows.size() - 1))
                             : 0;
            EXPECT_DOUBLE_EQ(answer["stats"]["myRating"].get<double>(), std::max(0.0, before + change));
            ASSERT_EQ(answer["results"].size(), std::min<std::size_t>(rows.size(), 200));
            for (std::size_t i = 0; i < answer["results"].size(); ++i) {
                const SubmissionRow& row = rows[i];
                EXPECT_EQ(answer["results"][i]["udid"], RowId(caller, *store->FindById(row.playerId))) << i;
                EXPECT_EQ(answer["results"][i]["classicScore"], row.classicScore) << i;
                EXPECT_EQ(answer["results"][i]["idealistScore"], row.longestWordTime) << i;
            }
        }
    }

    // The rating list, sorted whole after the changes above.
    std::vector<PlayerRow> byRating = store->PlayersByRating("en");
    // Places count from 1 in the store's order. They are taken after the results calls, which
    // moved ratings; the requests that follow only read, so the places hold for all callers.
    std::map<std::int64_t, std::size_t> ratingPlace;
    for (std::size_t i = 0; i < byRating.size(); ++i) ratingPlace[byRating[i].id] = i + 1;
    ASSERT_EQ(byRating.size(), static_cast<std::size_t>(GetParam()));

    const double starts[] = {GameService::DayStart(kNow), GameService::WeekStart(kNow),
                             GameService::MonthStart(kNow)};
    // A day and a week have a fixed length in UTC, but a month does not, so its end is computed.
    const double ends[] = {starts[0] + 86400, starts[1] + 7 * 86400, GameService::NextMonthStart(kNow)};
    std::map<std::pair<int, int>, std::vector<PeriodScore>> periods;
    for (int mode = 1; mode <= 3; ++mode)
        for (int frame = 0; frame < 3; ++frame)
            periods[{mode, frame}] = store->PeriodScores("en", mode, starts[frame], ends[frame]);

    for (std::int64_t caller : Callers()) {
        SCOPED_TRACE("caller " + std::to_string(caller));
        std::string udid = "u" + std::to_string(caller);
        PlayerRow me = *store->FindById(caller);

        Json ratings = Ask("high.php", "gamemode=0&timeframe=0", udid);
        EXPECT_EQ(ratings["rank"], ratingPlace[caller]);
        EXPECT_EQ(ratings["total"], byRating.size());
        EXPECT_EQ(ratings["score"], GameService::TwoDecimals(me.rating));
        ASSERT_EQ(ratings["results"].size(), std::min<std::size_t>(byRating.size(), 100));
        for (std::size_t i = 0; i < ratings["results"].size(); ++i) {
            EXPECT_EQ(ratings["results"][i]["udid"], RowId(caller, byRating[i])) << i;
            EXPECT_EQ(ratings["results"][i]["score"], GameService::TwoDecimals(byRating[i].rating)) << i;
        }

        for (const auto& [key, scores] : periods) {
            auto [mode, frame] = key;
            SCOPED_TRACE("high.php mode " + std::to_string(mode) + " frame " + std::to_string(frame));
            // Idealist points are fractions and are shown with two decimals; the other modes sum
            // whole numbers.
            auto text = [&](double value) {
                return mode == 3 ? GameService::TwoDecimals(value) : std::to_string(std::llround(value));
            };
            Json board = Ask(
                "high.php", "gamemode=" + std::to_string(mode) + "&timeframe=" + std::to_string(frame), udid);
            // A caller without a submission in the period keeps rank 0 and the score "0", without
            // decimals even for Idealist.
            int rank = 0;
            std::string score = "0";
            for (std::size_t i = 0; i < scores.size(); ++i)
                if (scores[i].playerId == caller) {
                    rank = static_cast<int>(i) + 1;
                    score = text(scores[i].score);
                }
            EXPECT_EQ(board["rank"], rank);
            EXPECT_EQ(board["total"], scores.size());
            EXPECT_EQ(board["score"], score);
            ASSERT_EQ(board["results"].size(), std::min<std::size_t>(scores.size(), 100));
            for (std::size_t i = 0; i < board["results"].size(); ++i) {
                EXPECT_EQ(board["results"][i]["udid"], RowId(caller, *store->FindById(scores[i].playerId)))
                    << i;
                EXPECT_EQ(board["results"][i]["score"], text(scores[i].score)) << i;
            }
        }

        // The profile's sums, every submission of the player added up in order.
        Json profile = Ask("getProfile.php", "", udid);
        std::vector<SubmissionRow> mine = store->PlayerSubmissions(caller);
        const char* suffixes[] = {"", "Day", "Week", "Month"};
        // The first start lies before any time and so stands for all play. No upper limit is
        // needed, as the latest seeded row is 39 s after kNow, still within the day.
        const double froms[] = {-1e300, starts[0], starts[1], starts[2]};
        for (int period = 0; period < 4; ++period) {
            std::int64_t xp = 0;
            std::int64_t points[4] = {0, 0, 0, 0};
            double idealist = 0;
            int played[4] = {0, 0, 0, 0};
            for (const SubmissionRow& row : mine) {
                if (row.time < froms[period]) continue;
                xp += row.xp;
                ++played[row.gameMode];
                if (row.gameMode == 1) points[1] += row.classicScore;
                if (row.gameMode == 2) points[2] += row.totalWords;
                if (row.gameMode == 3) idealist += (90000.0 - row.longestWordTime) / 1000.0;
            }
            // Rounding happens once, after the sum. Two rows of 0.4 points make 0.8 and show as 1,
            // while rounding each row would give 0.
            points[3] = std::llround(idealist);
            for (int type = 1; type <= 3; ++type) {
                std::string suffix = std::to_string(type) + suffixes[period];
                EXPECT_EQ(profile["scoreType" + suffix], points[type]) << suffix;
                EXPECT_EQ(profile["playedType" + suffix], played[type]) << suffix;
            }
            // The experience sums exist for day, week and month only; for all time the number of
            // games is checked instead, so the null entry is never used as a key.
            const char* xpMembers[] = {nullptr, "dailyscore", "weeklyScore", "monthlyScore"};
            if (period == 0) {
                EXPECT_EQ(profile["gamesPlayed"], played[1] + played[2] + played[3]);
            } else {
                EXPECT_EQ(profile[xpMembers[period]], xp);
            }
        }
        EXPECT_EQ(profile["rank"], ratingPlace[caller]);
        // In a profile the cup is a number, the place for the first three and 0 for the rest,
        // unlike the words in the list rows.
        EXPECT_EQ(profile["cup"], ratingPlace[caller] <= 3 ? ratingPlace[caller] : 0);
    }
}

// A small language, where the plain query is what the answers were always made from, and a full one.
INSTANTIATE_TEST_SUITE_P(Languages, GameServiceScaleTest, ::testing::Values(300, 100000));

}  // namespace
}  // namespace StandIn
