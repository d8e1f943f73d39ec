/*
 * Registers the do-nothing bidding interpreter with the runtime and the service factory, so that
 * it can be found like the real one.
 */
#include "sdk/ads/AmazonInterpreterPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(AmazonInterpreterPlaceholder, "Zorv.Ostrel.Monetization.Internal.AmazonInterpreterPlaceholder",
               "Ostrel.Mediation.Core") {
    type.Base<BaseAmazonInterpreter>().Attribute(
        Core::Internal::ServiceFactory::Of<AmazonInterpreterPlaceholder>());
}

}  // namespace Zorv::Ostrel::Monetization::Internal
