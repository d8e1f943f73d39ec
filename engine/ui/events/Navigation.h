// How arrow-key moves leave a selectable: not at all, along one axis or both to the nearest selectable
// in the direction, or to the selectables named for each direction.
#pragma once

#include "engine/Ref.h"

namespace Engine {

class Selectable;

struct Navigation {
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };

    Mode mode = Mode::Automatic;
    // Explicit mode only.
    Ref<Selectable> selectOnUp;
    Ref<Selectable> selectOnDown;
    Ref<Selectable> selectOnLeft;
    Ref<Selectable> selectOnRight;

    static Navigation DefaultNavigation() { return {}; }
};

}  // namespace Engine
