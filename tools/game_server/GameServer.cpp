#include "tools/game_server/GameServer.h"

#include <dirent.h>
#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>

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
#include "tools/game_server/LevelCatalog.h"
#include "tools/game_server/RequestParser.h"

#ifndef GAME_SERVER_PRODUCT
#define GAME_SERVER_PRODUCT "WordGame"
#endif

namespace StandIn {

namespace {

using SteadyClock = std::chrono::steady_clock;

double SystemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The target with the values of every id parameter replaced, so no log line carries a player id.
std::string MaskTarget(std::string_view target) {
    auto mark = target.find('?');
    if (mark == std::string_view::npos) return std::string(target.substr(0, 256));
    std::string masked(target.substr(0, mark + 1));
    std::string_view query = target.substr(mark + 1);
    std::size_t start = 0;
    bool first = true;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view item = query.substr(start, end - start);
        if (!first) masked += '&';
        first = false;
        auto equals = item.find('=');
        std::string_view name = item.substr(0, equals);
        if (name == "udid" || name == "nudid")
            masked += std::string(name) + "=***";
        else
            masked += item;
        if (end == query.size()) break;
        start = end + 1;
    }
    if (masked.size() > 512) masked = masked.substr(0, 512) + "...";
    return masked;
}

// The accepted socket of a request, found by its two ports: the library hands handlers no socket, and
// a held request must notice its client going away.
int FindSocket(int localPort, int remotePort) {
    DIR* folder = opendir("/proc/self/fd");
    if (!folder) return -1;
    int found = -1;
    while (dirent* entry = readdir(folder)) {
        char* end = nullptr;
        long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') continue;
        struct stat info {};
        if (fstat(static_cast<int>(fd), &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t localSize = sizeof local, peerSize = sizeof peer;
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
        if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
        if (local.ss_family != AF_INET || peer.ss_family != AF_INET) continue;
        auto* localIn = reinterpret_cast<sockaddr_in*>(&local);
        auto* peerIn = reinterpret_cast<sockaddr_in*>(&peer);
        if (ntohs(localIn->sin_port) == localPort && ntohs(peerIn->sin_port) == remotePort) {
            found = static_cast<int>(fd);
            break;
        }
    }
    closedir(folder);
    return found;
}

bool PeerClosed(int fd) {
    if (fd < 0) return false;
    char byte = 0;
    ssize_t got = recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got == 0) return true;
    return got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR;
}

std::string MalformedBody(const std::string& operation) {
    if (operation == "stat.php") return "abc";
    if (operation == "syncAchievements.php") return "4|5,";
    return "<html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1></body></html>";
}

// Every member of an object answer turned into another JSON type.
std::string MistypedBody(const std::string& operation, const std::string& body) {
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return MalformedBody(operation);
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
    if (xdg && xdg[0] == '/')
        folder = std::filesystem::path(xdg) / GAME_SERVER_PRODUCT;
    else if (home && home[0] != '\0')
        folder = std::filesystem::path(home) / ".local" / "share" / GAME_SERVER_PRODUCT;
    else
        folder = std::filesystem::current_path();
    std::filesystem::create_directories(folder);
    return (folder / "game_server.sqlite").string();
}

}  // namespace

std::string AccessLogEntry::Text() const {
    long long milliseconds = std::llround(durationSeconds * 1000.0);
    return operation + " " + language + " " + std::to_string(status) + " " + std::to_string(milliseconds) +
           "ms " + maskedTarget;
}

struct GameServer::State {
    GameServerOptions options;

    mutable std::mutex clockMutex;
    Clock clock;

    std::mutex storeMutex;  // the store and the service: one request at a time
    std::unique_ptr<GameStore> store;
    std::unique_ptr<LevelCatalog> levels;
    std::unique_ptr<GameService> service;

    FaultPlan faults;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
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
        std::lock_guard lock(clockMutex);
        return clock ? clock() : SystemSeconds();
    }

    void EnsureOpen() {
        std::lock_guard lock(storeMutex);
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
        if (records.size() >= kMaxRecords) records.erase(records.begin(), records.begin() + kMaxRecords / 10);
        records.push_back(std::move(record));
    }

