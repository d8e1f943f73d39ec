/*
 * Registers the placeholder interpreter with the runtime type system, as a child of
 * BaseMaxInterpreter with a service-factory attribute, so it can be created by type.
 */
#include "sdk/ads/max/MaxInterpreterPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

RT_DEFINE_TYPE(MaxInterpreterPlaceholder, "Zorv.Ostrel.Monetization.Internal.Max.MaxInterpreterPlaceholder",
               "Ostrel.Mediation.Max.Core") {
    type.Base<BaseMaxInterpreter>().Attribute(
        Core::Internal::ServiceFactory::Of<MaxInterpreterPlaceholder>());
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
