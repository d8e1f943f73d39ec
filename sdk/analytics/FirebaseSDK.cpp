/*
 * Brings the analytics SDK up and keeps it informed of the user's consent. Init subscribes to
 * consent changes and starts an asynchronous dependency check; only a positive answer sets
 * _Initialized and runs the start-up steps in order. Consent may arrive before or after that
 * moment, so it is kept in two static optionals and passed on by whichever event comes second. If
 * the check fails, the analytics queues are closed instead.
 */
#include "sdk/analytics/FirebaseSDK.h"

#if defined(OSTREL_WITH_SDKS_ANALYTICS)

#include <exception>

#include "runtime/Exception.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/analytics/RemoteConfigManager.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"
#include "sdk/privacy/TCFManager.h"
#include "sdks/analytics/ConsentStatus.h"
#include "sdks/analytics/ConsentType.h"
#include "sdks/analytics/Dependencies.h"
#include "sdks/analytics/DependencyStatus.h"
#include "sdks/analytics/EventLog.h"
#include "sdks/analytics/Installation.h"

namespace Zorv::Ostrel::Data {
namespace {

using Core::Log;
using Core::Internal::Tag;

// An unknown status gives an empty text, so the service log shows a blank after its label.
std::string StatusText(const std::optional<FirebaseSDK::ConsentStatus>& status) {
    if (!status.has_value()) return std::string();
    return *status == FirebaseSDK::ConsentStatus::Granted ? "Granted" : "Denied";
}

Sdks::Analytics::ConsentStatus ToSdk(FirebaseSDK::ConsentStatus status) {
    return status == FirebaseSDK::ConsentStatus::Granted ? Sdks::Analytics::ConsentStatus::Granted
                                                         : Sdks::Analytics::ConsentStatus::Denied;
}

// The SDK's continuations run in its dispatcher's frame update: a failing step is logged there and the
// steps after it still run.
template <class F>
void Step(const char* what, F&& step) {
    try {
        step();
    } catch (...) {
        // The step's name goes into the message, for example "FirebaseSDK.SetInstallationId
        // failed: " followed by the exception's text.
        Log::Error(Tag::DATA, std::string("FirebaseSDK.") + what +
                                  " failed: " + System::ExceptionText(std::current_exception()));
    }
}

}  // namespace

void FirebaseSDK::Init() {
    Log::InfoSilent(Tag::DATA, "Firebase trying to initialize");
    // Subscribing before the check means that consent given while it runs is stored, and then
    // picked up by the SetConsentValues step.
    Privacy::TCFManager::AddConsentChangeListener(RT_STATIC(FirebaseSDK, OnConsentChanged));
    Sdks::Analytics::Dependencies::CheckAndFix([](Sdks::Analytics::DependencyStatus status) {
        if (status != Sdks::Analytics::DependencyStatus::Available) {
            Log::Error(Tag::DATA, "Could not resolve all Firebase dependencies: " +
                                      std::string(Sdks::Analytics::DependencyStatusName(status)));
            // Nothing will ever be sent in this run: what was held, and everything later, is dropped.
            GameData::Internal::BaseAnalyticsManager::CloseQueues();
            return;
        }
        Log::InfoSilent(Tag::DATA, "Successfully initialized Firebase");
        // Set ahead of the steps; from here on OnConsentChanged passes new answers straight to the
        // SDK.
        _Initialized = true;
        // Consent already known is passed on first and held events are replayed last, so the
        // replay runs after the consent, configuration and installation id calls have been made.
        Step("SetConsentValues", [] { SetConsentValues(); });
        Step("RemoteConfigManager.Init", [] { GameData::RemoteConfigManager::Init(); });
        Step("SetInstallationId", [] { SetInstallationId(); });
        Step("SubmitQueuedObjects", [] { GameData::Analytics::SubmitQueuedObjects(); });
    });
}

void FirebaseSDK::OnConsentChanged(Privacy::TCFVendorConsentStatus ad,
                                   Privacy::TCFVendorConsentStatus analytics) {
    // Before the notice has been shown the arguments are not an answer by the user, so both
    // optionals stay empty and nothing is sent.
    if (!Privacy::TCFManager::HasBeenShownBefore()) return;
    // Only Accepted grants; every other vendor status counts as Denied.
    _AdConsentStatus =
        ad == Privacy::TCFVendorConsentStatus::Accepted ? ConsentStatus::Granted : ConsentStatus::Denied;
    _AnalyticsConsentStatus = analytics == Privacy::TCFVendorConsentStatus::Accepted ? ConsentStatus::Granted
                                                                                     : ConsentStatus::Denied;
    // Without a ready SDK the values are just stored, and Init's callback sends them later.
    if (_Initialized) SetConsentValues();
}

void FirebaseSDK::SetConsentValues() {
    // Reached from Init even when the user has not answered yet; then no consent call is made at
    // all, rather than one with a guessed value.
    if (!_AdConsentStatus.has_value() || !_AnalyticsConsentStatus.has_value()) return;
    Log::Info(Tag::DATA, "Setting Firebase consent values: " + StatusText(_AdConsentStatus) + " " +
                             StatusText(_AnalyticsConsentStatus));
    using Sdks::Analytics::ConsentType;
    using Sdks::Analytics::EventLog;
    // The single ad answer drives three SDK consent types, while the analytics answer drives only
    // storage. With ads denied and analytics accepted, the first three calls send Denied and the
    // last sends Granted.
    EventLog::SetConsent(ConsentType::AdStorage, ToSdk(*_AdConsentStatus));
    EventLog::SetConsent(ConsentType::AdUserData, ToSdk(*_AdConsentStatus));
    EventLog::SetConsent(ConsentType::AdPersonalization, ToSdk(*_AdConsentStatus));
    EventLog::SetConsent(ConsentType::AnalyticsStorage, ToSdk(*_AnalyticsConsentStatus));
}

void FirebaseSDK::SetInstallationId() {
    Sdks::Analytics::Installation::RequestId([](const Sdks::Analytics::Installation::IdResult& result) {
        // The id arrives asynchronously; if the request did not complete, the user property is
        // simply left unset.
        if (result.status != Sdks::Analytics::TaskStatus::Completed) return;
        Log::Info(Tag::DATA, "Setting Firebase installation ID: " + result.id);
        GameData::Analytics::SetUserProperty("installation_id", std::string_view(result.id));
    });
}

std::string FirebaseSDK::GetServiceLog() {
    return std::string("initialized: ") + (_Initialized ? "True" : "False") +
           "\nad consent: " + StatusText(_AdConsentStatus) +
           "\nanalytics consent: " + StatusText(_AnalyticsConsentStatus);
}

void FirebaseSDK::ResetForTests() {
    // Unsubscribes as well as clearing the state, so a later Init does not leave the handler
    // registered twice.
    Privacy::TCFManager::RemoveConsentChangeListener(RT_STATIC(FirebaseSDK, OnConsentChanged));
    _Initialized = false;
    _AdConsentStatus.reset();
    _AnalyticsConsentStatus.reset();
}

}  // namespace Zorv::Ostrel::Data

#endif
