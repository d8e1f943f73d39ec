// The root of a UI tree: a root canvas's RectTransform covers the screen. Until the engine's screen
// facts exist the canvas keeps the screen size itself (1080 by 1920 unless set).
#pragma once

#include "engine/Behaviour.h"
#include "engine/Vector2.h"

namespace Engine {

class Canvas : public Behaviour {
public:
    RT_CLASS(Canvas);
    Canvas() = default;

    static Vector2 ScreenSize() { return _screenSize; }
    // Every root canvas takes the new size; the layout phase reports the change.
    static void SetScreenSize(Vector2 size) { _screenSize = size; }

    // No canvas above this one.
    bool IsRootCanvas() const;

private:
    static inline Vector2 _screenSize{1080.0f, 1920.0f};
};

}  // namespace Engine
