#include "engine/ui/layout/LayoutRebuilder.h"

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/math/Vector2.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/layout/ILayoutSelfController.h"
#include "engine/ui/layout/LayoutComponentInfo.h"

namespace Engine {
namespace {

struct Participant {
    Component* component;
    const Behaviour* behaviour;
    bool Usable() const {
        return component->IsAlive() && (behaviour == nullptr || behaviour->IsActiveAndEnabled());
    }
};
struct ElementEntry : Participant {
    ILayoutElement* element;
};
struct ControllerEntry : Participant {
    ILayoutController* controller;
};
struct RectState {
    RectTransform* rect;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 position;
    Vector2 size;

    static RectState Of(RectTransform& rect) {
        return {&rect,        rect.AnchorMin(),        rect.AnchorMax(),
                rect.Pivot(), rect.AnchoredPosition(), rect.SizeDelta()};
    }
    bool operator==(const RectState& other) const {
        return anchorMin == other.anchorMin && anchorMax == other.anchorMax && pivot == other.pivot &&
               position == other.position && size == other.size;
    }
};

// A text (or another element whose sizes follow from its state when read) that a group or a fitter
// reads: its sizes and priority, bit for bit, as the last run left them.
struct Watched {
    const ILayoutElement* element;
    std::array<std::uint32_t, 7> values;
};

std::array<std::uint32_t, 7> ValuesOf(const ILayoutElement& element) {
    return {std::bit_cast<std::uint32_t>(element.MinWidth()),
            std::bit_cast<std::uint32_t>(element.PreferredWidth()),
            std::bit_cast<std::uint32_t>(element.FlexibleWidth()),
            std::bit_cast<std::uint32_t>(element.MinHeight()),
            std::bit_cast<std::uint32_t>(element.PreferredHeight()),
            std::bit_cast<std::uint32_t>(element.FlexibleHeight()),
            static_cast<std::uint32_t>(element.LayoutPriority())};
}

bool SameBits(Vector2 a, Vector2 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

struct CollectStep {
    GameObject* object;
    bool underCanvas;
    // The parent has a layout controller, which reads this object's layout sizes.
    bool parentControls;
};

// Reused from pass to pass so a steady frame allocates nothing. Destroyed objects stay in memory until the
// end of the frame, so the raw pointers are safe within one Run; liveness is checked before each call.
struct Work {
    std::vector<ElementEntry> elements;  // preorder
    std::vector<ControllerEntry> controllers;
    std::vector<RectState> rects;
    std::vector<CollectStep> stack;
    // What the inputs check looks at, as the last pass found it.
    std::vector<const Canvas*> canvases;
    std::vector<const ILayoutElement*> watched;
    // A layout component whose input changes are neither noted nor readable.
    bool opaque = false;
};

// What the last run saw of the inputs that do not note their changes. Its raw pointers are read only
// while the input version is the one it was taken at: every destruction notes a change first.
struct Snapshot {
    bool taken = false;
    // The run's first pass changed nothing: running it again would change nothing either.
    bool settled = false;
    bool opaque = false;
    std::uint64_t version = 0;
    std::uint64_t objectSequence = 0;
    std::uint64_t componentSequence = 0;
    Vector2 screen;
    std::vector<std::pair<const Canvas*, float>> canvases;
    std::vector<Watched> watched;
};

Snapshot g_snapshot;

void CollectObject(GameObject& object, const CollectStep& step, Work& work, bool& isUnderCanvas,
                   bool& controls) {
    isUnderCanvas = step.underCanvas;
    controls = false;
    for (const auto& owned : object.Components()) {
        const LayoutComponentInfo& flags = LayoutComponentInfo::Of(*owned);
        if (!flags.canvas) continue;
        isUnderCanvas = true;
        work.canvases.push_back(static_cast<const Canvas*>(owned.get()));
    }
    if (!isUnderCanvas) return;
    Transform& transform = object.GetTransform();
    if (!LayoutComponentInfo::Of(transform).rect) return;
    work.rects.push_back(RectState::Of(static_cast<RectTransform&>(transform)));
    // Self controllers first: a fitter sizes the object before its group lays out inside it.
    for (int round = 0; round < 2; ++round) {
        for (const auto& owned : object.Components()) {
            const LayoutComponentInfo& flags = LayoutComponentInfo::Of(*owned);
            if (!flags.controller || flags.selfController != (round == 0)) continue;
            ControllerEntry entry{};
            entry.component = owned.get();
            entry.behaviour = flags.behaviour ? static_cast<const Behaviour*>(owned.get()) : nullptr;
            entry.controller = flags.ControllerOf(*owned);
            work.controllers.push_back(entry);
            controls = true;
            if (!flags.notesLayoutChanges) work.opaque = true;
        }
    }
    for (const auto& owned : object.Components()) {
        const LayoutComponentInfo& flags = LayoutComponentInfo::Of(*owned);
        if (!flags.element) continue;
        ElementEntry entry{};
        entry.component = owned.get();
        entry.behaviour = flags.behaviour ? static_cast<const Behaviour*>(owned.get()) : nullptr;
        entry.element = flags.ElementOf(*owned);
        work.elements.push_back(entry);
        if (flags.notesLayoutChanges) continue;
        if (!flags.layoutSizesOnRead) {
            work.opaque = true;
        } else if (controls || step.parentControls) {
            // Read by the parent's group or by a fitter here; an unread one cannot move anything.
            work.watched.push_back(entry.element);
        }
    }
}

// The layout participants and rect states of every active canvas tree, as they are now.
void Collect(const std::vector<std::shared_ptr<GameObject>>& objects, Work& work) {
    work.elements.clear();
    work.controllers.clear();
    work.rects.clear();
    work.stack.clear();
    work.canvases.clear();
    work.watched.clear();
    work.opaque = false;
    for (const auto& object : objects) {
        if (!object->IsAlive() || object->GetTransform().Parent() != nullptr) continue;
        work.stack.push_back({object.get(), false, false});
        // Preorder, children in sibling order: pushed in reverse so the first child comes off first.
        while (!work.stack.empty()) {
            const CollectStep step = work.stack.back();
            work.stack.pop_back();
            GameObject* at = step.object;
            if (!at->IsAlive() || !at->IsActiveInHierarchy()) continue;
            bool childrenUnderCanvas = false;
            bool controls = false;
            CollectObject(*at, step, work, childrenUnderCanvas, controls);
            const auto& children = at->GetTransform().Children();
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                work.stack.push_back({&(*child)->GetGameObject(), childrenUnderCanvas, controls});
            }
        }
    }
}

void RunAxis(Work& work, int axis, LayoutRebuilder::Stats& stats) {
    for (auto entry = work.elements.rbegin(); entry != work.elements.rend(); ++entry) {
        if (!entry->Usable()) continue;
        ++stats.elementCalls;
        ILayoutElement* element = entry->element;
        World::SafeCall([element, axis] {
            if (axis == 0) {
                element->CalculateLayoutInputHorizontal();
            } else {
                element->CalculateLayoutInputVertical();
            }
        });
    }
    for (const ControllerEntry& entry : work.controllers) {
        if (!entry.Usable()) continue;
        ++stats.controllerCalls;
        ILayoutController* controller = entry.controller;
        World::SafeCall([controller, axis] {
            if (axis == 0) {
                controller->SetLayoutHorizontal();
            } else {
                controller->SetLayoutVertical();
            }
        });
    }
}

// Compares every rect with its state before the pass; returns the first that changed, or null.
const RectTransform* FirstChanged(const Work& work) {
    const RectTransform* changed = nullptr;
    for (const RectState& before : work.rects) {
        if (!before.rect->IsAlive()) continue;
        if (!(RectState::Of(*before.rect) == before)) {
            changed = before.rect;
            break;
        }
    }
    return changed;
}

}  // namespace

LayoutRebuilder::Stats LayoutRebuilder::_stats;

// Notes a change when an input that cannot note its own changes differs from what the last run saw.
void LayoutRebuilder::Refresh() {
    Snapshot& seen = g_snapshot;
    // Once a change is noted nothing more needs looking at, and the snapshot's pointers may be stale.
    if (!seen.taken || seen.version != _inputVersion) return;
    bool same = World::_nextObjectSequence == seen.objectSequence &&
                World::_nextComponentSequence == seen.componentSequence &&
                SameBits(Canvas::ScreenSize(), seen.screen);
    for (std::size_t i = 0; same && i < seen.canvases.size(); ++i) {
        const auto& [canvas, factor] = seen.canvases[i];
        same = std::bit_cast<std::uint32_t>(canvas->ScaleFactor()) == std::bit_cast<std::uint32_t>(factor);
    }
    for (std::size_t i = 0; same && i < seen.watched.size(); ++i) {
        same = ValuesOf(*seen.watched[i].element) == seen.watched[i].values;
    }
    if (!same) NoteInputChange();
}

std::uint64_t LayoutRebuilder::InputGeneration() {
    Refresh();
    return _inputVersion;
}

void LayoutRebuilder::Run() { RunPasses(false); }

void LayoutRebuilder::RunFull() { RunPasses(true); }

void LayoutRebuilder::RunPasses(bool always) {
    if (_running) return;
    Refresh();
    _stats = Stats{};
    const Snapshot& seen = g_snapshot;
    if (!always && seen.taken && seen.settled && !seen.opaque && seen.version == _inputVersion) return;
    _running = true;
    struct Done {
        ~Done() { _running = false; }
    } done;
    static Work work;
    std::string unsettled;
    bool settled = false;
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        Collect(World::_objects, work);
        if (work.controllers.empty()) {
            settled = true;
            break;
        }
        _stats.passes = pass;
        RunAxis(work, 0, _stats);
        RunAxis(work, 1, _stats);
        const RectTransform* changed = FirstChanged(work);
        if (changed == nullptr) {
            settled = pass == 1;
            break;
        }
        if (pass == kMaxPasses) unsettled = changed->GetGameObject().Name();
    }
    Snapshot& snapshot = g_snapshot;
    snapshot.taken = true;
    snapshot.settled = settled;
    snapshot.opaque = work.opaque;
    snapshot.version = _inputVersion;
    snapshot.objectSequence = World::_nextObjectSequence;
    snapshot.componentSequence = World::_nextComponentSequence;
    snapshot.screen = Canvas::ScreenSize();
    snapshot.canvases.clear();
    for (const Canvas* canvas : work.canvases) snapshot.canvases.emplace_back(canvas, canvas->ScaleFactor());
    snapshot.watched.clear();
    for (const ILayoutElement* element : work.watched)
        snapshot.watched.push_back({element, ValuesOf(*element)});
    if (unsettled.empty()) {
        _warned = false;
        return;
    }
    if (_warned) return;
    _warned = true;
    Console::Warning("Layout did not settle after " + std::to_string(kMaxPasses) + " passes; sizes under '" +
                     unsettled + "' keep changing.");
}

void LayoutRebuilder::Reset() {
    _warned = false;
    _stats = Stats{};
    g_snapshot = Snapshot{};
    NoteInputChange();
}

}  // namespace Engine
