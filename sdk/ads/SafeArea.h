// The whole strip the SDK keeps at the bottom of the screen while a banner may show: the banner's height
// stretched to the screen's width, plus the device's bottom safe-area inset.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/canvas/RectTransform.h"
#include "runtime/TypeRegistration.h"
#include "sdk/ads/Penalty.h"
#include "sdk/ads/PenaltySkin.h"

namespace Zorv::Ostrel::Monetization::Internal {

class SafeArea : public Engine::Behaviour {
    RT_CLASS(SafeArea);

public:
    SafeArea() = default;

    // Takes the rectangle of this component's object and which penalty skins the banner settings allow
    // ("soft_penalty", "hard_penalty").
    void Init();
    // Sizes the strip for a banner of `size` banner pixels; (0, 0) collapses it. The relative height
    // is the banner part's share of the screen height: the inset grows the strip but is left out of it,
    // and the penalty skin covers only the part above the inset.
    void SetSize(Engine::Vector2 size);
    float RelativeHeight() const { return relativeHeight; }
    // Shows the skin the penalty level calls for: at Red or Black the hard banner (else the soft one,
    // if allowed), at Yellow the soft banner, otherwise no skin. A skin not allowed is never shown.
    void ChangeSkin(Tools::Penalty status);

    Engine::Ref<Engine::RectTransform> _rectTransform;
    // Set by the template; may be missing.
    Engine::Ref<Tools::Internal::PenaltySkin> _penaltySkin;
    bool _softPenaltyActive = false;
    bool _hardPenaltyActive = false;
    float relativeHeight = 0.0f;
};

namespace Sizing {

// Sets `rect` to the full-width height of a banner of `size` (0 for (0, 0)) and returns that height's
// share of the screen height; then grows the rectangle by the device's bottom inset. Local scale 1.
float Apply(Engine::RectTransform& rect, Engine::Vector2 size);
// The device's bottom inset in `rect`'s units at its current scale; 0 when there is none or it is no
// number.
float Inset(const Engine::RectTransform& rect);

}  // namespace Sizing

}  // namespace Zorv::Ostrel::Monetization::Internal
