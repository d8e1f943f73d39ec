// One listed player of a leaderboard; `score` is shown as the server sent it.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/TypeRegistration.h"

class LeaderboardDataItem {
    RT_CLASS(LeaderboardDataItem);

public:
    std::string udid;
    std::string nick;
    std::string score;
    std::string cup;
    std::string avatar;
    std::int32_t level = 0;
};
