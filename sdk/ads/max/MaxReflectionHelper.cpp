/*
 * Chooses the platform's locator on first use, keeps it in a static for later calls, and answers
 * service type lookups through it.
 */
#include "sdk/ads/max/MaxReflectionHelper.h"

#include "sdk/ads/MediationModuleReflectionHelper.h"
#include "sdk/ads/max/AssemblyLocatorPlaceholder.h"

namespace Zorv::Ostrel::Monetization::Internal::Max {

std::string_view MaxReflectionHelper::PlatformSuffix(Engine::Platform platform, bool useStandIns) {
    if (platform == Engine::Platform::Editor) return "Editor";
    return MediationModuleReflectionHelper::PlatformSuffix(platform, useStandIns);
}

BaseAssemblyLocator& MaxReflectionHelper::Locator() {
    if (_AssemblyLocator != nullptr) return *_AssemblyLocator;
    const std::string_view suffix =
        PlatformSuffix(Engine::Application::Platform(), MediationModuleReflectionHelper::UseStandIns());
    const System::TypeInfo& type =
        FindLocatorType(LOCATOR_NAMES, suffix, System::TypeOf<AssemblyLocatorPlaceholder>());
    // The base type is handed over along with the located type; the static cast does no check of
    // its own and relies on that relation.
    auto locator = std::static_pointer_cast<BaseAssemblyLocator>(
        CreateLocatedInstance(type, System::TypeOf<BaseAssemblyLocator>(), false));
    // Init runs before the locator is stored, so if it throws, the static stays null and the next
    // call starts over.
    locator->Init();
    _AssemblyLocator = std::move(locator);
    return *_AssemblyLocator;
}

const System::TypeInfo& MaxReflectionHelper::GetServiceType(const System::TypeInfo& abstractType) {
    return Locator().GetServiceType(abstractType);
}

void MaxReflectionHelper::ResetForTests() { _AssemblyLocator.reset(); }

}  // namespace Zorv::Ostrel::Monetization::Internal::Max
