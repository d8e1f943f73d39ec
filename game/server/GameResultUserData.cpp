/*
 * Registers the fields of one ranked result row and marks the type as JSON-serializable, like the
 * totals record it is delivered with.
 */
#include "game/server/GameResultUserData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(GameResultUserData, "GameResultUserData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(classicScore);
    RT_FIELD(cup);
    RT_FIELD(gameMode);
    RT_FIELD(gameid);
    RT_FIELD(idealistScore);
    RT_FIELD(level);
    RT_FIELD(longestWord);
    RT_FIELD(nick);
    RT_FIELD(rationalScore);
    RT_FIELD(udid);
}
