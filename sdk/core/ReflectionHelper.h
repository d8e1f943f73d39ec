// Where the SDK's facades get their platform services: picks the platform's locator once, by name, and
// makes the implementation the locator names for a service base.
//
//   static std::unique_ptr<BaseLog> instance = ReflectionHelper::GetServiceInstance<BaseLog>();
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "runtime/TypeOf.h"
#include "sdk/core/BaseAssemblyLocator.h"

namespace Zorv::Ostrel::Core::Internal {

class ReflectionHelper {
public:
    static constexpr std::string_view LOCATOR_NAME = "Zorv.Ostrel.Core.Internal.AssemblyLocator";

    ReflectionHelper() = delete;

    // The implementation class the locator maps the base to; writes nothing. The first call of any
    // operation here chooses the locator; when none can be chosen every call throws
    // InvalidOperationException naming it.
    static const System::TypeInfo& GetServiceType(const System::TypeInfo& baseType);
    static const System::TypeInfo& GetServiceType(std::string_view baseFullName);

    // A new instance of the implementation for T, after writing "Instance created: <short name>" to the
    // engine console (at every log level). Each call makes a new one; facades keep theirs.
    template <class T>
    static std::unique_ptr<T> GetServiceInstance() {
        const System::TypeInfo& base = System::TypeOf<T>();
        return std::unique_ptr<T>(static_cast<T*>(CreateService(GetServiceType(base), base)));
    }

    // "Editor", "Android", "IOS" or "Placeholder".
    static std::string_view PlatformSuffix(Engine::Platform platform);
    // The locator's name with its module: "<name>, Ostrel.<suffix>, Version=1.0.0.0, Culture=neutral,
    // PublicKeyToken=null".
    static std::string QualifiedLocatorName(std::string_view suffix);

    // The chosen locator (chosen now if need be).
    static BaseAssemblyLocator& Locator();

    // For tests: forgets the locator, so the next call chooses again (for the platform then set).
    static void ResetForTests();

private:
    // The implementation made through its ServiceFactory and seen as `base`.
    static void* CreateService(const System::TypeInfo& implementation, const System::TypeInfo& base);

    static inline std::unique_ptr<BaseAssemblyLocator> _AssemblyLocator;
};

}  // namespace Zorv::Ostrel::Core::Internal
