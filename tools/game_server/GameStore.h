// The stand-in's SQLite store: players, submissions and old-app nicknames, one language apart from
// another. Every statement is prepared with bound parameters; the caller serialises access.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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

class GameStore {
public:
    static constexpr int kSchemaVersion = 1;

    // Opens (creating) the file or ":memory:", in WAL mode for files. Throws std::runtime_error.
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

    std::optional<PlayerRow> FindBySecret(const std::string& language, const std::string& udid);
    std::optional<PlayerRow> FindByPublic(const std::string& language, const std::string& publicId);
    std::optional<PlayerRow> FindByNick(const std::string& language, const std::string& nick);
    std::optional<PlayerRow> FindById(std::int64_t id);
    // A new player: nick "PLAYER" + its row number (or `nick` when given), level 1, rating 1000. Throws
    // std::runtime_error when the id is known or a given nick is taken (the caller's transaction undoes it).
    PlayerRow CreatePlayer(const std::string& language, const std::string& udid, const std::string& publicId,
                           double now, const std::string& nick = "");
    std::int64_t PlayerCount(const std::string& language);
    void Touch(std::int64_t playerId, double now);
    std::int64_t CountSeenSince(const std::string& language, double since);
    bool SetNick(std::int64_t playerId, const std::string& nick);  // false when another player has it
    void SetAvatar(std::int64_t playerId, int avatar);
    void SetProgress(std::int64_t playerId, int xp, int level);
    void SetRating(std::int64_t playerId, double rating);
    void SetSync(std::int64_t playerId, const std::string& achievements, const std::string& stats);
    std::vector<PlayerRow> PlayersByRating(const std::string& language);  // best first, then oldest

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

    // Adds an old-app nickname; one already known keeps its id and whether it was claimed.
    void AddLegacy(const std::string& language, const std::string& nick, const std::string& udid);
    // The old id for an unclaimed nickname, which is then claimed; nullopt otherwise.
    std::optional<std::string> ClaimLegacy(const std::string& language, const std::string& nick);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace StandIn
