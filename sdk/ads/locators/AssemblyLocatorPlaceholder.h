// The mediation core's locator on every platform without a mediation module of its own: the bidding
// interpreter is the placeholder.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/ads/locators/BaseAssemblyLocator.h"

namespace Zorv::Ostrel::Monetization::Internal {

class AssemblyLocatorPlaceholder final : public BaseAssemblyLocator {
    RT_CLASS(AssemblyLocatorPlaceholder);

private:
    AssemblyLocatorPlaceholder() = default;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
