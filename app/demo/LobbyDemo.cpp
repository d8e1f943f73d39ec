#include "app/demo/LobbyDemo.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/ResourcePath.h"
#include "engine/Time.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/popups/PopupController.h"
#include "game/round/GameConfig.h"
#include "game/server/DataRequest.h"
#include "game/server/UserProfileData.h"
#include "game/server/UserProfileRequest.h"
#include "sdk/data/Localization.h"
#include "tools/game_server/GameServer.h"

namespace App::Demo {
namespace {

using Language = Zorv::Ostrel::GameData::Language;

constexpr double kCycleSeconds = 120.0;
// Seeded submissions arrive well inside their round's window.
constexpr double kSubmittedAfterStart = 80.0;

constexpr std::array<const char*, LobbyDemo::SEEDED_PLAYERS> kNicks = {
    "WORDSMITH", "LEXI",    "QUILL",  "ANAGRAMMA", "BOGGLER",  "VOWELLA", "SCRABBY", "INKWELL",
    "LETTERLY",  "SYLLABO", "RUNE",   "GLYPH",     "PROSE",    "VERBA",   "NOUNIE",  "TILDE",
    "KERNING",   "SERIF",   "CIPHER", "RIDDLER",   "PALINDRO", "ACRO",    "LYRIC",   "SONNET",
    "HAIKU",     "FABLE",   "MOTTO",  "IDIOM",     "QUIP",     "PUNSTER"};
constexpr std::array<const char*, 10> kLongestWords = {"PLANTS", "STONE",  "GARDEN", "TRAILS", "MINERS",
                                                       "DREAMS", "SALTED", "RAINS",  "TONE",   "LEADS"};

// A small deterministic mix of the cycle and the player, so each round ranks the players differently
// and a run repeats exactly.
std::uint32_t Mix(std::int64_t cycle, int player, std::uint32_t salt) {
    std::uint64_t x = static_cast<std::uint64_t>(cycle) * 0x9E3779B97F4A7C15ull +
                      static_cast<std::uint64_t>(player) * 0xBF58476D1CE4E5B9ull + salt;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 29;
    return static_cast<std::uint32_t>(x);
}

std::string SeededUdid(int player) { return "demo-player-" + std::to_string(player); }

// Owns the stand-in for the run: keeps its clock on the engine's real time, seeds each round before it
// starts, and stops it (and puts the game's end point back) when the run tears the scene down.
class LobbyDemoServer : public Engine::Behaviour {
public:
    // Starts the stand-in; false (with the reason on the console) when it cannot.
    bool Launch(int secondsLeft) {
        StandIn::GameServerOptions options;
        options.port = 0;
        options.database = ":memory:";
        options.levelsFolder = (Engine::ResourcePath::AssetsFolder() / "levels").string();
        options.workerThreads = 8;
        auto server = std::make_unique<StandIn::GameServer>(options);
        // The English round ends FIRST_CYCLE_START + 120 s; now it has `secondsLeft` of them.
        _base.store(LobbyDemo::FIRST_CYCLE_START + kCycleSeconds - secondsLeft -
                    Engine::Time::RealtimeSinceStartup());
        SyncClock();
        server->SetClock([this] { return _base.load() + _realNow.load(); });
        try {
            server->Start();
            for (int i = 0; i < LobbyDemo::SEEDED_PLAYERS; ++i) {
                StandIn::SeedPlayer player;
                player.udid = SeededUdid(i);
                player.nick = kNicks[static_cast<std::size_t>(i)];
                player.xp = static_cast<int>(Mix(0, i, 1) % 60000u);
                player.avatar = i % 8;
                server->Seed(player);
            }
        } catch (const std::exception& error) {
            Engine::Console::Error(std::string("LobbyDemo: the game-server stand-in did not start: ") +
                                   error.what());
            return false;
        }
        _server = std::move(server);
        _previousEndPoint = DataRequest::EndPoint;
        DataRequest::EndPoint = _server->EndPoint();
        SeedAhead();
        return true;
    }

protected:
    void Update() override {
        SyncClock();
        SeedAhead();
    }

