#include "game/server/UserProfileRequest.h"

#include "game/player/PlayerPrefsManager.h"
#include "game/round/GameType.h"
#include "game/server/ServerAnswer.h"
#include "runtime/Number.h"
#include "runtime/TypeBuilder.h"
#include "runtime/TypeOf.h"

RT_DEFINE_TYPE(UserProfileRequest, "UserProfileRequest", "Game") { type.Base<DataRequest>(); }

std::string UserProfileRequest::Operation() { return "getProfile.php?"; }

UserProfileRequest::Value UserProfileRequest::ParseData(Value value) {
    // Checked before the first write, so a mistyped or partial answer stores nothing rather than zeros.
    ServerAnswer::RequireMemberKinds(rawResponse, System::TypeOf<UserProfileData>());
    ServerAnswer::RequireMembers(rawResponse, {"nick", "xp", "xpofcurrentlevel", "xpofnextlevel", "level",
                                               "avatar", "rating", "scoreType1", "scoreType2", "scoreType3"});
    const UserProfileData& profile = *value;
    PlayerPrefsManager::SetXP(profile.xp);
    // The current level's start goes first: the next-level setter compares against it.
    PlayerPrefsManager::SetXPCurrentLevel(profile.xpofcurrentlevel);
    PlayerPrefsManager::SetXPNextLevel(profile.xpofnextlevel);
    PlayerPrefsManager::SetNick(profile.nick);
    PlayerPrefsManager::SetLevel(profile.level);
    // The server's 0 is "no avatar chosen yet", which the game shows as the first avatar.
    PlayerPrefsManager::SetAvatarId(profile.avatar == 0 ? std::string("1")
                                                        : System::Number::ToString(profile.avatar));
    PlayerPrefsManager::SetRating(profile.rating);
    PlayerPrefsManager::SetTotalScore(GameType::Classic, profile.scoreType1);
    PlayerPrefsManager::SetTotalScore(GameType::Rationalist, profile.scoreType2);
    PlayerPrefsManager::SetTotalScore(GameType::Idealist, profile.scoreType3);
    return value;
}
