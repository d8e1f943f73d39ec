/*
 * Registers the totals and the player's own standing as fields of a JSON-serializable record.
 */
#include "game/server/GameResultStats.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(GameResultStats, "GameResultStats", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(totalPlayers);
    RT_FIELD(myRank);
    RT_FIELD(myRating);
}
