/*
 * Registers the rating answer as a JSON record with no fields.
 */
#include "game/server/SetRatingData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(SetRatingData, "SetRatingData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
}
