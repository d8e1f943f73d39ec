// The game-server stand-in under load: in-process on a loopback port, with a file store in a temporary
// folder seeded with 100,000 players and one round of 10,000 submissions, driven by 1, 8 and 64
// concurrent keep-alive clients (cpp-httplib). The limit is a bare handler answering "ok" on the stand-in's
// own HTTP layer, measured in the same run. Prints requests per second and p50/p99 for info.php,
// submit.php, getProfile.php and high.php (and resultv2.php, without a target), the ratio of info.php to the
// bare handler, and the resident set size around 8 requests of 200 header lines; ends with ok or MISS per
// target and a summary line.
// `--check` seeds a small store and checks the answers, no timing. Run it from the repository root.
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tools/game_server/GameServer.h"
#include "tools/game_server/GameService.h"
#include "tools/game_server/GameStore.h"
#include "tools/game_server/HttpListener.h"

#ifdef NDEBUG
// The flag follows NDEBUG alone, so an optimised build that keeps its asserts still prints the
// warning in Run.
constexpr bool kOptimised = true;
#else
constexpr bool kOptimised = false;
#endif

namespace {

using namespace StandIn;
using Json = nlohmann::json;
using Steady = std::chrono::steady_clock;

constexpr double kMonday = 1798416000;          // 2026-12-28 00:00 UTC, a cycle start
// 36000 s is ten hours, so the server's clock stands at 10:01:40 UTC. The seeded times count back
// from here and stay within the same UTC day.
constexpr double kNow = kMonday + 36000 + 100;  // 100 s into a cycle: its submissions are open
// Derived from kNow through the service's own rule, so the round the requests name is the one the
// server computes. The seeded submissions belong to kRound - 1.
const std::int64_t kRound = GameService::CycleAt(kNow);
constexpr double kInfoRatioTarget = 0.5;
constexpr double kP99TargetMs = 20;

// SeedStore stores this string and the requests send it, so a player's index alone is enough to
// address its row.
std::string Udid(int player) { return "bench-player-" + std::to_string(player); }

// Appends with "?" or "&" depending on whether the target already has a query: "/en/info.php" gets
// "?udid=...", "/en/high.php?gamemode=0" gets "&udid=...". Nothing is escaped, so an id must hold
// only characters that may stand in a query as they are.
std::string WithIds(const std::string& target, const std::string& udid) {
    return target + (target.find('?') == std::string::npos ? "?" : "&") + "udid=" + udid + "&nudid=" + udid;
}

// Both paths are relative to the working directory. The test levels serve when the manifest of the
// real ones is not there.
std::string LevelsFolder() {
    return std::filesystem::exists("assets/levels/manifest.json") ? "assets/levels"
                                                                  : "tools/game_server/testdata/levels";
}

// Reads the process's own VmRSS line, which Linux gives in kB: "VmRSS: 204800 kB" yields 200. stod
// skips the blanks after the label and stops before the unit. The result is 0 where the line
// cannot be read. Server and clients share this process, so the figure covers both.
double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// 7919 shares no factor with 400, so the remainders repeat only after 400 players: player 0 gets
// 800, player 1 gets 800 + 319 + 0.5 = 1119.5. Players 400 apart tie, which makes 250 players per
// rating among 100,000 and no tie among the 60 of Check. Halves are exact in a double, so tied
// ratings compare equal.
double SeedRating(int player) { return 800 + (player * 7919) % 400 + (player % 2) * 0.5; }

// Players with ratings spread over 800..1200 (with ties), and the previous round's submissions by the
// first `submissions` of them, so results and today's lists are full. Written in one transaction through
// the store before the server opens it (a seed call per row would commit 110,000 times).
void SeedStore(const std::string& database, int players, int submissions) {
    GameStore store(database);
    // Declared after the store, so it is destroyed before it. Both are gone when the function
    // returns, before the server opens the same database.
    GameStore::Transaction transaction(store);
    // Store ids by player index. The submissions below look their player up here without a bounds
    // check, so `submissions` must not exceed `players`.
    std::vector<std::int64_t> ids;
    for (int i = 0; i < players; ++i) {
        PlayerRow row = store.CreatePlayer("en", Udid(i), "public-" + std::to_string(i), kNow - 3600);
        int xp = (i * 37) % 5000;
        // The level comes from the service's own rule, so the stored xp and level agree.
        store.SetProgress(row.id, xp, GameService::LevelForXp(xp));
        store.SetRating(row.id, SeedRating(i));
        store.SetAvatar(row.id, i % 20);
        ids.push_back(row.id);
    }
    for (int i = 0; i < submissions; ++i) {
        SubmissionRow row;
        row.playerId = ids[static_cast<std::size_t>(i)];
        row.gameId = static_cast<int>(kRound - 1);
        // Modes 1, 2 and 3 in turn, so players 0, 3, 6 ... are the Classic ones. Check and the
        // resultv2.php requests work out a player's mode with the same formula; change them
        // together.
        row.gameMode = i % 3 + 1;
        row.xp = i % 60;
        row.classicScore = (i * 13) % 90;
        row.totalWords = (i * 3) % 12;
        row.longestWordTime = (i * 7919) % 90001;
        // From 120 to 91 seconds before kNow, so the submissions count for today's lists.
        row.time = kNow - 120 + (i % 30);
        store.AddSubmission("en", row);
    }
    transaction.Commit();
}

// Latencies in milliseconds. Failed requests count in the rate and the percentiles too, so read
// those together with `failures`.
struct Figures {
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    int failures = 0;
};

// `clients` keep-alive clients, each asking `perClient` requests made by `target(client, n)`.
template <typename Target>
Figures Drive(int port, int clients, int perClient, Target target) {
    // One list per client, sized before the threads start: each thread appends to its own list
    // only, so no lock is needed. The outer vector must not be resized while they run.
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The rate's clock also covers starting the threads, connecting and building the paths; a
    // single latency covers only its Get.
    auto started = Steady::now();
    for (int c = 0; c < clients; ++c) {
        // The client number is captured by value because the loop goes on changing it. Everything
        // else is shared by reference, `target` included, so `target` is called from several
        // threads at once and must not change shared state.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(30, 0);
            auto& mine = latencies[static_cast<std::size_t>(c)];
            mine.reserve(static_cast<std::size_t>(perClient));
            for (int n = 0; n < perClient; ++n) {
                std::string path = target(c, n);
                auto begin = Steady::now();
                auto answer = client.Get(path.c_str());
                mine.push_back(std::chrono::duration<double, std::milli>(Steady::now() - begin).count());
                // The answer is empty when no response came, for instance after the 30 s read
                // timeout.
                if (!answer || answer->status != 200) ++failures;
            }
        });
    }
    // The lists may be read only after this, and the threads must end before the locals they refer
    // to do.
    for (auto& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Steady::now() - started).count();
    std::vector<double> all;
    for (const auto& mine : latencies) all.insert(all.end(), mine.begin(), mine.end());
    std::sort(all.begin(), all.end());
    Figures figures;
    figures.perSecond = static_cast<double>(all.size()) / seconds;
    if (!all.empty()) {
        figures.p50 = all[all.size() / 2];
        // The sorted sample at 99 % of the count: of 16,000 latencies index 15,840, of 200 index
        // 198.
        figures.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    figures.failures = failures;
    return figures;
}

