/*
 * Registers the nickname answer's single flag and tags the type as JSON-serializable.
 */
#include "game/server/NickChangeResultData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(NickChangeResultData, "NickChangeResultData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(success);
}
