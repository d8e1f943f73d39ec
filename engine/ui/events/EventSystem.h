// Turns the frame's pointer and key input into UI events: one per scene, the latest enabled one is
// current. The host runs it after the input state is set and before Update, every frame (the pointer is
// raycast even when still, so UI sliding under it gets enter and exit).
//
// Pointers: the mouse is three pointers (-1 left, -2 right, -3 middle) that stay after a release and
// hover; each touch is a pointer (its finger id) from its landing, entering what it lands on, to its
// lift, when it exits. A press goes down to the nearest down handler (else click handler) and selects
// it when it is an ISelectableTarget that selects on press (primary button only); the release sends up to the
// pressed object, a click when the click handler under the pointer is still the pressed one, end drag, then
// drop. A drag begins past the threshold on the nearest drag handler; when that is not the pressed object,
// the pressed object gets its up at once and no click. Keys go to the selected object: arrows move, Return
// and keypad Enter submit, Escape cancels, unless its update-selected handler used the frame's event.
#pragma once

#include <array>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/ui/events/PointerEventData.h"

namespace Engine {

class GameObject;

class EventSystem : public Behaviour {
public:
    RT_CLASS(EventSystem);
    EventSystem();

    // The current event system, or null.
    static EventSystem* Current();

    GameObject* CurrentSelectedGameObject() const { return _selected.Get(); }
    // Deselects the old selection (deselect event) and selects the new one (select event); the same
    // object again does nothing. Null clears the selection.
    void SetSelectedGameObject(GameObject* selected);
    // Pixels a press must move before it becomes a drag.
    int PixelDragThreshold() const { return _dragThreshold; }
    void SetPixelDragThreshold(int pixels) { _dragThreshold = pixels; }

    // The object the pointer (the first touch or the mouse) is over, or null.
    bool IsPointerOverGameObject() const;

    // One frame of event processing (the host calls it on the current system).
    void Process();

    // Objects hit at a screen point (pixels, origin bottom-left), topmost first.
    static std::vector<GameObject*> RaycastAll(Vector2 screenPoint);
    // The first of those, found in one pass (what the pointers use every frame), or null.
    static GameObject* RaycastTopmost(Vector2 screenPoint);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct PointerState {
        explicit PointerState(EventSystem* system) : data(system) {}
        PointerEventData data;
        // What the pointer is over and every ancestor that got its enter, the innermost first.
        std::vector<Ref<GameObject>> hovered;
        Ref<GameObject> lastPress;
        // Down seen and not yet released.
        bool pressed = false;
    };
    struct TouchState {
        int fingerId;
        PointerState state;
    };

    void ProcessFrame();
    void DropPointers();
    bool SendUpdateSelected();
    void ProcessTouches();
    void ProcessMouse();
    void SendNavigation();
    void Press(PointerState& pointer, GameObject* over);
    void Release(PointerState& pointer, GameObject* over);
    void Drag(PointerState& pointer);
    void EnterExit(PointerState& pointer, GameObject* target);
    // Ends a pointer that vanished without a release: up without click, end drag, exits.
    void Abandon(PointerState& pointer);

    // Held by Ref: a system destroyed without its OnDisable (a world reset) must not be left dangling.
    static inline std::vector<Ref<EventSystem>> _enabled;

    Ref<GameObject> _selected;
    int _dragThreshold = 10;
    bool _selecting = false;
    bool _processing = false;
    bool _dropPending = false;
    std::array<PointerState, 3> _mouse;
    std::vector<TouchState> _touches;
    // The click history of the last lifted finger.
    PointerState _lastTouch;
    // The mouse counts from its first own motion, press or wheel: a lifted touch leaves the shared
    // pointer position where it was, and that must not hover like a mouse.
    bool _mouseActive = false;
    Vector2 _lastMousePosition;
    Ref<GameObject> _primaryOver;
};

}  // namespace Engine
