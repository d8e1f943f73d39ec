/*
 * Registers the result record's two fields and marks it as JSON-serializable.
 */
#include "game/server/GameResultData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(GameResultData, "GameResultData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(stats);
    RT_FIELD(results);
}
