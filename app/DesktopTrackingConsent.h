// The desktop's tracking authorization when it plays a phone platform: the SDK's tracking service over the
// consent stand-in's TrackingAuthorization. While the status is NotDetermined the platform prompts; the
// flow counts as running while the prompt is open; the prompt's answer and the advertising id arrive as
// the stand-in answers them, on the main thread one frame later. Installed in NativeConsentManager's slot
// by the --tracking-authorization switch.
#pragma once

#include "sdk/privacy/BaseNativeConsent.h"

namespace App {

class DesktopTrackingConsent final : public Zorv::Ostrel::Privacy::Internal::BaseNativeConsent {
public:
    Zorv::Ostrel::Privacy::AuthorizationStatus GetAuthorizationStatus() override;
    bool FlowCompleted() override;
    void GetAdIdAsync(AdIdCallback callback) override;
    bool PromptRequired() override;
    // Opens the stand-in's prompt (or answers the status it already has); the callback hears the answer.
    void NativeConsentOptIn(StatusCallback callback) override;
};

}  // namespace App
