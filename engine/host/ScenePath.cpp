/*
 * Finds objects by comparing the end of their slash-joined hierarchy path with a suffix. Both
 * lookups go through WalkScenes, which hands each object and its path to a lambda; the lambda
 * stores its result in a captured variable and returns true to end the whole walk. The walk builds
 * paths on the way down, while PathOf climbs from one object to its root.
 */
#include "engine/host/ScenePath.h"

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/canvas/RectTransform.h"

namespace Engine {
namespace {

// Calls `visit(object, path)` depth-first until it returns true; the path buffer is reused down the tree.
template <class Visit>
bool Walk(GameObject& object, std::string& path, Visit& visit) {
    // Cutting back to this length on the way out removes the slash and name added here, so the
    // next sibling starts from the parent's path: "Canvas/A" returns to "Canvas". This happens
    // after a match as well.
    const std::size_t parentLength = path.size();
    if (!path.empty()) path += '/';
    path += object.Name();
    bool done = visit(object, path);
    if (!done) {
        // Copied: a visit never changes the tree, but a child list is not ours to hold across calls.
        const std::vector<Transform*> children = object.GetTransform().Children();
        for (Transform* child : children) {
            if (Walk(child->GetGameObject(), path, visit)) {
                done = true;
                break;
            }
        }
    }
    path.resize(parentLength);
    return done;
}

// The return inside leaves both loops, so a match in the active scene means the kept objects are
// not searched.
template <class Visit>
void WalkScenes(Visit visit) {
    std::string path;
    for (const Scene& scene : {SceneManager::GetActiveScene(), SceneManager::KeptScene()}) {
        if (!scene.IsValid()) continue;
        for (const Ref<GameObject>& root : World::RootsOfScene(scene.Handle())) {
            if (root && Walk(*root, path, visit)) return;
        }
    }
}

}  // namespace

std::string ScenePath::PathOf(const GameObject& object) {
    // Collected leaf first, hence the reverse loop below. These point at the objects' own names,
    // which must not change until the path is joined.
    std::vector<const std::string*> names;
    for (const Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent()) {
        names.push_back(&at->GetGameObject().Name());
    }
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.empty()) path += '/';
        path += **name;
    }
    return path;
}

bool ScenePath::EndsWith(std::string_view path, std::string_view suffix) {
    // Rejecting a longer suffix first keeps the unsigned subtractions below from wrapping.
    if (suffix.empty() || suffix.size() > path.size()) return false;
    if (path.substr(path.size() - suffix.size()) != suffix) return false;
    // For "B/C" in "AB/C" the character before the suffix is 'A', so it is refused; in "A/B/C" it
    // is '/'. Equal sizes are tested first because there is no character before the suffix then. A
    // suffix with a leading slash brings its own boundary.
    return suffix.size() == path.size() || path[path.size() - suffix.size() - 1] == '/' ||
           suffix.front() == '/';
}

Ref<GameObject> ScenePath::FindActive(std::string_view suffix) {
    Ref<GameObject> found;
    WalkScenes([&](GameObject& object, const std::string& path) {
        // Returning false does not skip the children; each gets its own test.
        if (!object.IsActiveInHierarchy() || !EndsWith(path, suffix)) return false;
        found = Ref<GameObject>(&object);
        return true;
    });
    return found;
}

std::optional<Vector2> ScenePath::ScreenCentre(std::string_view suffix) {
    std::optional<Vector2> centre;
    WalkScenes([&](GameObject& object, const std::string& path) {
        if (!object.IsActiveInHierarchy() || !EndsWith(path, suffix)) return false;
        const Ref<RectTransform> rect = object.GetComponent<RectTransform>();
        if (!rect) return false;
        const auto corners = rect->GetWorldCorners();
        // The midpoint of two opposite corners is the centre even when the rect is rotated.
        const Vector2 middle{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        if (std::isfinite(middle.x) && std::isfinite(middle.y)) centre = middle;
        // The first match decides even when its geometry is broken: a later namesake is not what was meant.
        return true;
    });
    return centre;
}

}  // namespace Engine
