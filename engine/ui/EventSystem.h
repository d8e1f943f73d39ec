// Turns the frame's pointer and key input into UI events: one per scene, the latest enabled one is
// current. The host runs it after the input state is set and before Update, every frame (the pointer is
// raycast even when still, so UI sliding under it gets enter and exit).
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/math/Vector2.h"

namespace Engine {

class GameObject;

class EventSystem : public Behaviour {
public:
    RT_CLASS(EventSystem);
    EventSystem() = default;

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

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameObject> _selected;
    int _dragThreshold = 10;
};

}  // namespace Engine
