// The service locator of every platform without a module of its own (desktop among them): each service
// base maps to its placeholder.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/core/BaseAssemblyLocator.h"

namespace Zorv::Ostrel::Core::Internal {

class AssemblyLocatorPlaceholder final : public BaseAssemblyLocator {
    RT_CLASS(AssemblyLocatorPlaceholder);

private:
    AssemblyLocatorPlaceholder() = default;
};

}  // namespace Zorv::Ostrel::Core::Internal
