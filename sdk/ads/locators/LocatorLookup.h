// What the two mediation locator families (the core one beside this file and the MAX one in sdk/ads/max/)
// share: finding the platform's locator class by name, and making a located class through its
// `ServiceFactory` annotation, seen as the abstract type asked for.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace System {
class TypeInfo;
}

namespace Zorv::Ostrel::Monetization::Internal {

struct LocatorNames {
    // "<namespace>.AssemblyLocator", the suffix follows.
    std::string_view locatorName;
    // "Ostrel.Mediation." or "Ostrel.Mediation.Max.", the suffix follows.
    std::string_view modulePrefix;
    // The family's core module, where the bare name finds the placeholder locator.
    std::string_view coreModule;
};

// "<locator name><suffix>, <module prefix><suffix>, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null".
std::string QualifiedLocatorName(const LocatorNames& names, std::string_view suffix);

// The locator class for the suffix: by its qualified name, else by the bare name in the family's core
// module, else `placeholderLocator` (a platform whose locator is not part of the system).
const System::TypeInfo& FindLocatorType(const LocatorNames& names, std::string_view suffix,
                                        const System::TypeInfo& placeholderLocator);

// A new instance of `implementation`, as a pointer to its `base` part that deletes through the exact
// class. With `announce`, writes "Instance created: <short name>" to the engine console first.
// MissingMethodException for a class without a ServiceFactory (or an abstract one); InvalidCastException,
// and nothing written or made, when `implementation` is not `base` or derived from it.
std::shared_ptr<void> CreateLocatedInstance(const System::TypeInfo& implementation,
                                            const System::TypeInfo& base, bool announce);

}  // namespace Zorv::Ostrel::Monetization::Internal
