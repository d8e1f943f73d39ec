// The answer of "submit.php": the player's level and experience after a submitted round.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

class SubmitResultData {
    RT_CLASS(SubmitResultData);

public:
    bool levelup = false;
    std::int32_t level = 0;
    std::int32_t xp = 0;
    std::int32_t xpofnextlevel = 0;
};
