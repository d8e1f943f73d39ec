// Makes its canvas hittable: the event system asks the raycaster of each sorting canvas, front canvas
// first, which of the canvas's graphics lie under the pointer. Graphics of a nested canvas that draws
// inline are hit through the raycaster of the canvas they draw in.
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Canvas;
class GameObject;
struct GraphicVisit;

class GraphicRaycaster : public Behaviour {
public:
    RT_CLASS(GraphicRaycaster);
    GraphicRaycaster() = default;

    // Appends the objects of the canvas's graphics at a screen point (pixels, origin bottom-left), the
    // topmost first. A graphic is hit when it is a raycast target, the canvas groups above it block
    // raycasts, the masks above it contain the point and its own hit test passes; its alpha does not
    // matter (an invisible blocker still catches). Nothing without an enabled Canvas on the same object.
    void Raycast(Vector2 screenPoint, std::vector<GameObject*>& hits) const;
    // The topmost of those, or null.
    GameObject* RaycastTopmost(Vector2 screenPoint) const;

    // The test above for one graphic as the canvas walk found it.
    static bool Hits(const GraphicVisit& visit, Vector2 screenPoint);
};

}  // namespace Engine
