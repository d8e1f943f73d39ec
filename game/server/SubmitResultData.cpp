/*
 * Registers the submit answer's record; the field names must match the JSON members letter for
 * letter.
 */
#include "game/server/SubmitResultData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(SubmitResultData, "SubmitResultData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(levelup);
    RT_FIELD(level);
    RT_FIELD(xp);
    RT_FIELD(xpofnextlevel);
}
