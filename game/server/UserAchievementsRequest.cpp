/*
 * Registers the sync request, supplies its address and parses the plain-text answer.
 */
#include "game/server/UserAchievementsRequest.h"

#include "game/server/ServerAnswer.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(UserAchievementsRequest, "UserAchievementsRequest", "Game") { type.Base<DataRequest>(); }

std::string UserAchievementsRequest::Operation() { return "syncAchievements.php?ach={0}&stats={1}"; }

// The lists are filled in place, so the caller receives the same record that came in.
UserAchievementsRequest::Value UserAchievementsRequest::ParseData(Value value) {
    ServerAnswer::ReadAchievementSync(rawResponse, *value);
    return value;
}
