// How the current round is played: against the game server's shared cycle, alone on the device, or
// (recognised only by the achievement rules) passed between players.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

enum class GameMode : std::int32_t { Online = 0, Solo = 1, PassAndPlay = 2 };
RT_ENUM(GameMode);
