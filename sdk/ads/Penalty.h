// How hard the offline ad-avoidance penalty bites, from none to the strongest; the bottom strip shows a
// soft or a hard skin in place of the missing banner by this level.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Tools {

enum class Penalty : std::int32_t {
    None = 0,
    Green = 1,
    Yellow = 2,
    Red = 3,
    Black = 4,
};
RT_ENUM(Penalty);

}  // namespace Zorv::Ostrel::Tools
