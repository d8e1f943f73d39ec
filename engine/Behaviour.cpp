/*
 * Switches a behaviour on or off and runs the matching hook, using _enableCalled so that OnEnable
 * is not repeated and OnDisable does not run without it.
 */
#include "engine/Behaviour.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/layout/LayoutRebuilder.h"

namespace Engine {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled == _enabled) return;
    _enabled = enabled;
    LayoutRebuilder::NoteInputChange();
    if (!IsAlive() || !GetGameObject().IsActiveInHierarchy()) return;
    if (enabled) {
        if (_awoken && !_enableCalled) {
            // Set before the hook runs, so a nested SetEnabled call made inside OnEnable already
            // sees it.
            _enableCalled = true;
            World::SafeCall([this] { OnEnable(); });
        }
    } else if (_enableCalled) {
        _enableCalled = false;
        World::SafeCall([this] { OnDisable(); });
    }
}

}  // namespace Engine
