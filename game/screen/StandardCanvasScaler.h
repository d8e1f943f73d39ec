// Fits the game canvas's scaler to screens wider than 9:16 (tablets): there the canvas matches the
// screen's height instead of its width, so the layout is never cut at the top and bottom. It decides once,
// when created; a later resize keeps the choice.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace Engine {
class CanvasScaler;
}

class StandardCanvasScaler : public Engine::Behaviour {
public:
    RT_CLASS(StandardCanvasScaler);

    // Width over height of the 9:16 portrait screen the layout is drawn for.
    static constexpr float STANDARD_ASPECT = 0.5625f;

    StandardCanvasScaler() = default;

    // The screen's aspect over 9:16 in single precision: 1 for 9:16, above 1 for wider screens.
    static float GetRatio();
    // The same for a given size; 1 for a size without area, so such a screen changes nothing.
    static float GetRatio(int width, int height);

    // The scaler switched; set by the template.
    Engine::Ref<Engine::CanvasScaler> canvasScaler;

protected:
    void Awake() override;
};
