#include "tools/game_server/GameServer.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tools/game_server/FaultPlan.h"
#include "tools/game_server/GameService.h"
#include "tools/game_server/GameStore.h"
#include "tools/game_server/HttpListener.h"
#include "tools/game_server/LevelCatalog.h"
#include "tools/game_server/RequestParser.h"

#ifndef GAME_SERVER_PRODUCT
// Names the data folder in DefaultDatabase; a build may define another name.
#define GAME_SERVER_PRODUCT "WordGame"
#endif

namespace StandIn {

namespace {

using SteadyClock = std::chrono::steady_clock;

double SystemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// "udid" or "nudid" in any case, as sent or once decoded.
bool IsIdName(std::string_view name) {
    // A name that cannot be decoded is compared as sent. "%75DID" decodes to "uDID", is lowered to
    // "udid" and matches, so an id sent under that spelling is masked too.
    std::string decoded = RequestParser::PercentDecode(name).value_or(std::string(name));
    std::transform(decoded.begin(), decoded.end(), decoded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return decoded == "udid" || decoded == "nudid";
}

// The target with the values of every id parameter replaced, so no log line carries a player id.
std::string MaskTarget(std::string_view target) {
    auto mark = target.find('?');
    if (mark == std::string_view::npos) return std::string(target.substr(0, 256));
    std::string masked(target.substr(0, mark + 1));
    std::string_view query = target.substr(mark + 1);
    std::size_t start = 0;
    bool first = true;
    // Walks the items between '&' signs and keeps empty ones, so the line shows the query's real
    // shape: "?&udid=abc&x=1" has the items "", "udid=abc" and "x=1" and becomes "?&udid=***&x=1".
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view item = query.substr(start, end - start);
        if (!first) masked += '&';
        first = false;
        auto equals = item.find('=');
        std::string_view name = item.substr(0, equals);
        if (IsIdName(name))
            masked += std::string(name) + "=***";
        else
            masked += item;
        if (end == query.size()) break;
        start = end + 1;
    }
    if (masked.size() > 512) masked = masked.substr(0, 512) + "...";
    return masked;
}

// Serve picks the content type by the same two operation names, so a plain-text case added here
// needs adding there as well.
std::string MalformedBody(const std::string& operation) {
    if (operation == "stat.php") return "abc";
    if (operation == "syncAchievements.php") return "4|5,";
    return "<html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1></body></html>";
}

// Every member of an object answer turned into another JSON type.
std::string MistypedBody(const std::string& operation, const std::string& body) {
    // With exceptions turned off, a body that does not parse comes back as discarded. That and any
    // answer that is not an object get the fixed malformed body instead.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return MalformedBody(operation);
    // One else-if chain, so a member is changed once and not again by a later test.
    // {"a":"x","b":3} becomes {"a":7,"b":"x"}; null falls to the last branch and becomes 1.
    for (auto& [key, value] : json.items()) {
        if (value.is_string())
            value = 7;
        else if (value.is_number())
            value = "x";
        else if (value.is_boolean())
            value = "true";
        else if (value.is_array())
            value = "[]";
        else if (value.is_object())
            value = nlohmann::ordered_json::array({1});
        else
            value = 1;
    }
    return json.dump();
}

std::string DefaultDatabase() {
    std::filesystem::path folder;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty XDG_DATA_HOME is ignored and HOME is tried next; with neither, the file
    // goes in the current directory.
    if (xdg && xdg[0] == '/')
        folder = std::filesystem::path(xdg) / GAME_SERVER_PRODUCT;
    else if (home && home[0] != '\0')
        folder = std::filesystem::path(home) / ".local" / "share" / GAME_SERVER_PRODUCT;
    else
        folder = std::filesystem::current_path();
    // Does nothing when the folder exists and throws when it cannot be made, which Main turns into
    // exit code 1.
    std::filesystem::create_directories(folder);
    return (folder / "game_server.sqlite").string();
}

}  // namespace

std::string AccessLogEntry::Text() const {
    // Rounds to the nearest millisecond: 0.0016 s is logged as 2ms, and 0.0004 s as 0ms.
    long long milliseconds = std::llround(durationSeconds * 1000.0);
    return operation + " " + language + " " + std::to_string(status) + " " + std::to_string(milliseconds) +
           "ms " + maskedTarget;
}

// Lives on the heap at one address, so the listener's callbacks can hold a reference to it. Its
// mutexes are not recursive and are taken one at a time; keep it that way, or threads can block
// each other.
struct GameServer::State {
    GameServerOptions options;

