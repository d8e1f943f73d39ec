// For privacy templates an app's developers make themselves: put it on the template and set its buttons;
// the consent button ends in GdprManager::ApplyConsent, the revoke button (optional) in RevokeConsent.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/widgets/UiButton.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Privacy {

class BasePrivacyCaller : public Engine::Behaviour {
    RT_CLASS(BasePrivacyCaller);

public:
    BasePrivacyCaller() = default;

    // Set by the template.
    Engine::Ref<Engine::UiButton> _consentButton;
    Engine::Ref<Engine::UiButton> _revokeButton;

protected:
    void Awake() override;
};

}  // namespace Zorv::Ostrel::Privacy
