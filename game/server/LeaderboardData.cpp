/*
 * Registers the four fields of the leaderboard answer with the runtime's type system and tags the
 * type as JSON-serializable.
 */
#include "game/server/LeaderboardData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(LeaderboardData, "LeaderboardData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(rank);
    RT_FIELD(total);
    RT_FIELD(score);
    RT_FIELD(results);
}