    mutable std::mutex clockMutex;
    Clock clock;

    std::mutex storeMutex;  // opening them, and the seed helpers; requests rely on the store's own locks
    std::unique_ptr<GameStore> store;
    std::unique_ptr<LevelCatalog> levels;
    std::unique_ptr<GameService> service;

    FaultPlan faults;

    std::unique_ptr<HttpListener> server;
    int port = 0;

    mutable std::mutex mutex;  // everything below
    std::condition_variable wake;
    bool stopping = false;
    std::uint64_t releaseGeneration = 0;
    int held = 0;
    int active = 0;
    std::vector<RequestArrival> arrivals;
    std::vector<AccessLogEntry> log;
    std::function<void(const std::string&)> sink;
    std::mutex sinkMutex;

    double Now() {
        // The clock runs with this lock held, so a clock function must not call Now or SetClock
        // itself.
        std::lock_guard lock(clockMutex);
        return clock ? clock() : SystemSeconds();
    }

    void EnsureOpen() {
        std::lock_guard lock(storeMutex);
        // The service is created last and doubles as the "already open" mark. If the level lists
        // or the store throw, it stays null and the next call tries again from the start.
        if (service) return;
        levels = std::make_unique<LevelCatalog>(LevelCatalog::Load(options.levelsFolder));
        store = std::make_unique<GameStore>(options.database);
        service =
            std::make_unique<GameService>(*store, *levels, options.lookaheadSeconds, std::random_device{}());
    }

    // The records a long run keeps: the oldest tenth goes when they reach the cap.
    static constexpr std::size_t kMaxRecords = 100000;
    template <typename T>
    static void Keep(std::vector<T>& records, T record) {
        // The caller holds the mutex that guards the vector. At 100,000 records the oldest 10,000
        // are erased and the new one makes 90,001; dropping a batch avoids shifting the whole
        // vector on each later request.
        if (records.size() >= kMaxRecords) records.erase(records.begin(), records.begin() + kMaxRecords / 10);
        records.push_back(std::move(record));
    }

    void Log(AccessLogEntry entry) {
        // The sink is copied under the mutex but called after it is released, so slow output does
        // not hold up other requests' bookkeeping and a sink may read AccessLog. A sink just
        // replaced can still receive a line that was already on its way.
        std::function<void(const std::string&)> copy;
        {
            std::lock_guard lock(mutex);
            Keep(log, entry);
            copy = sink;
        }
        if (!copy) return;
        std::lock_guard lock(sinkMutex);  // workers write whole lines, one at a time
        copy(entry.Text());
    }

