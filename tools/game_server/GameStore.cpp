#include "tools/game_server/GameStore.h"

#include <sqlite3.h>

#include <stdexcept>
#include <variant>

namespace StandIn {

namespace {

using Value = std::variant<std::int64_t, double, std::string>;

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("game store: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(std::initializer_list<Value> values) {
        int index = 1;
        for (const Value& value : values) {
            int status = SQLITE_OK;
            if (auto* number = std::get_if<std::int64_t>(&value))
                status = sqlite3_bind_int64(statement_, index, *number);
            else if (auto* real = std::get_if<double>(&value))
                status = sqlite3_bind_double(statement_, index, *real);
            else {
                const std::string& text = std::get<std::string>(value);
                status = sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                           SQLITE_TRANSIENT);
            }
            if (status != SQLITE_OK)
                throw std::runtime_error(std::string("game store: ") + sqlite3_errmsg(db_));
            ++index;
        }
        return *this;
    }

    // True while a row is there; throws on an error.
    bool Step() {
        int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) return true;
        if (status == SQLITE_DONE) return false;
        throw std::runtime_error(std::string("game store: ") + sqlite3_errmsg(db_));
    }
    // Runs a statement that changes rows; false when a uniqueness rule refused it.
    bool Run() {
        int status = sqlite3_step(statement_);
        if (status == SQLITE_DONE) return true;
        if (status == SQLITE_CONSTRAINT) return false;
        throw std::runtime_error(std::string("game store: ") + sqlite3_errmsg(db_));
    }

    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    double Real(int column) const { return sqlite3_column_double(statement_, column); }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        int length = sqlite3_column_bytes(statement_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)) : "";
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

constexpr const char* kPlayerColumns =
    "id, language, udid, public_id, nick, xp, level, rating, avatar, achievements, stats, last_seen";

PlayerRow ReadPlayer(const Statement& s) {
    PlayerRow row;
    row.id = s.Int(0);
    row.language = s.Text(1);
    row.udid = s.Text(2);
    row.publicId = s.Text(3);
    row.nick = s.Text(4);
    row.xp = static_cast<int>(s.Int(5));
    row.level = static_cast<int>(s.Int(6));
    row.rating = s.Real(7);
    row.avatar = static_cast<int>(s.Int(8));
    row.achievements = s.Text(9);
    row.stats = s.Text(10);
    row.lastSeen = s.Real(11);
    return row;
}

constexpr const char* kSubmissionColumns =
    "id, player_id, gameid, gamemode, xp, classic_score, total_words, longest_word, longest_word_time, time, "
    "rating_applied";

SubmissionRow ReadSubmission(const Statement& s) {
    SubmissionRow row;
    row.id = s.Int(0);
    row.playerId = s.Int(1);
    row.gameId = static_cast<int>(s.Int(2));
    row.gameMode = static_cast<int>(s.Int(3));
    row.xp = static_cast<int>(s.Int(4));
    row.classicScore = static_cast<int>(s.Int(5));
    row.totalWords = static_cast<int>(s.Int(6));
    row.longestWord = s.Text(7);
    row.longestWordTime = static_cast<int>(s.Int(8));
    row.time = s.Real(9);
    row.ratingApplied = s.Int(10) != 0;
    return row;
}

}  // namespace

struct GameStore::Impl {
    sqlite3* db = nullptr;

    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            throw std::runtime_error("game store: " + text);
        }
    }

    std::optional<PlayerRow> OnePlayer(const std::string& where, std::initializer_list<Value> values) {
        std::string sql = std::string("SELECT ") + kPlayerColumns + " FROM players WHERE " + where;
        Statement s(db, sql.c_str());
        s.Bind(values);
        if (!s.Step()) return std::nullopt;
        return ReadPlayer(s);
    }

    std::optional<SubmissionRow> OneSubmission(const std::string& tail, std::initializer_list<Value> values) {
        std::string sql = std::string("SELECT ") + kSubmissionColumns + " FROM submissions WHERE " + tail;
        Statement s(db, sql.c_str());
        s.Bind(values);
        if (!s.Step()) return std::nullopt;
        return ReadSubmission(s);
    }
};

