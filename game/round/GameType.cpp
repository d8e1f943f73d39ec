/*
 * Registers the scoring types' names for lookups such as GetNames.
 */
#include "game/round/GameType.h"

#include "runtime/Enum.h"

RT_DEFINE_ENUM(GameType, "GameType", "Game") {
    RT_ENUM_MEMBER(Classic);
    RT_ENUM_MEMBER(Rationalist);
    RT_ENUM_MEMBER(Idealist);
}
