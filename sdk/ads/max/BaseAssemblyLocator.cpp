/*
 * Keeps the MAX family's map from an abstract type's full name to its implementation class; `Init`
 * fills it through the virtual `MaxInterpreter()`, and `GetServiceType` can answer only after
 * that.
 */
#include "sdk/ads/max/BaseAssemblyLocator.h"

#include "runtime/TypeBuilder.h"
#include "runtime/TypeOf.h"
#include "sdk/ads/max/BaseMaxInterpreter.h"
#include "sdk/ads/max/MaxInterpreterPlaceholder.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

RT_DEFINE_TYPE(BaseAssemblyLocator, "Zorv.Ostrel.Monetization.Internal.Max.BaseAssemblyLocator",
               "Ostrel.Mediation.Max.Core") {}

void BaseAssemblyLocator::Init() {
    // Emptied first so that a repeated `Init` does not add the same key twice.
    _serviceTypes = {};
    _serviceTypes.Add(System::TypeOf<BaseMaxInterpreter>().FullName(), &MaxInterpreter());
}

const System::TypeInfo& BaseAssemblyLocator::GetServiceType(const System::TypeInfo& abstractType) const {
    return *_serviceTypes.Get(abstractType.FullName());
}

const System::TypeInfo& BaseAssemblyLocator::MaxInterpreter() const {
    return System::TypeOf<MaxInterpreterPlaceholder>();
}

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
