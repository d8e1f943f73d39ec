// One row of a round's results as the server ranks them.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/TypeRegistration.h"

class GameResultUserData {
    RT_CLASS(GameResultUserData);

public:
    std::int32_t classicScore = 0;
    std::string cup;
    std::int32_t gameMode = 1;
    std::int32_t gameid = 0;
    std::int32_t idealistScore = 90000;
    std::int32_t level = 1;
    std::string longestWord;
    std::string nick;
    std::int32_t rationalScore = 0;
    std::string udid;
};
