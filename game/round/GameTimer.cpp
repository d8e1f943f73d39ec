/*
 * Registers the play times' names for lookups such as GetNames.
 */
#include "game/round/GameTimer.h"

#include "runtime/Enum.h"

RT_DEFINE_ENUM(GameTimer, "GameTimer", "Game") {
    RT_ENUM_MEMBER(Regular);
    RT_ENUM_MEMBER(Extended);
    RT_ENUM_MEMBER(Infinite);
}
