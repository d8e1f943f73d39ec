// The mediation core's locator of the Android module: the bidding interpreter forwards to the bidding
// SDK. Also chosen on desktop while the stand-in SDKs are on.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/ads/locators/BaseAssemblyLocator.h"

namespace Zorv::Ostrel::Monetization::Internal {

class AssemblyLocatorAndroid final : public BaseAssemblyLocator {
    RT_CLASS(AssemblyLocatorAndroid);

public:
    const System::TypeInfo& AmazonInterpreter() const override;

private:
    AssemblyLocatorAndroid() = default;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
