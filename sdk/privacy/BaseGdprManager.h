// The platform side of the GDPR/CCPA popup: whether the own popup applies where the device is, and
// opening and closing the one popup instance that GdprManager keeps. Platforms override only what they
// answer differently (the placeholder never applies).
#pragma once

#include <set>
#include <string>

#include "runtime/TypeRegistration.h"
#include "sdk/device/LocationData.h"

namespace Zorv::Ostrel::Privacy::Internal {

class BaseGdprManager {
    RT_CLASS(BaseGdprManager);

public:
    virtual ~BaseGdprManager() = default;

    // The 33 country codes where the popup applies, matched exactly (upper case).
    static const std::set<std::string>& GDPRCountries();

    // A listed country, or "US" with region "CA"; both compared exactly and case-sensitively.
    virtual bool IsGDPRApplicable(const Tools::LocationData& location);
    // Places the developer's privacy template (else ResourceData's) and keeps it as
    // GdprManager::PrivacyPanel(); nothing while a live one is open.
    virtual void OpenPopup();
    // Forgets the open instance at once and destroys it on a later frame, never inside the click that
    // answered it.
    virtual void ClosePopup();

protected:
    BaseGdprManager() = default;
};

}  // namespace Zorv::Ostrel::Privacy::Internal
