/*
 * Builds game objects and keeps the component list, the transform at its front and the cached
 * canvas in step as components come and go. Create hands the object to World and installs a plain
 * transform. Other components go through Attach, which registers behaviours with World and wakes
 * or holds them. A specialized transform goes through ReplaceTransform instead, which takes over
 * the plain one's place in the hierarchy.
 */
#include "engine/GameObject.h"

#include "engine/Behaviour.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "runtime/Exception.h"
#include "runtime/Object.h"
#include "runtime/TypeBuilder.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"

namespace Engine {

RT_DEFINE_TYPE(GameObject, "Engine.GameObject", "Engine") {}

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() = default;

Ref<GameObject> GameObject::Create(std::string name, Transform* parent) {
    GameObject& object = World::AddGameObject(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    auto transform = std::shared_ptr<Transform>(new Transform());
    transform->_gameObject = &object;
    transform->_sequence = World::_nextComponentSequence++;
    object._transform = transform.get();
    // The first push puts the transform at index 0, where ReplaceTransform expects to find it.
    object._components.push_back(std::move(transform));
    object._sceneHandle = SceneManager::ActiveHandle();
    World::PlaceLastAmongRoots(object);
    if (parent != nullptr) object._transform->SetParent(parent);
    return Ref<GameObject>(object);
}

Scene GameObject::GetScene() const {
    const Transform& root = const_cast<Transform&>(*_transform).Root();
    return Scene(root.GetGameObject()._sceneHandle);
}

void GameObject::SetActive(bool active) {
    // Repeating the current value or touching a destroyed object ends here, so World hears only of
    // real flips of the object's own flag.
    if (active == _activeSelf || !IsAlive()) return;
    _activeSelf = active;
    World::ActiveChanged(*this);
}

Component* GameObject::Attach(std::shared_ptr<Component> component) {
    if (!IsAlive())
        throw System::InvalidOperationException("Cannot add a component to a destroyed game object.");
    Component* added = component.get();
    added->_gameObject = this;
    added->SetName(Name());
    added->_sequence = World::_nextComponentSequence++;
    _components.push_back(std::move(component));
    if (_canvas == nullptr) _canvas = dynamic_cast<Canvas*>(added);
    if (auto* behaviour = dynamic_cast<Behaviour*>(added)) {
        World::AddBehaviour(*behaviour);
        if (_activeInHierarchy) {
            // While World is holding, the object is queued rather than woken, so a caller can
            // still set fields before Awake runs.
            if (World::IsHolding()) {
                World::_heldObjects.emplace_back(this);
            } else {
                World::WakeBehaviour(*behaviour);
            }
        }
    }
    return added;
}

Canvas* GameObject::CanvasComponent() const {
    return _canvas != nullptr && _canvas->IsAlive() ? _canvas : nullptr;
}

// The component has already left the list, so the search cannot find it again. With canvases A and
// B, removing A caches B, while removing B returns at once.
void GameObject::ComponentRemoved(const Component& component) {
    if (&component != _canvas) return;
    _canvas = nullptr;
    for (const auto& owned : _components) {
        if (auto* canvas = dynamic_cast<Canvas*>(owned.get())) {
            _canvas = canvas;
            return;
        }
    }
}

Transform* GameObject::ReplaceTransform(std::shared_ptr<Transform> transform) {
    // The exact type is compared, so a second specialized transform throws here, before anything
    // has changed.
    if (typeid(*_transform) != typeid(Transform)) {
        throw System::ArgumentException("The game object already has a specialized transform.", "type");
    }
    Transform* old = _transform;
    transform->_gameObject = this;
    transform->SetName(Name());
    transform->_sequence = old->_sequence;
    transform->_parent = old->_parent;
    transform->_children = std::move(old->_children);
    transform->_localPosition = old->_localPosition;
    transform->_localScale = old->_localScale;
    if (old->_parent != nullptr) {
        // The pointer is swapped within its slot, which keeps sibling order: A, old, B becomes A,
        // new, B.
        for (Transform*& sibling : old->_parent->_children) {
            if (sibling == old) sibling = transform.get();
        }
    }
    for (Transform* child : transform->_children) child->_parent = transform.get();
    _transform = transform.get();
    // Holds the old transform while its slot is overwritten, until World::Bury takes it over.
    std::shared_ptr<Component> previous = std::move(_components.front());
    _components.front() = transform;
    previous->_life->alive = false;
    World::Bury(std::move(previous));
    // The hooks run last, once the list, _transform and the links of parent and children all name
    // the new transform.
    transform->OnAttached();
    transform->OnParentChanged();
    return _transform;
}

Ref<Component> GameObject::AddComponent(const System::TypeInfo& type) {
    const System::TypeInfo& componentType = System::TypeOf<Component>();
    if (!componentType.IsAssignableFrom(type) || type.IsAbstract() || &type == &componentType ||
        &type == &System::TypeOf<Behaviour>()) {
        throw System::ArgumentException(
            "'" + type.FullName() + "' is not a component type that can be added.", "type");
    }
    // Attach would append a second transform behind the one at the front, so this path refuses
    // them.
    if (System::TypeOf<Transform>().IsAssignableFrom(type)) {
        throw System::ArgumentException("A transform is added by its C++ type only.", "type");
    }
    std::shared_ptr<Component> instance = type.CreateInstance(true).As<Component>();
    if (!instance) throw System::ArgumentException("'" + type.FullName() + "' could not be created.", "type");
    return Ref<Component>(Attach(std::move(instance)));
}

}  // namespace Engine
