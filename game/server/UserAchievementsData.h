// The merged achievement and statistics counts of "syncAchievements.php", read from its
// "a|a|...,s|s|..." plain-text answer by the request type.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/TypeRegistration.h"

class UserAchievementsData {
    RT_CLASS(UserAchievementsData);

public:
    std::vector<std::int32_t> achievements;
    std::vector<std::int32_t> stats;
};
