// The MAX adapter's service locator: names the class to make for the mediation interpreter. The Android
// module's locator overrides the property; every other platform keeps the placeholder. A family of its
// own, apart from the mediation core's (sdk/ads/locators/) and the SDK's (sdk/core/).
#pragma once

#include <string>

#include "runtime/Dictionary.h"
#include "runtime/TypeRegistration.h"

namespace System {
class TypeInfo;
}

namespace Zorv::Ostrel::Monetization::Internal::Max {

class BaseAssemblyLocator {
    RT_CLASS(BaseAssemblyLocator);

public:
    virtual ~BaseAssemblyLocator() = default;

    // Builds the one-entry map: `BaseMaxInterpreter` to the `MaxInterpreter()` class.
    void Init();

    // The implementation class for an abstract type; KeyNotFoundException for a type the map lacks
    // (every type before Init).
    const System::TypeInfo& GetServiceType(const System::TypeInfo& abstractType) const;

    // The mediation interpreter's class; by default `MaxInterpreterPlaceholder`.
    virtual const System::TypeInfo& MaxInterpreter() const;

protected:
    BaseAssemblyLocator() = default;

private:
    // Abstract type's full name to the implementation class.
    System::Dictionary<std::string, const System::TypeInfo*> _serviceTypes;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
