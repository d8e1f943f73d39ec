// Where the MAX ad manager gets its bidding interpreter: picks the mediation core's locator once, by
// platform, and makes the class it names. Android, and desktop while the stand-in SDKs are on (the
// default), get the forwarder over the bidding stand-in; otherwise the placeholder.
//
//   std::shared_ptr<BaseAmazonInterpreter> bidding =
//       MediationModuleReflectionHelper::GetServiceInstance<Internal::BaseAmazonInterpreter>();
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "runtime/TypeOf.h"
#include "sdk/ads/locators/BaseAssemblyLocator.h"
#include "sdk/ads/locators/LocatorLookup.h"

namespace Zorv::Ostrel::Monetization {

class MediationModuleReflectionHelper {
public:
    static constexpr Internal::LocatorNames LOCATOR_NAMES = {
        "Zorv.Ostrel.Monetization.Internal.AssemblyLocator", "Ostrel.Mediation.", "Ostrel.Mediation.Core"};

    MediationModuleReflectionHelper() = delete;

    // The implementation class the chosen locator maps the abstract type to (KeyNotFoundException for a
    // type it does not serve). The first call of any operation here chooses the locator.
    static const System::TypeInfo& GetServiceType(const System::TypeInfo& abstractType);

    // A new instance of T's implementation, after "Instance created: <short name>" on the engine console.
    // InvalidCastException when the located class is not a T.
    template <class T>
    static std::shared_ptr<T> GetServiceInstance() {
        const System::TypeInfo& abstractType = System::TypeOf<T>();
        return std::static_pointer_cast<T>(
            Internal::CreateLocatedInstance(GetServiceType(abstractType), abstractType, true));
    }

    // "Android" on Android and on desktop with the stand-ins on, "IOS" on iOS, else "Placeholder".
    static std::string_view PlatformSuffix(Engine::Platform platform, bool useStandIns);

    // Whether the desktop build runs the forwarding interpreters on the stand-in SDKs (true unless set).
    // Read when a locator is chosen, here and by the MAX family's helper: set it before the first ad
    // manager exists (the app does so from `--ad-sdks`).
    static bool UseStandIns() { return _useStandIns; }
    static void SetUseStandIns(bool useStandIns);

    // The chosen locator (chosen now if need be).
    static Internal::BaseAssemblyLocator& Locator();

    // For tests: forgets the locator and turns the stand-ins off, so the next choice is the placeholder
    // one on desktop (and follows the platform and setting then in force).
    static void ResetForTests();

private:
    static inline std::shared_ptr<Internal::BaseAssemblyLocator> _AssemblyLocator;
    static inline bool _useStandIns = true;
};

}  // namespace Zorv::Ostrel::Monetization