GameStore::GameStore(const std::string& path) : impl_(std::make_unique<Impl>()) {
    if (sqlite3_open_v2(path.c_str(), &impl_->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = impl_->db ? sqlite3_errmsg(impl_->db) : "out of memory";
        sqlite3_close(impl_->db);
        impl_->db = nullptr;
        throw std::runtime_error("game store: " + path + ": " + message);
    }
    try {
        impl_->Exec("PRAGMA journal_mode=WAL; PRAGMA foreign_keys=ON; PRAGMA busy_timeout=2000;");
        impl_->Exec(
            "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL);"
            "CREATE TABLE IF NOT EXISTS players ("
            " id INTEGER PRIMARY KEY, language TEXT NOT NULL, udid TEXT NOT NULL, public_id TEXT NOT NULL,"
            " nick TEXT NOT NULL, xp INTEGER NOT NULL DEFAULT 0, level INTEGER NOT NULL DEFAULT 1,"
            " rating REAL NOT NULL DEFAULT 1000, avatar INTEGER NOT NULL DEFAULT 0,"
            " achievements TEXT NOT NULL DEFAULT '', stats TEXT NOT NULL DEFAULT '',"
            " last_seen REAL NOT NULL DEFAULT 0,"
            " UNIQUE (language, udid), UNIQUE (language, public_id), UNIQUE (language, nick));"
            "CREATE TABLE IF NOT EXISTS submissions ("
            " id INTEGER PRIMARY KEY, language TEXT NOT NULL, player_id INTEGER NOT NULL REFERENCES "
            "players(id),"
            " gameid INTEGER NOT NULL, gamemode INTEGER NOT NULL, xp INTEGER NOT NULL,"
            " classic_score INTEGER NOT NULL, total_words INTEGER NOT NULL, longest_word TEXT NOT NULL,"
            " longest_word_time INTEGER NOT NULL, time REAL NOT NULL, rating_applied INTEGER NOT NULL "
            "DEFAULT 0,"
            " UNIQUE (player_id, gameid));"
            "CREATE INDEX IF NOT EXISTS submissions_round ON submissions (language, gameid, gamemode);"
            "CREATE INDEX IF NOT EXISTS submissions_time ON submissions (language, gamemode, time);"
            "CREATE TABLE IF NOT EXISTS legacy ("
            " language TEXT NOT NULL, nick TEXT NOT NULL, udid TEXT NOT NULL, claimed INTEGER NOT NULL "
            "DEFAULT 0,"
            " PRIMARY KEY (language, nick));");
        Statement version(impl_->db, "SELECT version FROM schema_version");
        if (!version.Step()) {
            Statement insert(impl_->db, "INSERT INTO schema_version (version) VALUES (?)");
            insert.Bind({std::int64_t{kSchemaVersion}}).Run();
        } else if (version.Int(0) != kSchemaVersion) {
            throw std::runtime_error("game store: " + path + ": schema version " +
                                     std::to_string(version.Int(0)) + ", expected " +
                                     std::to_string(kSchemaVersion));
        }
    } catch (...) {
        sqlite3_close(impl_->db);
        impl_->db = nullptr;
        throw;
    }
}

GameStore::~GameStore() {
    if (impl_ && impl_->db) sqlite3_close(impl_->db);
}

GameStore::Transaction::Transaction(GameStore& store) : store_(store) {
    store_.impl_->Exec("BEGIN IMMEDIATE");
}
GameStore::Transaction::~Transaction() {
    if (!done_) sqlite3_exec(store_.impl_->db, "ROLLBACK", nullptr, nullptr, nullptr);
}
void GameStore::Transaction::Commit() {
    store_.impl_->Exec("COMMIT");
    done_ = true;
}

std::optional<PlayerRow> GameStore::FindBySecret(const std::string& language, const std::string& udid) {
    return impl_->OnePlayer("language = ? AND udid = ?", {language, udid});
}
std::optional<PlayerRow> GameStore::FindByPublic(const std::string& language, const std::string& publicId) {
    return impl_->OnePlayer("language = ? AND public_id = ?", {language, publicId});
}
std::optional<PlayerRow> GameStore::FindByNick(const std::string& language, const std::string& nick) {
    return impl_->OnePlayer("language = ? AND nick = ?", {language, nick});
}
std::optional<PlayerRow> GameStore::FindById(std::int64_t id) { return impl_->OnePlayer("id = ?", {id}); }

PlayerRow GameStore::CreatePlayer(const std::string& language, const std::string& udid,
                                  const std::string& publicId, double now, const std::string& nick) {
    // The row number names the default nick, so the row goes in first under a placeholder no real nick
    // can hold: a control character before the id, which is unique in the language.
    Statement insert(
        impl_->db, "INSERT INTO players (language, udid, public_id, nick, last_seen) VALUES (?, ?, ?, ?, ?)");
    insert.Bind({language, udid, publicId, std::string("\x01") + udid, now});
    if (!insert.Run()) throw std::runtime_error("game store: the player exists already");
    std::int64_t id = sqlite3_last_insert_rowid(impl_->db);
    std::string chosen = nick.empty() ? "PLAYER" + std::to_string(id) : nick;
    Statement rename(impl_->db, "UPDATE players SET nick = ? WHERE id = ?");
    rename.Bind({chosen, id});
    if (!rename.Run()) {
        if (!nick.empty()) throw std::runtime_error("game store: nick taken: " + nick);
        // Someone holds the default already (seeded); the row number keeps the fallback unique.
        Statement fallback(impl_->db, "UPDATE players SET nick = ? WHERE id = ?");
        fallback.Bind({"PLAYER" + std::to_string(id) + "-" + std::to_string(id), id});
        if (!fallback.Run()) throw std::runtime_error("game store: no free nick for a new player");
    }
    return *FindById(id);
}

std::int64_t GameStore::PlayerCount(const std::string& language) {
    Statement s(impl_->db, "SELECT COUNT(*) FROM players WHERE language = ?");
    s.Bind({language});
    s.Step();
    return s.Int(0);
}

void GameStore::Touch(std::int64_t playerId, double now) {
    Statement s(impl_->db, "UPDATE players SET last_seen = MAX(last_seen, ?) WHERE id = ?");
    s.Bind({now, playerId}).Run();
}

std::int64_t GameStore::CountSeenSince(const std::string& language, double since) {
    Statement s(impl_->db, "SELECT COUNT(*) FROM players WHERE language = ? AND last_seen >= ?");
    s.Bind({language, since});
    s.Step();
    return s.Int(0);
}

bool GameStore::SetNick(std::int64_t playerId, const std::string& nick) {
    Statement s(impl_->db, "UPDATE players SET nick = ? WHERE id = ?");
    return s.Bind({nick, playerId}).Run();
}
void GameStore::SetAvatar(std::int64_t playerId, int avatar) {
    Statement s(impl_->db, "UPDATE players SET avatar = ? WHERE id = ?");
    s.Bind({std::int64_t{avatar}, playerId}).Run();
}
void GameStore::SetProgress(std::int64_t playerId, int xp, int level) {
    Statement s(impl_->db, "UPDATE players SET xp = ?, level = ? WHERE id = ?");
    s.Bind({std::int64_t{xp}, std::int64_t{level}, playerId}).Run();
}
void GameStore::SetRating(std::int64_t playerId, double rating) {
    Statement s(impl_->db, "UPDATE players SET rating = ? WHERE id = ?");
    s.Bind({rating, playerId}).Run();
}
void GameStore::SetSync(std::int64_t playerId, const std::string& achievements, const std::string& stats) {
    Statement s(impl_->db, "UPDATE players SET achievements = ?, stats = ? WHERE id = ?");
    s.Bind({achievements, stats, playerId}).Run();
}

std::vector<PlayerRow> GameStore::PlayersByRating(const std::string& language) {
    std::string sql = std::string("SELECT ") + kPlayerColumns +
                      " FROM players WHERE language = ? ORDER BY rating DESC, id ASC";
    Statement s(impl_->db, sql.c_str());
    s.Bind({language});
    std::vector<PlayerRow> rows;
    while (s.Step()) rows.push_back(ReadPlayer(s));
    return rows;
}

void GameStore::AddSubmission(const std::string& language, SubmissionRow& row) {
    Statement s(
        impl_->db,
        "INSERT INTO submissions (language, player_id, gameid, gamemode, xp, classic_score, total_words,"
        " longest_word, longest_word_time, time, rating_applied) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind({language, row.playerId, std::int64_t{row.gameId}, std::int64_t{row.gameMode},
            std::int64_t{row.xp}, std::int64_t{row.classicScore}, std::int64_t{row.totalWords},
            row.longestWord, std::int64_t{row.longestWordTime}, row.time,
            std::int64_t{row.ratingApplied ? 1 : 0}});
    if (!s.Run()) throw std::runtime_error("game store: the round was submitted already");
    row.id = sqlite3_last_insert_rowid(impl_->db);
}

