/*
 * Keeps players, their round submissions and the sums behind the rankings in one SQLite database,
 * with ordered trees in memory for rating places and last-seen counts. A call that runs SQL picks
 * its connection through Impl::Use: the one a Transaction or Snapshot has bound to the thread, or
 * else the writer, locked for that call. Changes go to the rows first and then to the trees, and
 * inside a Transaction each tree change leaves an undo step for a rollback. A new submission also
 * updates the kept totals, so counts and period rankings need not sum the submissions again. The
 * constructor creates the tables, builds missing totals and fills the trees before a call can run.
 */
#include "tools/game_server/GameStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <variant>

#include "tools/game_server/GameService.h"

namespace StandIn {

namespace {

using Value = std::variant<std::int64_t, double, std::string>;

// Keys ordered ascending: (-rating, id) for the rating list, (last seen, id) for "last seen".
using RankTree = __gnu_pbds::tree<std::pair<double, std::int64_t>, __gnu_pbds::null_type,
                                  std::less<std::pair<double, std::int64_t>>, __gnu_pbds::rb_tree_tag,
                                  __gnu_pbds::tree_order_statistics_node_update>;

void ExecOn(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // Copied before sqlite3_free, because the message buffer belongs to SQLite and is gone
        // after it.
        std::string text = message ? message : "unknown error";
        sqlite3_free(message);
        throw std::runtime_error("game store: " + text);
    }
}

// One SQLite connection with its prepared statements, kept for the connection's life.
struct Connection {
    // Null until Impl::Open succeeds, and set back to null when it fails, so the destructor closes
    // only a handle that is really open.
    sqlite3* db = nullptr;
    // inUse is true while a live Statement holds the prepared statement. A second Statement with
    // the same SQL must not share it, since its reset and bindings would disturb the first one's
    // rows.
    struct Cached {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };
    // Keyed by the full SQL text. An unordered_map keeps its elements in place when it grows, so a
    // Statement may hold a pointer to its entry while others are added.
    std::unordered_map<std::string, Cached> cache;

