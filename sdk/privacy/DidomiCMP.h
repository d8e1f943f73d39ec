// The adapter over the consent platform's SDK (Sdks::Consent::ConsentPlatform). The SDK reports from its
// own thread: every handler only posts its work to the main-thread dispatcher, and the listener holds
// this adapter weakly, so work posted after the adapter is gone does nothing. The listener leaves the
// SDK when the adapter is destroyed.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "sdk/privacy/BaseCMP.h"
#include "sdk/privacy/TCFVendorConsentStatus.h"

namespace Sdks::Consent {
class ConsentPlatform;
struct EventListener;
}  // namespace Sdks::Consent

namespace Zorv::Ostrel::Privacy::Internal {

class DidomiCMP final : public BaseCMP {
public:
    // The vendors whose consent reaches TCFManager's listeners: the advertising vendor first, then the
    // analytics vendor (a custom vendor, kept outside the consent string).
    static constexpr const char* GOOGLE_AD_VENDOR = "google";
    static constexpr const char* GOOGLE_ANALYTICS_VENDOR = "c:googleana-4TXnJigR";

    DidomiCMP() = default;
    ~DidomiCMP() override;

    std::string Name() const override { return "didomi"; }
    // Subscribes the listener, lets the SDK present its notice by itself and initializes it with the
    // build's API key and notice id. Must be owned by a std::shared_ptr (TCFManager makes it so).
    void Load() override;
    // Nothing: the SDK shows its notice by itself once its UI is set up and consent should be collected.
    void Show() override {}
    // From now on the preferences' shown and hidden count as the dialog's.
    void ForceShow() override;

    // The two flags for the SDK's enabled vendors; no set gives two Denied.
    static std::pair<TCFVendorConsentStatus, TCFVendorConsentStatus> VendorConsent(
        const std::optional<std::set<std::string>>& enabledVendorIds);

private:
    // On the main thread.
    void OnReady();
    void OnPreferencesShown();
    void OnPreferencesHidden();
    void OnConsentChanged();

    static Sdks::Consent::ConsentPlatform& Sdk();

    // The SDK's one instance, obtained once.
    static inline Sdks::Consent::ConsentPlatform* _Sdk = nullptr;
    std::shared_ptr<Sdks::Consent::EventListener> _listener;
    // Set by ForceShow and never cleared.
    bool _isForced = false;
};

}  // namespace Zorv::Ostrel::Privacy::Internal