    void OnDestroy() override {
        if (!_server) return;
        DataRequest::EndPoint = _previousEndPoint;
        _server->Stop();
        _server.reset();
    }

private:
    // The stand-in reads its clock on its own threads, so it reads a copy of the engine's real time.
    void SyncClock() { _realNow.store(Engine::Time::RealtimeSinceStartup()); }

    // The current round and the next one each hold the seeded players' Classic submissions (a player
    // submits once per round).
    void SeedAhead() {
        if (!_server) return;
        const auto current = static_cast<std::int64_t>(std::floor(_server->Now() / kCycleSeconds));
        for (std::int64_t cycle = std::max(_seededUpTo + 1, current); cycle <= current + 1; ++cycle) {
            SeedRound(cycle);
            _seededUpTo = cycle;
        }
    }

    void SeedRound(std::int64_t cycle) {
        for (int i = 0; i < LobbyDemo::SEEDED_PLAYERS; ++i) {
            {
                StandIn::SeedSubmission submission;
                submission.udid = SeededUdid(i);
                submission.gameId = static_cast<int>(cycle);
                submission.classicScore = static_cast<int>(Mix(cycle, i, 2) % 181u);
                submission.xp = submission.classicScore * 3;
                submission.totalWords = 1 + static_cast<int>(Mix(cycle, i, 3) % 24u);
                submission.longestWord = kLongestWords[Mix(cycle, i, 4) % kLongestWords.size()];
                submission.longestWordTime = 4000 + static_cast<int>(Mix(cycle, i, 5) % 80000u);
                submission.serverSeconds = static_cast<double>(cycle) * kCycleSeconds + kSubmittedAfterStart;
                try {
                    _server->Seed(submission);
                } catch (const std::exception& error) {
                    Engine::Console::Error(std::string("LobbyDemo: a seeded submission failed: ") +
                                           error.what());
                    return;
                }
            }
        }
    }

    std::unique_ptr<StandIn::GameServer> _server;
    std::string _previousEndPoint;
    std::atomic<double> _base{0};
    std::atomic<double> _realNow{0};
    std::int64_t _seededUpTo = -1;
};

void OpenMenuInEnglish(PopupController& controller) {
    PlayerPrefsManager::SetLanguage(Language::English);
    Localization::SetLanguage(Language::English);
    controller.OpenMenu();
}

void OpenIntroduction() {
    const Engine::Ref<PopupController> controller = PopupController::Instance();
    if (!controller) return;
    GameConfig::SetMode(GameMode::Online);
    controller->OpenGameplayIntro();
}

}  // namespace

void LobbyDemo::OpenOnline(Engine::GameObject& host, PopupController& controller,
                           const DemoOptions& options) {
    OpenMenuInEnglish(controller);
    if (!host.AddComponent<LobbyDemoServer>()->Launch(options.secondsLeft)) return;
    // The introduction greets the player by the nick the profile stores, so it opens on the answer (or
    // on a failure, with the nick the device has).
    auto profile = std::make_shared<UserProfileRequest>();
    profile->showLoader = false;
    profile->closePopupsAfterFail = CloseBehaviour::None;
    profile->onSuccess.Add(System::Action<std::shared_ptr<UserProfileData>>(
        [](std::shared_ptr<UserProfileData>) { OpenIntroduction(); }));
    profile->onFail.Add(System::Action<>(&OpenIntroduction));
    profile->Request({});
}

void LobbyDemo::OpenSoloLobby(PopupController& controller) {
    OpenMenuInEnglish(controller);
    GameConfig::SetMode(GameMode::Solo);
    controller.OpenGameplaySPLobby();
}

}  // namespace App::Demo
