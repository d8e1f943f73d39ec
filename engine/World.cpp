/*
 * Owns the live game objects and drives their behaviours through waking, frame updates, layout
 * sweeps and destruction. Objects and behaviours sit in vectors sorted by sequence number, which
 * gives a stable call order and allows binary search. A frame starts with BeginFrame, which copies
 * the behaviour list into a snapshot that the delivery and update passes walk, and ends with
 * EndFrame, which serves queued destruction. Because hooks can create or destroy things at almost
 * any point, lists are copied before hooks run, and destroyed objects wait in a graveyard until
 * the frame ends so raw pointers still in use stay valid.
 */
#include "engine/World.h"

#include <algorithm>
#include <exception>

#include "engine/Behaviour.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/tween/TweenManager.h"
#include "runtime/Exception.h"

namespace Engine {
namespace {

// Preorder: parents before their children, children in order.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) CollectTree(child->GetGameObject(), out);
}

// Returns a separate list, so callers can run hooks that add or remove components without
// disturbing the vector they walk. The pointers own nothing; callers that must notice a behaviour
// dying midway wrap them in Ref.
std::vector<Behaviour*> BehavioursOf(const GameObject& object) {
    std::vector<Behaviour*> found;
    for (const auto& component : object.Components()) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) found.push_back(behaviour);
    }
    return found;
}

bool Usable(const Behaviour* behaviour) { return behaviour->IsAlive(); }

}  // namespace

// Being noexcept, this would end the program if formatting or printing the error threw past it, so
// such a second failure is swallowed.
void World::ReportHookFailure(std::exception_ptr error) noexcept {
    try {
        Console::Error(System::ExceptionText(error));
    } catch (...) {
        // The console itself failed; nothing left to report to.
    }
}

GameObject& World::AddGameObject(std::unique_ptr<GameObject> object) {
    // Numbers only rise and new objects go at the back, so _objects stays sorted by _sequence.
    // DestroyTrees depends on that for its binary search.
    object->_sequence = _nextObjectSequence++;
    _objects.emplace_back(std::move(object));
    _rootsStale = true;
    return *_objects.back();
}

// Keeps behaviours grouped by the age of their game object rather than by when they were added.
// With entries for objects 1 and 3, a new behaviour on object 1 goes between them, after those
// object 1 already has. RemoveBehaviour searches by component sequence within an object, so an
// object's behaviours have to arrive here in rising _sequence.
void World::AddBehaviour(Behaviour& behaviour) {
    const std::uint64_t objectSequence = behaviour.GetGameObject()._sequence;
    auto at = std::upper_bound(
        _behaviours.begin(), _behaviours.end(), objectSequence,
        [](std::uint64_t sequence, const Entry& entry) { return sequence < entry.objectSequence; });
    _behaviours.insert(at, Entry{objectSequence, behaviour._sequence, &behaviour});
}

void World::RemoveBehaviour(Behaviour& behaviour) {
    const std::uint64_t objectSequence = behaviour.GetGameObject()._sequence;
    // Orders by object first and component second, the same order AddBehaviour maintains. The
    // search reads only the stored numbers and never the pointer, so entries already blanked do
    // not upset it.
    auto at = std::lower_bound(_behaviours.begin(), _behaviours.end(), behaviour._sequence,
                               [objectSequence](const Entry& entry, std::uint64_t sequence) {
                                   if (entry.objectSequence != objectSequence)
                                       return entry.objectSequence < objectSequence;
                                   return entry.componentSequence < sequence;
                               });
    if (at != _behaviours.end() && at->behaviour == &behaviour) {
        // Blanks the entry instead of erasing it, which leaves the positions of the others alone;
        // EndFrame drops the blanks. A second removal finds a null pointer that does not match and
        // does nothing.
        at->behaviour = nullptr;
        _hasRemovals = true;
    }
}

// Awake runs once in a behaviour's life, even if the behaviour is disabled; OnEnable also needs it
// enabled on an active object. Both flags are set before their hook, so a hook that leads back
// here does not run itself twice.
void World::WakeBehaviour(Behaviour& behaviour) {
    if (!behaviour._awoken) {
        behaviour._awoken = true;
        SafeCall([&behaviour] { behaviour.Awake(); });
    }
    // Tested afresh because Awake may have destroyed or disabled the behaviour, switched its
    // object off, or already caused OnEnable to run.
    if (behaviour.IsAlive() && behaviour._enabled && !behaviour._enableCalled &&
        behaviour.GetGameObject().IsActiveInHierarchy()) {
        behaviour._enableCalled = true;
        SafeCall([&behaviour] { behaviour.OnEnable(); });
    }
}

