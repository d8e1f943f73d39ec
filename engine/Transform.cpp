/*
 * Links transforms into a tree, keeping a child's parent pointer and its parent's ordered child
 * list in step. SetParent changes both sides, then tells the layout, the world and the transform
 * itself. Sibling order is a place in the parent's list; a transform without a parent has no such
 * list, so its index and moves go to World.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <climits>
#include <string>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "runtime/Exception.h"

namespace Engine {

void Transform::SetParent(Transform* parent) {
    if (parent == _parent) return;
    // Checked before a link changes, so a refused call leaves the tree as it was; a cycle would
    // make the upward walks in Root and IsChildOf endless.
    if (parent != nullptr && (parent == this || parent->IsChildOf(*this))) {
        throw System::ArgumentException("A transform cannot become a child of itself or of its own subtree.",
                                        "parent");
    }
    GameObject& self = GetGameObject();
    // Read while the old parent link still stands, because it is written back below when the
    // object becomes a root.
    const int sceneHandle = self.GetScene().Handle();
    if (_parent != nullptr) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    _parent = parent;
    if (parent != nullptr) {
        parent->_children.push_back(this);
    } else {
        // A child taken out of the hierarchy stays in the scene it was in, after its roots.
        self._sceneHandle = sceneHandle;
        World::PlaceLastAmongRoots(self);
    }
    LayoutRebuilder::NoteInputChange();
    World::ActiveChanged(self);
    OnParentChanged();
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        throw System::ArgumentOutOfRangeException("index", "Transform child out of bounds.");
    }
    return *_children[static_cast<std::size_t>(index)];
}

Transform& Transform::Root() {
    Transform* at = this;
    while (at->_parent != nullptr) at = at->_parent;
    return *at;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* at = this; at != nullptr; at = at->_parent) {
        if (at == &ancestor) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (_parent == nullptr) return World::RootIndexOf(GetGameObject());
    const auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (_parent == nullptr) {
        LayoutRebuilder::NoteInputChange();
        World::MoveAmongRoots(GetGameObject(), index);
        return;
    }
    auto& siblings = _parent->_children;
    const auto current = std::find(siblings.begin(), siblings.end(), this);
    if (current == siblings.end()) return;
    const int last = static_cast<int>(siblings.size()) - 1;
    const int target = std::clamp(index, 0, last);
    const int from = static_cast<int>(current - siblings.begin());
    if (target == from) return;
    LayoutRebuilder::NoteInputChange();
    if (target < from) {
        // With A B C D, moving D to 1 gives A D B C: the ones in between shift back by one.
        std::rotate(siblings.begin() + target, current, current + 1);
    } else {
        // The end of a rotate range is exclusive, hence the + 1: moving B from 1 to 3 turns B C D
        // into C D B.
        std::rotate(current, current + 1, siblings.begin() + target + 1);
    }
}

void Transform::SetAsLastSibling() {
    if (_parent == nullptr) {
        LayoutRebuilder::NoteInputChange();
        World::MoveAmongRoots(GetGameObject(), INT_MAX);
        return;
    }
    SetSiblingIndex(static_cast<int>(_parent->_children.size()) - 1);
}

}  // namespace Engine
