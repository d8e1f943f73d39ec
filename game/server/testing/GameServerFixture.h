// Test support: RequestFixture against the game-server stand-in, in-process on a free loopback port.
// The stand-in's clock is a base time plus the engine's manual real time, so rounds, submission windows
// and leaderboard periods move with the frames the test steps; SetServerTime picks where in the
// 120-second cycle the test stands. Faults, holds, arrivals and seed data are the stand-in's own
// (`Server()`).
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/server/testing/RequestFixture.h"
#include "tools/game_server/GameServer.h"

#ifndef GAME_SERVER_TEST_LEVELS
#error "GAME_SERVER_TEST_LEVELS names the level lists the stand-in serves in tests"
#endif

class GameServerFixture : public RequestFixture {
public:
    // Monday 4 January 2027, 00:00:00 UTC: the start of a cycle, a day, a week and (nearly) a month.
    static constexpr double kBaseServerTime = 1799020800.0;

protected:
    void SetUp() override {
        StandIn::GameServerOptions options = Options();
        _gameServer = std::make_unique<StandIn::GameServer>(options);
        _serverBase.store(kBaseServerTime);
        _manualNow.store(0.0);
        _gameServer->SetClock([this] { return _serverBase.load() + _manualNow.load(); });
        ASSERT_NO_THROW(_gameServer->Start());
        RequestFixture::SetUp();
        SyncClock();
    }
    void TearDown() override {
        RequestFixture::TearDown();
        if (_gameServer) _gameServer->Stop();
        _gameServer.reset();
    }

    // The stand-in's options: a free port, a store in memory, the test level lists.
    virtual StandIn::GameServerOptions Options() const {
        StandIn::GameServerOptions options;
        options.port = 0;
        options.database = ":memory:";
        options.levelsFolder = GAME_SERVER_TEST_LEVELS;
        options.workerThreads = 8;
        return options;
    }

    std::string ServerEndPoint() const override { return _gameServer->EndPoint(); }
    int HeldCount() const override { return _gameServer->HeldCount(); }
    void ReleaseServer() override {
        if (_gameServer) ReleaseHeld();
    }

    StandIn::GameServer& Server() { return *_gameServer; }

    // The query of the latest answered request of `operation`, as the stand-in logged it (ids masked);
    // empty when there was none.
    std::map<std::string, std::string> LastQuery(std::string_view operation) const {
        std::map<std::string, std::string> query;
        const std::vector<StandIn::AccessLogEntry> log = _gameServer->AccessLog();
        for (auto entry = log.rbegin(); entry != log.rend(); ++entry) {
            if (entry->operation != operation) continue;
            const std::string& target = entry->maskedTarget;
            std::size_t at = target.find('?');
            while (at != std::string::npos) {
                const std::size_t end = target.find('&', at + 1);
                const std::string item =
                    target.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
                const std::size_t equals = item.find('=');
                if (equals != std::string::npos) query[item.substr(0, equals)] = item.substr(equals + 1);
                at = end;
            }
            break;
        }
        return query;
    }

    // Lets every held request go and returns once the stand-in holds none (bounded in wall time), so
    // the next Step() waits for their answers.
    void ReleaseHeld() {
        _gameServer->ReleaseHeld();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (_gameServer->HeldCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
    }

    // The server clock reads `serverSeconds` now and moves on with the manual real time.
    void SetServerTime(double serverSeconds) {
        SyncClock();
        _serverBase.store(serverSeconds - _manualNow.load());
    }

    void AfterStep() override { SyncClock(); }

private:
    // The clock is read on the server's threads, so it reads a copy of the engine's time, never the
    // engine's own.
    void SyncClock() { _manualNow.store(Engine::Time::RealtimeSinceStartup()); }

    std::unique_ptr<StandIn::GameServer> _gameServer;
    std::atomic<double> _serverBase{0};
    std::atomic<double> _manualNow{0};
};