void World::Wake(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // The tree is fixed before any hook runs. Refs let the loop skip objects that an earlier Awake
    // or OnEnable destroyed, and children added meanwhile are not visited by this call.
    std::vector<Ref<GameObject>> objects(tree.begin(), tree.end());
    for (const Ref<GameObject>& object : objects) {
        if (!object || !object->IsActiveInHierarchy()) continue;
        std::vector<Ref<Behaviour>> behaviours;
        for (Behaviour* behaviour : BehavioursOf(*object)) behaviours.emplace_back(behaviour);
        for (const Ref<Behaviour>& behaviour : behaviours) {
            if (behaviour && object && object->IsActiveInHierarchy()) WakeBehaviour(*behaviour);
        }
    }
}

// Works in three steps: settle the active flags of the whole tree, run OnDisable where objects
// went inactive, then wake those that became active. Hooks therefore never see a half-updated
// tree.
void World::ActiveChanged(GameObject& object) {
    LayoutRebuilder::NoteInputChange();
    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    std::vector<Ref<GameObject>> activated;
    std::vector<Ref<GameObject>> deactivated;
    for (GameObject* member : tree) {
        const Transform* parent = member->GetTransform().Parent();
        // Reads the parent's stored flag, which is already up to date because parents come first
        // in the list. If a parent is switched off, it gets false, and a child with _activeSelf
        // true then also computes false.
        const bool parentActive = parent == nullptr || parent->GetGameObject().IsActiveInHierarchy();
        const bool now = member->_activeSelf && parentActive;
        // Members whose effective state stays the same get no hooks, such as a child that is
        // itself switched off under a parent being switched on.
        if (now == member->_activeInHierarchy) continue;
        member->_activeInHierarchy = now;
        (now ? activated : deactivated).emplace_back(member);
    }
    for (const Ref<GameObject>& member : deactivated) {
        if (!member) continue;
        for (Behaviour* raw : BehavioursOf(*member)) {
            Ref<Behaviour> behaviour(raw);
            if (!behaviour) continue;
            raw->EndRoutines();
            // Ending the routines comes first and the behaviour is checked again after it.
            // Clearing _enableCalled before the hook pairs each OnDisable with one earlier
            // OnEnable and lets a later activation call OnEnable again.
            if (behaviour && raw->_enableCalled) {
                behaviour->_enableCalled = false;
                SafeCall([raw] { raw->OnDisable(); });
            }
        }
    }
    if (activated.empty()) return;
    // While a hold is in force nothing may wake yet, so the objects are parked until the outermost
    // Release. Deactivation above is not delayed.
    if (IsHolding()) {
        _heldObjects.insert(_heldObjects.end(), activated.begin(), activated.end());
        return;
    }
    for (const Ref<GameObject>& member : activated) {
        if (!member || !member->IsActiveInHierarchy()) continue;
        std::vector<Ref<Behaviour>> behaviours;
        for (Behaviour* behaviour : BehavioursOf(*member)) behaviours.emplace_back(behaviour);
        for (const Ref<Behaviour>& behaviour : behaviours) {
            if (behaviour && member->IsActiveInHierarchy()) WakeBehaviour(*behaviour);
        }
    }
}

// Holds nest, and each needs its own Release; waking resumes when the count returns to zero.
void World::Hold() { ++_holdDepth; }

// With two holds open, the first Release lowers the depth to 1 and only parks its roots; the
// second reaches 0 and wakes its own roots followed by the parked ones.
void World::Release(const std::vector<GameObject*>& roots) {
    if (_holdDepth > 0) --_holdDepth;
    if (_holdDepth > 0) {
        // An inner instantiation: its tree wakes with the outermost one.
        for (GameObject* root : roots) _heldObjects.emplace_back(root);
        return;
    }
    std::vector<Ref<GameObject>> pending(roots.begin(), roots.end());
    pending.insert(pending.end(), _heldObjects.begin(), _heldObjects.end());
    // Emptied before waking, so hooks that hold and release again start from an empty list and do
    // not wake these objects through it.
    _heldObjects.clear();
    for (const Ref<GameObject>& root : pending) {
        // An object can be reached twice, once through its root and once as a parked entry. The
        // flags in WakeBehaviour keep its hooks from running again.
        if (root && root->IsActiveInHierarchy()) Wake(*root);
    }
}

