#include "game/server/LeaderboardRequest.h"

#include <vector>

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(LeaderboardRequest, "LeaderboardRequest", "Game") { type.Base<DataRequest>(); }

std::string LeaderboardRequest::Operation() { return "high.php?gamemode={0}&timeframe={1}"; }

LeaderboardRequest::Value LeaderboardRequest::ParseData(Value value) {
    // A null row would reach the list without a check.
    std::erase(value->results, nullptr);
    return value;
}
