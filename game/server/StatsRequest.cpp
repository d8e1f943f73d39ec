#include "game/server/StatsRequest.h"

#include "game/server/ServerAnswer.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(StatsRequest, "StatsRequest", "Game") { type.Base<DataRequest>(); }

std::string StatsRequest::Operation() { return "stat.php?"; }

StatsRequest::Value StatsRequest::ParseData(Value value) {
    // The plain-text answer read nothing into the record; the count comes from the raw body.
    value->userCount = ServerAnswer::ReadPlayerCount(rawResponse);
    return value;
}
