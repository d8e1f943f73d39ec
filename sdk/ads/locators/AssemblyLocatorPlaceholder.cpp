/*
 * Registers a locator that overrides nothing, so the inherited `AmazonInterpreter()` fills its
 * map; the `ServiceFactory` attribute is what lets it be made by type.
 */
#include "sdk/ads/locators/AssemblyLocatorPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(AssemblyLocatorPlaceholder, "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorPlaceholder",
               "Ostrel.Mediation.Core") {
    type.Base<BaseAssemblyLocator>().Attribute(
        Core::Internal::ServiceFactory::Of<AssemblyLocatorPlaceholder>());
}

}  // namespace Zorv::Ostrel::Monetization::Internal
