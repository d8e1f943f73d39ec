// Starts the analytics SDK and passes it the user's consent: the dependency check, then (when available)
// consent, remote configuration, the installation id and the replay of what was held. Built only where
// the SDK is linked (OSTREL_WITH_SDKS_ANALYTICS).
#pragma once

#if defined(OSTREL_WITH_SDKS_ANALYTICS)

#include <optional>
#include <string>

#include "sdk/privacy/TCFVendorConsentStatus.h"

namespace Zorv::Ostrel::Data {

class FirebaseSDK {
public:
    enum class ConsentStatus { Granted, Denied };

    FirebaseSDK() = delete;

    // True once the dependency check answered available.
    static bool Initialized() { return _Initialized; }

    static void Init();
    // Ignored until the consent notice has been shown once; reaches the SDK once both are known.
    static void OnConsentChanged(Privacy::TCFVendorConsentStatus ad,
                                 Privacy::TCFVendorConsentStatus analytics);
    static void SetConsentValues();
    static void SetInstallationId();
    // "initialized: True|False\nad consent: Granted|Denied|\nanalytics consent: ..."
    static std::string GetServiceLog();

    static void ResetForTests();

private:
    static inline bool _Initialized = false;
    static inline std::optional<ConsentStatus> _AdConsentStatus;
    static inline std::optional<ConsentStatus> _AnalyticsConsentStatus;
};

}  // namespace Zorv::Ostrel::Data

#endif
