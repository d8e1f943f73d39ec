// The root of a UI tree: a root canvas's RectTransform covers the screen. Until the engine's screen
// facts exist the canvas keeps the screen size itself (1080 by 1920 unless set).
#pragma once

#include "engine/Behaviour.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Canvas : public Behaviour {
public:
    RT_CLASS(Canvas);
    Canvas() = default;

    // The screen's size (Engine::Screen); every root canvas takes it, and the layout phase reports a change.
    static Vector2 ScreenSize();
    static void SetScreenSize(Vector2 size);

    // No canvas above this one.
    bool IsRootCanvas() const;
    // The canvas at the top of this one's chain (itself when it is a root).
    const Canvas& RootCanvas() const;

    // Screen pixels per canvas unit: a root canvas's `CanvasScaler` decides when it has an enabled one,
    // else the factor set here (1 unless set); a nested canvas takes its root's.
    float ScaleFactor() const;
    // ArgumentException unless positive and finite.
    void SetScaleFactor(float factor);

private:
    float _scaleFactor = 1.0f;
};

}  // namespace Engine
