// The consent platform's facade. So far only its vendor-consent listeners (first the advertising vendor,
// then the analytics vendor) and whether its notice was ever shown; nothing loads the platform yet.
#pragma once

#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "sdk/privacy/TCFVendorConsentStatus.h"

namespace Zorv::Ostrel::Privacy {

class TCFManager {
public:
    using ConsentListener = System::Action<TCFVendorConsentStatus, TCFVendorConsentStatus>;

    TCFManager() = delete;

    static void AddConsentChangeListener(const ConsentListener& listener) { _OnConsentChanged.Add(listener); }
    static void RemoveConsentChangeListener(const ConsentListener& listener) {
        _OnConsentChanged.Remove(listener);
    }
    // True once the platform's notice has been shown on this install; never before the platform exists.
    static bool HasBeenShownBefore() { return false; }

    // For tests: raises the consent report as the platform would.
    static void RaiseConsentChangedForTests(TCFVendorConsentStatus ad, TCFVendorConsentStatus analytics);
    static void ResetForTests() { _OnConsentChanged = {}; }

private:
    static inline System::Chain<ConsentListener> _OnConsentChanged;
};

}  // namespace Zorv::Ostrel::Privacy
