/*
 * Registers the fields of the show-condition override with the runtime's type support, which then
 * knows them by name.
 */
#include "sdk/ads/AdConditionModifier.h"

#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Monetization {

RT_DEFINE_TYPE(AdConditionModifier, "Zorv.Ostrel.Monetization.AdConditionModifier", "Ostrel.Monetization") {
    RT_FIELD(MinimumEcpm);
    RT_FIELD(MinimumLevel);
    RT_FIELD(Cooldown);
    RT_FIELD(IgnoreAdsOff);
}

}  // namespace Zorv::Ostrel::Monetization
