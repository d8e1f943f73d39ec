/*
 * Runs the world's whole layout phase, not a single canvas's.
 */
#include "engine/World.h"
#include "engine/ui/canvas/Canvas.h"

namespace Engine {

void Canvas::ForceUpdateCanvases() { World::RunLayout(); }

}  // namespace Engine
