#include "game/server/GameResultRequest.h"

#include <memory>
#include <vector>

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(GameResultRequest, "GameResultRequest", "Game") { type.Base<DataRequest>(); }

std::string GameResultRequest::Operation() { return "resultv2.php?gameid={0}&gamemode={1}"; }

GameResultRequest::Value GameResultRequest::ParseData(Value value) {
    // A "stats": null or a null row would reach callers that read them without a check.
    if (value->stats == nullptr) value->stats = std::make_shared<GameResultStats>();
    std::erase(value->results, nullptr);
    return value;
}
