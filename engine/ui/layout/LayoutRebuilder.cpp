#include "engine/ui/layout/LayoutRebuilder.h"

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/World.h"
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

// Reused from pass to pass so a steady frame allocates nothing. Destroyed objects stay in memory until the
// end of the frame, so the raw pointers are safe within one Run; liveness is checked before each call.
struct Work {
    std::vector<ElementEntry> elements;  // preorder
    std::vector<ControllerEntry> controllers;
    std::vector<RectState> rects;
    std::vector<std::pair<GameObject*, bool>> stack;
};

void CollectObject(GameObject& object, bool underCanvas, Work& work, bool& isUnderCanvas) {
    isUnderCanvas = underCanvas;
    for (const auto& owned : object.Components()) {
        if (LayoutComponentInfo::Of(*owned).canvas) isUnderCanvas = true;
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
    }
}

// The layout participants and rect states of every active canvas tree, as they are now.
void Collect(const std::vector<std::shared_ptr<GameObject>>& objects, Work& work) {
    work.elements.clear();
    work.controllers.clear();
    work.rects.clear();
    work.stack.clear();
    for (const auto& object : objects) {
        if (!object->IsAlive() || object->GetTransform().Parent() != nullptr) continue;
        work.stack.emplace_back(object.get(), false);
        // Preorder, children in sibling order: pushed in reverse so the first child comes off first.
        while (!work.stack.empty()) {
            auto [at, underCanvas] = work.stack.back();
            work.stack.pop_back();
            if (!at->IsAlive() || !at->IsActiveInHierarchy()) continue;
            bool childrenUnderCanvas = false;
            CollectObject(*at, underCanvas, work, childrenUnderCanvas);
            const auto& children = at->GetTransform().Children();
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                work.stack.emplace_back(&(*child)->GetGameObject(), childrenUnderCanvas);
            }
        }
    }
}

void RunAxis(Work& work, int axis) {
    for (auto entry = work.elements.rbegin(); entry != work.elements.rend(); ++entry) {
        if (!entry->Usable()) continue;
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

void LayoutRebuilder::Run() {
    if (_running) return;
    _running = true;
    struct Done {
        ~Done() { _running = false; }
    } done;
    static Work work;
    std::string unsettled;
    _lastPassCount = 0;
    for (int pass = 1; pass <= kMaxPasses; ++pass) {
        Collect(World::_objects, work);
        if (work.controllers.empty()) break;
        _lastPassCount = pass;
        RunAxis(work, 0);
        RunAxis(work, 1);
        const RectTransform* changed = FirstChanged(work);
        if (changed == nullptr) {
            _warned = false;
            return;
        }
        if (pass == kMaxPasses) unsettled = changed->GetGameObject().Name();
    }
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
    _lastPassCount = 0;
}

}  // namespace Engine
