#include "app/ConsentWiring.h"

#include <memory>

#include "app/DesktopTrackingConsent.h"
#include "sdk/device/GeoLocation.h"
#include "sdk/privacy/NativeConsentManager.h"
#include "sdks/consent/TrackingAuthorization.h"

namespace App {

std::optional<std::string> ConsentRegionCountry() {
    using Zorv::Ostrel::Tools::GeoLocation;
    if (GeoLocation::IsRequesting()) return std::nullopt;
    const Zorv::Ostrel::Tools::LocationData location = GeoLocation::GetLocationData();
    // A country from another source, such as DE with IsIPBased false, becomes the empty string,
    // which is an answer, whereas nullopt means still waiting.
    return location.IsIPBased ? location.CountryCode : std::string();
}

void ConfigureConsent(Sdks::Consent::Region region, std::optional<TrackingChoice> tracking) {
    // Starting from the current settings keeps the fields that are not set here.
    Sdks::Consent::Settings settings = Sdks::Consent::ConsentPlatform::Shared().CurrentSettings();
    settings.region = region;
    settings.regionProvider = &ConsentRegionCountry;
    Sdks::Consent::ConsentPlatform::Shared().Configure(std::move(settings));

    using Sdks::Consent::TrackingAuthorization;
    using Sdks::Consent::TrackingStatus;
    using Zorv::Ostrel::Privacy::Internal::NativeConsentManager;
    if (!tracking) {
        // The placeholder, made by the service locator on first use.
        NativeConsentManager::SetInstanceForTests(nullptr);
        return;
    }
    switch (*tracking) {
        case TrackingChoice::Prompt:
            break;  // what the data folder holds: the prompt on a first start
        case TrackingChoice::Authorized:
            TrackingAuthorization::TestControl::SetStatus(TrackingStatus::Authorized);
            break;
        case TrackingChoice::Denied:
            TrackingAuthorization::TestControl::SetStatus(TrackingStatus::Denied);
            break;
        case TrackingChoice::Restricted:
            TrackingAuthorization::TestControl::SetStatus(TrackingStatus::Restricted);
            break;
    }
    NativeConsentManager::SetInstanceForTests(std::make_unique<DesktopTrackingConsent>());
}

}  // namespace App
