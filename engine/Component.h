// What a game object is made of: every component belongs to exactly one game object and dies with it.
// Add components with GameObject::AddComponent; never construct one yourself.
#pragma once

#include <cstdint>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "runtime/TypeRegistration.h"

namespace Engine {

class GameObject;
class Transform;
struct LayoutComponentInfo;

class Component : public Object {
public:
    RT_CLASS(Component);

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;

    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    friend struct LayoutComponentInfo;
    bool IsFindable() const override;

    GameObject* _gameObject = nullptr;
    bool _destroying = false;
    // Order of addition across the engine, for the deterministic update order.
    std::uint64_t _sequence = 0;
    // The layout's facts about this component's type, found on first use; a type never changes.
    mutable const LayoutComponentInfo* _layoutInfo = nullptr;
};

}  // namespace Engine
