// One raw event from a host or a script, queued for the next frame: Input drains the queue at the start
// of the frame and turns it into the frame's state (pressed, held, released, touches, text, wheel).
#pragma once

#include <string>
#include <utility>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace Engine {

enum class InputEventType {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    Text,
    Wheel,
    Background,
    Foreground
};

// A mouse pointer has three buttons and moves without being pressed (hover); a touch exists from its down
// to its up and is always the primary ("left") button.
enum class PointerKind { Mouse, Touch };
enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct InputEvent {
    InputEventType type = InputEventType::PointerMove;
    PointerKind pointer = PointerKind::Mouse;
    // The finger of a touch; unused for the mouse.
    int fingerId = 0;
    PointerButton button = PointerButton::Left;
    // Screen pixels, origin bottom-left, y up.
    Vector2 position;
    KeyCode key = KeyCode::None;
    // UTF-8 typed text (Text).
    std::string text;
    // Wheel notches, positive away from the user (Wheel).
    float wheel = 0.0f;

    static InputEvent MouseDown(PointerButton button, Vector2 position) {
        return Pointer(InputEventType::PointerDown, PointerKind::Mouse, 0, button, position);
    }
    static InputEvent MouseMove(Vector2 position) {
        return Pointer(InputEventType::PointerMove, PointerKind::Mouse, 0, PointerButton::Left, position);
    }
    static InputEvent MouseUp(PointerButton button, Vector2 position) {
        return Pointer(InputEventType::PointerUp, PointerKind::Mouse, 0, button, position);
    }
    static InputEvent TouchDown(int fingerId, Vector2 position) {
        return Pointer(InputEventType::PointerDown, PointerKind::Touch, fingerId, PointerButton::Left,
                       position);
    }
    static InputEvent TouchMove(int fingerId, Vector2 position) {
        return Pointer(InputEventType::PointerMove, PointerKind::Touch, fingerId, PointerButton::Left,
                       position);
    }
    static InputEvent TouchUp(int fingerId, Vector2 position) {
        return Pointer(InputEventType::PointerUp, PointerKind::Touch, fingerId, PointerButton::Left,
                       position);
    }
    static InputEvent KeyDown(KeyCode key) { return Key(InputEventType::KeyDown, key); }
    static InputEvent KeyUp(KeyCode key) { return Key(InputEventType::KeyUp, key); }
    static InputEvent Text(std::string text) {
        InputEvent event;
        event.type = InputEventType::Text;
        event.text = std::move(text);
        return event;
    }
    static InputEvent Wheel(float notches) {
        InputEvent event;
        event.type = InputEventType::Wheel;
        event.wheel = notches;
        return event;
    }
    static InputEvent Background() { return Lifecycle(InputEventType::Background); }
    static InputEvent Foreground() { return Lifecycle(InputEventType::Foreground); }

    bool IsPointer() const {
        return type == InputEventType::PointerDown || type == InputEventType::PointerMove ||
               type == InputEventType::PointerUp;
    }

private:
    static InputEvent Pointer(InputEventType type, PointerKind pointer, int fingerId, PointerButton button,
                              Vector2 position) {
        InputEvent event;
        event.type = type;
        event.pointer = pointer;
        event.fingerId = fingerId;
        event.button = button;
        event.position = position;
        return event;
    }
    static InputEvent Key(InputEventType type, KeyCode key) {
        InputEvent event;
        event.type = type;
        event.key = key;
        return event;
    }
    static InputEvent Lifecycle(InputEventType type) {
        InputEvent event;
        event.type = type;
        return event;
    }
};

}  // namespace Engine
