/*
 * Finds the graphics under a screen point by walking the canvas on the same object and putting
 * each visited graphic through Hits. Because the walk goes back to front, Raycast reverses what it
 * collected, while RaycastTopmost keeps the last hit.
 */
#include "engine/ui/events/GraphicRaycaster.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/canvas/CanvasWalk.h"
#include "engine/ui/canvas/Graphic.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(GraphicRaycaster, "Engine.GraphicRaycaster", "Engine") { type.Base<Behaviour>(); }

bool GraphicRaycaster::Hits(const GraphicVisit& visit, Vector2 point) {
    if (!visit.blocksRaycasts || !visit.graphic->RaycastTarget()) return false;
    // No clip means that no mask limits the graphic, so only a clip that is present can reject the
    // point.
    if (visit.clip && !visit.clip->Contains(point)) return false;
    return visit.graphic->HitTest(point, visit.screenRect);
}

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<GameObject*>& hits) const {
    const Ref<Canvas> canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    // The caller's list may already hold hits; only those from here on are reversed, so [X] plus a
    // walk over A, B becomes [X, B, A].
    const std::size_t first = hits.size();
    CanvasWalk::ForEachGraphicAt(*canvas, screenPoint, [&](const GraphicVisit& visit) {
        if (Hits(visit, screenPoint)) hits.push_back(&visit.graphic->GetGameObject());
    });
    // The walk goes back to front.
    std::reverse(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end());
}

GameObject* GraphicRaycaster::RaycastTopmost(Vector2 screenPoint) const {
    const Ref<Canvas> canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return nullptr;
    GameObject* topmost = nullptr;
    CanvasWalk::ForEachGraphicAt(*canvas, screenPoint, [&](const GraphicVisit& visit) {
        // Each later hit lies further in front and replaces the one before.
        if (Hits(visit, screenPoint)) topmost = &visit.graphic->GetGameObject();
    });
    return topmost;
}

}  // namespace Engine
