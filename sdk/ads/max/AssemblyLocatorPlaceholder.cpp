/*
 * Registers the MAX family's fallback locator, which overrides nothing and so leaves the inherited
 * `MaxInterpreter()` to fill its map; the `ServiceFactory` attribute lets it be made by type.
 */
#include "sdk/ads/max/AssemblyLocatorPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

RT_DEFINE_TYPE(AssemblyLocatorPlaceholder, "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorPlaceholder",
               "Ostrel.Mediation.Max.Core") {
    type.Base<BaseAssemblyLocator>().Attribute(
        Core::Internal::ServiceFactory::Of<AssemblyLocatorPlaceholder>());
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
