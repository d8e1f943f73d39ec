// The tint a selectable gives its target graphic in each state: five colours, a multiplier applied to
// all of them and how long a change fades (real time).
#pragma once

#include "engine/math/Color.h"

namespace Engine {

enum class SelectionState;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color pressedColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
    Color selectedColor{245.0f / 255.0f, 245.0f / 255.0f, 245.0f / 255.0f, 1.0f};
    Color disabledColor{200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 128.0f / 255.0f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    static ColorBlock DefaultColorBlock() { return {}; }
    // The state's colour times the multiplier.
    Color TintOf(SelectionState state) const;

    friend bool operator==(const ColorBlock&, const ColorBlock&) = default;
};

}  // namespace Engine
