// The engine's object world: every game object in creation order, the behaviours in update order, the
// lifecycle rules (wake, enable, disable, destroy) and the frame phases the host calls.
//
// Order: behaviours run by their object's creation, then by addition. Each frame works on the list as it
// was when the frame began, so behaviours added during a phase join from the next frame. In a behaviour's
// first frame, before its first Update: OnApplicationFocus(true), OnApplicationPause(false), Start.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/Ref.h"

namespace Engine {

class Behaviour;
class Component;
class GameObject;
class Object;
class RectTransform;

class World {
public:
    World() = delete;

    // Frame phases, in the host's order.
    static void BeginFrame();
    static void DeliverPause(bool paused);
    static void DeliverFocus(bool focused);
    static void RunStart();
    static void RunUpdate();
    static void RunLateUpdate();
    // Layout groups and fitters (LayoutRebuilder), then OnRectSizeChanged to the behaviours of every rect
    // whose size changed. Called again from inside (a hook forcing an update) it only brings the layout
    // up to date; the outer call delivers the hooks.
    static void RunLayout();
    static void EndFrame();

    // OnApplicationQuit to every behaviour that woke.
    static void SendQuit();
    // Destroys every object at once with its hooks (host teardown).
    static void DestroyAll();
    // DestroyAll, then every static engine state back to the start (tests).
    static void Reset();

    // While held (template instantiation, scene build), activation does not wake behaviours; Release
    // wakes the trees of `roots` in order, then anything else that waited, parents first.
    static void Hold();
    static void Release(const std::vector<GameObject*>& roots);
    static bool IsHolding() { return _holdDepth > 0; }

    // Live game objects in creation order.
    static std::vector<Ref<GameObject>> AllGameObjects();
    // In root order (Transform::SetSiblingIndex on a root changes it).
    static std::vector<Ref<GameObject>> RootsOfScene(int sceneHandle);
    // The same roots as raw pointers into `roots` (cleared first), valid until the world next changes:
    // for walks that run every frame and must not allocate.
    static void RootsOfSceneInto(int sceneHandle, std::vector<GameObject*>& roots);

    // Calls a hook, writing what it throws to the console's error channel.
    template <class F>
    static void SafeCall(F&& hook) noexcept;

private:
    friend class GameObject;
    friend class Object;
    friend class Behaviour;
    friend class Transform;
    friend class SceneManager;
    friend class RectTransform;
    friend class LayoutRebuilder;

    struct Entry {
        std::uint64_t objectSequence;
        std::uint64_t componentSequence;
        Behaviour* behaviour;
    };

    static GameObject& AddGameObject(std::unique_ptr<GameObject> object);
    static void AddBehaviour(Behaviour& behaviour);
    static void RemoveBehaviour(Behaviour& behaviour);
    static void Wake(GameObject& root);
    static void WakeBehaviour(Behaviour& behaviour);
    static void ActiveChanged(GameObject& object);
    static void DestroyNow(Object& object);
    static void DestroyTrees(const std::vector<GameObject*>& roots);
    static void DestroyComponent(Component& component);
    static void QueueDestroy(Object& object);
    static void Bury(std::shared_ptr<Object> object);
    static void ReportHookFailure(std::exception_ptr error) noexcept;
    static void RegisterRect(RectTransform& rect);
    static void UnregisterRect(RectTransform& rect);
    // Root order: a new root goes after every other; moves rotate the scene's roots.
    static void PlaceLastAmongRoots(GameObject& root);
    static std::vector<GameObject*> SortedRoots(int sceneHandle);
    // Every root of every scene in root order, rebuilt only after something marked it stale: an object
    // made or removed, or a root order handed out or moved (a transform taken out of its parent is given
    // one). Roots that gained a parent stay listed until then; readers filter them.
    static const std::vector<GameObject*>& AllRoots();
    static int RootIndexOf(const GameObject& root);
    static void MoveAmongRoots(GameObject& root, int index);

    static inline std::vector<std::shared_ptr<GameObject>> _objects;
    static inline std::vector<Entry> _behaviours;
    static inline std::vector<Behaviour*> _frame;
    static inline std::vector<Ref<Object>> _destroyQueue;
    static inline std::vector<std::shared_ptr<Object>> _graveyard;
    static inline std::vector<Ref<GameObject>> _heldObjects;
    static inline std::vector<RectTransform*> _rects;
    static inline std::vector<GameObject*> _allRoots;
    static inline bool _rootsStale = true;
    static inline int _holdDepth = 0;
    static inline int _phaseDepth = 0;
    static inline int _layoutDepth = 0;
    // LayoutRebuilder::InputGeneration when the rect sizes were last swept for changes.
    static inline std::uint64_t _sweptGeneration = 0;
    static inline std::uint64_t _nextObjectSequence = 1;
    static inline std::uint64_t _nextComponentSequence = 1;
    static inline std::uint64_t _nextRootOrder = 1;
    static inline bool _hasRemovals = false;
};

template <class F>
void World::SafeCall(F&& hook) noexcept {
    try {
        hook();
    } catch (...) {
        ReportHookFailure(std::current_exception());
    }
}

}  // namespace Engine
