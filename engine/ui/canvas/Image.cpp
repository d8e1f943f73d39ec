/*
 * Turns an image's settings into draw calls. Draw first settles which sprite counts, then takes
 * one of three paths: a plain coloured rectangle, one call per slice, or a single textured quad
 * that may be fitted to the sprite's aspect and cut to the fill amount.
 */
#include "engine/ui/canvas/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawContext.h"
#include "engine/ui/canvas/RectTransform.h"
#include "engine/ui/canvas/SpriteGeometry.h"
#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(Image, "Engine.Image", "Engine") { type.Base<Graphic>(); }

void Image::SetFillAmount(float amount) {
    // The NaN test is needed because std::clamp returns NaN unchanged: both of its comparisons are
    // false.
    _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    const std::shared_ptr<Sprite>& sprite = ActiveSprite();
    RectTransform* rect = GetRectTransform();
    if (!sprite || rect == nullptr) return;
    // With the anchors together the parent's size adds nothing, so the size delta set next is the
    // whole size.
    rect->SetAnchorMax(rect->AnchorMin());
    rect->SetSizeDelta(sprite->NaturalSize());
}

void Image::Draw(DrawContext& context, const DrawState& state) const {
    const bool vertical = _fillMethod == Engine::FillMethod::Vertical;
    const Sprite* sprite = ActiveSprite().get();
    if (sprite != nullptr && !sprite->TexturePointer()) sprite = nullptr;
    Engine::Rect screen = SpriteGeometry::Normalized(state.screenRect);
    if (sprite == nullptr) {
        if (_type == ImageType::Filled)
            screen = SpriteGeometry::FillPart(screen, vertical, _fillOrigin, _fillAmount);
        context.FillRect(screen, state.color);
        return;
    }
    // A sliced image whose sprite has no border falls through and is drawn as one stretched quad.
    if (_type == ImageType::Sliced && sprite->HasBorder()) {
        SpriteQuads quads;
        SpriteGeometry::Sliced(*sprite, screen, state.pixelScale, _fillCenter, quads);
        for (int i = 0; i < quads.count; ++i) {
            const SpriteQuad& quad = quads.items[static_cast<std::size_t>(i)];
            context.DrawTexture(sprite->Texture(), quad.source, quad.screen, state.color);
        }
        return;
    }
    Engine::Rect source = sprite->Rect();
    if (_preserveAspect && _type != ImageType::Sliced) {
        const RectTransform* rect = GetRectTransform();
        screen =
            SpriteGeometry::PreserveAspect(screen, source.Size(), rect ? rect->Pivot() : Vector2{0.5f, 0.5f});
    }
    if (_type == ImageType::Filled) {
        if (!(_fillAmount > 0.0f)) return;
        // Cutting the same fraction from screen and source keeps the picture's scale, so it is
        // revealed rather than squeezed. The aspect fit must come first, as the fraction is of the
        // fitted rect.
        screen = SpriteGeometry::FillPart(screen, vertical, _fillOrigin, _fillAmount);
        source = SpriteGeometry::FillPart(source, vertical, _fillOrigin, _fillAmount);
    }
    context.DrawTexture(sprite->Texture(), source, screen, state.color);
}

}  // namespace Engine
