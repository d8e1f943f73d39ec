// What an achievement counts, as the catalogue describes it: an event name and its codes. Descriptive
// only; the counting rules do not read it.
#pragma once

#include <string>
#include <vector>

#include "runtime/TypeRegistration.h"

class AchievementTrigger {
    RT_CLASS(AchievementTrigger);

public:
    // JSON member "event".
    std::string Event;
    std::vector<std::string> code;
};
