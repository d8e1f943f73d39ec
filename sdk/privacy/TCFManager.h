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
    static bool HasBeenShownBefore() { return _ShownBeforeForTests; }

    // For tests: raises the consent report as the platform would.
    static void RaiseConsentChangedForTests(TCFVendorConsentStatus ad, TCFVendorConsentStatus analytics);
    // For tests: as if the notice had (or had not) been shown before.
    static void SetHasBeenShownBeforeForTests(bool shown) { _ShownBeforeForTests = shown; }
    static void ResetForTests() {
        _OnConsentChanged = {};
        _ShownBeforeForTests = false;
    }

private:
    static inline System::Chain<ConsentListener> _OnConsentChanged;
    static inline bool _ShownBeforeForTests = false;
};

}  // namespace Zorv::Ostrel::Privacy
