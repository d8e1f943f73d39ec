// The UI's picture: a sprite drawn whole, in nine slices or partly filled, tinted by the graphic's
// colour; without a sprite, a rectangle of that colour. Selectables swap sprites through the override
// sprite, so the image's own sprite stays what game code set.
#pragma once

#include <memory>

#include "engine/Sprite.h"
#include "engine/ui/canvas/Graphic.h"

namespace Engine {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };

class Image : public Graphic {
public:
    RT_CLASS(Image);
    Image() = default;

    std::shared_ptr<Sprite> GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { _sprite = std::move(sprite); }
    // Drawn instead of the sprite while set (sprite swap).
    std::shared_ptr<Sprite> OverrideSprite() const { return _overrideSprite; }
    void SetOverrideSprite(std::shared_ptr<Sprite> sprite) { _overrideSprite = std::move(sprite); }
    // The override sprite when set, else the sprite.
    const std::shared_ptr<Sprite>& ActiveSprite() const {
        return _overrideSprite ? _overrideSprite : _sprite;
    }

    ImageType Type() const { return _type; }
    void SetType(ImageType type) { _type = type; }
    Engine::FillMethod FillMethod() const { return _fillMethod; }
    void SetFillMethod(Engine::FillMethod method) { _fillMethod = method; }
    // 0 fills from the left (horizontal) or bottom (vertical), 1 from the right or top.
    int FillOrigin() const { return _fillOrigin; }
    // Values other than 0 and 1 are taken as 0.
    void SetFillOrigin(int origin) { _fillOrigin = origin == 1 ? 1 : 0; }
    float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1; NaN is taken as 0.
    void SetFillAmount(float amount);
    // Sliced images: whether the centre slice is drawn.
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool fill) { _fillCenter = fill; }
    // Simple and filled images: the sprite keeps its aspect inside the rect, placed by the pivot.
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

    // Makes the rect the active sprite's natural size (Sprite::NaturalSize, in canvas units), the
    // anchors drawn together at the lower anchor; without a sprite nothing changes.
    void SetNativeSize();

    void Draw(DrawContext& context, const DrawState& state) const override;

private:
    std::shared_ptr<Sprite> _sprite;
    std::shared_ptr<Sprite> _overrideSprite;
    ImageType _type = ImageType::Simple;
    Engine::FillMethod _fillMethod = Engine::FillMethod::Horizontal;
    int _fillOrigin = 0;
    float _fillAmount = 1.0f;
    bool _fillCenter = true;
    bool _preserveAspect = false;
};

}  // namespace Engine
