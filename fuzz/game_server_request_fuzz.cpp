// Arbitrary request targets through the game-server stand-in's parser and every operation's validator, on an
// in-memory store: no crash, errors only with their documented statuses, and a refused request stores
// nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "tools/game_server/GameService.h"
#include "tools/game_server/GameStore.h"
#include "tools/game_server/LevelCatalog.h"
#include "tools/game_server/RequestParser.h"

namespace {

using namespace StandIn;

void Require(bool condition) {
    if (!condition) std::abort();
}

// The accepted set includes 200, so callers that expect a refusal must rule out 200 themselves.
bool KnownStatus(int status) {
    for (int known : {200, 400, 403, 404, 405, 409, 414, 503})
        if (status == known) return true;
    return false;
}

// Members initialise in declaration order, and service is built from store and levels, so it has
// to stay declared after both.
struct World {
    LevelCatalog levels = LevelCatalog::FromTexts(
        R"({"languages": [{"member": "English", "code": "en", "file": "en.json"}]})",
        {{"en.json",
          R"([{"gameID": "1", "board": "PLANTSEROADMINGL", "words": ["PLANTS", "PLANT", "ROAD", "ANT"],
               "timeRemaining": 120.0},
              {"gameID": "2", "board": "ÇAĞDEFGHIJKLMNOP", "words": ["ÇAĞ"], "timeRemaining": 120.0}])"}});
    GameStore store{":memory:"};
    GameService service{store, levels, 6, 1};
};

// Built on the first call and never deleted, so one store serves all inputs of the process. What
// an accepted request stores is still there for later inputs, which is why the checks compare
// counts before and after a request instead of expecting fixed totals.
World& TheWorld() {
    static World* world = new World();
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first byte picks the server time inside a cycle, so submissions meet open and closed windows.
    double secondsIntoCycle =
        input.empty() ? 0 : static_cast<double>(static_cast<unsigned char>(input[0]) % 130);
    // The guard matters because substr(1) on an empty view throws std::out_of_range. A one-byte
    // input gives an empty target, which is parsed like any other.
    std::string_view target = input.empty() ? input : input.substr(1);

    RequestError error;
    auto parsed = RequestParser::Parse(target, error);
    if (!parsed) {
        Require(KnownStatus(error.status) && error.status != 200);
        // rfind with position 0 can match only at the start, so this is a prefix test that doesn't
        // search the rest of the message.
        Require(error.message.rfind("error: ", 0) == 0);
        return 0;
    }
    // Most results here are dropped, since the calls are made for crashes and sanitizer reports.
    // The exception is a comma: a value such as "1,5" must not come back from ParseDouble as a
    // number.
    for (const auto& [name, value] : parsed->parameters) {
        Require(value.size() <= RequestParser::kMaxValueBytes);
        RequestParser::ParseInt32(value);
        if (auto number = RequestParser::ParseDouble(value)) Require(value.find(',') == std::string::npos);
        RequestParser::NickProblem(value);
    }

    World& world = TheWorld();
    std::int64_t playersBefore = world.store.PlayerCount("en");
    // The base is 1798416000, a whole multiple of 120. A first byte of 200 gives 200 % 130 = 70,
    // so now is 1798416070.
    double now = 14986800.0 * 120 + secondsIntoCycle;
    ServiceAnswer answer = world.service.Handle(*parsed, now);
    Require(KnownStatus(answer.status));
    if (answer.status != 200) {
        Require(answer.body.rfind("error: ", 0) == 0);
        Require(world.store.PlayerCount("en") == playersBefore);
    }
    return 0;
}
