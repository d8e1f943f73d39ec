/*
 * Defines the runtime type record for BaseAmazonInterpreter, under its full name and assembly,
 * with no members.
 */
#include "sdk/ads/BaseAmazonInterpreter.h"

#include "runtime/TypeBuilder.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(BaseAmazonInterpreter, "Zorv.Ostrel.Monetization.Internal.BaseAmazonInterpreter",
               "Ostrel.Mediation.Core") {}

}  // namespace Zorv::Ostrel::Monetization::Internal