// A bare handler on the stand-in's HTTP layer: the most any route can answer.
struct BareServer {
    HttpListener listener{[](const HttpRequest&, HttpResponse& res) { res.body = "ok"; },
                          [](int, std::string_view) {}};
    // Port 0 lets the system pick a free port, which Port() then tells.
    BareServer() { listener.Start(0); }
    ~BareServer() { listener.Stop(); }
};

// A seeded store in a folder of its own with a running server on it. The process id in the
// folder's name keeps parallel runs apart, and clearing the folder first drops what an earlier
// process with the same id may have left.
struct Bench {
    std::filesystem::path folder;
    std::unique_ptr<GameServer> server;

    Bench(int players, int submissions) {
        folder = std::filesystem::temp_directory_path() / ("game_server_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        GameServerOptions options;
        options.port = 0;
        options.database = (folder / "store.sqlite").string();
        options.levelsFolder = LevelsFolder();
        SeedStore(options.database, players, submissions);
        server = std::make_unique<GameServer>(options);
        // Set before Start, so no request is answered by the real time. As the clock stands still,
        // the round cannot change during a long run.
        server->SetClock([] { return kNow; });
        server->Start();
    }
    ~Bench() {
        // The server goes first, so that it no longer uses the database when its folder is
        // deleted.
        server.reset();
        std::filesystem::remove_all(folder);
    }
};

// Walks the ten lists in turn: the rating list (mode 0) with its one timeframe, then three
// timeframes for each of modes 1 to 3. n = 13 gives index 3, mode 1 with timeframe 2. n must not
// be negative.
std::string HighTarget(int n) {
    static const std::pair<int, int> kLists[] = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0},
                                                 {2, 1}, {2, 2}, {3, 0}, {3, 1}, {3, 2}};
    const auto& [mode, frame] = kLists[n % 10];
    return "/en/high.php?gamemode=" + std::to_string(mode) + "&timeframe=" + std::to_string(frame);
}