    void Serve(const HttpRequest& req, HttpResponse& res);
};

void GameServer::State::Serve(const HttpRequest& req, HttpResponse& res) {
    auto started = SteadyClock::now();
    {
        std::lock_guard lock(mutex);
        ++active;
    }
    std::string operation = "-";
    std::string language = "-";
    // Each way out of Serve must pass through here exactly once, directly or through fail, or the
    // active count drifts. The strings are captured by reference, so the log shows what was known
    // at the end. Logging comes before the decrement: a request no longer counted as active
    // already has its log entry. The mutex must be free when this is called, since both steps lock
    // it.
    auto finish = [&](int status) {
        double seconds = std::chrono::duration<double>(SteadyClock::now() - started).count();
        Log({operation, language, status, seconds, MaskTarget(req.target)});
        std::lock_guard lock(mutex);
        --active;
    };
    auto fail = [&](int status, const std::string& message) {
        res.status = status;
        res.body = message;
        res.contentType = "text/plain";
        finish(status);
    };

    // Size first: an oversized target is refused before anything reads it.
    if (req.target.size() > RequestParser::kMaxTargetBytes)
        return fail(414, "error: target: longer than 4096 bytes");
    if (req.method != "GET") {
        // HTTP requires a 405 answer to name the allowed methods.
        res.headers.emplace_back("Allow", "GET");
        return fail(405, "error: method: only GET is served");
    }
    RequestError error;
    std::optional<ParsedRequest> parsed = RequestParser::Parse(req.target, error);
    if (!parsed) {
        // Keep the route's words in the log when the path named them.
        if (error.status != 404) {
            // For "/en/info.php?x=1" the second slash is at 3 and the mark at 12, so the language
            // is the 2 characters from 1, "en", and the operation the 8 from 4, "info.php". The
            // slash must come before the mark, or one inside the query would be taken for the
            // route's.
            auto slash = req.target.find('/', 1);
            auto mark = req.target.find('?');
            if (slash != std::string::npos && slash < mark) {
                language = req.target.substr(1, slash - 1).substr(0, 16);
                operation = req.target.substr(slash + 1, mark == std::string::npos ? mark : mark - slash - 1);
            }
        }
        return fail(error.status, error.message);
    }
    operation = parsed->operation;
    language = parsed->language;
    double arrival = Now();
    {
        std::lock_guard lock(mutex);
        // Recorded once the request has parsed and before any fault, so a held or failed request
        // counts as an arrival while a refused one does not.
        Keep(arrivals, RequestArrival{operation, language, arrival});
    }

    // A counted rule is used up here, even if the fault later changes nothing because the
    // service's answer is not a 200.
    std::optional<FaultRule> fault = faults.Next(operation);
    if (fault && fault->kind == FaultKind::Hold) {
        // Measured on the steady clock from the request's start, so a clock set by a test neither
        // shortens nor stretches the hold.
        auto limit = started + std::chrono::duration_cast<SteadyClock::duration>(
                                   std::chrono::duration<double>(options.holdLimitSeconds));
        std::unique_lock lock(mutex);
        ++held;
        // Remembering the number instead of testing a flag lets one ReleaseHeld free the requests
        // held at that moment, while one that starts to hold afterwards sees the new number as its
        // own and waits.
        std::uint64_t generation = releaseGeneration;
        bool gone = false;
        while (!stopping && releaseGeneration == generation && SteadyClock::now() < limit) {
            if (req.peerClosed && req.peerClosed()) {
                gone = true;
                break;
            }
            // Stop and ReleaseHeld notify, but nothing signals that the client has gone, so the
            // wait ends every 20 ms to ask again. The mutex is free during the wait, which lets
            // those two get in.
            wake.wait_for(lock, std::chrono::milliseconds(20));
        }
        --held;
        bool stopped = stopping;
        // Must be released before fail, which locks the same mutex to log and to lower the active
        // count.
        lock.unlock();
        wake.notify_all();
        if (gone) return fail(499, "error: route: the client went away");
        if (stopped) return fail(503, "error: route: the server is stopping");
    }
    if (fault && fault->kind == FaultKind::Slow) {
        auto until = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                              std::chrono::duration<double>(fault->slowSeconds));
        std::unique_lock lock(mutex);
        // Only stopping ends this wait early. ReleaseHeld wakes it too, but the condition is still
        // false and it sleeps on until the time is up.
        wake.wait_until(lock, until, [&] { return stopping; });
        if (stopping) {
            lock.unlock();
            return fail(503, "error: route: the server is stopping");
        }
    }
    // This fault and the malformed one return before the service runs, so the request has no
    // effect on the store.
    if (fault && fault->kind == FaultKind::Status500) return fail(500, "error: route: injected fault");
    if (fault && fault->kind == FaultKind::Malformed) {
        res.status = 200;
        bool html = operation != "stat.php" && operation != "syncAchievements.php";
        res.body = MalformedBody(operation);
        res.contentType = html ? "text/html" : "text/plain";
        return finish(200);
    }

    // The service takes the store's writer only for what writes; reads run beside each other.
    ServiceAnswer answer = service->Handle(*parsed, Now());
    res.status = answer.status;
    // From here the service has done its work, so what it stored stays stored although the client
    // gets a damaged answer. Answers other than 200 go out unchanged.
    if (fault && answer.status == 200) {
        switch (fault->kind) {
            case FaultKind::Truncated:
                // Whole-number half: a body of 9 bytes keeps 4. The body itself is cut, unlike the
                // short fault below, which leaves it whole and has the listener break off.
                answer.body = answer.body.substr(0, answer.body.size() / 2);
                break;
            case FaultKind::MalformedTypes:
                answer.body = MistypedBody(operation, answer.body);
                break;
            case FaultKind::Short:
                // Promise the whole body, send half, then close the connection.
                res.cutInHalf = true;
                break;
            default:
                break;
        }
    }
    res.body = std::move(answer.body);
    res.contentType = answer.contentType;
    finish(answer.status);
}

