// The bottom strip's stand-in for a banner the penalty keeps away: one skin object holding a soft banner
// (a request to go back online) and a hard one (the same over the no-connection pictures). The strip
// turns one of them on by the penalty level, or hides the skin.
#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "runtime/TypeRegistration.h"

namespace Zorv::Ostrel::Tools::Internal {

class PenaltySkin : public Engine::Behaviour {
    RT_CLASS(PenaltySkin);

public:
    PenaltySkin() = default;

    // Set by the template: the two banners, children of this component's object.
    Engine::Ref<Engine::GameObject> _hardBanner;
    Engine::Ref<Engine::GameObject> _softBanner;

    // Shows the skin with the soft banner on and the hard one off.
    void ActivateSoftBanner();
    // Shows the skin with the hard banner on and the soft one off.
    void ActivateHardBanner();
    // Hides the skin object.
    void DeactivateAll();

private:
    void Show(bool soft);
};

}  // namespace Zorv::Ostrel::Tools::Internal
