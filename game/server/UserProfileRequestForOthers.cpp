/*
 * Registers the request for another player's profile and returns the caller's `userID` from
 * GetUserID, so the request goes out under that id.
 */
#include "game/server/UserProfileRequestForOthers.h"

#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(UserProfileRequestForOthers, "UserProfileRequestForOthers", "Game") {
    type.Base<DataRequest>();
    RT_FIELD(userID);
}

std::string UserProfileRequestForOthers::Operation() { return "getProfile.php?"; }

std::string UserProfileRequestForOthers::GetUserID() { return userID; }
