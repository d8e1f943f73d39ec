#include "sdk/privacy/TCFManager.h"

#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Privacy {

void TCFManager::RaiseConsentChangedForTests(TCFVendorConsentStatus ad, TCFVendorConsentStatus analytics) {
    Tools::Internal::ListenerControlExtensions::SafeInvoke(_OnConsentChanged, ad, analytics);
}

}  // namespace Zorv::Ostrel::Privacy
