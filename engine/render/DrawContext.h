// What a graphic draws with: filled rectangles and textured rectangles in screen pixels (origin bottom-
// left), clipped to the masks above the graphic. The renderer implements it over SDL; tests record calls.
#pragma once

#include "engine/math/Color.h"
#include "engine/math/Rect.h"

namespace Engine {

class Texture2D;

// A graphic's place and colour as the renderer computed them for this frame.
struct DrawState {
    // The graphic's rect in screen pixels.
    Engine::Rect screenRect;
    // Colour x tint, alpha also times the canvas groups' alpha.
    Engine::Color color;
    // Screen pixels per canvas unit of the graphic (its lossy scale), for text and sprite sizes.
    float pixelScale = 1.0f;
};

class DrawContext {
public:
    virtual ~DrawContext() = default;

    virtual void FillRect(const Engine::Rect& screenRect, Engine::Color color) = 0;
    // Copies `source` (texture pixels, rows from the bottom) to `screenRect`, modulated by `color`. The
    // renderer uploads a texture again once its ApplyCount() changed.
    virtual void DrawTexture(const Texture2D& texture, const Engine::Rect& source,
                             const Engine::Rect& screenRect, Engine::Color color) = 0;
};

}  // namespace Engine