    ~Connection() {
        // Finalized before the close: sqlite3_close refuses to close a connection that still has
        // prepared statements, and the handle would leak.
        for (auto& [sql, cached] : cache) sqlite3_finalize(cached.statement);
        if (db) sqlite3_close(db);
    }
};

// The connection calls on this thread use for a store: the writer inside a Transaction, a reader inside a
// Snapshot. A call without one takes the writer for itself.
struct Binding {
    // The address of the store's Impl, used only to compare. It lets sessions of several stores be
    // open on one thread without being mixed up.
    const void* store = nullptr;
    Connection* connection = nullptr;
    // True for a Transaction only. It decides whether memory changes leave an undo step, whether
    // AddSubmission opens its own savepoint and whether Touch writes the row.
    bool writing = false;
    // Bindings form a stack per thread and each session puts this one back when it ends. Sessions
    // must therefore end on the thread that opened them, in reverse order of opening.
    Binding* previous = nullptr;
};
// The innermost session of this thread. Other threads do not see it, so work handed to another
// thread runs outside the session and waits for the writer like any other call.
thread_local Binding* tBinding = nullptr;

// Borrows a prepared statement from the connection's cache for its own lifetime, or prepares one
// when the cache has none free. Use it in the order Bind, then Step or Run, then the column
// readers. It must not outlive the hold on the connection.
class Statement {
public:
    Statement(Connection& connection, const std::string& sql) : db_(connection.db) {
        // Adds an empty entry for SQL seen for the first time. Entries stay until the connection
        // closes, so values belong in ? parameters: SQL with values pasted in would add an entry
        // for each value.
        auto& cached = connection.cache[sql];
        if (cached.statement && !cached.inUse) {
            cached_ = &cached;
            cached.inUse = true;
            statement_ = cached.statement;
            return;
        }
        // Also reached when the cached statement is busy, as when the same SQL is nested. After a
        // failed prepare the entry stays without a statement, and the next use of that SQL simply
        // tries again.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("game store: ") + sqlite3_errmsg(db_));
        // The first statement prepared for a text goes into the cache. One prepared because that
        // one was busy leaves cached_ null and is finalized by the destructor.
        if (!cached.statement) {
            cached.statement = statement_;
            cached.inUse = true;
            cached_ = &cached;
        }
    }
    ~Statement() {
        if (cached_) {
            // The reset ends the read, which would otherwise hold its view of the database open.
            // Clearing the bindings keeps old values from reaching the next borrower, as a reset
            // alone leaves them in place.
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
            cached_->inUse = false;
        } else {
            sqlite3_finalize(statement_);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(std::initializer_list<Value> values) {
        // SQLite numbers parameters from 1, so the list must follow the order of the ? marks in
        // the SQL. A parameter left out stays NULL.
        int index = 1;
        for (const Value& value : values) {
            int status = SQLITE_OK;
            if (auto* number = std::get_if<std::int64_t>(&value))
                status = sqlite3_bind_int64(statement_, index, *number);
            else if (auto* real = std::get_if<double>(&value))
                status = sqlite3_bind_double(statement_, index, *real);
            else {
                const std::string& text = std::get<std::string>(value);
                // SQLITE_TRANSIENT makes SQLite take its own copy. The strings in the initializer
                // list are gone at the end of the caller's Bind expression, often before the first
                // Step.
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
        // sqlite3_step gives the primary code unless extended codes are turned on, so one
        // comparison covers primary keys and UNIQUE rules alike.
        if (status == SQLITE_CONSTRAINT) return false;
        throw std::runtime_error(std::string("game store: ") + sqlite3_errmsg(db_));
    }

    // Columns count from 0, unlike parameters, and can be read only after Step has returned true.
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    double Real(int column) const { return sqlite3_column_double(statement_, column); }
    std::string Text(int column) const {
        // The text is asked for before its length, so that the length is that of the UTF-8 form.
        // The result is copied because SQLite's pointer is valid only until the next step or
        // reset; NULL becomes an empty string.
        const unsigned char* text = sqlite3_column_text(statement_, column);
        int length = sqlite3_column_bytes(statement_, column);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length)) : "";
    }

private:
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    // Null when this object owns statement_ itself; otherwise the cache owns it and the destructor
    // only hands it back.
    Connection::Cached* cached_ = nullptr;
};

// Pages are read through a mapping and kept in a larger cache, so readers that begin after a commit
// do not copy the whole index in again.
constexpr const char* kPagePragmas = "PRAGMA mmap_size=268435456; PRAGMA cache_size=-16384;";

// The results order of a round's submissions of one mode, as an indexed expression.
constexpr const char* kRoundKey =
    "(CASE gamemode WHEN 1 THEN -classic_score WHEN 2 THEN -total_words ELSE longest_word_time END)";

// The order is a contract with ReadPlayer, which reads by position 0 to 11. The prefixed list for
// joins must keep the same order, and a new column has to be added in all of these places.
constexpr const char* kPlayerColumns =
    "id, language, udid, public_id, nick, xp, level, rating, avatar, achievements, stats, last_seen";

// The same, of a players table named "p" in a join.
constexpr const char* kPlayerColumnsOfP =
    "p.id, p.language, p.udid, p.public_id, p.nick, p.xp, p.level, p.rating, p.avatar, p.achievements, "
    "p.stats,"
    " p.last_seen";

// Reads the first twelve columns only, so a join may add its own columns from position 12 on, as
// RoundTop and PeriodTop do.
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

// Positions 0 to 10 of ReadSubmission. RoundTop writes the same order out again with a table
// prefix and reads it shifted by 12, so a change here has to be made there too.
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
    std::string path;
    // Each SQLite connection to such a path gets a database of its own, so a separate reader would
    // see an empty one. Snapshot uses the writer instead.
    bool inMemory = false;

    std::mutex writerMutex;  // the writer connection: one Transaction, or one call, at a time
    Connection writer;
    // Holds writerMutex for as long as a Transaction lives. This lock, the binding and the undo
    // list are touched only by the thread that holds the mutex; one of each is enough because
    // there is one Transaction at a time.
    std::unique_lock<std::mutex> transactionLock;
    Binding transactionBinding;
    std::vector<std::function<void()>> undo;  // memory changes of the open Transaction, to roll back

    // Guards the idle list only. A reader that has been taken belongs to its Snapshot alone and
    // needs no lock.
    std::mutex readersMutex;
    // Grows to the largest number of Snapshots open at once. The readers stay open, so their
    // cached statements and pages serve the next Snapshot.
    std::vector<std::unique_ptr<Connection>> idleReaders;

    // The in-memory indexes, changed with the writer held and read from any thread.
    std::mutex memoryMutex;
    // Holds the exact values a player's tree keys were made from. They are needed to find and
    // erase the old key, so they must change together with the trees.
    struct Player {
        std::string language;
        double rating = 1000;
        double lastSeen = 0;
    };
    // Both trees hold the same players of one language, each player once. The rating is negated in
    // its key so the highest comes first, and equal ratings go by the lower id.
    struct Language {
        RankTree rating;
        RankTree seen;
    };
    std::unordered_map<std::int64_t, Player> players;
    std::unordered_map<std::string, Language> languages;

    // The connection a call runs on, holding the writer for the call when no session is bound.
    class Use {
    public:
        explicit Use(Impl& impl) {
            // Searches from the innermost session outwards, so a Snapshot opened inside a
            // Transaction serves the calls made while it is open.
            for (Binding* b = tBinding; b; b = b->previous)
                if (b->store == &impl) {
                    connection_ = b->connection;
                    writing_ = b->writing;
                    return;
                }
            // The mutex is not recursive. A method that holds an unbound Use must not call another
            // method that makes one, or the thread would wait for itself.
            lock_ = std::unique_lock(impl.writerMutex);
            connection_ = &impl.writer;
        }
        Connection& operator*() const { return *connection_; }
        bool InTransaction() const { return writing_; }

    private:
        std::unique_lock<std::mutex> lock_;
        Connection* connection_ = nullptr;
        bool writing_ = false;
    };

    // A memory change made inside a Transaction is undone if it rolls back.
    void Remember(const Use& use, std::function<void()> undoChange) {
        // Outside a Transaction there is no later rollback to follow, so nothing is kept.
        if (use.InTransaction()) undo.push_back(std::move(undoChange));
    }

    void Open(Connection& connection, int flags) {
        // NOMUTEX leaves out SQLite's own lock on the connection. Only one thread at a time may
        // use it, which writerMutex ensures for the writer and the Snapshot's ownership for a
        // reader.
        if (sqlite3_open_v2(path.c_str(), &connection.db, flags | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK) {
            // A failed open normally still hands back a handle, which carries the message and must
            // be closed. It is null only when SQLite could not allocate one.
            std::string message = connection.db ? sqlite3_errmsg(connection.db) : "out of memory";
            sqlite3_close(connection.db);
            connection.db = nullptr;
            throw std::runtime_error("game store: " + path + ": " + message);
        }
    }

    std::unique_ptr<Connection> TakeReader() {
        {
            // The lock covers only the look at the list. Opening a new connection happens after it
            // is released, so other threads can take and return readers meanwhile.
            std::lock_guard lock(readersMutex);
            if (!idleReaders.empty()) {
                auto reader = std::move(idleReaders.back());
                idleReaders.pop_back();
                return reader;
            }
        }
        auto reader = std::make_unique<Connection>();
        // Opened read-write because readers of a WAL database work with its shared-memory file;
        // query_only then refuses changes to the data. Without the CREATE flag a missing file is
        // an error, not a new empty store.
        Open(*reader, SQLITE_OPEN_READWRITE);
        ExecOn(reader->db, "PRAGMA busy_timeout=2000; PRAGMA query_only=1;");
        ExecOn(reader->db, kPagePragmas);
        return reader;
    }
    void ReturnReader(std::unique_ptr<Connection> reader) {
        std::lock_guard lock(readersMutex);
        idleReaders.push_back(std::move(reader));
    }

    std::optional<PlayerRow> OnePlayer(const std::string& where, std::initializer_list<Value> values) {
        // Declared before the statement here and in the other calls, so the statement is reset and
        // returned to the cache while the writer is still locked. The other order would let
        // another thread into the cache too early.
        Use use(*this);
        Statement s(*use, std::string("SELECT ") + kPlayerColumns + " FROM players WHERE " + where);
        s.Bind(values);
        if (!s.Step()) return std::nullopt;
        return ReadPlayer(s);
    }

    // The tail is pasted into the SQL and may go on with ORDER BY and LIMIT. It must be fixed
    // text, with its values given as parameters.
    std::optional<SubmissionRow> OneSubmission(const std::string& tail, std::initializer_list<Value> values) {
        Use use(*this);
        Statement s(*use, std::string("SELECT ") + kSubmissionColumns + " FROM submissions WHERE " + tail);
        s.Bind(values);
        if (!s.Step()) return std::nullopt;
        return ReadSubmission(s);
    }

    // Returns the first column of the first row, or 0 when there is no row. RoundCount and
    // PeriodCount rely on that for rounds and periods nobody has played.
    std::int64_t Count(const std::string& sql, std::initializer_list<Value> values) {
        Use use(*this);
        Statement s(*use, sql);
        s.Bind(values);
        return s.Step() ? s.Int(0) : 0;
    }

    // Memory: a player joins the rating list and "last seen", or its rating or time moves.
    void AddToMemory(std::int64_t id, const std::string& language, double rating, double lastSeen) {
        // This and the other memory helpers expect the caller to hold memoryMutex and do not lock
        // it themselves, because undo steps run with it held. The id must be new: for a known one
        // the old tree keys would stay behind.
        players[id] = Player{language, rating, lastSeen};
        Language& lists = languages[language];
        lists.rating.insert({-rating, id});
        lists.seen.insert({lastSeen, id});
    }
    // Takes back AddToMemory when a Transaction that created a player rolls back. An unknown id is
    // ignored, and the language's entry stays even when its trees become empty.
    void RemoveFromMemory(std::int64_t id) {
        auto found = players.find(id);
        if (found == players.end()) return;
        Language& lists = languages[found->second.language];
        lists.rating.erase({-found->second.rating, id});
        lists.seen.erase({found->second.lastSeen, id});
        players.erase(found);
    }
    void MoveRating(std::int64_t id, double rating) {
        auto found = players.find(id);
        if (found == players.end()) return;
        Language& lists = languages[found->second.language];
        // The old key is erased before the stored rating is overwritten, since the key is built
        // from it. For player 7 going from 1000 to 1016.5, {-1000, 7} goes out and {-1016.5, 7}
        // comes in.
        lists.rating.erase({-found->second.rating, id});
        found->second.rating = rating;
        lists.rating.insert({-rating, id});
    }
    // Sets the time as given, even an earlier one, because undoing a Touch has to move it back.
    // The check that time only goes forward is in Touch.
    void MoveSeen(std::int64_t id, double lastSeen) {
        auto found = players.find(id);
        if (found == players.end()) return;
        Language& lists = languages[found->second.language];
        lists.seen.erase({found->second.lastSeen, id});
        found->second.lastSeen = lastSeen;
        lists.seen.insert({lastSeen, id});
    }

    // The kept totals of a store written before them, summed in submission order as AddTotals would.
    void BuildTotals() {
        // Runs inside the constructor's open transaction on tables just created. Rounds are
        // counted for every mode, while the period sums below take modes 1 to 3 only, the same
        // split as in AddTotals.
        ExecOn(writer.db,
               "INSERT INTO round_totals (language, gameid, gamemode, submissions)"
               " SELECT language, gameid, gamemode, COUNT(*) FROM submissions GROUP BY language, gameid, "
               "gamemode");
        // The same fields in the same order as the primary key of period_totals, so each map entry
        // becomes one row and the rows are inserted in key order.
        struct Key {
            std::int64_t player;
            int frame;
            double start;
            int mode;
            bool operator<(const Key& other) const {
                return std::tie(player, frame, start, mode) <
                       std::tie(other.player, other.frame, other.start, other.mode);
            }
        };
        std::map<Key, std::pair<std::string, PeriodTotals>> totals;
        {
            // Read in id order because a sum of doubles depends on the order of adding, and
            // because the first row met for a key then has its lowest id. The inner block ends the
            // read before the inserts start.
            Statement all(
                writer,
                "SELECT id, language, player_id, gamemode, xp, classic_score, total_words,"
                " longest_word_time, time FROM submissions WHERE gamemode BETWEEN 1 AND 3 ORDER BY id");
            while (all.Step()) {
                int mode = static_cast<int>(all.Int(3));
                // The same points as in AddTotals and PeriodScores; the three must change
                // together. In the last case a lower time earns more: 12500 gives (90000 - 12500)
                // / 1000 = 77.5.
                double points = mode == 1   ? static_cast<double>(all.Int(5))
                                : mode == 2 ? static_cast<double>(all.Int(6))
                                            : (90000.0 - static_cast<double>(all.Int(7))) / 1000.0;
                for (PeriodFrame frame :
                     {PeriodFrame::Day, PeriodFrame::Week, PeriodFrame::Month, PeriodFrame::AllTime}) {
                    // One submission counts in each of the frames. All rows of a player and mode
                    // meet in a single AllTime entry, since PeriodStart gives 0 for that frame.
                    Key key{all.Int(2), static_cast<int>(frame), PeriodStart(frame, all.Real(8)), mode};
                    auto [entry, added] = totals.try_emplace(key);
                    PeriodTotals& sums = entry->second.second;
                    // try_emplace tells whether the entry is new. Only then are the language and
                    // the first id stored, and the score is set rather than added, as the insert
                    // in AddTotals does.
                    if (added) {
                        entry->second.first = all.Text(1);
                        sums.score = points;
                        sums.first = all.Int(0);
                    } else {
                        sums.score += points;
                    }
                    sums.xp += all.Int(4);
                    ++sums.played;
                }
            }
        }
        // Counts the players of each period. An entry in totals stands for one player in one
        // period and mode, so counting entries counts players.
        std::map<std::tuple<std::string, int, int, double>, std::int64_t> sizes;
        for (const auto& [key, entry] : totals) {
            const auto& [language, sums] = entry;
            Statement insert(
                writer,
                "INSERT INTO period_totals (player_id, frame, period_start, gamemode, language, score,"
                " xp, played, first) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            insert.Bind({key.player, std::int64_t{key.frame}, key.start, std::int64_t{key.mode}, language,
                         sums.score, sums.xp, std::int64_t{sums.played}, sums.first});
            insert.Run();
            ++sizes[{language, key.mode, key.frame, key.start}];
        }
        for (const auto& [key, players] : sizes) {
            const auto& [language, mode, frame, start] = key;
            Statement insert(writer,
                             "INSERT INTO period_sizes (language, gamemode, frame, period_start, players)"
                             " VALUES (?, ?, ?, ?, ?)");
            insert.Bind({language, std::int64_t{mode}, std::int64_t{frame}, start, players}).Run();
        }
    }

    // The sums a submission adds to: its mode's four periods and its round's count.
    void AddTotals(Connection& connection, const std::string& language, const SubmissionRow& row) {
        // Must run in the same transaction as the insert of the submission, or the totals would
        // drift from the rows. The upsert starts a round at 1 and adds 1 for each later
        // submission.
        Statement round(
            connection,
            "INSERT INTO round_totals (language, gameid, gamemode, submissions) VALUES (?, ?, ?, 1)"
            " ON CONFLICT (language, gameid, gamemode) DO UPDATE SET submissions = submissions + 1");
        round.Bind({language, std::int64_t{row.gameId}, std::int64_t{row.gameMode}}).Run();
        // Other modes count towards their round but have no period ranking.
        if (row.gameMode < 1 || row.gameMode > 3) return;
        double points = row.gameMode == 1   ? row.classicScore
                        : row.gameMode == 2 ? row.totalWords
                                            : (90000.0 - row.longestWordTime) / 1000.0;
        for (PeriodFrame frame :
             {PeriodFrame::Day, PeriodFrame::Week, PeriodFrame::Month, PeriodFrame::AllTime}) {
            double start = PeriodStart(frame, row.time);
            std::int64_t frameNumber = static_cast<int>(frame);
            // Looked up first instead of using an upsert, because a new row must also raise the
            // number of players in period_sizes and an update must not.
            Statement known(
                connection,
                "SELECT 1 FROM period_totals WHERE player_id = ? AND frame = ? AND period_start = ?"
                " AND gamemode = ?");
            known.Bind({row.playerId, frameNumber, start, std::int64_t{row.gameMode}});
            if (known.Step()) {
                // The running sum adds in submission order, as summing the rows in order would.
                Statement update(
                    connection,
                    "UPDATE period_totals SET score = score + ?, xp = xp + ?, played = played + 1"
                    " WHERE player_id = ? AND frame = ? AND period_start = ? AND gamemode = ?");
                update.Bind({points, std::int64_t{row.xp}, row.playerId, frameNumber, start,
                             std::int64_t{row.gameMode}});
                update.Run();
                continue;
            }
            Statement insert(
                connection,
                "INSERT INTO period_totals (player_id, frame, period_start, gamemode, language, score,"
                " xp, played, first) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?)");
            // The last value is this submission's id, which settles ties between equal scores
            // later. The caller must therefore have set row.id already.
            insert.Bind({row.playerId, frameNumber, start, std::int64_t{row.gameMode}, language, points,
                         std::int64_t{row.xp}, row.id});
            insert.Run();
            // Reached only for the player's first submission in this period and mode, so each
            // player is counted once. The other path left through the continue above.
            Statement size(connection,
                           "INSERT INTO period_sizes (language, gamemode, frame, period_start, players)"
                           " VALUES (?, ?, ?, ?, 1) ON CONFLICT (language, gamemode, frame, period_start)"
                           " DO UPDATE SET players = players + 1");
            size.Bind({language, std::int64_t{row.gameMode}, frameNumber, start}).Run();
        }
    }
};

GameStore::GameStore(const std::string& path) : impl_(std::make_unique<Impl>()) {
    // SQLite counts every allocation under one process-wide mutex unless told not to, which makes readers
    // on many threads queue for it. Only possible before SQLite's first use; later it changes nothing.
    static const bool kCountingOff = [] {
        // The static makes this run once per process, and it comes before Open because opening a
        // connection initializes SQLite.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)kCountingOff;
    impl_->path = path;
    impl_->inMemory = path == ":memory:" || path.empty();
    // Only the writer may create the file. Readers are opened later and find the tables and the
    // WAL mode in place.
    impl_->Open(impl_->writer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = impl_->writer.db;
    try {
        // WAL with synchronous NORMAL: a commit is in the log before COMMIT returns, so a killed process
        // loses nothing; only a power loss can take the last commits. FULL would flush the disk on every
        // commit (about 2 ms here), too slow for a round's submissions arriving within seconds.
        ExecOn(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;"
               " PRAGMA busy_timeout=2000;");
        ExecOn(db, kPagePragmas);
        // IF NOT EXISTS makes reopening harmless, but it also means an edited column list does not
        // reach an existing table. The UNIQUE rules are relied on elsewhere: on nick by SetNick
        // and CreatePlayer, and on player and gameid by AddSubmission.
        ExecOn(db,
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
        {
            // A new store is stamped with the current version. A store with another number is
            // refused and not converted. The block releases the statements before the next
            // transaction begins.
            Statement version(impl_->writer, "SELECT version FROM schema_version");
            if (!version.Step()) {
                Statement insert(impl_->writer, "INSERT INTO schema_version (version) VALUES (?)");
                insert.Bind({std::int64_t{kSchemaVersion}}).Run();
            } else if (version.Int(0) != kSchemaVersion) {
                throw std::runtime_error("game store: " + path + ": schema version " +
                                         std::to_string(version.Int(0)) + ", expected " +
                                         std::to_string(kSchemaVersion));
            }
        }
        // Indexes and sums derived from the rows above; a store written before them gets them built.
        bool derived = false;
        {
            // Must be asked before the tables are created below; afterwards the name would always
            // be there and the sums of an older store would not be built.
            Statement known(impl_->writer, "SELECT 1 FROM sqlite_master WHERE name = 'period_totals'");
            derived = known.Step();
        }
        // Creating the derived tables and filling them is one transaction. If the program dies
        // halfway, period_totals does not exist at the next start, and the build runs again from
        // the beginning.
        ExecOn(db,
               "BEGIN IMMEDIATE;"
               "CREATE INDEX IF NOT EXISTS players_rating ON players (language, rating DESC, id);"
               "CREATE TABLE IF NOT EXISTS period_totals ("
               " player_id INTEGER NOT NULL, frame INTEGER NOT NULL, period_start REAL NOT NULL,"
               " gamemode INTEGER NOT NULL, language TEXT NOT NULL, score REAL NOT NULL, xp INTEGER NOT NULL,"
               " played INTEGER NOT NULL, first INTEGER NOT NULL,"
               " PRIMARY KEY (player_id, frame, period_start, gamemode)) WITHOUT ROWID;"
               "CREATE TABLE IF NOT EXISTS period_sizes ("
               " language TEXT NOT NULL, gamemode INTEGER NOT NULL, frame INTEGER NOT NULL,"
               " period_start REAL NOT NULL, players INTEGER NOT NULL,"
               " PRIMARY KEY (language, gamemode, frame, period_start)) WITHOUT ROWID;"
               "CREATE TABLE IF NOT EXISTS round_totals ("
               " language TEXT NOT NULL, gameid INTEGER NOT NULL, gamemode INTEGER NOT NULL,"
               " submissions INTEGER NOT NULL, PRIMARY KEY (language, gameid, gamemode)) WITHOUT ROWID;");
        try {
            // SQLite uses an index on an expression only when the query contains the same
            // expression. Sharing kRoundKey with RoundTop and RoundPlace keeps the two alike;
            // changing it needs a new index as well, since an existing one is kept.
            ExecOn(db, (std::string("CREATE INDEX IF NOT EXISTS submissions_rank ON submissions"
                                    " (language, gameid, gamemode, ") +
                        kRoundKey + ", id);")
                           .c_str());
            if (!derived) impl_->BuildTotals();
            // After the rows: an index built once is much faster than one grown by every insert.
            ExecOn(db,
                   "CREATE INDEX IF NOT EXISTS period_totals_rank ON period_totals"
                   " (language, gamemode, frame, period_start, score DESC, first);");
            ExecOn(db, "COMMIT");
        } catch (...) {
            // The result is ignored so that the caller gets the first error and not one from the
            // rollback.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        // No memory lock is needed here, because no other thread can have the store before the
        // constructor returns.
        Statement players(impl_->writer, "SELECT id, language, rating, last_seen FROM players");
        while (players.Step())
            impl_->AddToMemory(players.Int(0), players.Text(1), players.Real(2), players.Real(3));
    } catch (...) {
        impl_.reset();
        throw;
    }
}

// Defined here because Impl is complete only in this file. Transactions and Snapshots must be gone
// by then, as their destructors reach into Impl.
GameStore::~GameStore() = default;

// The result is part of the key of period_totals and is compared for equality, so queries for one
// period must pass the very value computed here. AllTime falls to the default and gets 0.
double GameStore::PeriodStart(PeriodFrame frame, double time) {
    switch (frame) {
        case PeriodFrame::Day:
            return GameService::DayStart(time);
        case PeriodFrame::Week:
            return GameService::WeekStart(time);
        case PeriodFrame::Month:
            return GameService::MonthStart(time);
        default:
            return 0;
    }
}

GameStore::Transaction::Transaction(GameStore& store) : store_(store) {
    Impl& impl = *store_.impl_;
    // Kept in a local lock until BEGIN has succeeded, so a throw here releases the mutex. A thread
    // that already has a Transaction on this store must not open a second one, since it would wait
    // for its own lock.
    std::unique_lock lock(impl.writerMutex);
    // IMMEDIATE takes the database's write lock now, so a wait or failure over it shows up here
    // and not at a write in the middle of the work.
    ExecOn(impl.writer.db, "BEGIN IMMEDIATE");
    impl.transactionLock = std::move(lock);
    impl.undo.clear();
    impl.transactionBinding = Binding{&impl, &impl.writer, true, tBinding};
    tBinding = &impl.transactionBinding;
}
GameStore::Transaction::~Transaction() {
    Impl& impl = *store_.impl_;
    if (!done_) {
        // Without a successful Commit, the rows are rolled back first and then the trees, which
        // SQLite knows nothing about.
        sqlite3_exec(impl.writer.db, "ROLLBACK", nullptr, nullptr, nullptr);
        std::lock_guard memory(impl.memoryMutex);
        // Undone from last to first, as each step restores the value just before its own change.
        // With a rating set from 1000 to 1010 and then 1020, this restores 1010 and then 1000; the
        // other order would end at 1010.
        for (auto change = impl.undo.rbegin(); change != impl.undo.rend(); ++change) (*change)();
    }
    impl.undo.clear();
    // Unbound before the mutex is released, as the next Transaction overwrites transactionBinding.
    tBinding = impl.transactionBinding.previous;
    // Moved out while still held: the next writer may take the mutex the moment it is released.
    std::unique_lock<std::mutex> release = std::move(impl.transactionLock);
}
void GameStore::Transaction::Commit() {
    // If COMMIT throws, done_ stays false and the destructor rolls back rows and trees. After a
    // success the writer remains locked until the Transaction object is destroyed.
    ExecOn(store_.impl_->writer.db, "COMMIT");
    done_ = true;
}

// What a Snapshot holds while open: a reader for a store in a file, or the writer's lock for one
// in memory. It lives on the heap, so the address of its binding, kept in tBinding, stays the
// same.
struct GameStore::Snapshot::Lease {
    GameStore::Impl* impl = nullptr;
    std::unique_ptr<Connection> reader;
    std::unique_lock<std::mutex> writerLock;
    Binding binding;
};

GameStore::Snapshot::Snapshot(GameStore& store) : lease_(std::make_unique<Lease>()) {
    Impl& impl = *store.impl_;
    Connection* connection = nullptr;
    if (impl.inMemory) {
        // The Snapshot keeps all other writers out for its whole life in this case, and the same
        // thread cannot open a Transaction inside it.
        lease_->writerLock = std::unique_lock(impl.writerMutex);
        connection = &impl.writer;
    } else {
        lease_->reader = impl.TakeReader();
        connection = lease_->reader.get();
    }
    // A plain BEGIN fixes the view at the first read, not here. From then on SQL calls see one
    // state of the rows, but RatingPlace, PlayerCount and CountSeenSince still answer from the
    // current trees.
    ExecOn(connection->db, "BEGIN");
    lease_->binding = Binding{&impl, connection, false, tBinding};
    tBinding = &lease_->binding;
    lease_->impl = &impl;
}
GameStore::Snapshot::~Snapshot() {
    // Ends the read before the reader goes back to the idle list; otherwise the next Snapshot's
    // BEGIN on it would fail.
    sqlite3_exec(lease_->binding.connection->db, "COMMIT", nullptr, nullptr, nullptr);
    tBinding = lease_->binding.previous;
    if (lease_->reader) lease_->impl->ReturnReader(std::move(lease_->reader));
}

// The UNIQUE rules of the players table allow at most one match for a udid, public id or nick
// within a language, so taking the first row is enough.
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

// Throws when the udid or public id is already known in the language, or when the given nick is
// taken. A Transaction around the call makes the insert and the rename a single change.
PlayerRow GameStore::CreatePlayer(const std::string& language, const std::string& udid,
                                  const std::string& publicId, double now, const std::string& nick) {
    std::int64_t id = 0;
    {
        Impl::Use use(*impl_);
        // The row number names the default nick, so the row goes in first under a placeholder no real nick
        // can hold: a control character before the id, which is unique in the language.
        Statement insert(
            *use, "INSERT INTO players (language, udid, public_id, nick, last_seen) VALUES (?, ?, ?, ?, ?)");
        insert.Bind({language, udid, publicId, std::string("\x01") + udid, now});
        if (!insert.Run()) throw std::runtime_error("game store: the player exists already");
        // SQLite keeps this number per connection, so it is right only while the writer is still
        // held after the insert.
        id = sqlite3_last_insert_rowid((*use).db);
        // An empty nick asks for the default: id 12 becomes PLAYER12 or, if that is taken,
        // PLAYER12-12.
        std::string chosen = nick.empty() ? "PLAYER" + std::to_string(id) : nick;
        Statement rename(*use, "UPDATE players SET nick = ? WHERE id = ?");
        rename.Bind({chosen, id});
        if (!rename.Run()) {
            if (!nick.empty()) throw std::runtime_error("game store: nick taken: " + nick);
            // Someone holds the default already (seeded); the row number keeps the fallback unique.
            Statement fallback(*use, "UPDATE players SET nick = ? WHERE id = ?");
            fallback.Bind({"PLAYER" + std::to_string(id) + "-" + std::to_string(id), id});
            if (!fallback.Run()) throw std::runtime_error("game store: no free nick for a new player");
        }
        std::lock_guard memory(impl_->memoryMutex);
        // The insert leaves the rating to the column's default, so the 1000 here has to match the
        // one in the table definition; otherwise the tree and the row would differ until the next
        // start.
        impl_->AddToMemory(id, language, 1000, now);
        impl_->Remember(use, [impl = impl_.get(), id] { impl->RemoveFromMemory(id); });
    }
    // Outside the block on purpose: FindById makes its own Use and, without a session, would wait
    // for the writer lock this call still held.
    return *FindById(id);
}

std::int64_t GameStore::PlayerCount(const std::string& language) {
    // Answered from the tree without SQL, so it does not wait for the writer. It already includes
    // players added by a Transaction that has not committed yet.
    std::lock_guard memory(impl_->memoryMutex);
    auto found = impl_->languages.find(language);
    return found == impl_->languages.end() ? 0 : static_cast<std::int64_t>(found->second.rating.size());
}

void GameStore::Touch(std::int64_t playerId, double now) {
    Impl::Use use(*impl_);
    // Outside a Transaction only the time in memory moves, which saves a database write per call.
    // The row keeps its older time until a Touch inside a Transaction, and a restart begins from
    // the row.
    if (use.InTransaction()) {
        Statement s(*use, "UPDATE players SET last_seen = MAX(last_seen, ?) WHERE id = ?");
        s.Bind({now, playerId}).Run();
    }
    // Taken after the writer, as everywhere in this class. Taking the two in the other order could
    // leave two threads waiting for each other.
    std::lock_guard memory(impl_->memoryMutex);
    auto found = impl_->players.find(playerId);
    // An unknown player or a time that is not later changes nothing, matching the MAX in the SQL
    // above.
    if (found == impl_->players.end() || found->second.lastSeen >= now) return;
    double before = found->second.lastSeen;
    impl_->MoveSeen(playerId, now);
    impl_->Remember(use, [impl = impl_.get(), playerId, before] { impl->MoveSeen(playerId, before); });
}

std::int64_t GameStore::CountSeenSince(const std::string& language, double since) {
    std::lock_guard memory(impl_->memoryMutex);
    auto found = impl_->languages.find(language);
    if (found == impl_->languages.end()) return 0;
    const RankTree& seen = found->second.seen;
    // order_of_key counts the keys below the given one. The lowest possible id puts players seen
    // exactly at since on the counted side: with times 100, 200, 300 and since 200, that is 3 - 1
    // = 2.
    return static_cast<std::int64_t>(seen.size() -
                                     seen.order_of_key({since, std::numeric_limits<std::int64_t>::min()}));
}

bool GameStore::SetNick(std::int64_t playerId, const std::string& nick) {
    Impl::Use use(*impl_);
    Statement s(*use, "UPDATE players SET nick = ? WHERE id = ?");
    // False means another player of the same language has the nick. An unknown id updates no row
    // and still gives true.
    return s.Bind({nick, playerId}).Run();
}
void GameStore::SetAvatar(std::int64_t playerId, int avatar) {
    Impl::Use use(*impl_);
    Statement s(*use, "UPDATE players SET avatar = ? WHERE id = ?");
    s.Bind({std::int64_t{avatar}, playerId}).Run();
}
void GameStore::SetProgress(std::int64_t playerId, int xp, int level) {
    Impl::Use use(*impl_);
    Statement s(*use, "UPDATE players SET xp = ?, level = ? WHERE id = ?");
    s.Bind({std::int64_t{xp}, std::int64_t{level}, playerId}).Run();
}
void GameStore::SetRating(std::int64_t playerId, double rating) {
    Impl::Use use(*impl_);
    Statement s(*use, "UPDATE players SET rating = ? WHERE id = ?");
    s.Bind({rating, playerId}).Run();
    std::lock_guard memory(impl_->memoryMutex);
    auto found = impl_->players.find(playerId);
    if (found == impl_->players.end()) return;
    // The old rating is read before the move, for the undo step. The writer is still held, so no
    // other change to the rating can come between the row and the tree.
    double before = found->second.rating;
    impl_->MoveRating(playerId, rating);
    impl_->Remember(use, [impl = impl_.get(), playerId, before] { impl->MoveRating(playerId, before); });
}
void GameStore::SetSync(std::int64_t playerId, const std::string& achievements, const std::string& stats) {
    Impl::Use use(*impl_);
    Statement s(*use, "UPDATE players SET achievements = ?, stats = ? WHERE id = ?");
    s.Bind({achievements, stats, playerId}).Run();
}

std::vector<PlayerRow> GameStore::PlayersByRating(const std::string& language) {
    Impl::Use use(*impl_);
    // The same order as the rating tree, so the first row is place 1 of RatingPlace. The
    // players_rating index has this order too; all three must stay alike.
    Statement s(*use, std::string("SELECT ") + kPlayerColumns +
                          " FROM players WHERE language = ? ORDER BY rating DESC, id ASC");
    s.Bind({language});
    std::vector<PlayerRow> rows;
    while (s.Step()) rows.push_back(ReadPlayer(s));
    return rows;
}

std::vector<PlayerRow> GameStore::TopByRating(const std::string& language, int limit) {
    Impl::Use use(*impl_);
    Statement s(*use, std::string("SELECT ") + kPlayerColumns +
                          " FROM players WHERE language = ? ORDER BY rating DESC, id ASC LIMIT ?");
    // SQLite takes a negative limit as no limit, and 0 gives no rows.
    s.Bind({language, std::int64_t{limit}});
    std::vector<PlayerRow> rows;
    while (s.Step()) rows.push_back(ReadPlayer(s));
    return rows;
}

std::int64_t GameStore::RatingPlace(const std::string& language, double rating, std::int64_t id) {
    std::lock_guard memory(impl_->memoryMutex);
    auto found = impl_->languages.find(language);
    if (found == impl_->languages.end()) return 1;
    // Counts the keys ahead of this one, so the player need not be in the tree. With 1200 for id 3
    // and 1000 for ids 5 and 8, id 8 has two ahead and gets place 3.
    return 1 + static_cast<std::int64_t>(found->second.rating.order_of_key({-rating, id}));
}

void GameStore::AddSubmission(const std::string& language, SubmissionRow& row) {
    Impl::Use use(*impl_);
    // Outside a Transaction the row and its sums still go in together.
    bool own = !use.InTransaction();
    // With no transaction open, the savepoint starts one, and its release commits.
    if (own) ExecOn((*use).db, "SAVEPOINT submission");
    try {
        Statement s(
            *use,
            "INSERT INTO submissions (language, player_id, gameid, gamemode, xp, classic_score, total_words,"
            " longest_word, longest_word_time, time, rating_applied) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?)");
        s.Bind({language, row.playerId, std::int64_t{row.gameId}, std::int64_t{row.gameMode},
                std::int64_t{row.xp}, std::int64_t{row.classicScore}, std::int64_t{row.totalWords},
                row.longestWord, std::int64_t{row.longestWordTime}, row.time,
                std::int64_t{row.ratingApplied ? 1 : 0}});
        if (!s.Run()) throw std::runtime_error("game store: the round was submitted already");
        // Set before AddTotals, which stores the id as the first submission of a new period row.
        row.id = sqlite3_last_insert_rowid((*use).db);
        impl_->AddTotals(*use, language, row);
        if (own) ExecOn((*use).db, "RELEASE submission");
    } catch (...) {
        if (own) {
            // ROLLBACK TO undoes the changes but leaves the savepoint open, so the RELEASE after
            // it is needed to end the transaction. Inside a caller's Transaction neither runs, and
            // undoing is left to that Transaction.
            sqlite3_exec((*use).db, "ROLLBACK TO submission", nullptr, nullptr, nullptr);
            sqlite3_exec((*use).db, "RELEASE submission", nullptr, nullptr, nullptr);
        }
        throw;
    }
}

std::optional<SubmissionRow> GameStore::Submission(std::int64_t playerId, int gameId) {
    return impl_->OneSubmission("player_id = ? AND gameid = ?", {playerId, std::int64_t{gameId}});
}
std::optional<SubmissionRow> GameStore::LastSubmission(std::int64_t playerId) {
    // Ids grow with each insert, so the highest one is the latest submission, whatever its time
    // says.
    return impl_->OneSubmission("player_id = ? ORDER BY id DESC LIMIT 1", {playerId});
}

std::int64_t GameStore::SubmissionCount(const std::string& language, int gameId) {
    // Adds up the round over its modes. SUM over no rows is NULL, which COALESCE turns into 0.
    return impl_->Count(
        "SELECT COALESCE(SUM(submissions), 0) FROM round_totals WHERE language = ? AND gameid = ?",
        {language, std::int64_t{gameId}});
}

std::vector<SubmissionRow> GameStore::RoundSubmissions(const std::string& language, int gameId,
                                                       int gameMode) {
    Impl::Use use(*impl_);
    // In order of submission, not of results; RoundTop gives the ranked order.
    Statement s(*use, std::string("SELECT ") + kSubmissionColumns +
                          " FROM submissions WHERE language = ? AND gameid = ? AND gamemode = ? ORDER BY id");
    s.Bind({language, std::int64_t{gameId}, std::int64_t{gameMode}});
    std::vector<SubmissionRow> rows;
    while (s.Step()) rows.push_back(ReadSubmission(s));
    return rows;
}

std::vector<std::pair<SubmissionRow, PlayerRow>> GameStore::RoundTop(const std::string& language, int gameId,
                                                                     int gameMode, int limit) {
    Impl::Use use(*impl_);
    // The players' rows in the same walk of the index, not one look-up per row.
    Statement s(*use, std::string("SELECT ") + kPlayerColumnsOfP +
                          ", s.id, s.player_id, s.gameid, s.gamemode, s.xp, s.classic_score, s.total_words,"
                          " s.longest_word, s.longest_word_time, s.time, s.rating_applied"
                          " FROM submissions s JOIN players p ON p.id = s.player_id"
                          " WHERE s.language = ? AND s.gameid = ? AND s.gamemode = ? ORDER BY " +
                          std::string(kRoundKey) + ", s.id LIMIT ?");
    // kRoundKey has no table prefix. That works in this join because players has no column named
    // like those in the expression, and it must stay so.
    s.Bind({language, std::int64_t{gameId}, std::int64_t{gameMode}, std::int64_t{limit}});
    std::vector<std::pair<SubmissionRow, PlayerRow>> rows;
    while (s.Step()) {
        PlayerRow player = ReadPlayer(s);
        SubmissionRow row;
        // Columns 0 to 11 are the player's, so the submission's begin at 12.
        row.id = s.Int(12);
        row.playerId = s.Int(13);
        row.gameId = static_cast<int>(s.Int(14));
        row.gameMode = static_cast<int>(s.Int(15));
        row.xp = static_cast<int>(s.Int(16));
        row.classicScore = static_cast<int>(s.Int(17));
        row.totalWords = static_cast<int>(s.Int(18));
        row.longestWord = s.Text(19);
        row.longestWordTime = static_cast<int>(s.Int(20));
        row.time = s.Real(21);
        row.ratingApplied = s.Int(22) != 0;
        rows.push_back({std::move(row), std::move(player)});
    }
    return rows;
}

std::int64_t GameStore::RoundCount(const std::string& language, int gameId, int gameMode) {
    return impl_->Count(
        "SELECT submissions FROM round_totals WHERE language = ? AND gameid = ? AND gamemode = ?",
        {language, std::int64_t{gameId}, std::int64_t{gameMode}});
}

std::int64_t GameStore::RoundPlace(const std::string& language, const SubmissionRow& row) {
    // The value kRoundKey has for this row, where lower is better. In mode 1 a score of 70 becomes
    // -70 and comes before -50.
    std::int64_t key = row.gameMode == 1   ? -std::int64_t{row.classicScore}
                       : row.gameMode == 2 ? -std::int64_t{row.totalWords}
                                           : std::int64_t{row.longestWordTime};
    std::string where = "FROM submissions WHERE language = ? AND gameid = ? AND gamemode = ? AND ";
    // Two counts, better results and equal ones with a lower id, each a single range of the
    // submissions_rank index. With scores 50, 70 and 50 for ids 1, 2 and 4, id 4 has one better
    // and one earlier equal, so place 3. The parameters are given twice, once per count.
    std::int64_t ahead =
        impl_->Count("SELECT (SELECT COUNT(*) " + where + kRoundKey + " < ?) + (SELECT COUNT(*) " + where +
                         kRoundKey + " = ? AND id < ?)",
                     {language, std::int64_t{row.gameId}, std::int64_t{row.gameMode}, key, language,
                      std::int64_t{row.gameId}, std::int64_t{row.gameMode}, key, row.id});
    return 1 + ahead;
}

std::vector<SubmissionRow> GameStore::PlayerSubmissions(std::int64_t playerId) {
    Impl::Use use(*impl_);
    Statement s(*use, std::string("SELECT ") + kSubmissionColumns +
                          " FROM submissions WHERE player_id = ? ORDER BY id");
    s.Bind({playerId});
    std::vector<SubmissionRow> rows;
    while (s.Step()) rows.push_back(ReadSubmission(s));
    return rows;
}

void GameStore::MarkRatingApplied(std::int64_t submissionId) {
    Impl::Use use(*impl_);
    Statement s(*use, "UPDATE submissions SET rating_applied = 1 WHERE id = ?");
    s.Bind({submissionId}).Run();
}

std::vector<PeriodScore> GameStore::PeriodScores(const std::string& language, int gameMode, double from,
                                                 double until) {
    Impl::Use use(*impl_);
    // Sums the submissions themselves, so it works for any span, not just the kept periods. The
    // time from is included and until is not, so adjoining spans do not count a row twice. Equal
    // scores go by the earlier first submission.
    Statement s(*use,
                "SELECT player_id, SUM(CASE gamemode WHEN 1 THEN classic_score WHEN 2 THEN total_words"
                " ELSE (90000 - longest_word_time) / 1000.0 END) AS score, MIN(id) AS first"
                " FROM submissions WHERE language = ? AND gamemode = ? AND time >= ? AND time < ?"
                " GROUP BY player_id ORDER BY score DESC, first ASC");
    s.Bind({language, std::int64_t{gameMode}, from, until});
    std::vector<PeriodScore> rows;
    while (s.Step()) rows.push_back({s.Int(0), s.Real(1)});
    return rows;
}

std::vector<std::pair<PeriodScore, PlayerRow>> GameStore::PeriodTop(const std::string& language, int gameMode,
                                                                    PeriodFrame frame, double start,
                                                                    int limit) {
    Impl::Use use(*impl_);
    // The players' rows in the same walk of the index, not one look-up per row.
    Statement s(*use, std::string("SELECT ") + kPlayerColumnsOfP +
                          ", t.score FROM period_totals t JOIN players p ON p.id = t.player_id"
                          " WHERE t.language = ? AND t.gamemode = ? AND t.frame = ? AND t.period_start = ?"
                          " ORDER BY t.score DESC, t.first ASC LIMIT ?");
    // The start has to be the one PeriodStart gives for the frame; any other time matches no rows.
    s.Bind({language, std::int64_t{gameMode}, std::int64_t{static_cast<int>(frame)}, start,
            std::int64_t{limit}});
    std::vector<std::pair<PeriodScore, PlayerRow>> rows;
    while (s.Step()) {
        PlayerRow player = ReadPlayer(s);
        // Position 12 is the score, right after the player's columns.
        rows.push_back({PeriodScore{player.id, s.Real(12)}, std::move(player)});
    }
    return rows;
}

std::int64_t GameStore::PeriodCount(const std::string& language, int gameMode, PeriodFrame frame,
                                    double start) {
    // A period without submissions has no row here, and Count turns that into 0.
    return impl_->Count(
        "SELECT players FROM period_sizes WHERE language = ? AND gamemode = ? AND frame = ? AND period_start "
        "= ?",
        {language, std::int64_t{gameMode}, std::int64_t{static_cast<int>(frame)}, start});
}

std::optional<PeriodTotals> GameStore::PeriodEntry(std::int64_t playerId, int gameMode, PeriodFrame frame,
                                                   double start) {
    Impl::Use use(*impl_);
    Statement s(*use,
                "SELECT score, xp, played, first FROM period_totals WHERE player_id = ? AND frame = ?"
                " AND period_start = ? AND gamemode = ?");
    s.Bind({playerId, std::int64_t{static_cast<int>(frame)}, start, std::int64_t{gameMode}});
    // No row means the player has not submitted in this mode during the period, which is not the
    // same as a score of 0.
    if (!s.Step()) return std::nullopt;
    return PeriodTotals{s.Real(0), s.Int(1), static_cast<int>(s.Int(2)), s.Int(3)};
}

std::int64_t GameStore::PeriodPlace(const std::string& language, int gameMode, PeriodFrame frame,
                                    double start, const PeriodTotals& entry) {
    const std::string where =
        "FROM period_totals WHERE language = ? AND gamemode = ? AND frame = ? AND period_start = ? AND ";
    std::int64_t frameNumber = static_cast<int>(frame);
    // The score is compared for equality, so the entry should be the stored one from PeriodEntry
    // and not a sum made anew. With an entry of 30 and first 9, against 45, 30 with first 4 and 30
    // with first 12, two are ahead and the place is 3.
    std::int64_t ahead =
        impl_->Count("SELECT (SELECT COUNT(*) " + where + "score > ?) + (SELECT COUNT(*) " + where +
                         "score = ? AND first < ?)",
                     {language, std::int64_t{gameMode}, frameNumber, start, entry.score, language,
                      std::int64_t{gameMode}, frameNumber, start, entry.score, entry.first});
    return 1 + ahead;
}

PeriodTotals GameStore::PlayerTotals(std::int64_t playerId, int gameMode, PeriodFrame frame, double from) {
    Impl::Use use(*impl_);
    // Takes whole periods only: one that began before from is left out, even if it reaches past
    // it. The order by start keeps the adding of doubles the same on each call.
    Statement s(*use,
                "SELECT score, xp, played, first FROM period_totals WHERE player_id = ? AND frame = ?"
                " AND gamemode = ? AND period_start >= ? ORDER BY period_start");
    s.Bind({playerId, std::int64_t{static_cast<int>(frame)}, std::int64_t{gameMode}, from});
    PeriodTotals totals;
    bool any = false;
    while (s.Step()) {
        totals.score = any ? totals.score + s.Real(0) : s.Real(0);
        totals.xp += s.Int(1);
        totals.played += static_cast<int>(s.Int(2));
        // The first row sets the value, since taking the minimum with the starting value of totals
        // could give an id that belongs to no submission.
        totals.first = any ? std::min(totals.first, s.Int(3)) : s.Int(3);
        any = true;
    }
    return totals;
}

void GameStore::AddLegacy(const std::string& language, const std::string& nick, const std::string& udid) {
    Impl::Use use(*impl_);
    // A nickname loaded again (the program restarted with the same file) keeps its claim.
    Statement s(*use, "INSERT OR IGNORE INTO legacy (language, nick, udid, claimed) VALUES (?, ?, ?, 0)");
    // The key is language and nick, so a repeated load keeps the udid stored first as well; a
    // different one for the same nick is ignored.
    s.Bind({language, nick, udid}).Run();
}

std::optional<std::string> GameStore::ClaimLegacy(const std::string& language, const std::string& nick) {
    Impl::Use use(*impl_);
    // The look-up and the update below run under one hold of the writer, so two threads cannot
    // both claim the same nick. An unknown nick and a claimed one both give no value.
    Statement find(*use, "SELECT udid FROM legacy WHERE language = ? AND nick = ? AND claimed = 0");
    find.Bind({language, nick});
    if (!find.Step()) return std::nullopt;
    std::string udid = find.Text(0);
    Statement claim(*use, "UPDATE legacy SET claimed = 1 WHERE language = ? AND nick = ?");
    claim.Bind({language, nick}).Run();
    return udid;
}

}  // namespace StandIn
