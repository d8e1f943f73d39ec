#include "tools/game_server/GameServer.h"

#include <httplib.h>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace StandIn {

struct GameServer::State {
    GameServerOptions options;
    Clock clock;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::vector<FaultRule> faults;
    std::vector<RequestArrival> arrivals;
    std::vector<AccessLogEntry> log;
    std::function<void(const std::string&)> sink;
};

std::optional<FaultRule> FaultRule::Parse(std::string_view, std::string* error) {
    if (error) *error = "not implemented";
    return std::nullopt;
}

std::string AccessLogEntry::Text() const { return operation + " " + language + " " + std::to_string(status); }

GameServer::GameServer(GameServerOptions options) : state_(std::make_unique<State>()) {
    state_->options = std::move(options);
}
GameServer::~GameServer() { Stop(); }

void GameServer::Start() {
    if (Running()) return;
    State& s = *state_;
    s.server.Get(".*", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("error: route: unknown", "text/plain");
    });
    s.port = s.options.port == 0 ? s.server.bind_to_any_port("127.0.0.1")
                                 : (s.server.bind_to_port("127.0.0.1", s.options.port) ? s.options.port : -1);
    if (s.port <= 0) throw std::runtime_error("cannot bind 127.0.0.1");
    s.thread = std::thread([&s] { s.server.listen_after_bind(); });
    while (!s.server.is_running()) std::this_thread::yield();
}
void GameServer::Stop() {
    if (!state_->thread.joinable()) return;
    state_->server.stop();
    state_->thread.join();
}
bool GameServer::Running() const { return state_->thread.joinable(); }
int GameServer::Port() const { return state_->port; }
std::string GameServer::EndPoint() const { return "http://127.0.0.1:" + std::to_string(Port()) + "/{0}"; }
void GameServer::SetClock(Clock clock) { state_->clock = std::move(clock); }
double GameServer::Now() const { return state_->clock ? state_->clock() : 0.0; }
void GameServer::AddFault(const FaultRule& rule) { state_->faults.push_back(rule); }
void GameServer::SetFaultRate(double, std::uint64_t) {}
void GameServer::ClearFaults() { state_->faults.clear(); }
void GameServer::ReleaseHeld() {}
int GameServer::HeldCount() const { return 0; }
int GameServer::ActiveCount() const { return 0; }
std::vector<RequestArrival> GameServer::Arrivals() const { return state_->arrivals; }
std::vector<double> GameServer::ArrivalTimes(std::string_view) const { return {}; }
int GameServer::RequestCount(std::string_view) const { return 0; }
void GameServer::ClearArrivals() { state_->arrivals.clear(); }
void GameServer::AddLegacyNickname(const std::string&, const std::string&, const std::string&) {}
void GameServer::LoadLegacyFile(const std::string&) {}
void GameServer::Seed(const SeedPlayer&) {}
void GameServer::Seed(const SeedSubmission&) {}
std::string GameServer::PublicId(const std::string&, const std::string&) const { return {}; }
std::vector<AccessLogEntry> GameServer::AccessLog() const { return state_->log; }
void GameServer::SetAccessLogSink(std::function<void(const std::string&)> sink) {
    state_->sink = std::move(sink);
}

int GameServer::Main(int, const char* const*, std::ostream&, std::ostream&, const std::function<bool()>&) {
    return 2;
}

}  // namespace StandIn
