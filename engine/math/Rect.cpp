/*
 * Tests a rectangle against a point or another rectangle, and registers its fields with the
 * runtime. Both tests first sort each pair of edges, so a negative width or height needs no
 * separate case.
 */
#include "engine/math/Rect.h"

#include <algorithm>

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Rect, "Engine.Rect", "Engine") {
    RT_FIELD(x);
    RT_FIELD(y);
    RT_FIELD(width);
    RT_FIELD(height);
}

bool Rect::Contains(Vector2 point) const {
    const float left = std::min(XMin(), XMax());
    const float right = std::max(XMin(), XMax());
    const float bottom = std::min(YMin(), YMax());
    const float top = std::max(YMin(), YMax());
    return point.x >= left && point.x < right && point.y >= bottom && point.y < top;
}

bool Rect::Overlaps(const Rect& other) const {
    // Puts two edges in ascending order: x = 3 with width -2 has edges 3 and 1, and becomes 1 to
    // 3.
    const auto ordered = [](float a, float b) { return std::pair{std::min(a, b), std::max(a, b)}; };
    const auto [left, right] = ordered(XMin(), XMax());
    const auto [bottom, top] = ordered(YMin(), YMax());
    const auto [otherLeft, otherRight] = ordered(other.XMin(), other.XMax());
    const auto [otherBottom, otherTop] = ordered(other.YMin(), other.YMax());
    // The strict comparisons mean that a shared edge alone is not an overlap.
    return otherRight > left && otherLeft < right && otherTop > bottom && otherBottom < top;
}

}  // namespace Engine
