/*
 * On waking, compares the screen's aspect with 9:16 and, for a wider screen, switches the assigned
 * canvas scaler to match height; otherwise the scaler keeps its own settings.
 */
#include "game/screen/StandardCanvasScaler.h"

#include "engine/Screen.h"
#include "engine/ui/canvas/CanvasScaler.h"
#include "runtime/TypeBuilder.h"

RT_DEFINE_TYPE(StandardCanvasScaler, "StandardCanvasScaler", "Game") { type.Base<Engine::Behaviour>(); }

float StandardCanvasScaler::GetRatio() { return GetRatio(Engine::Screen::Width(), Engine::Screen::Height()); }

float StandardCanvasScaler::GetRatio(int width, int height) {
    if (width <= 0 || height <= 0) return 1.0f;
    // Float throughout: 1536 by 2048 must give 1.3333334 as on the devices the layout was tuned on.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // 1080 by 2340 gives 0.4615 / 0.5625, about 0.82, so Awake changes nothing.
    return aspect / STANDARD_ASPECT;
}

void StandardCanvasScaler::Awake() {
    if (!canvasScaler || GetRatio() <= 1.0f) return;
    canvasScaler->SetScreenMatch(Engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    canvasScaler->SetMatchWidthOrHeight(1.0f);
}
