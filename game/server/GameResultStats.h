// The totals of a round's results and the player's own place and new rating in it.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

class GameResultStats {
    RT_CLASS(GameResultStats);

public:
    std::int32_t totalPlayers = 0;
    std::int32_t myRank = -1;
    double myRating = -1.0;
};