void World::QueueDestroy(Object& object) {
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        // Queues a game object only once. Components and assets may be queued repeatedly; the
        // later entries are dropped in EndFrame when their Ref no longer points to a live object.
        if (gameObject->_destroyQueued) return;
        gameObject->_destroyQueued = true;
    }
    _destroyQueue.emplace_back(&object);
}

void World::DestroyNow(Object& object) {
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        DestroyTrees({gameObject});
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponent(*component);
    } else {
        // An asset: nothing but its handles to end.
        object._life->alive = false;
    }
}

// Runs OnDisable, then OnDestroy, while the component still counts as alive and is still attached,
// so the hooks can use it normally. Only then is it marked dead and taken off its object.
void World::DestroyComponent(Component& component) {
    if (component._destroying || !component.IsAlive()) return;
    LayoutRebuilder::NoteInputChange();
    if (dynamic_cast<Transform*>(&component) != nullptr) {
        throw System::ArgumentException("A transform cannot be destroyed alone; destroy its game object.",
                                        "object");
    }
    // Set before the hooks so that a hook destroying its own component returns at the guard above.
    component._destroying = true;
    if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
        behaviour->EndRoutines();
        if (behaviour->_enableCalled) {
            behaviour->_enableCalled = false;
            SafeCall([behaviour] { behaviour->OnDisable(); });
        }
        // A behaviour that never woke gets no OnDestroy, since it had no Awake to undo.
        if (behaviour->_awoken) SafeCall([behaviour] { behaviour->OnDestroy(); });
        RemoveBehaviour(*behaviour);
    }
    component._life->alive = false;
    auto& components = component.GetGameObject()._components;
    auto found = std::find_if(components.begin(), components.end(),
                              [&component](const auto& owned) { return owned.get() == &component; });
    if (found != components.end()) {
        // Takes ownership out of the slot before erasing it; otherwise the erase could free the
        // component while the reference is still used below.
        std::shared_ptr<Component> owned = std::move(*found);
        components.erase(found);
        component.GetGameObject().ComponentRemoved(component);
        Bury(std::move(owned));
    }
}

// Destroys whole trees in phases: hooks first, then detaching from surviving parents, then marking
// dead and removing from the lists. During the hooks the doomed objects are still alive and linked
// together.
void World::DestroyTrees(const std::vector<GameObject*>& roots) {
    LayoutRebuilder::NoteInputChange();
    std::vector<GameObject*> doomed;
    // Hooks may add children to a dying tree; those die with it, so collect until nothing new appears.
    for (int round = 0;; ++round) {
        std::vector<GameObject*> tree;
        for (GameObject* root : roots) {
            // The first round skips roots already being destroyed, as when a hook destroys its own
            // object again. Later rounds must accept them, because the roots now carry the flag
            // themselves. For A with child B, if B's OnDestroy adds C under A, round 0 handles A
            // and B, round 1 finds only C, and round 2 finds nothing and stops.
            if (root->IsAlive() && (round > 0 || !root->_destroying)) CollectTree(*root, tree);
        }
        std::vector<GameObject*> fresh;
        for (GameObject* member : tree) {
            if (!member->_destroying) {
                member->_destroying = true;
                fresh.push_back(member);
            }
        }
        if (fresh.empty()) break;
        // OnDisable runs across all newly found members before the first OnDestroy among them, so
        // no object is told of its destruction while a neighbour in the same batch is still
        // enabled.
        for (GameObject* member : fresh) {
            for (Behaviour* behaviour : BehavioursOf(*member)) {
                behaviour->_destroying = true;
                behaviour->EndRoutines();
                if (behaviour->_enableCalled) {
                    behaviour->_enableCalled = false;
                    SafeCall([behaviour] { behaviour->OnDisable(); });
                }
            }
        }
        for (GameObject* member : fresh) {
            for (Behaviour* behaviour : BehavioursOf(*member)) {
                if (behaviour->_awoken) SafeCall([behaviour] { behaviour->OnDestroy(); });
            }
        }
        doomed.insert(doomed.end(), fresh.begin(), fresh.end());
    }
    if (doomed.empty()) return;
    for (GameObject* root : roots) {
        Transform& transform = root->GetTransform();
        Transform* parent = transform._parent;
        // Only a link to a surviving parent is cut. If the parent is dying as well, the link
        // inside the doomed tree can stay.
        if (parent != nullptr && !parent->GetGameObject()._destroying) {
            auto& siblings = parent->_children;
            siblings.erase(std::find(siblings.begin(), siblings.end(), &transform));
            transform._parent = nullptr;
        }
    }
    for (GameObject* member : doomed) {
        for (const auto& component : member->_components) {
            if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) RemoveBehaviour(*behaviour);
            // _rects holds plain pointers, so a rect has to leave it before its memory is
            // released, or RunLayout would touch freed memory.
            if (auto* rect = dynamic_cast<RectTransform*>(component.get())) UnregisterRect(*rect);
            component->_life->alive = false;
        }
        member->_life->alive = false;
        // Found by binary search on _sequence, which works because AddGameObject appends in rising
        // order and erasing keeps that order.
        auto at = std::lower_bound(_objects.begin(), _objects.end(), member->_sequence,
                                   [](const std::shared_ptr<GameObject>& object, std::uint64_t sequence) {
                                       return object->_sequence < sequence;
                                   });
        if (at != _objects.end() && at->get() == member) {
            std::shared_ptr<GameObject> owned = std::move(*at);
            _objects.erase(at);
            _rootsStale = true;
            Bury(std::move(owned));
        }
    }
}

