/*
 * Turns a platform suffix into a locator class, and an implementation class into an owned
 * instance. Both steps work on registered type data, so no platform class is named here.
 */
#include "sdk/ads/locators/LocatorLookup.h"

#include "engine/Console.h"
#include "runtime/Exception.h"
#include "runtime/Module.h"
#include "runtime/TypeInfo.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Monetization::Internal {

namespace {

[[noreturn]] void ThrowInvalidCast(const System::TypeInfo& implementation, const System::TypeInfo& base) {
    throw System::InvalidCastException("Unable to cast object of type '" + implementation.FullName() +
                                       "' to type '" + base.FullName() + "'.");
}

}  // namespace

std::string QualifiedLocatorName(const LocatorNames& names, std::string_view suffix) {
    std::string name(names.locatorName);
    name.append(suffix).append(", ").append(names.modulePrefix).append(suffix);
    name.append(", Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    return name;
}

// With the suffix "Placeholder" the qualified name asks for module "Ostrel.Mediation.Placeholder",
// while that locator is registered in "Ostrel.Mediation.Core", so it is left to the bare-name
// search.
const System::TypeInfo& FindLocatorType(const LocatorNames& names, std::string_view suffix,
                                        const System::TypeInfo& placeholderLocator) {
    if (const System::TypeInfo* type = System::TypeInfo::GetType(QualifiedLocatorName(names, suffix)))
        return *type;
    const std::string bareName = std::string(names.locatorName).append(suffix);
    if (const System::TypeInfo* type =
            System::TypeInfo::GetType(bareName, System::Module::Find(names.coreModule)))
        return *type;
    return placeholderLocator;
}

std::shared_ptr<void> CreateLocatedInstance(const System::TypeInfo& implementation,
                                            const System::TypeInfo& base, bool announce) {
    using Core::Internal::ServiceFactory;
    const ServiceFactory* factory = implementation.GetAttribute<ServiceFactory>();
    if (factory == nullptr || implementation.IsAbstract()) {
        throw System::MissingMethodException("No parameterless constructor defined for type '" +
                                             implementation.FullName() + "'.");
    }
    // The identity test comes first so that `base` itself passes without having to count as its
    // own subclass.
    if (&implementation != &base && !implementation.IsSubclassOf(base))
        ThrowInvalidCast(implementation, base);
    if (announce) {
        std::string line = "Instance created: ";
        line.append(implementation.Name());
        Engine::Console::Info(line);
    }
    // From here until the shared pointer exists nothing owns the object, so the failed cast below
    // has to destroy it by hand.
    void* instance = factory->create();
    // The base part may lie at another address than the object, so both pointers are kept: this
    // one to hand out, `instance` to delete.
    void* seenAsBase = implementation.CastInstance(instance, base);
    if (seenAsBase == nullptr) {
        factory->destroy(instance);
        ThrowInvalidCast(implementation, base);
    }
    void (*destroy)(void*) = factory->destroy;
    // The owner deletes the exact class, whatever the pointer it hands out points at.
    return std::shared_ptr<void>(seenAsBase, [instance, destroy](void*) { destroy(instance); });
}

}  // namespace Zorv::Ostrel::Monetization::Internal
