// A solo round's play time in seconds; the value is the number of seconds. Infinite is the largest 32-bit
// signed integer, so the clock effectively never ends and screens show the elapsed time instead.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

enum class GameTimer : std::int32_t { Regular = 90, Extended = 150, Infinite = 2147483647 };
RT_ENUM(GameTimer);