// Keeps the last owner alive until EndFrame or DestroyAll clears the graveyard, so code further up
// the call stack and the frame snapshot can still read the flags of a destroyed object.
void World::Bury(std::shared_ptr<Object> object) { _graveyard.push_back(std::move(object)); }

// Takes the snapshot that the delivery and run passes share. Behaviours added later in the frame
// are first seen at the next call, and blanked entries are left out.
void World::BeginFrame() {
    _frame.clear();
    for (const Entry& entry : _behaviours) {
        if (entry.behaviour != nullptr) _frame.push_back(entry.behaviour);
    }
}

void World::DeliverPause(bool paused) {
    for (std::size_t i = 0; i < _frame.size(); ++i) {
        Behaviour* behaviour = _frame[i];
        // Tested just before each call, because a hook run earlier in the same loop may have
        // disabled this behaviour.
        if (behaviour->_awoken && behaviour->IsActiveAndEnabled())
            SafeCall([behaviour, paused] { behaviour->OnApplicationPause(paused); });
    }
}

void World::DeliverFocus(bool focused) {
    for (std::size_t i = 0; i < _frame.size(); ++i) {
        Behaviour* behaviour = _frame[i];
        if (behaviour->_awoken && behaviour->IsActiveAndEnabled())
            SafeCall([behaviour, focused] { behaviour->OnApplicationFocus(focused); });
    }
}

void World::RunStart() {
    for (std::size_t i = 0; i < _frame.size(); ++i) {
        Behaviour* behaviour = _frame[i];
        // Behaviours that are inactive or not yet awake stay unstarted and are looked at again on
        // a later frame.
        if (behaviour->_started || !behaviour->_awoken || !behaviour->IsActiveAndEnabled()) continue;
        // Marked before the hooks, so the starting sequence is not repeated next frame even if one
        // of them fails.
        behaviour->_started = true;
        SafeCall([behaviour] { behaviour->OnApplicationFocus(true); });
        // The focus hook may destroy the behaviour, so it is checked before each further hook.
        // Merely disabling it there does not stop Start.
        if (Usable(behaviour)) SafeCall([behaviour] { behaviour->OnApplicationPause(false); });
        if (Usable(behaviour)) SafeCall([behaviour] { behaviour->Start(); });
    }
}

void World::RunUpdate() {
    for (std::size_t i = 0; i < _frame.size(); ++i) {
        Behaviour* behaviour = _frame[i];
        // Requires _started, so RunStart has to come earlier in the frame for a new behaviour to
        // get its first update in that same frame.
        if (behaviour->_started && behaviour->IsActiveAndEnabled())
            SafeCall([behaviour] { behaviour->Update(); });
    }
}

void World::RunLateUpdate() {
    for (std::size_t i = 0; i < _frame.size(); ++i) {
        Behaviour* behaviour = _frame[i];
        if (behaviour->_started && behaviour->IsActiveAndEnabled())
            SafeCall([behaviour] { behaviour->LateUpdate(); });
    }
}

void World::RegisterRect(RectTransform& rect) { _rects.push_back(&rect); }

void World::UnregisterRect(RectTransform& rect) {
    auto found = std::find(_rects.begin(), _rects.end(), &rect);
    if (found != _rects.end()) _rects.erase(found);
}

