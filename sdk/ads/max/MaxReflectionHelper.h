// Where the MAX ad manager gets its mediation interpreter: picks the MAX adapter's locator once, by
// platform, and makes the class it names. Android, and desktop while the stand-in SDKs are on
// (`MediationModuleReflectionHelper::UseStandIns`), get the forwarder over the mediation stand-in;
// otherwise the placeholder.
//
//   std::shared_ptr<BaseMaxInterpreter> max = MaxReflectionHelper::GetServiceInstance<BaseMaxInterpreter>();
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "runtime/TypeOf.h"
#include "sdk/ads/locators/LocatorLookup.h"
#include "sdk/ads/max/BaseAssemblyLocator.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

class MaxReflectionHelper {
public:
    static constexpr LocatorNames LOCATOR_NAMES = {"Zorv.Ostrel.Monetization.Internal.Max.AssemblyLocator",
                                                   "Ostrel.Mediation.Max.", "Ostrel.Mediation.Max.Core"};

    MaxReflectionHelper() = delete;

    // The implementation class the chosen locator maps the abstract type to (KeyNotFoundException for a
    // type it does not serve). The first call of any operation here chooses the locator.
    static const System::TypeInfo& GetServiceType(const System::TypeInfo& abstractType);

    // A new instance of T's implementation, after "Instance created: <short name>" on the engine console.
    // InvalidCastException when the located class is not a T.
    template <class T>
    static std::shared_ptr<T> GetServiceInstance() {
        const System::TypeInfo& abstractType = System::TypeOf<T>();
        return std::static_pointer_cast<T>(
            CreateLocatedInstance(GetServiceType(abstractType), abstractType, true));
    }

    // "Editor" in the engine's editor; otherwise as the mediation core's helper answers.
    static std::string_view PlatformSuffix(Engine::Platform platform, bool useStandIns);

    // The chosen locator (chosen now if need be).
    static BaseAssemblyLocator& Locator();

    // For tests: forgets the locator, so the next call chooses again for the platform and stand-in
    // setting then in force (`MediationModuleReflectionHelper::ResetForTests` turns the stand-ins off).
    static void ResetForTests();

private:
    static inline std::shared_ptr<BaseAssemblyLocator> _AssemblyLocator;
};

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
