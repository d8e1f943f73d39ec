// A player's profile from "getProfile.php": totals all-time and per day, week and month for the
// three game types (1 Classic, 2 Rationalist, 3 Idealist), rating text and the synced statistics.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/TypeRegistration.h"

// Delivered by both profile requests. The one for the player's own profile also copies part of it
// into stored preferences; the other only hands it over.
class UserProfileData {
    RT_CLASS(UserProfileData);

public:
    std::string nick;
    // A 0 in these numbers may also mean that the answer had no such member; only a check of the
    // raw body can tell the two apart.
    std::int32_t xp = 0;
    std::int32_t dailyscore = 0;
    std::int32_t weeklyScore = 0;
    std::int32_t monthlyScore = 0;
    std::int32_t gamesPlayed = 0;
    std::int32_t singleGamesPlayed = 0;
    std::int32_t level = 0;
    // A number here, while leaderboard rows carry their cup as text.
    std::int32_t cup = 0;
    std::int32_t scoreType1 = 0;
    std::int32_t scoreType2 = 0;
    std::int32_t scoreType3 = 0;
    std::int32_t playedType1 = 0;
    std::int32_t playedType2 = 0;
    std::int32_t playedType3 = 0;
    std::int32_t scoreType1Day = 0;
    std::int32_t scoreType2Day = 0;
    std::int32_t scoreType3Day = 0;
    std::int32_t scoreType1Week = 0;
    std::int32_t scoreType2Week = 0;
    std::int32_t scoreType3Week = 0;
    std::int32_t scoreType1Month = 0;
    std::int32_t scoreType2Month = 0;
    std::int32_t scoreType3Month = 0;
    std::int32_t playedType1Day = 0;
    std::int32_t playedType2Day = 0;
    std::int32_t playedType3Day = 0;
    std::int32_t playedType1Week = 0;
    std::int32_t playedType2Week = 0;
    std::int32_t playedType3Week = 0;
    std::int32_t playedType1Month = 0;
    std::int32_t playedType2Month = 0;
    std::int32_t playedType3Month = 0;
    std::string rating;
    // 0 stands for no choice yet and is stored as avatar "1".
    std::int32_t avatar = 0;
    // With marks 1000 and 1500, an `xp` of 1250 lies halfway through the level.
    std::int32_t xpofnextlevel = 0;
    std::int32_t xpofcurrentlevel = 0;
    std::int32_t rank = 0;
    // Kept as raw text such as "1|2||4", empty slot included.
    std::string v2stats;
};
