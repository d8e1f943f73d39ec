#include "engine/ui/canvas/CanvasWalk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>

#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/RectMask.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SortingLayer.h"
#include "engine/ui/layout/LayoutComponentInfo.h"

namespace Engine {

namespace {

// Beyond this many pixels a coordinate is a fault in game code, not a layout: it would overflow the
// renderer's integer conversions.
constexpr float kLargestCoordinate = 1.0e7f;

// False for NaN as well: every comparison with it fails.
bool IsSane(float value) { return std::fabs(value) <= kLargestCoordinate; }

bool IsSane(const Engine::Rect& rect) {
    return IsSane(rect.x) && IsSane(rect.y) && IsSane(rect.XMax()) && IsSane(rect.YMax());
}

void WarnOnce(const GameObject& object) {
    static std::unordered_set<int> warned;
    if (!warned.insert(object.GetInstanceID()).second) return;
    Console::Warning("The UI object '" + object.Name() +
                     "' has a rect that is not finite or too large; it is neither drawn nor hit.");
}

// What a component is to the walk, from the facts its type's first object worked out: a dynamic_cast per
// component and frame would cost more than the whole rest of the walk.
enum Kind : std::uint8_t {
    kGraphic = 1,
    kCanvas = 2,
    kGroup = 4,
    kMask = 8,
    kRectTransform = 16,
};

std::uint8_t KindOf(const Component& component) {
    const LayoutComponentInfo& info = LayoutComponentInfo::Of(component);
    return static_cast<std::uint8_t>((info.graphic ? kGraphic : 0) | (info.canvas ? kCanvas : 0) |
                                     (info.canvasGroup ? kGroup : 0) | (info.rectMask ? kMask : 0) |
                                     (info.rect ? kRectTransform : 0));
}

// Every one of these derives from Component without virtual bases, so once the kind is known the cast is
// a fixed adjustment.
template <class T>
T* As(Component* component, Kind kind) {
    return (KindOf(*component) & kind) != 0 ? static_cast<T*>(component) : nullptr;
}
template <class T>
const T* As(const Component* component, Kind kind) {
    return (KindOf(*component) & kind) != 0 ? static_cast<const T*>(component) : nullptr;
}

const RectTransform* RectOf(const Transform& transform) { return transform.AsRectTransform(); }

// The components after the transform (always the first): only they can be graphics, groups, masks or
// canvases, and skipping it saves a cast per test.
std::span<const std::shared_ptr<Component>> Attached(const GameObject& object) {
    const auto& all = object.Components();
    if (all.empty()) return {};
    return std::span<const std::shared_ptr<Component>>(all).subspan(1);
}

Engine::Rect Intersect(const Engine::Rect& a, const Engine::Rect& b) {
    const float xMin = std::max(a.XMin(), b.XMin());
    const float yMin = std::max(a.YMin(), b.YMin());
    const float xMax = std::max(xMin, std::min(a.XMax(), b.XMax()));
    const float yMax = std::max(yMin, std::min(a.YMax(), b.YMax()));
    return Engine::Rect::MinMax(xMin, yMin, xMax, yMax);
}

// What the walk carries from an object to its children, so that nothing is looked up the parent chain
// per graphic: where the object's local space lies on screen, its rect, and the groups and masks so far.
struct Frame {
    Vector2 origin;
    Vector3 scale{1.0f, 1.0f, 1.0f};
    // Local rect around the pivot; zero for a plain transform (its children see a parent without rect).
    Engine::Rect rect;
    bool hasRect = false;
    std::optional<Engine::Rect> clip;
    float alpha = 1.0f;
    bool blocksRaycasts = true;
};

// The same placement RectTransform computes when read, done once per object from its parent's frame.
Frame Place(const Transform& transform, const Frame& parent) {
    Frame frame;
    frame.clip = parent.clip;
    frame.alpha = parent.alpha;
    frame.blocksRaycasts = parent.blocksRaycasts;
    const Vector3 localScale = transform.LocalScale();
    frame.scale = Vector3::Scale(parent.scale, localScale);
    const auto* rect = RectOf(transform);
    if (rect == nullptr) {
        const Vector3 local = transform.LocalPosition();
        frame.origin = {parent.origin.x + parent.scale.x * local.x,
                        parent.origin.y + parent.scale.y * local.y};
        return frame;
    }
    const Engine::Rect parentRect = parent.hasRect ? parent.rect : Engine::Rect{};
    const Vector2 anchorMin = rect->AnchorMin();
    const Vector2 anchorMax = rect->AnchorMax();
    const Vector2 pivot = rect->Pivot();
    const Vector2 parentSize = parentRect.Size();
    Vector2 size = rect->SizeDelta();
    if (parent.hasRect) {
        size.x += parentSize.x * (anchorMax.x - anchorMin.x);
        size.y += parentSize.y * (anchorMax.y - anchorMin.y);
    }
    const Vector2 low = parentRect.Position() + Vector2::Scale(anchorMin, parentSize);
    const Vector2 high = parentRect.Position() + Vector2::Scale(anchorMax, parentSize);
    const Vector2 local{low.x + (high.x - low.x) * pivot.x + rect->AnchoredPosition().x,
                        low.y + (high.y - low.y) * pivot.y + rect->AnchoredPosition().y};
    frame.origin = {parent.origin.x + parent.scale.x * local.x, parent.origin.y + parent.scale.y * local.y};
    frame.rect = Engine::Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    frame.hasRect = true;
    return frame;
}

// A walk's start: the canvas's own placement as its RectTransform reports it, and the groups and masks
// above it.
Frame Start(const GameObject& object) {
    Frame frame;
    const Transform& transform = object.GetTransform();
    if (const auto* rect = RectOf(transform)) {
        const Vector3 position = rect->Position();
        frame.origin = {position.x, position.y};
        frame.scale = rect->LossyScale();
        frame.rect = rect->Rect();
        frame.hasRect = true;
    }
    if (const Transform* parent = transform.Parent()) {
        const CanvasGroup::Combined groups = CanvasGroup::Of(parent->GetGameObject());
        frame.alpha = groups.alpha;
        frame.blocksRaycasts = groups.blocksRaycasts;
        frame.clip = RectMask::ClipOf(parent->GetGameObject());
    }
    return frame;
}

Engine::Rect ScreenRectOf(const Frame& frame) {
    const float x0 = frame.origin.x + frame.scale.x * frame.rect.XMin();
    const float x1 = frame.origin.x + frame.scale.x * frame.rect.XMax();
    const float y0 = frame.origin.y + frame.scale.y * frame.rect.YMin();
    const float y1 = frame.origin.y + frame.scale.y * frame.rect.YMax();
    return Engine::Rect::MinMax(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

// What one pass over an object's components found, so that the steps below look again only where the
// object has something for them.
struct Parts {
    std::uint8_t kinds = 0;
    const Canvas* canvas = nullptr;
    Graphic* graphic = nullptr;
    bool moreGraphics = false;
};

Parts PartsOf(const GameObject& object) {
    Parts parts;
    for (const auto& component : Attached(object)) {
        const std::uint8_t kind = KindOf(*component);
        parts.kinds |= kind;
        if ((kind & kCanvas) != 0 && parts.canvas == nullptr)
            parts.canvas = static_cast<const Canvas*>(component.get());
        if ((kind & kGraphic) != 0) {
            if (parts.graphic == nullptr) {
                parts.graphic = static_cast<Graphic*>(component.get());
            } else {
                parts.moreGraphics = true;
            }
        }
    }
    return parts;
}

// Groups and masks on the object itself, applied to its frame (they cover the object's own graphics).
void ApplyOwn(const GameObject& object, const Parts& parts, Frame& frame) {
    if ((parts.kinds & (kGroup | kMask)) == 0) return;
    float ownAlpha = 1.0f;
    bool ownBlocks = true;
    bool hasGroup = false;
    bool ignoreParents = false;
    bool masks = false;
    for (const auto& component : Attached(object)) {
        if (const auto* group = As<CanvasGroup>(component.get(), kGroup)) {
            if (!group->IsEnabled()) continue;
            hasGroup = true;
            ownAlpha *= group->Alpha();
            ownBlocks = ownBlocks && group->BlocksRaycasts();
            ignoreParents = ignoreParents || group->IgnoreParentGroups();
        } else if (const auto* mask = As<RectMask>(component.get(), kMask)) {
            masks = masks || mask->IsEnabled();
        }
    }
    if (hasGroup) {
        frame.alpha = ignoreParents ? ownAlpha : frame.alpha * ownAlpha;
        frame.blocksRaycasts = ignoreParents ? ownBlocks : frame.blocksRaycasts && ownBlocks;
    }
    if (masks && frame.hasRect) {
        Engine::Rect own = ScreenRectOf(frame);
        if (!IsSane(own)) {
            WarnOnce(object);
            // A mask that cannot say where it is hides its subtree rather than letting it spill.
            own = Engine::Rect{0.0f, 0.0f, 0.0f, 0.0f};
        }
        frame.clip = frame.clip ? Intersect(*frame.clip, own) : own;
    }
}

void VisitGraphics(const GameObject& object, const Parts& parts, const Canvas& canvas, const Frame& frame,
                   const std::function<void(const GraphicVisit&)>& visit) {
    if (parts.graphic == nullptr || !frame.hasRect) return;
    bool checked = false;
    GraphicVisit visitInfo;
    const auto visitOne = [&](Graphic* graphic) {
        if (!graphic->IsEnabled()) return true;
        if (!checked) {
            checked = true;
            visitInfo.screenRect = ScreenRectOf(frame);
            if (!IsSane(visitInfo.screenRect)) {
                WarnOnce(object);
                return false;
            }
            visitInfo.canvas = &canvas;
            visitInfo.clip = frame.clip;
            visitInfo.groupAlpha = frame.alpha;
            visitInfo.blocksRaycasts = frame.blocksRaycasts;
            visitInfo.lossyScale = frame.scale;
        }
        visitInfo.graphic = graphic;
        visit(visitInfo);
        return true;
    };
    if (!parts.moreGraphics) {
        visitOne(parts.graphic);
        return;
    }
    for (const auto& component : Attached(object)) {
        auto* graphic = As<Graphic>(component.get(), kGraphic);
        if (graphic != nullptr && !visitOne(graphic)) return;
    }
}

// Rect::Contains, kept here so that the test inlines: it runs for every object under a mask, each raycast.
bool ClipContains(const Engine::Rect& clip, Vector2 point) {
    const float left = std::min(clip.XMin(), clip.XMax());
    const float right = std::max(clip.XMin(), clip.XMax());
    const float bottom = std::min(clip.YMin(), clip.YMax());
    const float top = std::max(clip.YMin(), clip.YMax());
    return point.x >= left && point.x < right && point.y >= bottom && point.y < top;
}

// `point`, when given, prunes subtrees whose masks leave it out (masks only narrow further down).
bool ClipsOut(const Frame& frame, const Vector2* point) {
    return point != nullptr && frame.clip && !ClipContains(*frame.clip, *point);
}

// `nested`, when given, receives the sorting canvases met below (not entered), in hierarchy order.
void WalkChildren(const Transform& transform, const Canvas& canvas, const Frame& frame, const Vector2* point,
                  const std::function<void(const GraphicVisit&)>& visit, std::vector<const Canvas*>* nested) {
    for (const Transform* child : transform.Children()) {
        const GameObject& object = child->GetGameObject();
        if (!object.IsActiveInHierarchy()) continue;
        const Parts parts = PartsOf(object);
        // A disabled canvas hides its subtree; one that sorts by itself is drawn in its own turn.
        if (parts.canvas != nullptr && !parts.canvas->IsEnabled()) continue;
        if (parts.canvas != nullptr && parts.canvas->OverrideSorting()) {
            if (nested != nullptr) nested->push_back(parts.canvas);
            continue;
        }
        Frame own = Place(*child, frame);
        ApplyOwn(object, parts, own);
        if (ClipsOut(own, point)) continue;
        VisitGraphics(object, parts, canvas, own, visit);
        WalkChildren(*child, canvas, own, point, visit, nested);
    }
}

// The sorting canvases below a canvas that is not walked, not entering them.
void CollectNested(const Transform& transform, std::vector<const Canvas*>& out) {
    for (const Transform* child : transform.Children()) {
        const GameObject& object = child->GetGameObject();
        if (!object.IsActiveInHierarchy()) continue;
        if (const Canvas* canvas = PartsOf(object).canvas) {
            if (!canvas->IsEnabled()) continue;
            if (canvas->OverrideSorting()) {
                out.push_back(canvas);
                continue;
            }
        }
        CollectNested(*child, out);
    }
}

void CollectCanvases(const Transform& transform, bool insideCanvas, std::vector<const Canvas*>& out) {
    const GameObject& object = transform.GetGameObject();
    if (!object.IsActiveInHierarchy()) return;
    if (const Canvas* canvas = PartsOf(object).canvas) {
        if (!canvas->IsEnabled()) return;
        if (!insideCanvas || canvas->OverrideSorting()) out.push_back(canvas);
        insideCanvas = true;
    }
    for (const Transform* child : transform.Children()) CollectCanvases(*child, insideCanvas, out);
}

}  // namespace

std::vector<const Canvas*> CanvasWalk::DrawOrder() {
    std::vector<const Canvas*> canvases;
    std::vector<GameObject*> roots;
    for (const int scene : {SceneManager::GetActiveScene().Handle(), SceneManager::KeptScene().Handle()}) {
        World::RootsOfSceneInto(scene, roots);
        for (const GameObject* root : roots) CollectCanvases(root->GetTransform(), false, canvases);
    }
    // Stable: canvases of equal layer and order keep their hierarchy order.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        const int layerA = SortingLayer::GetLayerValueFromID(a->SortingLayerID());
        const int layerB = SortingLayer::GetLayerValueFromID(b->SortingLayerID());
        if (layerA != layerB) return layerA < layerB;
        return a->SortingOrder() < b->SortingOrder();
    });
    return canvases;
}

void CanvasWalk::ForEachGraphic(const Canvas& canvas, const std::function<void(const GraphicVisit&)>& visit) {
    Walk(canvas, nullptr, visit, nullptr);
}

void CanvasWalk::ForEachGraphicAt(const Canvas& canvas, Vector2 screenPoint,
                                  const std::function<void(const GraphicVisit&)>& visit) {
    Walk(canvas, &screenPoint, visit, nullptr);
}

void CanvasWalk::Walk(const Canvas& canvas, const Vector2* point,
                      const std::function<void(const GraphicVisit&)>& visit,
                      std::vector<const Canvas*>* nested) {
    if (!canvas.IsActiveAndEnabled()) return;
    const GameObject& object = canvas.GetGameObject();
    const Parts parts = PartsOf(object);
    Frame frame = Start(object);
    ApplyOwn(object, parts, frame);
    if (ClipsOut(frame, point)) return;
    VisitGraphics(object, parts, canvas, frame, visit);
    WalkChildren(object.GetTransform(), canvas, frame, point, visit, nested);
}

void CanvasWalk::WalkSorting(const Canvas& canvas, Vector2 point,
                             const std::function<bool(const Canvas&)>& walkCanvas,
                             const std::function<void(const GraphicVisit&)>& visit) {
    std::vector<const Canvas*> nested;
    if (walkCanvas(canvas)) {
        Walk(canvas, &point, visit, &nested);
    } else {
        CollectNested(canvas.GetTransform(), nested);
    }
    for (const Canvas* inner : nested) WalkSorting(*inner, point, walkCanvas, visit);
}

void CanvasWalk::ForEachGraphicAtAll(Vector2 screenPoint,
                                     const std::function<bool(const Canvas&)>& walkCanvas,
                                     const std::function<void(const GraphicVisit&)>& visit) {
    // Outside any canvas, only canvases are looked for; the first one down each branch is a root.
    const std::function<void(const Transform&)> discover = [&](const Transform& transform) {
        const GameObject& object = transform.GetGameObject();
        if (!object.IsActiveInHierarchy()) return;
        if (const Canvas* canvas = PartsOf(object).canvas) {
            if (canvas->IsEnabled()) WalkSorting(*canvas, screenPoint, walkCanvas, visit);
            return;
        }
        for (const Transform* child : transform.Children()) discover(*child);
    };
    std::vector<GameObject*> roots;
    for (const int scene : {SceneManager::GetActiveScene().Handle(), SceneManager::KeptScene().Handle()}) {
        World::RootsOfSceneInto(scene, roots);
        for (const GameObject* root : roots) discover(root->GetTransform());
    }
}

}  // namespace Engine
