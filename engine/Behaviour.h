// A component with the engine's lifecycle: derive from it and override the hooks. The engine calls them
// in a fixed order (see World.h); a hook that throws is written to the console and the frame goes on.
#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace Engine {

class Routine;
class RoutineHandle;

class Behaviour : public Component {
public:
    RT_CLASS(Behaviour);

    bool IsEnabled() const { return _enabled; }
    // Disabling calls OnDisable (where OnEnable ran) but keeps the behaviour's routines running.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Registers the routine and runs its first step inside the call. On an inactive object: a console
    // error and a handle that is already done.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

protected:
    Behaviour() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationFocus(bool focused) { (void)focused; }
    virtual void OnApplicationQuit() {}
    // The rect of this object's RectTransform changed size (layout phase).
    virtual void OnRectSizeChanged() {}
    // A canvas group on this object or above it changed (selectables re-evaluate their state).
    virtual void OnCanvasGroupChanged() {}

private:
    friend class World;
    friend class GameObject;
    friend class CanvasGroup;

    // Ends every routine this behaviour owns (deactivation and destruction).
    void EndRoutines();

    bool _enabled = true;
    bool _awoken = false;
    bool _enableCalled = false;
    bool _started = false;
};

// Inline: the frame loops ask it of every behaviour, every phase.
inline bool Behaviour::IsActiveAndEnabled() const {
    return _enabled && IsAlive() && GetGameObject().IsActiveInHierarchy();
}

}  // namespace Engine
