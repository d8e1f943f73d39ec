/*
 * Registers the Android locator as a `BaseAssemblyLocator` that can be made through its
 * `ServiceFactory`, and answers the one property the inherited `Init` reads, so that
 * `BaseAmazonInterpreter` then maps to `AmazonInterpreterAndroid`.
 */
#include "sdk/ads/locators/AssemblyLocatorAndroid.h"

#include "runtime/TypeBuilder.h"
#include "runtime/TypeOf.h"
#include "sdk/ads/AmazonInterpreterAndroid.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(AssemblyLocatorAndroid, "Zorv.Ostrel.Monetization.Internal.AssemblyLocatorAndroid",
               "Ostrel.Mediation.Android") {
    type.Base<BaseAssemblyLocator>().Attribute(Core::Internal::ServiceFactory::Of<AssemblyLocatorAndroid>());
}

const System::TypeInfo& AssemblyLocatorAndroid::AmazonInterpreter() const {
    return System::TypeOf<AmazonInterpreterAndroid>();
}

}  // namespace Zorv::Ostrel::Monetization::Internal
