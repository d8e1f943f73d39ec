/*
 * Registers the abstract interpreter type, whose full name is the key in the MAX locator's map.
 */
#include "sdk/ads/max/BaseMaxInterpreter.h"

#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

RT_DEFINE_TYPE(BaseMaxInterpreter, "Zorv.Ostrel.Monetization.Internal.Max.BaseMaxInterpreter",
               "Ostrel.Mediation.Max.Core") {}

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
