/*
 * Computes which part of a sprite goes to which screen rect, without drawing anything. Each public
 * function first turns its rect so that width and height are not negative, and the later steps
 * rely on that. Sliced cuts source and screen at four matching places per axis and pairs up the
 * areas between them.
 */
#include "engine/ui/canvas/SpriteGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/Sprite.h"

namespace Engine {
namespace {

// Opposite borders on screen, shrunk by one factor when together they pass the length.
void FitBorders(float& low, float& high, float length) {
    const float sum = low + high;
    if (sum > length && sum > 0.0f) {
        // Borders of 6 and 12 in a length of 9 are scaled by 9 / 18 to 3 and 6, which keeps their
        // ratio and leaves nothing between them.
        const float scale = std::max(length, 0.0f) / sum;
        low *= scale;
        high *= scale;
    }
}

}  // namespace

Engine::Rect SpriteGeometry::Normalized(const Engine::Rect& rect) {
    return Engine::Rect::MinMax(std::min(rect.XMin(), rect.XMax()), std::min(rect.YMin(), rect.YMax()),
                                std::max(rect.XMin(), rect.XMax()), std::max(rect.YMin(), rect.YMax()));
}

Engine::Rect SpriteGeometry::PreserveAspect(const Engine::Rect& rect, Vector2 size, Vector2 pivot) {
    const Engine::Rect area = Normalized(rect);
    // Written as negated comparisons so that NaN is turned away along with 0, before the divisions
    // below.
    if (!(size.x > 0.0f) || !(size.y > 0.0f) || !(area.width > 0.0f) || !(area.height > 0.0f)) return area;
    const float aspect = size.x / size.y;
    Engine::Rect fitted = area;
    // A 200 x 100 rect is wider than a square sprite, so the width drops to 100 and the pivot
    // shares out the spare 100: 0.5 moves x by 50.
    if (area.width / area.height > aspect) {
        fitted.width = area.height * aspect;
        fitted.x += (area.width - fitted.width) * pivot.x;
    } else {
        fitted.height = area.width / aspect;
        fitted.y += (area.height - fitted.height) * pivot.y;
    }
    return fitted;
}

Engine::Rect SpriteGeometry::FillPart(const Engine::Rect& rect, bool vertical, int origin, float amount) {
    Engine::Rect part = Normalized(rect);
    const float fill = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
    float& position = vertical ? part.y : part.x;
    float& length = vertical ? part.height : part.width;
    const float filled = length * fill;
    // Needs the whole length, so it comes before the length is overwritten. A quarter of 100 from
    // the high edge at x 10 starts at 10 + 100 - 25 = 85.
    if (origin == 1) position += length - filled;
    length = filled;
    return part;
}

void SpriteGeometry::Sliced(const Sprite& sprite, const Engine::Rect& screen, float pixelScale,
                            bool fillCenter, SpriteQuads& quads) {
    const Engine::Rect area = Normalized(screen);
    const Engine::Rect source = sprite.Rect();
    const float toScreen = 100.0f / sprite.PixelsPerUnit() * pixelScale;
    float left = sprite.Border().x * toScreen;
    float bottom = sprite.Border().y * toScreen;
    float right = sprite.Border().z * toScreen;
    float top = sprite.Border().w * toScreen;
    FitBorders(left, right, area.width);
    FitBorders(bottom, top, area.height);
    const float screenX[4] = {area.XMin(), area.XMin() + left, area.XMax() - right, area.XMax()};
    const float screenY[4] = {area.YMin(), area.YMin() + bottom, area.YMax() - top, area.YMax()};
    // The source is cut at the full borders even when those on screen were shrunk, so corners are
    // scaled down, not cropped.
    const float sourceX[4] = {source.XMin(), source.XMin() + sprite.Border().x,
                              source.XMax() - sprite.Border().z, source.XMax()};
    const float sourceY[4] = {source.YMin(), source.YMin() + sprite.Border().y,
                              source.YMax() - sprite.Border().w, source.YMax()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !fillCenter) continue;
            const Engine::Rect from =
                Engine::Rect::MinMax(sourceX[column], sourceY[row], sourceX[column + 1], sourceY[row + 1]);
            const Engine::Rect to =
                Engine::Rect::MinMax(screenX[column], screenY[row], screenX[column + 1], screenY[row + 1]);
            if (from.width <= 0.0f || from.height <= 0.0f || to.width <= 0.0f || to.height <= 0.0f) continue;
            // Quads are appended row by row from the bottom left, so the caller passes in an empty
            // set.
            quads.Add(from, to);
        }
    }
}

}  // namespace Engine