GameServer::GameServer(GameServerOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

// Stops first, while the state still exists, because the listener's callbacks refer to it.
GameServer::~GameServer() { Stop(); }

void GameServer::Start() {
    if (Running()) return;
    State& s = *state_;
    // Must come before the listener starts, since Serve uses the service without checking for it.
    s.EnsureOpen();
    {
        std::lock_guard lock(s.mutex);
        // Cleared so that a server started again after Stop does not turn its held and slow
        // requests away with 503.
        s.stopping = false;
    }
    HttpLimits limits;
    // At least two workers, so that one held request still leaves another free to answer.
    limits.workerThreads = std::max<std::size_t>(s.options.workerThreads, 2);
    limits.requestSeconds = s.options.requestSeconds;
    limits.idleSeconds = s.options.idleSeconds;
    auto server = std::make_unique<HttpListener>(
        [&s](const HttpRequest& req, HttpResponse& res) { s.Serve(req, res); },
        // Requests the HTTP layer refuses itself (a broken or oversized head) are logged like the rest.
        [&s](int status, std::string_view target) {
            // Such a request never reaches Serve: it leaves no arrival, does not touch the active
            // count and is logged with a duration of 0.
            s.Log({"-", "-", status, 0, MaskTarget(target)});
        },
        limits);
    server->Start(s.options.port);  // throws "cannot listen on 127.0.0.1:<port>: in use" and the like
    s.port = server->Port();
    // Stored only after the listener has started, so when that throws, Running stays false and
    // Start can be called again. The store remains open.
    s.server = std::move(server);
}

void GameServer::Stop() {
    State& s = *state_;
    if (!s.server) return;
    {
        std::lock_guard lock(s.mutex);
        // Set under the mutex and before the listener stops: held and slow requests then end at
        // once with 503, where otherwise their workers would stay busy until release or timeout.
        s.stopping = true;
    }
    s.wake.notify_all();
    s.server->Stop();
    s.server.reset();
}

bool GameServer::Running() const { return state_->server != nullptr; }
int GameServer::Port() const { return state_->port; }
std::string GameServer::EndPoint() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/{0}"; }

void GameServer::SetClock(Clock clock) {
    std::lock_guard lock(state_->clockMutex);
    state_->clock = std::move(clock);
}
double GameServer::Now() const { return state_->Now(); }

void GameServer::AddFault(const FaultRule& rule) { state_->faults.Add(rule); }
void GameServer::SetFaultRate(double probability, std::uint64_t seed) {
    state_->faults.SetRate(probability, seed);
}
void GameServer::ClearFaults() { state_->faults.Clear(); }

void GameServer::ReleaseHeld() {
    {
        std::lock_guard lock(state_->mutex);
        // Affects only requests already holding, so a caller should see them in HeldCount first.
        ++state_->releaseGeneration;
    }
    state_->wake.notify_all();
}

int GameServer::HeldCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->held;
}
int GameServer::ActiveCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->active;
}

std::vector<RequestArrival> GameServer::Arrivals() const {
    std::lock_guard lock(state_->mutex);
    return state_->arrivals;
}
std::vector<double> GameServer::ArrivalTimes(std::string_view operation) const {
    std::lock_guard lock(state_->mutex);
    std::vector<double> times;
    for (const RequestArrival& arrival : state_->arrivals)
        if (arrival.operation == operation) times.push_back(arrival.serverSeconds);
    return times;
}
int GameServer::RequestCount(std::string_view operation) const {
    // Counts the records still kept, so ClearArrivals sets it back to 0 and entries dropped at the
    // cap no longer count.
    return static_cast<int>(ArrivalTimes(operation).size());
}
void GameServer::ClearArrivals() {
    std::lock_guard lock(state_->mutex);
    state_->arrivals.clear();
}

void GameServer::AddLegacyNickname(const std::string& language, const std::string& nick,
                                   const std::string& udid) {
    // Opens before taking the lock because EnsureOpen locks the same mutex; the other way round
    // would deadlock. The seed methods and PublicId keep this order too.
    state_->EnsureOpen();
    std::lock_guard lock(state_->storeMutex);
    state_->store->AddLegacy(language, nick, udid);
}

