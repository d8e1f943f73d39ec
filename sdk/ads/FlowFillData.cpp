/*
 * Registers the struct's three fields for reflection and JSON; with no aliases given, they go by
 * their member names.
 */
#include "sdk/ads/FlowFillData.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(FlowFillData, "Zorv.Ostrel.Monetization.Internal.FlowFillData", "Ostrel.Monetization") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(ID);
    RT_FIELD(Network);
    RT_FIELD(ECPM);
}

}  // namespace Zorv::Ostrel::Monetization::Internal
