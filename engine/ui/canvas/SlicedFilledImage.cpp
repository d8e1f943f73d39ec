/*
 * Draws a progress bar by first shortening its screen rect to the filled part and then laying the
 * sprite's nine slices over that part. Draw works out how long the two caps are on screen and
 * hands this to FilledRect, which uses it as the least length. A sprite without borders is cut
 * instead, and no sprite or texture gives a plain coloured rect.
 */
#include "engine/ui/canvas/SlicedFilledImage.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawContext.h"
#include "engine/ui/canvas/SpriteGeometry.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(SlicedFilledImage, "Engine.SlicedFilledImage", "Engine") { type.Base<Graphic>(); }

void SlicedFilledImage::SetFillAmount(float amount) {
    // NaN compares false with both limits, so clamp alone would let it through.
    _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

Engine::Rect SlicedFilledImage::FilledRect(const Engine::Rect& screen, float capsLength) const {
    const bool vertical = _fillMethod == Engine::FillMethod::Vertical;
    Engine::Rect part = SpriteGeometry::Normalized(screen);
    if (!(_fillAmount > 0.0f)) return SpriteGeometry::FillPart(part, vertical, _fillOrigin, 0.0f);
    const float full = vertical ? part.height : part.width;
    // On a 100-pixel bar with 12 pixels of caps, an amount of 0.05 gives max(5, 12) = 12. The
    // outer min keeps caps longer than the bar inside it.
    const float length = std::min(full, std::max(full * _fillAmount, capsLength));
    return SpriteGeometry::FillPart(part, vertical, _fillOrigin, full > 0.0f ? length / full : 0.0f);
}

void SlicedFilledImage::Draw(DrawContext& context, const DrawState& state) const {
    if (!(_fillAmount > 0.0f)) return;
    const bool vertical = _fillMethod == Engine::FillMethod::Vertical;
    const Sprite* sprite = _sprite && _sprite->TexturePointer() ? _sprite.get() : nullptr;
    if (sprite == nullptr) {
        context.FillRect(FilledRect(state.screenRect, 0.0f), state.color);
        return;
    }
    // Must match the factor in SpriteGeometry::Sliced, or the least length would not fit the caps
    // drawn there.
    const float toScreen = 100.0f / sprite->PixelsPerUnit() * state.pixelScale;
    const float caps = vertical ? (sprite->Border().y + sprite->Border().w) * toScreen
                                : (sprite->Border().x + sprite->Border().z) * toScreen;
    const Engine::Rect filled = FilledRect(state.screenRect, caps);
    if (!sprite->HasBorder()) {
        // Without slices the sprite is cut like a filled image.
        const Engine::Rect source =
            SpriteGeometry::FillPart(sprite->Rect(), vertical, _fillOrigin, _fillAmount);
        context.DrawTexture(sprite->Texture(), source, filled, state.color);
        return;
    }
    SpriteQuads quads;
    SpriteGeometry::Sliced(*sprite, filled, state.pixelScale, _fillCenter, quads);
    for (int i = 0; i < quads.count; ++i) {
        const SpriteQuad& quad = quads.items[static_cast<std::size_t>(i)];
        context.DrawTexture(sprite->Texture(), quad.source, quad.screen, state.color);
    }
}

}  // namespace Engine
