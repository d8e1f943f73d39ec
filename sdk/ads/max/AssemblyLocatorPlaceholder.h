// The MAX adapter's locator on every platform without a MAX module of its own: the mediation interpreter
// is the placeholder.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/ads/max/BaseAssemblyLocator.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

class AssemblyLocatorPlaceholder final : public BaseAssemblyLocator {
    RT_CLASS(AssemblyLocatorPlaceholder);

private:
    AssemblyLocatorPlaceholder() = default;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
