// The frame's input as game code reads it (buttons and keys pressed, held and released this frame, the
// pointer position, touches, typed text, the wheel), built at the start of each frame from queued events.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Input {
public:
    Input() = delete;

    // On by default, as on a touch device; the system turns it off so that one finger drives a drag.
    // While off, a finger that lands while another is down is ignored until it lifts.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool enabled);

    // Button 0 is the left mouse button or the first touch (the one that landed while no other was down,
    // until it lifts); 1 right, 2 middle. Any other index is never pressed.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetMouseButton(int button);
    // Screen pixels, origin bottom-left, y up; z is 0. The mouse or the first touch, whichever moved last.
    static Vector3 MousePosition();
    // Wheel notches this frame (y; x stays 0).
    static Vector2 MouseScrollDelta();

    // Active touches, and those that ended this frame (phase Ended), in landing order.
    static const std::vector<Touch>& Touches();
    static int TouchCount();
    // ArgumentOutOfRangeException outside [0, TouchCount()).
    static const Touch& GetTouch(int index);

    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool AnyKey();
    // Text typed this frame, UTF-8.
    static const std::string& InputString();

    // Hosts and scripts queue events; they take effect at the next BeginFrame.
    static void QueueEvent(InputEvent event);
    static std::size_t PendingEventCount();

    // For the host, first thing in a frame: clears last frame's pressed and released state and applies the
    // queued events in order. Each button, finger and key changes state at most once per frame, so a press
    // is seen held for at least a frame and Down and Up are never both true: a further change, and every
    // later event of that pointer or key, waits for the next frame. Background and foreground events go
    // to `lifecycle` in queue order.
    static void BeginFrame(const std::function<void(InputEventType)>& lifecycle = {});

    // Back to the state at start-up, the queue emptied (tests, and the host's boot).
    static void Reset();
};

}  // namespace Engine