// A submission to the current round, its score and mode derived from the player: player 59 sends
// score 9 in mode 3.
std::string SubmitTarget(int player) {
    return WithIds("/en/submit.php?gameid=" + std::to_string(kRound) + "&xp=5&classicscore=" +
                       std::to_string(player % 50) + "&totalwords=0&longestword=&longestwordtime=90000" +
                       "&levelcheck=1&gamemode=" + std::to_string(player % 3 + 1) + "&cds=&tid=",
                   Udid(player));
}

// Eight requests of 200 header lines each; the layer refuses them (431). Returns how many it refused.
int HeaderFloods(int port) {
    int refused = 0;
    for (int i = 0; i < 8; ++i) {
        httplib::Client client("127.0.0.1", port);
        httplib::Headers headers;
        for (int h = 0; h < 200; ++h) headers.emplace("X-Flood-" + std::to_string(h), std::string(60, 'x'));
        // The id belongs to a seeded player and each request has its own client, so the header
        // lines are what sets these requests apart from ordinary ones.
        auto answer = client.Get(WithIds("/en/info.php", Udid(i)).c_str(), headers);
        if (answer && answer->status == 431) ++refused;
    }
    return refused;
}

int Check() {
    const int kPlayers = 60;
    const int kSubmissions = 30;
    Bench bench(kPlayers, kSubmissions);
    int port = bench.server->Port();
    httplib::Client client("127.0.0.1", port);
    int failures = 0;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::printf("check failed: %s\n", what.c_str());
            ++failures;
        }
    };
    auto json = [&](const std::string& target) {
        auto answer = client.Get(target.c_str());
        if (!answer || answer->status != 200) {
            expect(false, target + " did not answer 200");
            return Json();
        }
        return Json::parse(answer->body, nullptr, false);
    };

    Json info = json(WithIds("/en/info.php", Udid(3)));
    expect(info.value("gameID", "") == std::to_string(kRound), "info.php names the round");
    // Player 59 lies past the 30 seeded submitters and plays mode 3, so the Classic list checked
    // below keeps its ten entries.
    Json submitted = json(SubmitTarget(kPlayers - 1));
    expect(submitted.contains("xpofnextlevel"), "submit.php answers the levels");

    // The rating list in full, as the plain sort gives it: rating best first, then the older player.
    std::vector<std::pair<double, int>> order;
    // The negated rating makes the ascending sort put the best first, and the index settles ties.
    // Player 0, with the lowest rating of 800, comes out at rank 60.
    for (int i = 0; i < kPlayers; ++i) order.push_back({-SeedRating(i), i});
    std::sort(order.begin(), order.end());
    for (int place = 0; place < kPlayers; ++place) {
        int player = order[static_cast<std::size_t>(place)].second;
        Json profile = json(WithIds("/en/getProfile.php", Udid(player)));
        expect(profile.value("rank", -1) == place + 1, "getProfile.php rank of " + Udid(player));
        Json ratings = json(WithIds("/en/high.php?gamemode=0&timeframe=0", Udid(player)));
        expect(ratings.value("rank", -1) == place + 1, "high.php rating rank of " + Udid(player));
        expect(ratings.value("total", -1) == kPlayers, "high.php rating total");
    }
    // Today's Classic list: the previous round's mode 1 submissions summed (one each), best first.
    std::vector<std::pair<int, int>> classic;
    // The same mode and score formulas as in SeedStore, the score negated for the sort. Player 27
    // leads with 27 * 13 % 90 = 81, ahead of player 6 with 78.
    for (int i = 0; i < kSubmissions; ++i)
        if (i % 3 == 0) classic.push_back({-((i * 13) % 90), i});
    std::stable_sort(classic.begin(), classic.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t place = 0; place < classic.size(); ++place) {
        Json board = json(WithIds("/en/high.php?gamemode=1&timeframe=0", Udid(classic[place].second)));
        expect(board.value("rank", -1) == static_cast<int>(place) + 1, "high.php Classic rank");
        expect(board.value("total", -1) == static_cast<int>(classic.size()), "high.php Classic total");
        expect(board.value("score", "") == std::to_string(-classic[place].first), "high.php Classic score");
    }
    // Asked after the rating ranks, because a player's first call applies its rating change and
    // could move the order checked above.
    Json results = json(WithIds("/en/resultv2.php?gameid=" + std::to_string(kRound - 1) + "&gamemode=1",
                                Udid(classic.front().second)));
    expect(results["stats"].value("myRank", -1) == 1, "resultv2.php places the best first");

    BareServer bare;
    httplib::Client bareClient("127.0.0.1", bare.listener.Port());
    auto ok = bareClient.Get("/");
    expect(ok && ok->body == "ok", "the bare handler answers ok");
    expect(HeaderFloods(port) == 8, "200 header lines get 431");
    std::printf("%s\n", failures == 0 ? "game_server_bench: answers check out" : "game_server_bench: FAILED");
    return failures == 0 ? 0 : 1;
}

