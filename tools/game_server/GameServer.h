// The game-server stand-in, in-process: answers every game-server operation on 127.0.0.1 from SQLite,
// with a settable clock, fault injection and seed data so tests can drive rounds and network failures.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace StandIn {

struct GameServerOptions {
    int port = 8470;                             // 0 picks a free port
    std::string database = ":memory:";           // SQLite file, or ":memory:"
    std::string levelsFolder = "assets/levels";  // manifest.json and the level files it names
    double lookaheadSeconds = 6;                 // the last seconds of a cycle serve the next round
    double holdLimitSeconds = 60;                // a held request answers 503 after this much real time
    std::size_t workerThreads = 32;              // held requests each keep one busy
    double requestSeconds = 10;                  // from a request's first byte to its whole head
    double idleSeconds = 5;                      // a connection with no request under way closes
};

enum class FaultKind {
    Hold,            // no answer until released, the client disconnects, Stop, or the hold limit
    Status500,       // "500"
    Truncated,       // 200 with the first half of the body and a matching Content-Length
    Short,           // a Content-Length above the body, then the connection closes
    Malformed,       // an HTML page; "abc" for stat.php, "4|5," for syncAchievements.php
    MalformedTypes,  // "malformed=types": every JSON member of the wrong JSON type
    Slow,            // "slow=S": the real answer after S real seconds
};

// One fault rule, "OP:KIND[:N]": OP is an operation ("info.php") or "*", N the number of matching
// requests it still applies to (none: every one).
struct FaultRule {
    std::string operation = "*";
    FaultKind kind = FaultKind::Status500;
    double slowSeconds = 0;
    std::optional<int> remaining;

    // Parses "OP:KIND[:N]"; nullopt (with the reason in `error`) for anything else.
    static std::optional<FaultRule> Parse(std::string_view text, std::string* error = nullptr);
};

struct RequestArrival {
    std::string operation;  // "info.php"; the route text for a request that named no operation
    std::string language;   // the code in the path, as sent
    double serverSeconds = 0;
};

// One access-log line; ids never appear in it (the target has udid, nudid and other ids masked).
struct AccessLogEntry {
    std::string operation;
    std::string language;
    int status = 0;
    double durationSeconds = 0;
    std::string maskedTarget;

    std::string Text() const;  // "info.php en 200 2ms /en/info.php?&udid=***&nudid=***"
};

// A player created directly in the store, as if it had played before.
struct SeedPlayer {
    std::string language = "en";  // catalogue code
    std::string udid;             // the secret id the client sends
    std::string nick;             // empty: "PLAYER" + row number
    int xp = 0;                   // the level follows from it
    double rating = 1000;
    int avatar = 0;
};

// A submission stored directly, for results and leaderboards.
struct SeedSubmission {
    std::string language = "en";
    std::string udid;  // created with defaults when unknown
    int gameId = 0;    // the round's cycle number
    int gameMode = 1;  // 1 Classic, 2 Rationalist, 3 Idealist
    int xp = 0;
    int classicScore = 0;
    int totalWords = 0;
    std::string longestWord;
    int longestWordTime = 90000;  // ms; 90000 = none
    double serverSeconds = 0;     // when it arrived, on the server clock
};

class GameServer {
public:
    using Clock = std::function<double()>;  // server seconds (Unix epoch based)

    explicit GameServer(GameServerOptions options = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the store, loads the level lists, binds 127.0.0.1 and starts serving on a thread of its own.
    // Throws std::runtime_error when any of these fails.
    void Start();
    // Answers held requests, stops listening and joins every thread; harmless when not running.
    void Stop();
    bool Running() const;
    int Port() const;
    std::string EndPoint() const;  // "http://127.0.0.1:<port>/{0}"

    // The clock rounds, submission windows and leaderboard periods run on; default: the system clock.
    // It is called on the server's worker threads, so it must be safe to call from any thread.
    void SetClock(Clock clock);
    double Now() const;

    // Fault control. Rules are tried in the order they were added; the first that matches applies.
    void AddFault(const FaultRule& rule);
    void SetFaultRate(double probability, std::uint64_t seed);  // a random 500 for that share of requests
    void ClearFaults();                                         // rules and rate
    void ReleaseHeld();                                         // held requests get their real answer
    int HeldCount() const;                                      // requests held right now
    int ActiveCount() const;  // requests being answered right now, held ones included

    // Requests that named a known operation, in arrival order, with their server times. This record and
    // the access log keep the latest 100,000 entries.
    std::vector<RequestArrival> Arrivals() const;
    std::vector<double> ArrivalTimes(std::string_view operation) const;
    int RequestCount(std::string_view operation) const;
    void ClearArrivals();

    // Seed data and old-app nicknames may come before or after Start; the first of them opens the store and
    // the level lists (std::runtime_error as for Start).
    // Old-app nicknames that "getudid.php" answers, once each, with their ids; one already known keeps
    // its claim.
    void AddLegacyNickname(const std::string& language, const std::string& nick, const std::string& udid);
    // A JSON file [{"language", "nick", "udid"}, ...]; throws std::runtime_error when unreadable.
    void LoadLegacyFile(const std::string& path);

    // Throws std::invalid_argument for a nick that is not UTF-8, std::runtime_error for a nick taken.
    void Seed(const SeedPlayer& player);
    void Seed(const SeedSubmission& submission);
    // The public id of a player, or "" when unknown (what others see in result rows).
    std::string PublicId(const std::string& language, const std::string& udid) const;

    std::vector<AccessLogEntry> AccessLog() const;
    // Every access-log line also goes here as it is written (the program prints them).
    void SetAccessLogSink(std::function<void(const std::string&)> sink);

    // The program: game_server [--port N] [--db FILE] [--levels DIR] [--lookahead S] [--legacy FILE]
    // [--fault OP:KIND[:N]]... [--fault-rate P --fault-seed S] [--help]. Serves until `stopRequested`
    // returns true (checked a few times a second); returns 0, 2 for a bad command line, 1 when it cannot
    // start (levels, store or port).
    static int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                    const std::function<bool()>& stopRequested);

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace StandIn
