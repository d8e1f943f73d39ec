/*
 * Registers the two count lists as a JSON record, although the request fills them from plain text.
 */
#include "game/server/UserAchievementsData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(UserAchievementsData, "UserAchievementsData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(achievements);
    RT_FIELD(stats);
}
