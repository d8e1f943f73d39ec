// Answers one parsed request from the store and the level lists: rounds on the shared 120-second cycle,
// submissions, results with ratings, leaderboards, profiles, nicks, old-app ids and achievement sync.
#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <string>

#include "tools/game_server/GameStore.h"
#include "tools/game_server/LevelCatalog.h"
#include "tools/game_server/RequestParser.h"

namespace StandIn {

struct ServiceAnswer {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    bool IsJson() const { return status == 200 && contentType == "application/json"; }
};

struct RoundInfo {
    std::int64_t gameId = 0;
    const Level* level = nullptr;
    double timeRemaining = 0;
};

// The store's caps; a request past one gets a 503.
struct ServiceLimits {
    std::int64_t playersPerLanguage = 100000;
    std::int64_t submissionsPerRound = 10000;
};

class GameService {
public:
    static constexpr double kCycleSeconds = 120;
    static constexpr double kPlaySeconds = 90;  // the end of play comes with 30 s of the cycle left
    static constexpr double kSubmitEarly = 5;   // accepted from this long before the end of play
    static constexpr double kSubmitLate = 5;    // until this long after the cycle ends
    static constexpr double kSeenWindow = 300;
    static constexpr int kMaxResultRows = 200;
    static constexpr int kMaxLeaderboardRows = 100;

    GameService(GameStore& store, const LevelCatalog& levels, double lookaheadSeconds, std::uint64_t seed,
                ServiceLimits limits = {});

    // The whole request in one store transaction, anything but a 200 changing nothing; requests that only
    // read ("info.php" of a known player, the leaderboards, profiles, results already rated) answer on a
    // snapshot and take no lock. Safe to call from any number of threads at once.
    ServiceAnswer Handle(const ParsedRequest& request, double now);

    // The round "info.php" serves at `now`: the current one, or the next during the look-ahead.
    RoundInfo RoundAt(const LanguageLevels& language, double now) const;
    static std::int64_t CycleAt(double now);
    static const Level& LevelOf(const LanguageLevels& language, std::int64_t gameId);

    static int XpOfLevel(int level);  // level n starts at 50 n (n-1)
    static int LevelForXp(int xp);
    // +round(24 (1 - 2 f)) for a place fraction f in 0..1 (0 first, 1 last).
    static int RatingChange(double placeFraction);
    static std::string TwoDecimals(double value);  // "1012.50", independent of any locale
    static std::string Cup(int place);             // "gold", "silver", "bronze", else "pro"
    static double DayStart(double now);            // UTC
    static double WeekStart(double now);           // UTC, weeks from Monday
    static double MonthStart(double now);          // UTC
    static double NextMonthStart(double now);

    // Seed data and test helpers, outside any request.
    PlayerRow EnsurePlayer(const std::string& language, const std::string& udid, double now);
    std::string NewPublicId();

private:
    ServiceAnswer Dispatch(const ParsedRequest& request, const LanguageLevels& language, double now,
                           bool writable);

    GameStore& store_;
    const LevelCatalog& levels_;
    double lookaheadSeconds_;
    ServiceLimits limits_;
    std::mutex randomMutex_;
    std::mt19937_64 random_;
};

}  // namespace StandIn
