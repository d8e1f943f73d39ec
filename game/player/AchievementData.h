// One entry of the achievement catalogue: its localization keys, icon, the count that completes it and
// its points. Entries whose name begins "stat_" are statistics. The current count is the player's, never
// part of the catalogue text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/player/AchievementTrigger.h"
#include "runtime/TypeRegistration.h"

class AchievementData {
    RT_CLASS(AchievementData);

public:
    // Localization key of the title.
    std::string name;
    // Localization key of the description.
    std::string description;
    // Icon name under the resource folder "AchievementIcons/".
    std::string image;
    std::int32_t requiredCount = 0;
    // Never read from or written to JSON.
    std::int32_t currentCount = 0;
    std::int32_t pointValue = 0;
    std::shared_ptr<AchievementTrigger> trigger;
};
