/*
 * Registers the blocked area's record with the runtime as JSON-serializable, so that both of its
 * fields can be read from settings.
 */
#include "sdk/ads/BlockedAreaConfig.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::Monetization {

RT_DEFINE_TYPE(BlockedAreaConfig, "Zorv.Ostrel.Monetization.BlockedAreaConfig", "Ostrel.Monetization") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(height);
    RT_FIELD(heightType);
}

}  // namespace Zorv::Ostrel::Monetization
