// The platform's ad-tracking authorization behind one facade: the status, the prompt where the platform
// has one, the advertising id and the platform's settings page, through the implementation the service
// locator picks once per run (the placeholder answers Authorized and the id "default").
#pragma once

#include <memory>
#include <string>

#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "sdk/privacy/AuthorizationStatus.h"
#include "sdk/privacy/BaseNativeConsent.h"

namespace Zorv::Ostrel::Privacy::Internal {

class NativeConsentManager {
public:
    using StatusListener = System::Action<AuthorizationStatus>;

    NativeConsentManager() = delete;

    // Made once by the service locator on first use; tests and the desktop adapter put their own in the
    // slot (null: made again on next use).
    static BaseNativeConsent& Instance();
    static void SetInstanceForTests(std::unique_ptr<BaseNativeConsent> instance);

    // The early stage calls it from PrivacyManager::Init: fetches the advertising id once the status is
    // known and, where the platform prompts, opens the prompt.
    static void Init();

    static AuthorizationStatus GetAuthorizationStatus();
    // With a prompt the listener is kept and told the prompt's answer; without one it is called once, at
    // once, with the current status and not kept. A null listener does nothing.
    static void AddAuthorizationStatusChangedListener(const StatusListener& listener);
    static void RemoveAuthorizationStatusChangedListener(const StatusListener& listener);
    static void InvokeAuthorizationStatusChanged(AuthorizationStatus status);
    static void HandleAdvertisingIdentifierCallback(const std::string& advertisingId, bool trackingEnabled,
                                                    const std::string& errorMessage);
    static void UpdateConversionValue(int value);
    static void OpenSettingsIfDeclined();
    // NotDetermined while the platform's flow has not completed.
    static bool LoaderHoldRequired();

    // For tests: no instance, no listeners.
    static void ResetForTests();

private:
    // Init's listener: whatever the status, the advertising id is fetched once it is known.
    static void OnAuthorizationStatusKnown(AuthorizationStatus status);

    static inline std::unique_ptr<BaseNativeConsent> _Instance;
    static inline System::Chain<StatusListener> _authorizationStatusChanged;
};

}  // namespace Zorv::Ostrel::Privacy::Internal
