/*
 * Registers the six fields of one leaderboard row with the runtime's type system and tags the type
 * as JSON-serializable.
 */
#include "game/server/LeaderboardDataItem.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(LeaderboardDataItem, "LeaderboardDataItem", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(udid);
    RT_FIELD(nick);
    RT_FIELD(score);
    RT_FIELD(cup);
    RT_FIELD(avatar);
    RT_FIELD(level);
}
