#include "app/DesktopTrackingConsent.h"

#include <string>
#include <utility>

#include "sdk/core/ListenerControlExtensions.h"
#include "sdks/consent/TrackingAuthorization.h"

namespace App {

using Sdks::Consent::TrackingAuthorization;
using Sdks::Consent::TrackingStatus;
using Zorv::Ostrel::Privacy::AuthorizationStatus;
using Zorv::Ostrel::Tools::Internal::ListenerControlExtensions;

namespace {

// The two enums number their statuses alike; anything else the stand-in might answer counts as undecided.
AuthorizationStatus ToAuthorizationStatus(TrackingStatus status) {
    // Without a default label, a compiler that checks enum switches can report an enumerator added
    // later.
    switch (status) {
        case TrackingStatus::Restricted:
            return AuthorizationStatus::Restricted;
        case TrackingStatus::Denied:
            return AuthorizationStatus::Denied;
        case TrackingStatus::Authorized:
            return AuthorizationStatus::Authorized;
        case TrackingStatus::NotDetermined:
            break;
    }
    return AuthorizationStatus::NotDetermined;
}

}  // namespace

AuthorizationStatus DesktopTrackingConsent::GetAuthorizationStatus() {
    return ToAuthorizationStatus(TrackingAuthorization::Status());
}

// True before the prompt has opened as well, so it takes PromptRequired too to tell finished from
// not started.
bool DesktopTrackingConsent::FlowCompleted() { return !TrackingAuthorization::PromptOpen(); }

void DesktopTrackingConsent::GetAdIdAsync(AdIdCallback callback) {
    // Only the callback is held, never this object: the slot may be replaced before the answer comes.
    TrackingAuthorization::GetAdvertisingId([callback = std::move(callback)](const std::string& advertisingId,
                                                                             bool trackingEnabled,
                                                                             const std::string& error) {
        ListenerControlExtensions::SafeInvoke(callback, advertisingId, trackingEnabled, error);
    });
}

bool DesktopTrackingConsent::PromptRequired() {
    return TrackingAuthorization::Status() == TrackingStatus::NotDetermined;
}

void DesktopTrackingConsent::NativeConsentOptIn(StatusCallback callback) {
    // The status is converted when the answer comes, and the lambda owns the callback until then.
    TrackingAuthorization::RequestAuthorization([callback = std::move(callback)](TrackingStatus status) {
        ListenerControlExtensions::SafeInvoke(callback, ToAuthorizationStatus(status));
    });
}

}  // namespace App
