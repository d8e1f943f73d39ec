/*
 * Connects a custom template's buttons to GdprManager on waking; a button not set by then stays
 * unconnected, as the fields are not looked at again.
 */
#include "sdk/privacy/BasePrivacyCaller.h"

#include "runtime/Action.h"
#include "runtime/TypeBuilder.h"
#include "sdk/privacy/GdprManager.h"

namespace Zorv::Ostrel::Privacy {

RT_DEFINE_TYPE(BasePrivacyCaller, "Zorv.Ostrel.Privacy.BasePrivacyCaller", "Ostrel.Core") {
    type.Base<Engine::Behaviour>();
}

void BasePrivacyCaller::Awake() {
    if (_consentButton) _consentButton->OnClick().AddListener(RT_STATIC(GdprManager, ApplyConsent));
    if (_revokeButton) _revokeButton->OnClick().AddListener(RT_STATIC(GdprManager, RevokeConsent));
}

}  // namespace Zorv::Ostrel::Privacy
