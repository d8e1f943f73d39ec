/*
 * Turns the consent platform's events into the callbacks and consent flags the rest of the SDK
 * listens to. Load registers one listener and initializes the platform; its events return through
 * Posted to the main thread, where they become a load status, the dialog's shown and closed, or
 * vendor consent.
 */
#include "sdk/privacy/DidomiCMP.h"

#include <functional>

#include "runtime/Action.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/MainThreadDispatcher.h"
#include "sdk/core/OstrelData.h"
#include "sdk/privacy/TCFManager.h"
#include "sdks/consent/ConsentPlatform.h"

namespace Zorv::Ostrel::Privacy::Internal {
namespace {

using Tools::Misc::Internal::MainThreadDispatcher;

// A callback for the SDK's thread: it only queues `work` for the main thread, where it runs on the
// adapter if the adapter still exists then.
template <class Work>
std::function<void()> Posted(std::weak_ptr<BaseCMP> adapter, Work work) {
    return [adapter = std::move(adapter), work] {
        MainThreadDispatcher::Enqueue(System::Action<>([adapter, work] {
            // The lock keeps the adapter alive while the work runs. The cast holds because Load,
            // the only user, passes its own object.
            if (std::shared_ptr<BaseCMP> alive = adapter.lock()) work(static_cast<DidomiCMP&>(*alive));
        }));
    };
}

}  // namespace

DidomiCMP::~DidomiCMP() {
    // Tests the pointer instead of calling Sdk(), which would fetch the instance just to leave it.
    if (_listener && _Sdk != nullptr) _Sdk->RemoveEventListener(_listener);
}

Sdks::Consent::ConsentPlatform& DidomiCMP::Sdk() {
    if (_Sdk == nullptr) _Sdk = &Sdks::Consent::ConsentPlatform::Shared();
    return *_Sdk;
}

void DidomiCMP::Load() {
    // The listener also marks that loading has begun, so a second call does nothing, even after a
    // failed load.
    if (_listener) return;
    const std::weak_ptr<BaseCMP> self = weak_from_this();
    auto listener = std::make_shared<Sdks::Consent::EventListener>();
    listener->ready = Posted(self, [](DidomiCMP& cmp) { cmp.OnReady(); });
    // The SDK's message may name files or settings; the system reports every failure alike.
    listener->error = [post = Posted(self, [](DidomiCMP& cmp) { cmp.OnLoadFailed("unknown"); })](
                          const std::string&) { post(); };
    listener->noticeShown = Posted(self, [](DidomiCMP& cmp) { cmp.OnShown(); });
    listener->noticeHidden = Posted(self, [](DidomiCMP& cmp) { cmp.OnClosed(); });
    listener->preferencesShown = Posted(self, [](DidomiCMP& cmp) { cmp.OnPreferencesShown(); });
    listener->preferencesHidden = Posted(self, [](DidomiCMP& cmp) { cmp.OnPreferencesHidden(); });
    listener->consentChanged = Posted(self, [](DidomiCMP& cmp) { cmp.OnConsentChanged(); });
    _listener = listener;

    Sdks::Consent::ConsentPlatform& sdk = Sdk();
    // Added before Initialize, so that no early ready or error event is missed.
    sdk.AddEventListener(_listener);
    sdk.SetupUI();
    const Core::OstrelData& data = Core::OstrelData::Instance();
    sdk.Initialize(data.DidomiApiKey, data.DidomiNoticeId);
}

void DidomiCMP::ForceShow() {
    // Set before the preferences open, so their shown event passes the check in
    // OnPreferencesShown.
    _isForced = true;
    Sdk().ShowPreferences();
}

void DidomiCMP::OnReady() {
    Sdks::Consent::ConsentPlatform& sdk = Sdk();
    TCFStatus status = TCFStatus::NotNeeded;
    // Consent not required gives NotNeeded; required and still to be collected gives Loaded;
    // required but already given or refused gives Completed.
    if (sdk.IsConsentRequired()) {
        status = sdk.ShouldConsentBeCollected() ? TCFStatus::Loaded : TCFStatus::Completed;
    }
    Tools::Internal::ListenerControlExtensions::SafeInvoke(onLoadCompleted, status);
}

void DidomiCMP::OnPreferencesShown() {
    // Unless forced, the preferences are not reported as the dialog.
    if (_isForced) OnShown();
}

void DidomiCMP::OnPreferencesHidden() {
    if (_isForced) OnClosed();
}

void DidomiCMP::OnConsentChanged() {
    const auto [ad, analytics] = VendorConsent(Sdk().EnabledVendorIds());
    TCFManager::RaiseConsentChanged(ad, analytics);
}

std::pair<TCFVendorConsentStatus, TCFVendorConsentStatus> DidomiCMP::VendorConsent(
    const std::optional<std::set<std::string>>& enabledVendorIds) {
    if (!enabledVendorIds.has_value())
        return {TCFVendorConsentStatus::Denied, TCFVendorConsentStatus::Denied};
    const auto flag = [&](const char* vendor) {
        // A set holding only "google" gives Accepted for advertising and Denied for analytics; an
        // empty set gives two Denied.
        return enabledVendorIds->contains(vendor) ? TCFVendorConsentStatus::Accepted
                                                  : TCFVendorConsentStatus::Denied;
    };
    return {flag(GOOGLE_AD_VENDOR), flag(GOOGLE_ANALYTICS_VENDOR)};
}

}  // namespace Zorv::Ostrel::Privacy::Internal
