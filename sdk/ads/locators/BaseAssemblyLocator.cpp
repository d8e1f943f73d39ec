/*
 * Keeps a map from an abstract type's full name to its implementation class, filled by `Init`
 * through a virtual call and read by `GetServiceType`, so `Init` has to run before the first
 * lookup.
 */
#include "sdk/ads/locators/BaseAssemblyLocator.h"

#include "runtime/TypeBuilder.h"
#include "runtime/TypeOf.h"
#include "sdk/ads/AmazonInterpreterPlaceholder.h"
#include "sdk/ads/BaseAmazonInterpreter.h"

namespace Zorv::Ostrel::Monetization::Internal {

RT_DEFINE_TYPE(BaseAssemblyLocator, "Zorv.Ostrel.Monetization.Internal.BaseAssemblyLocator",
               "Ostrel.Mediation.Core") {}

void BaseAssemblyLocator::Init() {
    // Emptied first so that a repeated `Init` does not add the same key twice.
    _serviceTypes = {};
    _serviceTypes.Add(System::TypeOf<BaseAmazonInterpreter>().FullName(), &AmazonInterpreter());
}

const System::TypeInfo& BaseAssemblyLocator::GetServiceType(const System::TypeInfo& abstractType) const {
    return *_serviceTypes.Get(abstractType.FullName());
}

const System::TypeInfo& BaseAssemblyLocator::AmazonInterpreter() const {
    return System::TypeOf<AmazonInterpreterPlaceholder>();
}

}  // namespace Zorv::Ostrel::Monetization::Internal
