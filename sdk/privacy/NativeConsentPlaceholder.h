// The tracking authorization of platforms without one: always Authorized, no prompt, and the id
// "default" answered at once.
#pragma once

#include "runtime/TypeRegistration.h"
#include "sdk/privacy/BaseNativeConsent.h"

namespace Zorv::Ostrel::Privacy::Internal {

class NativeConsentPlaceholder final : public BaseNativeConsent {
    RT_CLASS(NativeConsentPlaceholder);

public:
    AuthorizationStatus GetAuthorizationStatus() override { return AuthorizationStatus::Authorized; }
    void GetAdIdAsync(AdIdCallback callback) override;
};

}  // namespace Zorv::Ostrel::Privacy::Internal