void GameServer::LoadLegacyFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json list = nlohmann::json::parse(text.str(), nullptr, false);
    if (list.is_discarded() || !list.is_array()) throw std::runtime_error(path + ": not a JSON array");
    // The whole list is checked before the first entry is added, so a file with one bad entry adds
    // nothing.
    for (const nlohmann::json& entry : list) {
        bool ok = entry.is_object() && entry.contains("language") && entry["language"].is_string() &&
                  entry.contains("nick") && entry["nick"].is_string() && entry.contains("udid") &&
                  entry["udid"].is_string();
        if (!ok)
            throw std::runtime_error(path + ": each entry needs \"language\", \"nick\" and \"udid\" texts");
    }
    for (const nlohmann::json& entry : list)
        AddLegacyNickname(entry["language"].get<std::string>(), entry["nick"].get<std::string>(),
                          entry["udid"].get<std::string>());
}

void GameServer::Seed(const SeedPlayer& player) {
    // Answers are JSON, which cannot carry text that is not UTF-8.
    if (!RequestParser::DecodeUtf8(player.nick)) throw std::invalid_argument("seed: the nick is not UTF-8");
    State& s = *state_;
    s.EnsureOpen();
    double now = s.Now();
    std::lock_guard lock(s.storeMutex);
    GameStore::Transaction transaction(*s.store);
    // Seeding an existing player updates it: progress, rating and avatar are overwritten, while an
    // empty nick leaves the present one alone.
    std::optional<PlayerRow> row = s.store->FindBySecret(player.language, player.udid);
    if (!row) {
        std::string publicId = s.service->NewPublicId();
        row = s.store->CreatePlayer(player.language, player.udid, publicId, now, player.nick);
    } else if (!player.nick.empty() && !s.store->SetNick(row->id, player.nick)) {
        // Thrown before Commit, so the transaction is left uncommitted.
        throw std::runtime_error("seed: nick taken: " + player.nick);
    }
    // The level is worked out from the xp here, so a seeded player cannot have the two disagree.
    s.store->SetProgress(row->id, player.xp, GameService::LevelForXp(player.xp));
    s.store->SetRating(row->id, player.rating);
    s.store->SetAvatar(row->id, player.avatar);
    transaction.Commit();
}

void GameServer::Seed(const SeedSubmission& submission) {
    State& s = *state_;
    s.EnsureOpen();
    double now = s.Now();
    std::lock_guard lock(s.storeMutex);
    GameStore::Transaction transaction(*s.store);
    // The current time serves only the player row, which is created when missing; the submission
    // carries its own time below.
    PlayerRow player = s.service->EnsurePlayer(submission.language, submission.udid, now);
    SubmissionRow row;
    row.playerId = player.id;
    row.gameId = submission.gameId;
    row.gameMode = submission.gameMode;
    row.xp = submission.xp;
    row.classicScore = submission.classicScore;
    row.totalWords = submission.totalWords;
    row.longestWord = submission.longestWord;
    row.longestWordTime = submission.longestWordTime;
    row.time = submission.serverSeconds;
    s.store->AddSubmission(submission.language, row);
    transaction.Commit();
}

std::string GameServer::PublicId(const std::string& language, const std::string& udid) const {
    State& s = *state_;
    // Asking for an id may open the store and the level lists, so this can throw even though it
    // only reads.
    s.EnsureOpen();
    std::lock_guard lock(s.storeMutex);
    std::optional<PlayerRow> row = s.store->FindBySecret(language, udid);
    // An unknown player gives "" and is not created.
    return row ? row->publicId : "";
}

std::vector<AccessLogEntry> GameServer::AccessLog() const {
    std::lock_guard lock(state_->mutex);
    return state_->log;
}

void GameServer::SetAccessLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(state_->mutex);
    // Applies to lines logged from now on; an empty function turns the output off.
    state_->sink = std::move(sink);
}