// Set by main before Run; empty means every operation. It is compared with the whole name that
// `measure` is given.
std::string only;  // "--only high.php": just that operation (for a profiler)

int Run() {
    const int kPlayers = 100000;
    const int kSubmissions = 10000;
    if (!kOptimised) std::printf("WARNING: built without optimisation; these figures mean nothing.\n");
    std::printf("Seeding %d players and %d submissions ...\n", kPlayers, kSubmissions);
    auto seedStart = Steady::now();
    Bench bench(kPlayers, kSubmissions);
    std::printf("seeded in %.1f s\n", std::chrono::duration<double>(Steady::now() - seedStart).count());
    int port = bench.server->Port();
    BareServer bare;
    int barePort = bare.listener.Port();

    const int clientCounts[] = {1, 8, 64};
    std::printf("\n%-16s %8s %12s %10s %10s %9s\n", "operation", "clients", "requests/s", "p50 ms", "p99 ms",
                "failures");
    auto print = [](const char* name, int clients, const Figures& f) {
        std::printf("%-16s %8d %12.0f %10.3f %10.3f %9d\n", name, clients, f.perSecond, f.p50, f.p99,
                    f.failures);
    };
    double bareRate[3] = {0, 0, 0}, infoRate[3] = {0, 0, 0};
    double profileP99 = 0, highP99 = 0;
    // Moves on by 2000, 2000 and 1984 over the three passes, so it stays far below the number of
    // players.
    int nextSubmitter = kSubmissions;  // players who have not submitted to this round yet
    for (int k = 0; k < 3; ++k) {
        int clients = clientCounts[k];
        // 16000, 2000 and 250 requests per client, which keeps the total at 16,000 for each client
        // count.
        int perClient = std::max(200, 16000 / clients);
        auto measure = [&](const char* name, int port, int requests, auto target) {
            // A skipped operation prints no row and hands back zeros.
            if (!only.empty() && only != name) return Figures{};
            Figures figures = Drive(port, clients, requests, target);
            print(name, clients, figures);
            return figures;
        };
        bareRate[k] =
            measure("bare \"ok\"", barePort, perClient, [](int, int) { return std::string("/"); }).perSecond;
        infoRate[k] = measure("info.php", port, perClient, [&](int c, int n) {
                          return WithIds("/en/info.php", Udid((c * 7919 + n * 31) % kPlayers));
                      }).perSecond;
        int submitPerClient = std::max(1, 2000 / clients);
        int firstSubmitter = nextSubmitter;
        // Each client has its own block of players, so nobody submits twice. With 64 clients the
        // pass starts at 14,000 and a block is 31 long: client 2's request 5 is player 14,000 + 62
        // + 5 = 14,067.
        measure("submit.php", port, submitPerClient,
                [&](int c, int n) { return SubmitTarget(firstSubmitter + c * submitPerClient + n); });
        nextSubmitter += clients * submitPerClient;
        int readPerClient = std::max(100, 4000 / clients);
        Figures profile = measure("getProfile.php", port, readPerClient, [&](int c, int n) {
            return WithIds("/en/getProfile.php", Udid((c * 104729 + n * 7) % kPlayers));
        });
        // c + n starts the clients on different lists. With 64 clients the product reaches about
        // 976 million, which fits an int; a client index above 138 would overflow it.
        Figures high = measure("high.php", port, readPerClient, [&](int c, int n) {
            return WithIds(HighTarget(c + n), Udid((c * 15485863 + n * 13) % kPlayers));
        });
        // The previous round's results (10,000 submissions), no target: a first call per player also
        // applies its rating change.
        measure("resultv2.php", port, readPerClient, [&](int c, int n) {
            // Kept among the seeded submitters, and the mode below is the one that player was
            // seeded with, so each asks for a result that exists.
            int player = (c * 7919 + n * 17) % kSubmissions;
            return WithIds("/en/resultv2.php?gameid=" + std::to_string(kRound - 1) +
                               "&gamemode=" + std::to_string(player % 3 + 1),
                           Udid(player));
        });
        // The p99 targets are judged at the heaviest load only.
        if (clients == 64) {
            profileP99 = profile.p99;
            highP99 = high.p99;
        }
    }

    double before = ResidentMegabytes();
    int refused = HeaderFloods(port);
    double after = ResidentMegabytes();
    std::printf(
        "\nresident set: %.1f MB before, %.1f MB after 8 requests of 200 header lines (%d of 8 got 431)\n",
        before, after, refused);

    bool allMet = true;
    std::printf("\n%-44s %10s %10s %s\n", "target", "measured", "limit", "result");
    // `atLeast` tells whether the limit is a floor, as for the ratio, or a ceiling, as for the
    // latencies. Hitting it exactly counts as met, and one miss keeps allMet false.
    auto judge = [&](const std::string& name, double measured, double limit, bool atLeast) {
        bool met = atLeast ? measured >= limit : measured <= limit;
        allMet = allMet && met;
        std::printf("%-44s %10.2f %10.2f %s\n", name.c_str(), measured, limit, met ? "ok" : "MISS");
    };
    // Starts at the second client count: the ratio at one client is printed below without being
    // judged.
    for (int k = 1; k < 3; ++k)
        judge("info.php / bare at " + std::to_string(clientCounts[k]) + " clients",
              bareRate[k] > 0 ? infoRate[k] / bareRate[k] : 0, kInfoRatioTarget, true);
    std::printf("(info.php / bare at 1 client: %.2f)\n", bareRate[0] > 0 ? infoRate[0] / bareRate[0] : 0);
    judge("getProfile.php p99 ms at 64 clients", profileP99, kP99TargetMs, false);
    judge("high.php p99 ms at 64 clients", highP99, kP99TargetMs, false);
    std::printf("\n%s\n", allMet ? "Every target met." : "Some targets missed.");
    // A missed target shows in the table and the summary line, not in the exit status.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Line buffering shows each row as it is measured even when the output goes to a pipe. It has
    // to be set before anything is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0) return Check();
        // Takes the next argument as its value, and is ignored when none follows.
        if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) only = argv[++i];
    }
    return Run();
}
