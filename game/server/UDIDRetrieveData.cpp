/*
 * Registers the old-account lookup answer, so JSON reading can fill its two fields.
 */
#include "game/server/UDIDRetrieveData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

RT_DEFINE_TYPE(UDIDRetrieveData, "UDIDRetrieveData", "Game") {
    type.Attribute(Zorv::Ostrel::Tools::JsonSerializable{});
    RT_FIELD(status);
    RT_FIELD(udid);
}