    void Log(AccessLogEntry entry) {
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

    void Serve(const httplib::Request& req, httplib::Response& res);
};

void GameServer::State::Serve(const httplib::Request& req, httplib::Response& res) {
    auto started = SteadyClock::now();
    {
        std::lock_guard lock(mutex);
        ++active;
    }
    std::string operation = "-";
    std::string language = "-";
    auto finish = [&](int status) {
        double seconds = std::chrono::duration<double>(SteadyClock::now() - started).count();
        Log({operation, language, status, seconds, MaskTarget(req.target)});
        std::lock_guard lock(mutex);
        --active;
    };
    auto fail = [&](int status, const std::string& message) {
        res.status = status;
        res.set_content(message, "text/plain");
        finish(status);
    };

    // Size first: an oversized target is refused before anything reads it.
    if (req.target.size() > RequestParser::kMaxTargetBytes)
        return fail(414, "error: target: longer than 4096 bytes");
    if (req.method != "GET") {
        res.set_header("Allow", "GET");
        return fail(405, "error: method: only GET is served");
    }
    RequestError error;
    std::optional<ParsedRequest> parsed = RequestParser::Parse(req.target, error);
    if (!parsed) {
        // Keep the route's words in the log when the path named them.
        if (error.status != 404) {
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
        Keep(arrivals, RequestArrival{operation, language, arrival});
    }

    std::optional<FaultRule> fault = faults.Next(operation);
    if (fault && fault->kind == FaultKind::Hold) {
        int fd = FindSocket(req.local_port, req.remote_port);
        auto limit = started + std::chrono::duration_cast<SteadyClock::duration>(
                                   std::chrono::duration<double>(options.holdLimitSeconds));
        std::unique_lock lock(mutex);
        ++held;
        std::uint64_t generation = releaseGeneration;
        bool gone = false;
        while (!stopping && releaseGeneration == generation && SteadyClock::now() < limit) {
            if (PeerClosed(fd)) {
                gone = true;
                break;
            }
            wake.wait_for(lock, std::chrono::milliseconds(20));
        }
        --held;
        bool stopped = stopping;
        lock.unlock();
        wake.notify_all();
        if (gone) return fail(499, "error: route: the client went away");
        if (stopped) return fail(503, "error: route: the server is stopping");
    }
    if (fault && fault->kind == FaultKind::Slow) {
        auto until = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                              std::chrono::duration<double>(fault->slowSeconds));
        std::unique_lock lock(mutex);
        wake.wait_until(lock, until, [&] { return stopping; });
        if (stopping) {
            lock.unlock();
            return fail(503, "error: route: the server is stopping");
        }
    }
    if (fault && fault->kind == FaultKind::Status500) return fail(500, "error: route: injected fault");
    if (fault && fault->kind == FaultKind::Malformed) {
        res.status = 200;
        bool html = operation != "stat.php" && operation != "syncAchievements.php";
        res.set_content(MalformedBody(operation), html ? "text/html" : "text/plain");
        return finish(200);
    }

    ServiceAnswer answer;
    {
        std::lock_guard lock(storeMutex);
        answer = service->Handle(*parsed, Now());
    }
    res.status = answer.status;
    if (fault && answer.status == 200) {
        switch (fault->kind) {
            case FaultKind::Truncated:
                answer.body = answer.body.substr(0, answer.body.size() / 2);
                break;
            case FaultKind::MalformedTypes:
                answer.body = MistypedBody(operation, answer.body);
                break;
            case FaultKind::Short: {
                // Promise the whole body, send half, then the provider's failure closes the connection.
                auto body = std::make_shared<std::string>(std::move(answer.body));
                res.set_content_provider(body->size(), answer.contentType,
                                         [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                             std::size_t half = body->size() / 2;
                                             if (offset < half)
                                                 sink.write(body->data() + offset, half - offset);
                                             return false;
                                         });
                return finish(200);
            }
            default:
                break;
        }
    }
    res.set_content(answer.body, answer.contentType);
    finish(answer.status);
}

GameServer::GameServer(GameServerOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}

GameServer::~GameServer() { Stop(); }

void GameServer::Start() {
    if (Running()) return;
    State& s = *state_;
    s.EnsureOpen();
    {
        std::lock_guard lock(s.mutex);
        s.stopping = false;
    }
    s.server = std::make_unique<httplib::Server>();
    std::size_t workers = std::max<std::size_t>(s.options.workerThreads, 2);
    s.server->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    // One request per connection: no idle keep-alive connection keeps a worker, or Stop, waiting.
    s.server->set_keep_alive_max_count(1);
    s.server->set_read_timeout(5, 0);
    s.server->set_pre_routing_handler([&s](const httplib::Request& req, httplib::Response& res) {
        s.Serve(req, res);
        return httplib::Server::HandlerResponse::Handled;
    });
    // Requests the library refuses itself (a request line beyond its own limit) still get our texts.
    s.server->set_error_handler([&s](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return;
        res.set_content(
            res.status == 414 ? "error: target: longer than 4096 bytes" : "error: route: bad request",
            "text/plain");
        s.Log({"-", "-", res.status, 0, MaskTarget(req.target)});
    });
    int requested = s.options.port;
    if (requested < 0 || requested > 65535) throw std::runtime_error("game_server: port out of range");
    s.port = requested == 0 ? s.server->bind_to_any_port("127.0.0.1")
                            : (s.server->bind_to_port("127.0.0.1", requested) ? requested : -1);
    if (s.port <= 0) {
        s.server.reset();
        throw std::runtime_error("game_server: cannot listen on 127.0.0.1:" + std::to_string(requested));
    }
    // Stop must not come before the loop runs (it would not end it), nor may this wait outlive a loop that
    // already ended.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    s.thread = std::thread([&s, ended] {
        s.server->listen_after_bind();
        *ended = true;
    });
    while (!s.server->is_running() && !*ended) std::this_thread::yield();
}