// Rebuilds layout, then finds the rects whose size changed and tells their behaviours. The rebuild
// also happens in a nested call from a size hook, but the sweep does not nest.
void World::RunLayout() {
    LayoutRebuilder::Run();
    if (_rects.empty() || _layoutDepth > 0) return;
    ++_layoutDepth;
    struct Done {
        // Lowers the depth on each way out, including the early return below; a depth left raised
        // would block later sweeps.
        ~Done() { --_layoutDepth; }
    } done;
    // No size can have changed unless some layout input did since the last sweep.
    const std::uint64_t generation = LayoutRebuilder::InputGeneration();
    // The generation is read after the rebuild, so input changes made by the rebuild count too. It
    // is stored before the hooks run, which leaves changes they cause to be picked up by a later
    // call.
    if (generation == _sweptGeneration) return;
    _sweptGeneration = generation;
    std::vector<Ref<RectTransform>> changed;
    const std::uint64_t sweep = RectTransform::NextSweep();
    for (RectTransform* rect : _rects) {
        // Changes are gathered first and announced afterwards, because a hook may create or
        // destroy rects and so alter _rects during the walk.
        if (rect->IsAlive() && rect->TakeSizeChange(sweep)) changed.emplace_back(rect);
    }
    for (const Ref<RectTransform>& rect : changed) {
        if (!rect || !rect->GetGameObject().IsActiveInHierarchy()) continue;
        std::vector<Ref<Behaviour>> behaviours;
        for (Behaviour* behaviour : BehavioursOf(rect->GetGameObject())) behaviours.emplace_back(behaviour);
        for (const Ref<Behaviour>& behaviour : behaviours) {
            if (behaviour && behaviour->_awoken && behaviour->IsActiveAndEnabled()) {
                Behaviour* raw = behaviour.Get();
                SafeCall([raw] { raw->OnRectSizeChanged(); });
            }
        }
    }
}

void World::EndFrame() {
    // Destroy calls made by the destruction hooks themselves are served in the same pass.
    while (!_destroyQueue.empty()) {
        std::vector<Ref<Object>> queue;
        // Swapping leaves the member queue empty for requests made by hooks during this pass, so
        // the list being walked never grows. The outer loop ends only once a pass queues nothing
        // new.
        queue.swap(_destroyQueue);
        for (const Ref<Object>& object : queue) {
            if (object) DestroyNow(*object);
        }
    }
    // The snapshot goes first, since its raw pointers may refer to objects that clearing the
    // graveyard frees.
    _frame.clear();
    _graveyard.clear();
    if (_hasRemovals) {
        // Blanked entries are erased only here, in one sweep that keeps the order of the rest, so
        // both binary searches stay valid.
        _behaviours.erase(std::remove_if(_behaviours.begin(), _behaviours.end(),
                                         [](const Entry& entry) { return entry.behaviour == nullptr; }),
                          _behaviours.end());
        _hasRemovals = false;
    }
}

// Works from the full list rather than the frame snapshot, so it does not depend on BeginFrame.
// Disabled behaviours are told as well, provided they have woken.
void World::SendQuit() {
    std::vector<Ref<Behaviour>> behaviours;
    for (const Entry& entry : _behaviours) {
        if (entry.behaviour != nullptr) behaviours.emplace_back(entry.behaviour);
    }
    for (const Ref<Behaviour>& behaviour : behaviours) {
        if (behaviour && behaviour->_awoken) {
            Behaviour* raw = behaviour.Get();
            SafeCall([raw] { raw->OnApplicationQuit(); });
        }
    }
}

std::vector<Ref<GameObject>> World::AllGameObjects() {
    std::vector<Ref<GameObject>> all;
    for (const auto& object : _objects) {
        if (object->IsAlive()) all.emplace_back(object.get());
    }
    return all;
}

// Returns the cached list itself, which a later rebuild overwrites, so callers should not keep the
// reference. An object that turns into a root appears only after the list is marked stale, as
// PlaceLastAmongRoots does.
const std::vector<GameObject*>& World::AllRoots() {
    if (_rootsStale) {
        _allRoots.clear();
        for (const auto& object : _objects) {
            if (object->GetTransform().Parent() == nullptr && object->IsAlive())
                _allRoots.push_back(object.get());
        }
        // The sort is stable, so roots with equal order keys stay in creation order.
        std::stable_sort(_allRoots.begin(), _allRoots.end(), [](const GameObject* a, const GameObject* b) {
            return a->_rootOrder < b->_rootOrder;
        });
        _rootsStale = false;
    }
    return _allRoots;
}

