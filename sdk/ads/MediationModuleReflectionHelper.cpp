#include "sdk/ads/MediationModuleReflectionHelper.h"

#include "sdk/ads/locators/AssemblyLocatorPlaceholder.h"

namespace Zorv::Ostrel::Monetization {

std::string_view MediationModuleReflectionHelper::PlatformSuffix(Engine::Platform platform,
                                                                 bool useStandIns) {
    switch (platform) {
        case Engine::Platform::Android:
            return "Android";
        case Engine::Platform::IPhone:
            return "IOS";
        case Engine::Platform::DesktopPlayer:
            // The desktop build's stand-ins play the vendors' Android interface.
            if (useStandIns) return "Android";
            break;
        case Engine::Platform::Editor:
            break;
    }
    return "Placeholder";
}

void MediationModuleReflectionHelper::SetUseStandIns(bool useStandIns) { _useStandIns = useStandIns; }

Internal::BaseAssemblyLocator& MediationModuleReflectionHelper::Locator() {
    if (_AssemblyLocator != nullptr) return *_AssemblyLocator;
    const std::string_view suffix = PlatformSuffix(Engine::Application::Platform(), _useStandIns);
    const System::TypeInfo& type = Internal::FindLocatorType(
        LOCATOR_NAMES, suffix, System::TypeOf<Internal::AssemblyLocatorPlaceholder>());
    auto locator = std::static_pointer_cast<Internal::BaseAssemblyLocator>(
        Internal::CreateLocatedInstance(type, System::TypeOf<Internal::BaseAssemblyLocator>(), false));
    locator->Init();
    _AssemblyLocator = std::move(locator);
    return *_AssemblyLocator;
}

const System::TypeInfo& MediationModuleReflectionHelper::GetServiceType(
    const System::TypeInfo& abstractType) {
    return Locator().GetServiceType(abstractType);
}

void MediationModuleReflectionHelper::ResetForTests() {
    _AssemblyLocator.reset();
    _useStandIns = false;
}

}  // namespace Zorv::Ostrel::Monetization