std::optional<SubmissionRow> GameStore::Submission(std::int64_t playerId, int gameId) {
    return impl_->OneSubmission("player_id = ? AND gameid = ?", {playerId, std::int64_t{gameId}});
}
std::optional<SubmissionRow> GameStore::LastSubmission(std::int64_t playerId) {
    return impl_->OneSubmission("player_id = ? ORDER BY id DESC LIMIT 1", {playerId});
}

std::int64_t GameStore::SubmissionCount(const std::string& language, int gameId) {
    Statement s(impl_->db, "SELECT COUNT(*) FROM submissions WHERE language = ? AND gameid = ?");
    s.Bind({language, std::int64_t{gameId}});
    s.Step();
    return s.Int(0);
}

std::vector<SubmissionRow> GameStore::RoundSubmissions(const std::string& language, int gameId,
                                                       int gameMode) {
    std::string sql = std::string("SELECT ") + kSubmissionColumns +
                      " FROM submissions WHERE language = ? AND gameid = ? AND gamemode = ? ORDER BY id";
    Statement s(impl_->db, sql.c_str());
    s.Bind({language, std::int64_t{gameId}, std::int64_t{gameMode}});
    std::vector<SubmissionRow> rows;
    while (s.Step()) rows.push_back(ReadSubmission(s));
    return rows;
}