void World::RootsOfSceneInto(int sceneHandle, std::vector<GameObject*>& roots) {
    roots.clear();
    // A cached root may have been given a parent since (that does not mark the list stale), and objects
    // change scene without notice, so both are read again here.
    for (GameObject* object : AllRoots()) {
        if (object->_sceneHandle == sceneHandle && object->GetTransform().Parent() == nullptr &&
            object->IsAlive())
            roots.push_back(object);
    }
}

std::vector<GameObject*> World::SortedRoots(int sceneHandle) {
    std::vector<GameObject*> roots;
    RootsOfSceneInto(sceneHandle, roots);
    return roots;
}

// Gives out Refs instead of raw pointers, so the caller can notice roots destroyed while it works
// through the list.
std::vector<Ref<GameObject>> World::RootsOfScene(int sceneHandle) {
    const std::vector<GameObject*> sorted = SortedRoots(sceneHandle);
    return std::vector<Ref<GameObject>>(sorted.begin(), sorted.end());
}

void World::PlaceLastAmongRoots(GameObject& root) {
    // The counter is shared by all scenes and only rises, so the root ends up last in whichever
    // scene it belongs to.
    root._rootOrder = _nextRootOrder++;
    _rootsStale = true;
}

int World::RootIndexOf(const GameObject& root) {
    const std::vector<GameObject*> roots = SortedRoots(root._sceneHandle);
    const auto found = std::find(roots.begin(), roots.end(), &root);
    // An object that is not among its scene's roots also yields 0, the same answer as for the
    // first root.
    return found == roots.end() ? 0 : static_cast<int>(found - roots.begin());
}

// Moves a root to a position within its scene, counted from 0. Positions outside the range are
// clamped: with four roots, 10 becomes 3 and -1 becomes 0. An object that is not a root is left
// alone.
void World::MoveAmongRoots(GameObject& root, int index) {
    std::vector<GameObject*> roots = SortedRoots(root._sceneHandle);
    const auto current = std::find(roots.begin(), roots.end(), &root);
    if (current == roots.end()) return;
    const int last = static_cast<int>(roots.size()) - 1;
    const int target = std::clamp(index, 0, last);
    const int from = static_cast<int>(current - roots.begin());
    if (target == from) return;
    // The scene's roots keep the set of order keys they had, so roots of other scenes and roots made
    // later are not disturbed.
    std::vector<std::uint64_t> keys;
    keys.reserve(roots.size());
    for (const GameObject* member : roots) keys.push_back(member->_rootOrder);
    if (target < from) {
        // Shifts only the roots between the two positions. Moving D to 1 in A, B, C, D gives A, D,
        // B, C; the other branch moves A to 2 and gives B, C, A, D.
        std::rotate(roots.begin() + target, current, current + 1);
    } else {
        std::rotate(current, current + 1, roots.begin() + target + 1);
    }
    // The keys were read in ascending order and are dealt out again by position. With keys 2, 5,
    // 6, 9 and the new order A, D, B, C, D receives 5, B 6 and C 9.
    for (std::size_t i = 0; i < roots.size(); ++i) roots[i]->_rootOrder = keys[i];
    _rootsStale = true;
}

void World::DestroyAll() {
    // Collected up front because DestroyTrees erases from _objects as it goes.
    std::vector<GameObject*> roots;
    for (const auto& object : _objects) {
        if (object->IsAlive() && object->GetTransform().Parent() == nullptr) roots.push_back(object.get());
    }
    if (!roots.empty()) DestroyTrees(roots);
    _destroyQueue.clear();
    _frame.clear();
    _graveyard.clear();
    // Objects created by the destruction hooks themselves.
    if (!_objects.empty()) {
        std::vector<std::shared_ptr<GameObject>> leftovers;
        // These late objects get no hooks, which could otherwise create still more. Their handles
        // are marked dead before the vector releases its ownership at the end of the block.
        leftovers.swap(_objects);
        _rootsStale = true;
        for (const auto& object : leftovers) {
            for (const auto& component : object->_components) component->_life->alive = false;
            object->_life->alive = false;
        }
    }
    _behaviours.clear();
    _rects.clear();
    _allRoots.clear();
    _rootsStale = true;
    _hasRemovals = false;
    LayoutRebuilder::Reset();
}

void World::Reset() {
    // Destruction comes first because its hooks still run and may start tweens or add held
    // objects; the clearing below then drops those too.
    DestroyAll();
    TweenManager::Clear();
    _heldObjects.clear();
    _holdDepth = 0;
    SceneManager::Reset();
}

}  // namespace Engine