int GameServer::Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                     const std::function<bool()>& stopRequested) {
    static const char* kUsage =
        "usage: game_server [--port N] [--db FILE|:memory:] [--levels DIR] [--lookahead S] [--legacy FILE]\n"
        "                   [--fault OP:KIND[:N]]... [--fault-rate P --fault-seed S] [--help]\n"
        "  --port       port on 127.0.0.1 (default 8470; 0 picks a free one)\n"
        "  --db         SQLite file (default game_server.sqlite in the data folder) or :memory:\n"
        "  --levels     folder with manifest.json and the level lists (default assets/levels)\n"
        "  --lookahead  seconds at a cycle's end that already serve the next round (default 6)\n"
        "  --legacy     JSON [{\"language\", \"nick\", \"udid\"}] of old-app nicknames for getudid.php\n"
        "  --fault      OP is an operation or *, KIND one of hold, 500, truncated, short, malformed,\n"
        "               malformed=types, slow=S; N counts the next N matching requests (default all)\n"
        "  --fault-rate share 0..1 of requests answered 500, drawn from --fault-seed (default 1)\n";
    GameServerOptions options;
    std::string database;
    std::string legacy;
    std::vector<FaultRule> faults;
    std::optional<double> rate;
    std::uint64_t seed = 1;
    auto bad = [&](const std::string& message) {
        err << "game_server: " << message << "\n" << kUsage;
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Tested before values are read, so help needs none and ends the program at once, whatever
        // follows it.
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
        // Each remaining option takes a value. As the last word, a known one is told it needs a
        // value and any other is reported as unknown.
        if (i + 1 >= argc)
            return bad(arg == "--port" || arg == "--db" || arg == "--levels" || arg == "--lookahead" ||
                               arg == "--legacy" || arg == "--fault" || arg == "--fault-rate" ||
                               arg == "--fault-seed"
                           ? arg + " needs a value"
                           : "unknown option " + arg);
        std::string value = argv[++i];
        if (arg == "--port") {
            auto port = RequestParser::ParseInt32(value);
            if (!port || *port < 0 || *port > 65535) return bad("--port needs 0..65535");
            options.port = *port;
        } else if (arg == "--db") {
            database = value;
        } else if (arg == "--levels") {
            options.levelsFolder = value;
        } else if (arg == "--lookahead") {
            auto seconds = RequestParser::ParseDouble(value);
            // The upper bound is excluded: a lookahead as long as the cycle would leave no part of
            // it to its own round.
            if (!seconds || *seconds < 0 || *seconds >= GameService::kCycleSeconds)
                return bad("--lookahead needs seconds 0..119");
            options.lookaheadSeconds = *seconds;
        } else if (arg == "--legacy") {
            legacy = value;
        } else if (arg == "--fault") {
            std::string why;
            auto rule = FaultRule::Parse(value, &why);
            if (!rule) return bad("--fault " + value + ": " + why);
            faults.push_back(*rule);
        } else if (arg == "--fault-rate") {
            auto share = RequestParser::ParseDouble(value);
            if (!share || *share < 0 || *share > 1) return bad("--fault-rate needs 0..1");
            rate = *share;
        } else if (arg == "--fault-seed") {
            auto number = RequestParser::ParseInt32(value);
            if (!number || *number < 0) return bad("--fault-seed needs a whole number of at least 0");
            // The seed has an effect only together with --fault-rate; alone it is read and
            // dropped.
            seed = static_cast<std::uint64_t>(*number);
        } else {
            --i;
            return bad("unknown option " + arg);
        }
    }
    try {
        // Worked out inside the try, and only when no database was named, so the default folder is
        // not created needlessly and a failure there is reported like any other.
        options.database = database.empty() ? DefaultDatabase() : database;
        GameServer server(options);
        if (!legacy.empty()) server.LoadLegacyFile(legacy);
        // Legacy names, faults and the sink are all in place before Start, so they cover the first
        // request as well.
        for (const FaultRule& rule : faults) server.AddFault(rule);
        if (rate) server.SetFaultRate(*rate, seed);
        server.SetAccessLogSink([&out](const std::string& line) { out << line << std::endl; });
        server.Start();
        // Printed after Start, when the port is known; with --port 0 this is how the user learns
        // which one was picked.
        out << "game_server listening on " << server.EndPoint() << std::endl;
        while (!stopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Stop();
    } catch (const std::exception& failure) {
        // The server is local to the try block, so its destructor has already stopped it by the
        // time the message is written.
        err << "game_server: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace StandIn
