// The answer of "stat.php?": how many players the server saw lately. The answer is plain text,
// so the request type fills the count from the raw body.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

class StatsData {
    RT_CLASS(StatsData);

public:
    std::int32_t userCount = -1;
};
