// The mediation core's service locator: names the class to make for the bidding interpreter. The
// Android module's locator overrides the property; every other platform keeps the placeholder. Not the
// SDK's own locator of sdk/core/, which serves the SDK's platform services.
#pragma once

#include <string>

#include "runtime/Dictionary.h"
#include "runtime/TypeRegistration.h"

namespace System {
class TypeInfo;
}

namespace Zorv::Ostrel::Monetization::Internal {

class BaseAssemblyLocator {
    RT_CLASS(BaseAssemblyLocator);

public:
    virtual ~BaseAssemblyLocator() = default;

    // Builds the one-entry map: `BaseAmazonInterpreter` to the `AmazonInterpreter()` class.
    void Init();

    // The implementation class for an abstract type; KeyNotFoundException for a type the map lacks
    // (every type before Init).
    const System::TypeInfo& GetServiceType(const System::TypeInfo& abstractType) const;

    // The bidding interpreter's class; by default `AmazonInterpreterPlaceholder`.
    virtual const System::TypeInfo& AmazonInterpreter() const;

protected:
    BaseAssemblyLocator() = default;

private:
    // Abstract type's full name to the implementation class.
    System::Dictionary<std::string, const System::TypeInfo*> _serviceTypes;
};

}  // namespace Zorv::Ostrel::Monetization::Internal
