/*
 * Turns the current platform into one service locator, and a service base into a live object of
 * the class that locator names. Both the locator and the services are made by CreateService. The
 * locator is kept in a static pointer once its Init has returned, so a later change of platform
 * goes unseen until ResetForTests. A failed choice keeps nothing, so the next call searches again.
 */
#include "sdk/core/ReflectionHelper.h"

#include "engine/Console.h"
#include "runtime/Exception.h"
#include "runtime/Module.h"
#include "runtime/TypeInfo.h"
#include "sdk/core/ServiceFactory.h"

namespace Zorv::Ostrel::Core::Internal {

std::string_view ReflectionHelper::PlatformSuffix(Engine::Platform platform) {
    switch (platform) {
        case Engine::Platform::Editor:
            return "Editor";
        case Engine::Platform::Android:
            return "Android";
        case Engine::Platform::IPhone:
            return "IOS";
        case Engine::Platform::DesktopPlayer:
            // Desktop shares the result after the switch with values outside the enum.
            break;
    }
    return "Placeholder";
}

std::string ReflectionHelper::QualifiedLocatorName(std::string_view suffix) {
    std::string name(LOCATOR_NAME);
    // The suffix goes in twice, first to end the class name and then to name the module: "IOS"
    // gives "Zorv.Ostrel.Core.Internal.AssemblyLocatorIOS, Ostrel.IOS" before the fixed version
    // part.
    name.append(suffix).append(", Ostrel.").append(suffix);
    name.append(", Version=1.0.0.0, Culture=neutral, PublicKeyToken=null");
    return name;
}

BaseAssemblyLocator& ReflectionHelper::Locator() {
    if (_AssemblyLocator != nullptr) return *_AssemblyLocator;
    const std::string_view suffix = PlatformSuffix(Engine::Application::Platform());
    const std::string name = std::string(LOCATOR_NAME).append(suffix);
    // The platform module's locator first; the plain name then finds the core module's placeholder.
    const System::TypeInfo* type = System::TypeInfo::GetType(QualifiedLocatorName(suffix));
    if (type == nullptr) type = System::TypeInfo::GetType(name, System::Module::Find("Ostrel.Core"));
    if (type == nullptr) {
        throw System::InvalidOperationException("The service locator '" + name + "' is not registered.");
    }
    void* created = CreateService(*type, System::TypeOf<BaseAssemblyLocator>());
    auto locator = std::unique_ptr<BaseAssemblyLocator>(static_cast<BaseAssemblyLocator*>(created));
    // Init runs before the static takes ownership, so if it throws, the unique_ptr frees this
    // locator and no half-prepared one is kept.
    locator->Init();
    _AssemblyLocator = std::move(locator);
    return *_AssemblyLocator;
}

const System::TypeInfo& ReflectionHelper::GetServiceType(const System::TypeInfo& baseType) {
    return Locator().GetServiceType(baseType.FullName());
}

const System::TypeInfo& ReflectionHelper::GetServiceType(std::string_view baseFullName) {
    return Locator().GetServiceType(baseFullName);
}

void* ReflectionHelper::CreateService(const System::TypeInfo& implementation, const System::TypeInfo& base) {
    const ServiceFactory* factory = implementation.GetAttribute<ServiceFactory>();
    // This check and the next come before the console line and the creation, so a refused class is
    // neither announced nor made.
    if (factory == nullptr || implementation.IsAbstract()) {
        throw System::MissingMethodException("No parameterless constructor defined for type '" +
                                             implementation.FullName() + "'.");
    }
    if (&implementation != &base && !implementation.IsSubclassOf(base)) {
        throw System::InvalidCastException("Unable to cast object of type '" + implementation.FullName() +
                                           "' to type '" + base.FullName() + "'.");
    }
    // Locators are made silently; only services announce themselves.
    if (&base != &System::TypeOf<BaseAssemblyLocator>()) {
        std::string line = "Instance created: ";
        line.append(implementation.Name());
        Engine::Console::Info(line);
    }
    void* instance = factory->create();
    // Callers cast the returned void* straight to the base, so it must already point at the base
    // part of the object.
    void* seenAsBase = implementation.CastInstance(instance, base);
    if (seenAsBase == nullptr) {
        // destroy deletes through the exact class, so it needs the pointer that create returned.
        factory->destroy(instance);
        throw System::InvalidCastException("Unable to cast object of type '" + implementation.FullName() +
                                           "' to type '" + base.FullName() + "'.");
    }
    return seenAsBase;
}

void ReflectionHelper::ResetForTests() { _AssemblyLocator.reset(); }

}  // namespace Zorv::Ostrel::Core::Internal