std::vector<SubmissionRow> GameStore::PlayerSubmissions(std::int64_t playerId) {
    std::string sql =
        std::string("SELECT ") + kSubmissionColumns + " FROM submissions WHERE player_id = ? ORDER BY id";
    Statement s(impl_->db, sql.c_str());
    s.Bind({playerId});
    std::vector<SubmissionRow> rows;
    while (s.Step()) rows.push_back(ReadSubmission(s));
    return rows;
}

void GameStore::MarkRatingApplied(std::int64_t submissionId) {
    Statement s(impl_->db, "UPDATE submissions SET rating_applied = 1 WHERE id = ?");
    s.Bind({submissionId}).Run();
}

std::vector<PeriodScore> GameStore::PeriodScores(const std::string& language, int gameMode, double from,
                                                 double until) {
    const char* sql =
        "SELECT player_id, SUM(CASE gamemode WHEN 1 THEN classic_score WHEN 2 THEN total_words"
        " ELSE (90000 - longest_word_time) / 1000.0 END) AS score, MIN(id) AS first"
        " FROM submissions WHERE language = ? AND gamemode = ? AND time >= ? AND time < ?"
        " GROUP BY player_id ORDER BY score DESC, first ASC";
    Statement s(impl_->db, sql);
    s.Bind({language, std::int64_t{gameMode}, from, until});
    std::vector<PeriodScore> rows;
    while (s.Step()) rows.push_back({s.Int(0), s.Real(1)});
    return rows;
}

void GameStore::AddLegacy(const std::string& language, const std::string& nick, const std::string& udid) {
    // A nickname loaded again (the program restarted with the same file) keeps its claim.
    Statement s(impl_->db,
                "INSERT OR IGNORE INTO legacy (language, nick, udid, claimed) VALUES (?, ?, ?, 0)");
    s.Bind({language, nick, udid}).Run();
}

std::optional<std::string> GameStore::ClaimLegacy(const std::string& language, const std::string& nick) {
    Statement find(impl_->db, "SELECT udid FROM legacy WHERE language = ? AND nick = ? AND claimed = 0");
    find.Bind({language, nick});
    if (!find.Step()) return std::nullopt;
    std::string udid = find.Text(0);
    Statement claim(impl_->db, "UPDATE legacy SET claimed = 1 WHERE language = ? AND nick = ?");
    claim.Bind({language, nick}).Run();
    return udid;
}

}  // namespace StandIn
