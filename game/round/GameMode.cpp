/*
 * Registers the play modes' names for lookups such as GetNames.
 */
#include "game/round/GameMode.h"

#include "runtime/Enum.h"

RT_DEFINE_ENUM(GameMode, "GameMode", "Game") {
    RT_ENUM_MEMBER(Online);
    RT_ENUM_MEMBER(Solo);
    RT_ENUM_MEMBER(PassAndPlay);
}
