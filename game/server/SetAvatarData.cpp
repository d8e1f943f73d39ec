/*
 * Registers the empty answer record with the runtime as JSON-serializable, without any fields.
 */
#include "game/server/SetAvatarData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(SetAvatarData, "SetAvatarData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
}
