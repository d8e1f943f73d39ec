/*
 * Forwards consent calls to one lazily made platform object and keeps the chain of status
 * listeners. Init drives the main path: it registers a listener for the status, then opens the
 * prompt if the platform has one. The prompt's answer comes back through
 * InvokeAuthorizationStatusChanged, runs the chain, starts the id fetch and ends in
 * HandleAdvertisingIdentifierCallback, which logs the outcome and stores the id. Without a prompt
 * the chain is bypassed and the fetch starts inside the registration itself.
 */
#include "sdk/privacy/NativeConsentManager.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/Console.h"
#include "runtime/Exception.h"
#include "sdk/core/Log.h"
#include "sdk/core/ReflectionHelper.h"
#include "sdk/core/Tag.h"
#include "sdk/privacy/NativeConsentPlaceholder.h"
#include "sdk/privacy/PrivacyManager.h"

namespace Zorv::Ostrel::Privacy::Internal {

using Core::Internal::Tag;

BaseNativeConsent& NativeConsentManager::Instance() {
    if (_Instance == nullptr) {
        try {
            _Instance = Core::Internal::ReflectionHelper::GetServiceInstance<BaseNativeConsent>();
        } catch (...) {
            Engine::Console::Error("NativeConsent service not located, using NativeConsentPlaceholder: " +
                                   System::ExceptionText(std::current_exception()));
        }
        // Covers both a throw and a null result without one, so the slot is filled before it is
        // dereferenced.
        if (_Instance == nullptr) _Instance = std::make_unique<NativeConsentPlaceholder>();
    }
    return *_Instance;
}

void NativeConsentManager::SetInstanceForTests(std::unique_ptr<BaseNativeConsent> instance) {
    // The old instance is destroyed here, so references taken from Instance() earlier dangle. Kept
    // listeners stay in the chain.
    _Instance = std::move(instance);
}

void NativeConsentManager::Init() {
    // Registered before the prompt opens: an answer delivered inside NativeConsentOptIn would
    // otherwise run the chain without the id fetch.
    AddAuthorizationStatusChangedListener(RT_STATIC(NativeConsentManager, OnAuthorizationStatusKnown));
    if (Instance().PromptRequired())
        Instance().NativeConsentOptIn(RT_STATIC(NativeConsentManager, InvokeAuthorizationStatusChanged));
}

void NativeConsentManager::OnAuthorizationStatusKnown(AuthorizationStatus) {
    Instance().GetAdIdAsync(RT_STATIC(NativeConsentManager, HandleAdvertisingIdentifierCallback));
}

AuthorizationStatus NativeConsentManager::GetAuthorizationStatus() {
    return Instance().GetAuthorizationStatus();
}

void NativeConsentManager::AddAuthorizationStatusChangedListener(const StatusListener& listener) {
    if (listener.IsNull()) return;
    if (Instance().PromptRequired()) {
        _authorizationStatusChanged.Add(listener);
        return;
    }
    // No prompt will answer: the status is final now, so the listener hears it once and is not kept.
    // Called directly on purpose: a throwing listener reaches the caller.
    listener(Instance().GetAuthorizationStatus());
}

void NativeConsentManager::RemoveAuthorizationStatusChangedListener(const StatusListener& listener) {
    _authorizationStatusChanged.Remove(listener);
}

void NativeConsentManager::InvokeAuthorizationStatusChanged(AuthorizationStatus status) {
    // Listeners stay in the chain after they are told, so a second call reaches them again.
    if (!_authorizationStatusChanged.IsEmpty()) _authorizationStatusChanged.Invoke(status);
}

void NativeConsentManager::HandleAdvertisingIdentifierCallback(const std::string& advertisingId,
                                                               bool trackingEnabled,
                                                               const std::string& errorMessage) {
    // The id itself stays out of every log: only whether there was one shows.
    const std::string shownId = advertisingId.empty() ? "" : "<redacted>";
    Core::Log::InfoSilent(Tag::ADS, "Advertising ID fetch: advertisingId: \"" + shownId +
                                        "\" | trackingEnabled: " + (trackingEnabled ? "True" : "False") +
                                        " | errorMsg: \"" + errorMessage + "\"");
    // An empty id leaves the stored one in place; trackingEnabled and errorMessage have no say in
    // it.
    if (!advertisingId.empty()) PrivacyManager::SetIDFA(advertisingId);
}

void NativeConsentManager::UpdateConversionValue(int value) { Instance().UpdateConversionValue(value); }

void NativeConsentManager::OpenSettingsIfDeclined() {
    // NotDetermined and Restricted open the settings too, not just Denied.
    if (GetAuthorizationStatus() != AuthorizationStatus::Authorized) Instance().OpenSettings();
}

bool NativeConsentManager::LoaderHoldRequired() {
    return GetAuthorizationStatus() == AuthorizationStatus::NotDetermined && !Instance().FlowCompleted();
}

void NativeConsentManager::ResetForTests() {
    _authorizationStatusChanged = {};
    _Instance.reset();
}

}  // namespace Zorv::Ostrel::Privacy::Internal
