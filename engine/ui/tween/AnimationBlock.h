// The animated look of a selectable's states: a colour and a scale of the target graphic per state,
// faded on real time like the colour tint (what the pressed "shrink and darken" of buttons uses).
#pragma once

#include "engine/math/Color.h"

namespace Engine {

enum class SelectionState;

struct StateLook {
    Color color = Color::White();
    float scale = 1.0f;

    friend bool operator==(const StateLook&, const StateLook&) = default;
};

struct AnimationBlock {
    StateLook normal;
    StateLook highlighted;
    StateLook pressed{{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f}, 0.96f};
    StateLook selected;
    StateLook disabled{{1.0f, 1.0f, 1.0f, 0.45f}, 1.0f};
    float fadeDuration = 0.1f;

    const StateLook& LookOf(SelectionState state) const;

    friend bool operator==(const AnimationBlock&, const AnimationBlock&) = default;
};

}  // namespace Engine
