// The platform's ad-tracking authorization as NativeConsentManager asks for it; the locator picks one
// implementation per run (the placeholder off the phone platforms). Operations keep the platform's slot
// order; the ones not marked abstract have the base answers below.
#pragma once

#include <string>

#include "runtime/Action.h"
#include "runtime/TypeRegistration.h"
#include "sdk/privacy/AuthorizationStatus.h"

namespace Zorv::Ostrel::Privacy::Internal {

class BaseNativeConsent {
    RT_CLASS(BaseNativeConsent);

public:
    // The advertising id, whether tracking is enabled, and an error message (empty on success).
    using AdIdCallback = System::Action<std::string, bool, std::string>;
    using StatusCallback = System::Action<AuthorizationStatus>;

    virtual ~BaseNativeConsent() = default;

    virtual AuthorizationStatus GetAuthorizationStatus() = 0;
    // False while the platform's own authorization flow is still running.
    virtual bool FlowCompleted() { return true; }
    virtual void GetAdIdAsync(AdIdCallback callback) = 0;
    virtual void UpdateConversionValue(int value);
    // Whether the platform has a prompt still to show.
    virtual bool PromptRequired() { return false; }
    // Asks the user where the platform prompts; the base has nothing to ask and answers Authorized,
    // guarded, at once.
    virtual void NativeConsentOptIn(StatusCallback callback);
    virtual void OpenSettings();
};

}  // namespace Zorv::Ostrel::Privacy::Internal
