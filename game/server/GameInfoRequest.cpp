/*
 * Names the round operation and checks the stored raw body against GameInfoData's members, then
 * passes the parsed round on unchanged.
 */
#include "game/server/GameInfoRequest.h"

#include "game/server/ServerAnswer.h"
#include "runtime/TypeBuilder.h"
#include "runtime/TypeOf.h"

RT_DEFINE_TYPE(GameInfoRequest, "GameInfoRequest", "Game") { type.Base<DataRequest>(); }

std::string GameInfoRequest::Operation() { return "info.php?"; }

GameInfoRequest::Value GameInfoRequest::ParseData(Value value) {
    ServerAnswer::RequireMemberKinds(rawResponse, System::TypeOf<GameInfoData>());
    return value;
}
