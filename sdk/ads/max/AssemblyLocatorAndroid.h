// The MAX adapter's locator of the Android module: the mediation interpreter forwards to the mediation
// SDK. Also chosen on desktop while the stand-in SDKs are on.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/ads/max/BaseAssemblyLocator.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

class AssemblyLocatorAndroid final : public BaseAssemblyLocator {
    RT_CLASS(AssemblyLocatorAndroid);

public:
    const System::TypeInfo& MaxInterpreter() const override;

private:
    AssemblyLocatorAndroid() = default;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
