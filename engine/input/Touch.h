// One finger on the screen as Input reports it for the frame: where it is, how far it moved this frame and
// whether it began, moved, stayed or ended.
#pragma once

#include "engine/math/Vector2.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    // Screen pixels, origin bottom-left, y up.
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace Engine
