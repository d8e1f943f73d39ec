/*
 * Registers the Android locator of the MAX family with a `ServiceFactory` and overrides the one
 * property the inherited `Init` reads, so that `BaseMaxInterpreter` maps to
 * `MaxInterpreterAndroid`; the namespace keeps it apart from the core locator.
 */
#include "sdk/ads/max/AssemblyLocatorAndroid.h"

#include "runtime/TypeBuilder.h"
#include "runtime/TypeOf.h"
#include "sdk/ads/max/MaxInterpreterAndroid.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

RT_DEFINE_TYPE(AssemblyLocatorAndroid, "Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocatorAndroid",
               "Ostrel.Mediation.Max.Android") {
    type.Base<BaseAssemblyLocator>().Attribute(Core::Internal::ServiceFactory::Of<AssemblyLocatorAndroid>());
}

const System::TypeInfo& AssemblyLocatorAndroid::MaxInterpreter() const {
    return System::TypeOf<MaxInterpreterAndroid>();
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
