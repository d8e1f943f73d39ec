// The sprites a sprite-swapping selectable shows in its states other than Normal (Normal shows the
// image's own sprite). A missing one also shows the image's own sprite.
#pragma once

#include <memory>

namespace Engine {

class Sprite;

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> selectedSprite;
    std::shared_ptr<Sprite> disabledSprite;

    friend bool operator==(const SpriteState&, const SpriteState&) = default;
};

}  // namespace Engine
