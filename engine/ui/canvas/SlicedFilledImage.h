// A progress bar's fill: a sliced sprite drawn over the filled part of its rect, horizontally or
// vertically, with both caps kept whole. The filled part never gets shorter than the two caps, so a
// small amount shows a short bar rather than squashed caps; an amount of 0 draws nothing.
#pragma once

#include <memory>

#include "engine/Sprite.h"
#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/canvas/Image.h"

namespace Engine {

class SlicedFilledImage : public Graphic {
public:
    RT_CLASS(SlicedFilledImage);
    SlicedFilledImage() = default;

    std::shared_ptr<Sprite> GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }

    Engine::FillMethod FillMethod() const { return _fillMethod; }
    void SetFillMethod(Engine::FillMethod method) { _fillMethod = method; }
    // 0 fills from the left or bottom, 1 from the right or top; other values are taken as 0.
    int FillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(int origin) { _fillOrigin = origin == 1 ? 1 : 0; }
    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1; NaN is taken as 0.
    void SetFillAmount(float amount);
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool fill) { _fillCenter = fill; }

    // The filled part of `screen` for this amount, with caps of `capsLength` screen pixels together.
    Engine::Rect FilledRect(const Engine::Rect& screen, float capsLength) const;

    void Draw(DrawContext& context, const DrawState& state) const override;

private:
    std::shared_ptr<Sprite> _sprite;
    Engine::FillMethod _fillMethod = Engine::FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
    bool _fillCenter = true;
};

}  // namespace Engine
