// A layout controller that sizes its own rect (a content size fitter). On each object the layout phase
// runs self controllers before the object's other controllers, so a group lays out inside its final size.
#pragma once

#include "engine/ui/layout/ILayoutElement.h"

namespace Engine {

class ILayoutSelfController : public ILayoutController {};

}  // namespace Engine
