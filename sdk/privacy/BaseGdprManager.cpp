/*
 * Decides from country and region whether the own popup applies, and opens or closes its single
 * instance. The reference to that instance lives in GdprManager, so this class holds no state of
 * its own.
 */
#include "sdk/privacy/BaseGdprManager.h"

#include "engine/Object.h"
#include "runtime/Action.h"
#include "runtime/TypeBuilder.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/DeveloperData.h"
#include "sdk/core/ResourceData.h"
#include "sdk/privacy/GdprManager.h"
#include "sdk/privacy/PrivacyTemplates.h"

namespace Zorv::Ostrel::Privacy::Internal {

RT_DEFINE_TYPE(BaseGdprManager, "Zorv.Ostrel.Privacy.Internal.BaseGdprManager", "Ostrel.Core") {
    type.Abstract();
}

const std::set<std::string>& BaseGdprManager::GDPRCountries() {
    static const std::set<std::string> countries = {
        "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT", "LV", "LT",
        "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB", "IS", "NO", "LI", "UK", "BR",
    };
    return countries;
}

bool BaseGdprManager::IsGDPRApplicable(const Tools::LocationData& location) {
    if (GDPRCountries().contains(location.CountryCode)) return true;
    // The region counts only together with "US": the country code "CA" by itself is not listed and
    // gives false.
    return location.CountryCode == "US" && location.Region == "CA";
}

void BaseGdprManager::OpenPopup() {
    if (GdprManager::PrivacyPanel()) return;
    GdprManager::SetPrivacyPanel(PrivacyTemplates::Place(
        Core::DeveloperData::Instance().CustomPrivacyTemplate, "DeveloperData.CustomPrivacyTemplate",
        Core::ResourceData::Instance().PrivacyPanel, "ResourceData.PrivacyPanel"));
}

void BaseGdprManager::ClosePopup() {
    // A copy of the reference, because the stored one is emptied before the panel is handed over
    // for destruction.
    Engine::Ref<Engine::GameObject> panel = GdprManager::PrivacyPanel();
    if (!panel) return;
    // Emptied first, so OpenPopup can place a new panel while the old one still awaits
    // destruction.
    GdprManager::SetPrivacyPanel({});
    PrivacyTemplates::DestroyLater(panel);
}

}  // namespace Zorv::Ostrel::Privacy::Internal
