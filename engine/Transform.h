// A game object's place in the hierarchy: its parent, its ordered children, local position and scale.
// Every game object has exactly one, created with it.
#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/math/Vector3.h"

namespace Engine {

class RectTransform;

class Transform : public Component {
public:
    RT_CLASS(Transform);

    Transform* Parent() const { return _parent; }
    // Null makes the object a root of the scene it was in. A parent inside the object's own subtree, or
    // the object itself: ArgumentException, nothing changes.
    void SetParent(Transform* parent);
    void SetParent(const Ref<Transform>& parent) { SetParent(parent.Get()); }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    // ArgumentOutOfRangeException outside [0, ChildCount).
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return _children; }
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    // Moves this transform among its parent's children (the drawing and event order of UI); an index
    // outside the list goes to its nearer end. A root moves among its scene's roots the same way
    // (Scene::GetRootGameObjects order), and its sibling index is its place there.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // This transform as a RectTransform, or null: UI code asks it of every level of a parent chain, so it
    // is a stored pointer rather than a cast.
    RectTransform* AsRectTransform() { return _rect; }
    const RectTransform* AsRectTransform() const { return _rect; }

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position) { _localPosition = position; }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale) { _localScale = scale; }

protected:
    friend class GameObject;
    friend class World;
    Transform() = default;
    // The parent changed (RectTransform recomputes its rect).
    virtual void OnParentChanged() {}
    // The transform became its object's transform.
    virtual void OnAttached() {}
    // Set once by the RectTransform constructor; a transform's type never changes.
    RectTransform* _rect = nullptr;

private:
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition;
    Vector3 _localScale{1.0f, 1.0f, 1.0f};
};

}  // namespace Engine
