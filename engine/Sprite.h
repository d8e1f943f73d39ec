// A picture to draw: an area of a texture, the borders that stay unscaled when it is drawn sliced, and
// how many of its pixels make one canvas unit at its natural size. Found by name through
// Resources::LoadSprite.
#pragma once

#include <memory>
#include <string>

#include "engine/Texture2D.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace Engine {

class Sprite {
public:
    // `rect` in texture pixels (rows from the bottom), `border` left, bottom, right, top in pixels (clamped
    // so opposite borders never overlap), `pixelsPerUnit` positive (else 100).
    Sprite(std::string name, std::shared_ptr<Texture2D> texture, Engine::Rect rect, Vector4 border = {},
           float pixelsPerUnit = 100.0f);

    const std::string& Name() const { return _name; }
    const Texture2D& Texture() const { return *_texture; }
    const std::shared_ptr<Texture2D>& TexturePointer() const { return _texture; }
    Engine::Rect Rect() const { return _rect; }
    // Left, bottom, right, top in pixels.
    Vector4 Border() const { return _border; }
    float PixelsPerUnit() const { return _pixelsPerUnit; }
    // The natural size in canvas units: rect size / pixelsPerUnit x 100 (a canvas unit is 1/100 of a
    // world unit, as the reference canvas counts them).
    Vector2 NaturalSize() const;
    bool HasBorder() const { return _border.x > 0 || _border.y > 0 || _border.z > 0 || _border.w > 0; }

private:
    std::string _name;
    std::shared_ptr<Texture2D> _texture;
    Engine::Rect _rect;
    Vector4 _border;
    float _pixelsPerUnit;
};

}  // namespace Engine
