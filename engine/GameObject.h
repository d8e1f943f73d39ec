// An entity in a scene: an active flag, a transform in the hierarchy and a list of components. Create
// with GameObject::Create; it belongs to the active scene until parented or kept across loads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "runtime/TypeRegistration.h"

namespace System {
class TypeInfo;
}

namespace Engine {

class Canvas;

class GameObject final : public Object {
public:
    RT_CLASS(GameObject);

    // A root of the active scene, or a child of `parent`.
    static Ref<GameObject> Create(std::string name = "New Game Object", Transform* parent = nullptr);
    static Ref<GameObject> Create(std::string name, const Ref<Transform>& parent) {
        return Create(std::move(name), parent.Get());
    }
    ~GameObject() override;

    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const { return _activeInHierarchy; }
    // Activation wakes (Awake, then OnEnable where enabled) what never woke, parents first; deactivation
    // disables the subtree's behaviours and ends their routines.
    void SetActive(bool active);

    Transform& GetTransform() const { return *_transform; }
    // The scene of the object's root.
    Scene GetScene() const;

    // On an active object Awake and OnEnable run before this returns; on an inactive one they wait for the
    // first activation. A Transform type replaces the plain transform (keeping parent and children).
    template <class T>
    requires std::is_base_of_v<Component, T> Ref<T> AddComponent() {
        if constexpr (std::is_base_of_v<Transform, T>) {
            return Ref<T>(static_cast<T*>(ReplaceTransform(std::shared_ptr<Transform>(new T()))));
        } else {
            return Ref<T>(static_cast<T*>(Attach(std::shared_ptr<Component>(new T()))));
        }
    }
    // A registered component type chosen at run time; anything else: ArgumentException, nothing changes.
    Ref<Component> AddComponent(const System::TypeInfo& type);

    template <class T>
    Ref<T> GetComponent() const {
        for (const auto& component : _components) {
            if (T* match = dynamic_cast<T*>(component.get())) return Ref<T>(match);
        }
        return nullptr;
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> found;
        for (const auto& component : _components) {
            if (T* match = dynamic_cast<T*>(component.get())) found.emplace_back(match);
        }
        return found;
    }
    // This object first, then its subtree depth first; inactive objects only when asked.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (Ref<T> own = GetComponent<T>()) return own;
        for (Transform* child : _transform->Children()) {
            if (Ref<T> found = child->GetGameObject().GetComponentInChildren<T>(includeInactive))
                return found;
        }
        return nullptr;
    }
    // This object first, then its ancestors.
    template <class T>
    Ref<T> GetComponentInParent() const {
        for (const Transform* at = _transform; at != nullptr; at = at->Parent()) {
            if (Ref<T> found = at->GetGameObject().GetComponent<T>()) return found;
        }
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& Components() const { return _components; }
    // What GetComponent<Canvas>() finds (null once that canvas is destroyed), kept as components are added
    // and removed: every rect read asks it of each level up to its canvas, so it costs no cast.
    Canvas* CanvasComponent() const;

private:
    friend class World;
    friend class Transform;
    friend class Object;
    friend class SceneManager;
    explicit GameObject(std::string name);

    Component* Attach(std::shared_ptr<Component> component);
    Transform* ReplaceTransform(std::shared_ptr<Transform> transform);
    // After `component` left the component list.
    void ComponentRemoved(const Component& component);

    std::vector<std::shared_ptr<Component>> _components;
    Transform* _transform = nullptr;
    // The first Canvas among the components, alive or not (see CanvasComponent).
    Canvas* _canvas = nullptr;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroying = false;
    bool _destroyQueued = false;
    // Meaningful on roots only: children belong to their root's scene.
    int _sceneHandle = -1;
    std::uint64_t _sequence = 0;
    // Roots only: the place among its scene's roots (smaller first); a new root goes last.
    std::uint64_t _rootOrder = 0;
};

template <class T>
Ref<T> Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
Ref<T> Component::GetComponentInParent() const {
    return _gameObject->GetComponentInParent<T>();
}

}  // namespace Engine
