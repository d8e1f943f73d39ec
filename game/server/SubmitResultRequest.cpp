/*
 * Builds the submit address and turns an accepted answer into stored progress. ParseData checks
 * the raw body first, then writes, then flags the profile for a refresh.
 */
#include "game/server/SubmitResultRequest.h"

#include "game/player/PlayerPrefsManager.h"
#include "game/profile/ProfilePopup.h"
#include "game/server/ServerAnswer.h"
#include "runtime/TypeBuilder.h"
#include "runtime/TypeOf.h"

RT_DEFINE_TYPE(SubmitResultRequest, "SubmitResultRequest", "Game") { type.Base<DataRequest>(); }

std::string SubmitResultRequest::Operation() {
    return "submit.php?gameid={0}&xp={1}&classicscore={2}&totalwords={3}&longestword={4}&longestwordtime={5}&"
           "levelcheck=1&gamemode={6}&cds=&tid=";
}

SubmitResultRequest::Value SubmitResultRequest::ParseData(Value value) {
    // Checked before the first write, so a mistyped or partial answer stores nothing rather than zeros.
    ServerAnswer::RequireMemberKinds(rawResponse, System::TypeOf<SubmitResultData>());
    // `levelup` is not required, since nothing here reads it.
    ServerAnswer::RequireMembers(rawResponse, {"level", "xp", "xpofnextlevel"});
    PlayerPrefsManager::SetXP(value->xp);
    PlayerPrefsManager::SetLevel(value->level);
    // A higher mark also moves the old one down: stored 300, answered 600, the current level then
    // starts at 300.
    PlayerPrefsManager::SetXPNextLevel(value->xpofnextlevel);
    ProfilePopup::UpdateNeeded = true;
    return value;
}
