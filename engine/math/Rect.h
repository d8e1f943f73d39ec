// An axis-aligned rectangle: position of its lower-left corner and its size (UI layout, texture areas).
#pragma once

#include "engine/math/Vector2.h"
#include "runtime/TypeRegistration.h"

namespace Engine {

struct Rect {
    RT_STRUCT(Rect);

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    static constexpr Rect MinMax(float xMin, float yMin, float xMax, float yMax) {
        return {xMin, yMin, xMax - xMin, yMax - yMin};
    }

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width / 2.0f, y + height / 2.0f}; }

    // Lower edges inclusive, upper edges exclusive; a rectangle of negative size counts from its far
    // corner, so a flipped rectangle still contains the points it covers.
    bool Contains(Vector2 point) const;
    // True when the open interiors intersect (touching edges do not overlap).
    bool Overlaps(const Rect& other) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Engine
