/*
 * Registers the background record with the runtime type system for JSON reading. The two penalty
 * fields need snake_case aliases, while color is already spelled as in the JSON.
 */
#include "sdk/ads/BannerBackgroundConfig.h"

#include "runtime/TypeBuilder.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonSerializable.h"

namespace Zorv::Ostrel::Monetization {

RT_DEFINE_TYPE(BannerBackgroundConfig, "Zorv.Ostrel.Monetization.BannerBackgroundConfig",
               "Ostrel.Monetization") {
    type.Attribute(Tools::JsonSerializable{});
    RT_FIELD(color);
    RT_FIELD(softPenalty).Attribute(Tools::JsonAlias{"soft_penalty"});
    RT_FIELD(hardPenalty).Attribute(Tools::JsonAlias{"hard_penalty"});
}

}  // namespace Zorv::Ostrel::Monetization
