// The one walk over the UI that the renderer and the raycasters share, so what is drawn and what is hit
// always agree: canvases in drawing order, and each canvas's graphics depth-first in sibling order.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Canvas;
class Graphic;

// One graphic as the walk found it.
struct GraphicVisit {
    Graphic* graphic = nullptr;
    // The sorting canvas the graphic draws in.
    const Canvas* canvas = nullptr;
    // Its rect in screen pixels (origin bottom-left).
    Engine::Rect screenRect;
    // The masks' clip in screen pixels, if any mask is above it.
    std::optional<Engine::Rect> clip;
    // The canvas groups above it, combined.
    float groupAlpha = 1.0f;
    bool blocksRaycasts = true;
    // Screen pixels per local unit of the graphic's transform: what its RectTransform's LossyScale()
    // reports, carried down the walk instead of looked up the parent chain per graphic.
    Vector3 lossyScale{1.0f, 1.0f, 1.0f};
};

class CanvasWalk {
public:
    CanvasWalk() = delete;

    // Active, enabled sorting canvases of every loaded scene and of the kept objects, back to front: by
    // sorting layer value, then sorting order, then hierarchy order (roots in scene order, then depth-first).
    static std::vector<const Canvas*> DrawOrder();
    // The active, enabled graphics that `canvas` draws, back to front, not entering nested sorting
    // canvases (they have their own place in DrawOrder). A graphic whose rect is not finite is skipped
    // (with one console warning per object).
    static void ForEachGraphic(const Canvas& canvas, const std::function<void(const GraphicVisit&)>& visit);
    // The same walk for hit tests at one screen point: subtrees whose masks leave the point out are not
    // entered (what remains may still miss the point).
    static void ForEachGraphicAt(const Canvas& canvas, Vector2 screenPoint,
                                 const std::function<void(const GraphicVisit&)>& visit);

    // Hit tests over every canvas in one pass over the hierarchy, instead of DrawOrder and a walk per
    // canvas: ForEachGraphicAt for each sorting canvas that `walkCanvas` accepts. Canvases come in hierarchy
    // order, not drawing order (GraphicVisit::canvas tells them apart: each canvas's graphics come
    // together, back to front).
    static void ForEachGraphicAtAll(Vector2 screenPoint, const std::function<bool(const Canvas&)>& walkCanvas,
                                    const std::function<void(const GraphicVisit&)>& visit);

private:
    static void Walk(const Canvas& canvas, const Vector2* point,
                     const std::function<void(const GraphicVisit&)>& visit,
                     std::vector<const Canvas*>* nested);
    static void WalkSorting(const Canvas& canvas, Vector2 point,
                            const std::function<bool(const Canvas&)>& walkCanvas,
                            const std::function<void(const GraphicVisit&)>& visit);
};

}  // namespace Engine
