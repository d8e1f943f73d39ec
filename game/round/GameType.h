// What a round's score counts: word scores (Classic), the number of words (Rationalist) or the longest
// word (Idealist). The game server numbers these from 1.
#pragma once

#include <cstdint>

#include "runtime/TypeRegistration.h"

enum class GameType : std::int32_t { Classic = 0, Rationalist = 1, Idealist = 2 };
RT_ENUM(GameType);
