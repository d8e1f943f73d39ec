// The platform's ad-tracking authorization behind one facade: the status, the prompt where the platform
// has one, the advertising id and the platform's settings page, through the implementation the service
// locator picks once per run (the placeholder answers Authorized and the id "default").
#pragma once

#include <memory>
#include <string>

#include "runtime/Action.h"
#include "sdk/privacy/AuthorizationStatus.h"

namespace Zorv::Ostrel::Privacy::Internal {

class BaseNativeConsent;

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

    static void ResetForTests();
};

}  // namespace Zorv::Ostrel::Privacy::Internal
