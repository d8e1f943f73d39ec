// Where the pieces of a sprite land on screen for the image types: whole, nine slices, a filled part
// and an aspect-kept fit. Plain functions over rects, shared by Image and SlicedFilledImage.
#pragma once

#include <array>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace Engine {

class Sprite;

// One copy: an area of the sprite's texture (pixels, rows from the bottom) to a rect in screen pixels.
struct SpriteQuad {
    Engine::Rect source;
    Engine::Rect screen;
};

// At most nine copies, so drawing allocates nothing.
struct SpriteQuads {
    std::array<SpriteQuad, 9> items{};
    int count = 0;
    void Add(const Engine::Rect& source, const Engine::Rect& screen) {
        if (count < static_cast<int>(items.size()))
            items[static_cast<std::size_t>(count++)] = {source, screen};
    }
};

class SpriteGeometry {
public:
    SpriteGeometry() = delete;

    // The rect with its lower edges first (a rect of negative size turned round).
    static Engine::Rect Normalized(const Engine::Rect& rect);
    // The largest rect of `size`'s aspect inside `rect`, placed by `pivot` (0.5 centres it); `rect` itself
    // for a size without area.
    static Engine::Rect PreserveAspect(const Engine::Rect& rect, Vector2 size, Vector2 pivot);
    // The part of `rect` that `amount` (0..1) fills along x (or y when `vertical`), from the low edge for
    // origin 0 or the high edge for origin 1.
    static Engine::Rect FillPart(const Engine::Rect& rect, bool vertical, int origin, float amount);
    // The sprite in nine slices over `screen`: its borders cover border x 100 / pixelsPerUnit canvas
    // units, `pixelScale` screen pixels each; opposite borders shrink together when the rect is too small
    // for both. Slices of no size are left out, the centre too without `fillCenter`.
    static void Sliced(const Sprite& sprite, const Engine::Rect& screen, float pixelScale, bool fillCenter,
                       SpriteQuads& quads);
};

}  // namespace Engine
