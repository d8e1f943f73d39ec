/*
 * Registers the fallback service locator under its runtime type name, derived from
 * `BaseAssemblyLocator` and carrying a `ServiceFactory` attribute made for it.
 */
#include "sdk/core/AssemblyLocatorPlaceholder.h"

#include "runtime/TypeBuilder.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Core::Internal {

RT_DEFINE_TYPE(AssemblyLocatorPlaceholder, "Zorv.Ostrel.Core.Internal.AssemblyLocatorPlaceholder",
               "Ostrel.Core") {
    type.Base<BaseAssemblyLocator>().Attribute(ServiceFactory::Of<AssemblyLocatorPlaceholder>());
}

}  // namespace Zorv::Ostrel::Core::Internal
