// Clips its subtree's drawing and pointer hits to its own rect (intersected with the masks above it).
#pragma once

#include <optional>

#include "engine/Behaviour.h"
#include "engine/math/Rect.h"

namespace Engine {

class RectMask : public Behaviour {
public:
    RT_CLASS(RectMask);
    RectMask() = default;

    // The clip in screen pixels that applies to `object`: the intersection of the rects of every enabled
    // mask on it and above it, or nothing when no mask applies.
    static std::optional<Engine::Rect> ClipOf(const GameObject& object);
};

}  // namespace Engine
