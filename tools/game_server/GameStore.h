// The stand-in's SQLite store: players, submissions and old-app nicknames, one language apart from
// another. Every statement is prepared once per connection with bound parameters. Safe from any thread:
// writes go through one writer connection (a Transaction holds it; a call outside any session takes it
// for that call), a Snapshot reads on a pooled connection of its own beside the writer (WAL). Ranks come
// from indexes kept up to date on every write: the rating list and the "last seen" times in memory
// (order-statistic trees), period sums and round counts in tables written with each submission.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace StandIn {

struct PlayerRow {
    std::int64_t id = 0;
    std::string language;
    std::string udid;      // secret: the id the client sends
    std::string publicId;  // what other players see
    std::string nick;
    int xp = 0;
    int level = 1;
    double rating = 1000;
    int avatar = 0;
    std::string achievements;  // "|"-joined counts, as the latest sync sent them
    std::string stats;
    double lastSeen = 0;
};

struct SubmissionRow {
    std::int64_t id = 0;  // submission order
    std::int64_t playerId = 0;
    int gameId = 0;
    int gameMode = 1;
    int xp = 0;
    int classicScore = 0;
    int totalWords = 0;
    std::string longestWord;
    int longestWordTime = 90000;
    double time = 0;
    bool ratingApplied = false;
};

// One player's sums over a leaderboard period, best first.
struct PeriodScore {
    std::int64_t playerId = 0;
    double score = 0;
};

// One player's sums of one game mode over one period (submissions in the same transaction keep them).
struct PeriodTotals {
    double score = 0;  // Classic score, words, or (90000 - time) / 1000 summed in submission order
    std::int64_t xp = 0;
    int played = 0;
    std::int64_t first = 0;  // the period's first submission of the mode: the tie-break, earlier first
};

// Leaderboard periods: a period is named by its frame and its start (UTC seconds), all-time by start 0.
enum class PeriodFrame { Day = 0, Week = 1, Month = 2, AllTime = 3 };

class GameStore {
public:
    static constexpr int kSchemaVersion = 1;

    // Opens (creating) the file or ":memory:", in WAL mode with synchronous NORMAL for files: a commit
    // survives the process being killed at once after it, not a power loss. Builds the tables derived from
    // submissions when they are missing. Throws std::runtime_error.
    explicit GameStore(const std::string& path);
    ~GameStore();
    GameStore(const GameStore&) = delete;
    GameStore& operator=(const GameStore&) = delete;

    // All or nothing: Begin, then Commit; a scope left without Commit rolls back.
    class Transaction {
    public:
        explicit Transaction(GameStore& store);
        ~Transaction();
        void Commit();

    private:
        GameStore& store_;
        bool done_ = false;
    };

    // A consistent read on a connection of its own, so readers never wait for the writer nor each other
    // (":memory:" has one connection, so there it holds the writer for its scope). Only reads may run in it.
    class Snapshot {
    public:
        explicit Snapshot(GameStore& store);
        ~Snapshot();
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

    private:
        struct Lease;
        std::unique_ptr<Lease> lease_;
    };

    std::optional<PlayerRow> FindBySecret(const std::string& language, const std::string& udid);
    std::optional<PlayerRow> FindByPublic(const std::string& language, const std::string& publicId);
    std::optional<PlayerRow> FindByNick(const std::string& language, const std::string& nick);
    std::optional<PlayerRow> FindById(std::int64_t id);
    // A new player: nick "PLAYER" + its row number (or `nick` when given), level 1, rating 1000. Throws
    // std::runtime_error when the id is known or a given nick is taken (the caller's transaction undoes it).
    PlayerRow CreatePlayer(const std::string& language, const std::string& udid, const std::string& publicId,
                           double now, const std::string& nick = "");
    std::int64_t PlayerCount(const std::string& language);
    // "Last seen" lives in memory (loaded from the rows at open): a touch writes nothing durable, except
    // inside a Transaction, whose commit also keeps it in the row.
    void Touch(std::int64_t playerId, double now);
    std::int64_t CountSeenSince(const std::string& language, double since);
    bool SetNick(std::int64_t playerId, const std::string& nick);  // false when another player has it
    void SetAvatar(std::int64_t playerId, int avatar);
    void SetProgress(std::int64_t playerId, int xp, int level);
    void SetRating(std::int64_t playerId, double rating);
    void SetSync(std::int64_t playerId, const std::string& achievements, const std::string& stats);
    std::vector<PlayerRow> PlayersByRating(const std::string& language);  // best first, then oldest
    std::vector<PlayerRow> TopByRating(const std::string& language, int limit);
    // 1 + the players of the language ahead of (rating, id) in the rating list.
    std::int64_t RatingPlace(const std::string& language, double rating, std::int64_t id);

    void AddSubmission(const std::string& language, SubmissionRow& row);  // sets row.id
    std::optional<SubmissionRow> Submission(std::int64_t playerId, int gameId);
    std::optional<SubmissionRow> LastSubmission(std::int64_t playerId);
    std::int64_t SubmissionCount(const std::string& language, int gameId);
    std::vector<SubmissionRow> RoundSubmissions(const std::string& language, int gameId, int gameMode);
    std::vector<SubmissionRow> PlayerSubmissions(std::int64_t playerId);
    void MarkRatingApplied(std::int64_t submissionId);
    // Period sums for mode 1 (Classic score), 2 (words) or 3 ((90000 - time) / 1000), for
    // submissions with from <= time < until; ties keep the order of each player's first submission.
    std::vector<PeriodScore> PeriodScores(const std::string& language, int gameMode, double from,
                                          double until);
    // The same from the per-period totals: the best `limit`, how many there are, one player's entry and
    // its place (1 + the entries ahead by score, then first submission).
    std::vector<std::pair<PeriodScore, PlayerRow>> PeriodTop(const std::string& language, int gameMode,
                                                             PeriodFrame frame, double start, int limit);
    std::int64_t PeriodCount(const std::string& language, int gameMode, PeriodFrame frame, double start);
    std::optional<PeriodTotals> PeriodEntry(std::int64_t playerId, int gameMode, PeriodFrame frame,
                                            double start);
    std::int64_t PeriodPlace(const std::string& language, int gameMode, PeriodFrame frame, double start,
                             const PeriodTotals& entry);
    // One player's totals of a mode over every period of `frame` starting at or after `from`, in order.
    PeriodTotals PlayerTotals(std::int64_t playerId, int gameMode, PeriodFrame frame, double from);
    // A round's submissions of one mode in results order (1 and 2 best score first, 3 shortest time
    // first; ties by submission order): the first `limit` with their players, how many, and 1 + those
    // ahead of `row`.
    std::vector<std::pair<SubmissionRow, PlayerRow>> RoundTop(const std::string& language, int gameId,
                                                              int gameMode, int limit);
    std::int64_t RoundCount(const std::string& language, int gameId, int gameMode);
    std::int64_t RoundPlace(const std::string& language, const SubmissionRow& row);
    // The period a submission at `time` counts in.
    static double PeriodStart(PeriodFrame frame, double time);

    // Adds an old-app nickname; one already known keeps its id and whether it was claimed.
    void AddLegacy(const std::string& language, const std::string& nick, const std::string& udid);
    // The old id for an unclaimed nickname, which is then claimed; nullopt otherwise.
    std::optional<std::string> ClaimLegacy(const std::string& language, const std::string& nick);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace StandIn