void GameServer::Stop() {
    State& s = *state_;
    if (!s.thread.joinable()) return;
    {
        std::lock_guard lock(s.mutex);
        s.stopping = true;
    }
    s.wake.notify_all();
    s.server->stop();
    s.thread.join();
    s.server.reset();
}

bool GameServer::Running() const { return state_->thread.joinable(); }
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
    return static_cast<int>(ArrivalTimes(operation).size());
}
void GameServer::ClearArrivals() {
    std::lock_guard lock(state_->mutex);
    state_->arrivals.clear();
}

void GameServer::AddLegacyNickname(const std::string& language, const std::string& nick,
                                   const std::string& udid) {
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
    std::optional<PlayerRow> row = s.store->FindBySecret(player.language, player.udid);
    if (!row) {
        std::string publicId = s.service->NewPublicId();
        row = s.store->CreatePlayer(player.language, player.udid, publicId, now, player.nick);
    } else if (!player.nick.empty() && !s.store->SetNick(row->id, player.nick)) {
        throw std::runtime_error("seed: nick taken: " + player.nick);
    }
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
    s.EnsureOpen();
    std::lock_guard lock(s.storeMutex);
    std::optional<PlayerRow> row = s.store->FindBySecret(language, udid);
    return row ? row->publicId : "";
}

std::vector<AccessLogEntry> GameServer::AccessLog() const {
    std::lock_guard lock(state_->mutex);
    return state_->log;
}

void GameServer::SetAccessLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(state_->mutex);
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
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        }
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
            seed = static_cast<std::uint64_t>(*number);
        } else {
            --i;
            return bad("unknown option " + arg);
        }
    }
    try {
        options.database = database.empty() ? DefaultDatabase() : database;
        GameServer server(options);
        if (!legacy.empty()) server.LoadLegacyFile(legacy);
        for (const FaultRule& rule : faults) server.AddFault(rule);
        if (rate) server.SetFaultRate(*rate, seed);
        server.SetAccessLogSink([&out](const std::string& line) { out << line << std::endl; });
        server.Start();
        out << "game_server listening on " << server.EndPoint() << std::endl;
        while (!stopRequested()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Stop();
    } catch (const std::exception& failure) {
        err << "game_server: " << failure.what() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace StandIn
