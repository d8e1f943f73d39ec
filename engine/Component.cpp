/*
 * Registers the runtime types Component, Behaviour and Transform, and defines the Component
 * members that need the full GameObject type.
 */
#include "engine/Component.h"

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Component, "Engine.Component", "Engine") {}
RT_DEFINE_TYPE(Behaviour, "Engine.Behaviour", "Engine") { type.Base<Component>(); }
RT_DEFINE_TYPE(Transform, "Engine.Transform", "Engine") { type.Base<Component>(); }

Transform& Component::GetTransform() const { return _gameObject->GetTransform(); }

// A component whose _gameObject is still null counts as not findable.
bool Component::IsFindable() const { return _gameObject != nullptr && _gameObject->IsActiveInHierarchy(); }

}  // namespace Engine
