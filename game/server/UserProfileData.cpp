/*
 * Registers the profile record field by field, which lets the JSON reader fill it by member name.
 * A member that is absent from the answer leaves its field at the default set in the header.
 */
#include "game/server/UserProfileData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

// The order here follows the declarations in the header, and a test compares the full list, so a
// new field must be added in all three places.
RT_DEFINE_TYPE(UserProfileData, "UserProfileData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(nick);
    RT_FIELD(xp);
    // Lower-case "score" here, unlike its weekly and monthly neighbours; the spelling must match
    // the answer.
    RT_FIELD(dailyscore);
    RT_FIELD(weeklyScore);
    RT_FIELD(monthlyScore);
    RT_FIELD(gamesPlayed);
    RT_FIELD(singleGamesPlayed);
    RT_FIELD(level);
    RT_FIELD(cup);
    RT_FIELD(scoreType1);
    RT_FIELD(scoreType2);
    RT_FIELD(scoreType3);
    RT_FIELD(playedType1);
    RT_FIELD(playedType2);
    RT_FIELD(playedType3);
    RT_FIELD(scoreType1Day);
    RT_FIELD(scoreType2Day);
    RT_FIELD(scoreType3Day);
    RT_FIELD(scoreType1Week);
    RT_FIELD(scoreType2Week);
    RT_FIELD(scoreType3Week);
    RT_FIELD(scoreType1Month);
    RT_FIELD(scoreType2Month);
    RT_FIELD(scoreType3Month);
    RT_FIELD(playedType1Day);
    RT_FIELD(playedType2Day);
    RT_FIELD(playedType3Day);
    RT_FIELD(playedType1Week);
    RT_FIELD(playedType2Week);
    RT_FIELD(playedType3Week);
    RT_FIELD(playedType1Month);
    RT_FIELD(playedType2Month);
    RT_FIELD(playedType3Month);
    RT_FIELD(rating);
    RT_FIELD(avatar);
    RT_FIELD(xpofnextlevel);
    RT_FIELD(xpofcurrentlevel);
    RT_FIELD(rank);
    RT_FIELD(v2stats);
}
