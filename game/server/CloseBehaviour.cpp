/*
 * Registers the popup-closing choices by name with the runtime's enum support.
 */
#include "game/server/CloseBehaviour.h"

#include "runtime/Enum.h"

RT_DEFINE_ENUM(CloseBehaviour, "CloseBehaviour", "Game") {
    RT_ENUM_MEMBER(None);
    RT_ENUM_MEMBER(CloseLast);
    RT_ENUM_MEMBER(CloseAll);
}
