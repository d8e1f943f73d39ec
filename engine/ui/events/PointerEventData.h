// What the event system tells a handler: the event's system and, for pointer events, where the pointer
// is and what it pressed. Handlers may mark an event used.
#pragma once

#include "engine/Ref.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Vector2.h"

namespace Engine {

class EventSystem;
class GameObject;

class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system = nullptr) : _system(system) {}
    virtual ~BaseEventData() = default;

    EventSystem* CurrentEventSystem() const { return _system; }
    bool Used() const { return _used; }
    void Use() { _used = true; }
    void Reset() { _used = false; }

private:
    EventSystem* _system;
    bool _used = false;
};

enum class MoveDirection { Left, Up, Right, Down, None };

// A move (arrow keys) for the selected object.
class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    MoveDirection moveDir = MoveDirection::None;
    Vector2 moveVector;
};

// PointerButton (Left, Right, Middle) is the input queue's own, so hosts and handlers name buttons alike.

class PointerEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;

    // -1 the left mouse button, -2 right, -3 middle; a touch's finger id (0 up).
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    // Screen pixels, origin bottom-left.
    Vector2 position;
    // Motion since the last frame.
    Vector2 delta;
    Vector2 pressPosition;
    // The wheel's motion this frame (y up).
    Vector2 scrollDelta;
    bool dragging = false;
    bool eligibleForClick = false;
    // Frame time of the press, and consecutive clicks within a short time.
    float clickTime = 0.0f;
    int clickCount = 0;

    // The object under the pointer (the raycast hit), the object that took the press, the one that
    // receives drags, and the one the pointer last entered.
    Ref<GameObject> pointerCurrentRaycast;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> pointerEnter;

    bool IsPointerMoving() const { return delta.x != 0.0f || delta.y != 0.0f; }
};

}  // namespace Engine
