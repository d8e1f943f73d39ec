// Game-server answers from outside: the first byte picks one of the twelve request types, the rest is
// the answer body handed to its OnDataUpdate (the codec, then ParseData with its storage). Nothing may
// crash; an answer that fails is never delivered and writes nothing to the preference store, and one
// that passes is delivered exactly once.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Console.h"
#include "engine/PlayerPrefs.h"
#include "game/player/PlayerPrefsManager.h"
#include "game/server/GameInfoRequest.h"
#include "game/server/GameResultRequest.h"
#include "game/server/LeaderboardRequest.h"
#include "game/server/NickChangeRequest.h"
#include "game/server/RequestSources.h"
#include "game/server/SetAvatarRequest.h"
#include "game/server/SetRatingRequest.h"
#include "game/server/StatsRequest.h"
#include "game/server/SubmitResultRequest.h"
#include "game/server/UDIDRetrieveRequest.h"
#include "game/server/UserAchievementsRequest.h"
#include "game/server/UserProfileRequest.h"
#include "game/server/UserProfileRequestForOthers.h"
#include "runtime/Action.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("server_answers_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

// Hands `body` to a new request of type R; aborts when the outcome breaks the rules above.
template <class R>
void Answer(std::string_view body, std::size_t& writes) {
    auto request = std::make_shared<R>();
    int calls = 0;
    request->onSuccess.Add(System::Action<typename R::Value>([&calls](typename R::Value value) {
        if (value == nullptr) std::abort();
        ++calls;
    }));
    writes = 0;
    bool failed = false;
    try {
        request->OnDataUpdate("https://game.example/en/op", std::string(body));
    } catch (const std::exception&) {
        failed = true;
    }
    if (failed && (calls != 0 || writes != 0)) std::abort();
    if (!failed && calls != 1) std::abort();
    if (request->rawResponse != body) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static std::size_t writes = 0;
    static const bool ready = [] {
        Engine::PlayerPrefs::Open(Folder());
        Engine::PlayerPrefs::SetWriteObserver([](std::string_view) { ++writes; });
        RequestSources::Overrides sources;
        sources.userId = [] { return std::string("fuzz-player"); };
        RequestSources::SetForTests(sources);
        Engine::PlayerPrefs::DeleteAll();
        PlayerPrefsManager::SetLanguage(Zorv::Ostrel::GameData::Language::English);
        return true;
    }();
    (void)ready;
    Engine::Console::Capture console;

    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    using Handler = void (*)(std::string_view, std::size_t&);
    static const Handler handlers[] = {
        &Answer<GameInfoRequest>,         &Answer<StatsRequest>,       &Answer<SubmitResultRequest>,
        &Answer<GameResultRequest>,       &Answer<LeaderboardRequest>, &Answer<SetRatingRequest>,
        &Answer<SetAvatarRequest>,        &Answer<NickChangeRequest>,  &Answer<UDIDRetrieveRequest>,
        &Answer<UserAchievementsRequest>, &Answer<UserProfileRequest>, &Answer<UserProfileRequestForOthers>,
    };
    handlers[data[0] % (sizeof(handlers) / sizeof(handlers[0]))](body, writes);
    // Every input starts from the same store; clearing it only after a write keeps the runs fast.
    if (writes != 0) {
        Engine::PlayerPrefs::DeleteAll();
        PlayerPrefsManager::SetLanguage(Zorv::Ostrel::GameData::Language::English);
    }
    return 0;
}
