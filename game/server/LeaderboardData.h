// The answer of "high.php": the caller's place, the number ranked, the caller's score as text and the
// listed players, best first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/server/LeaderboardDataItem.h"
#include "runtime/TypeRegistration.h"

class LeaderboardData {
    RT_CLASS(LeaderboardData);

public:
    std::int32_t rank = 0;
    std::int32_t total = 0;
    std::string score;
    std::vector<std::shared_ptr<LeaderboardDataItem>> results;
};
