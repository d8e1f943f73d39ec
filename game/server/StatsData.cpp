/*
 * Registers the player-count record and its one field for JSON reading.
 */
#include "game/server/StatsData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(StatsData, "StatsData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(userCount);
}
