/*
 * Makes a sprite's borders and pixelsPerUnit usable once, in the constructor, so NaturalSize() can
 * divide without a check.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// NaN and infinity count as zero, like negative values.
float NonNegative(float value) { return std::isfinite(value) && value > 0.0f ? value : 0.0f; }

// Opposite borders share the side's length: each keeps its share when together they would overlap.
void FitPair(float& low, float& high, float length) {
    low = NonNegative(low);
    high = NonNegative(high);
    const float sum = low + high;
    if (sum > length && sum > 0.0f) {
        // Borders of 30 and 90 on a length of 60 add up to 120, so both are halved to 15 and 45.
        const float scale = std::max(length, 0.0f) / sum;
        low *= scale;
        high *= scale;
    }
}

}  // namespace

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, Engine::Rect rect, Vector4 border,
               float pixelsPerUnit)
    : _name(std::move(name)),
      _texture(std::move(texture)),
      _rect(rect),
      _border(border),
      _pixelsPerUnit(std::isfinite(pixelsPerUnit) && pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f) {
    FitPair(_border.x, _border.z, _rect.width);
    FitPair(_border.y, _border.w, _rect.height);
}

Vector2 Sprite::NaturalSize() const {
    // A width of 200 pixels at 50 per unit gives 400.
    return {_rect.width * 100.0f / _pixelsPerUnit, _rect.height * 100.0f / _pixelsPerUnit};
}

}  // namespace Engine
