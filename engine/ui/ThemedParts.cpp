/*
 * Builds UI rectangles from the parent down: Stretched and Centered only choose anchors and hand
 * over to Child, which creates the object and sets its placement. AddImage then works on the
 * object of such a rectangle, so the rectangle has to exist first.
 */
#include "engine/ui/ThemedParts.h"

#include <memory>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/ui/Theme.h"

namespace Engine::ThemedParts {

Ref<RectTransform> Child(Transform& parent, std::string name, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 position, Vector2 size) {
    Ref<GameObject> object = GameObject::Create(std::move(name), &parent);
    Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

Ref<RectTransform> Stretched(Transform& parent, std::string name) {
    // With anchors on opposite corners the size delta is added to the parent's size, so zero gives
    // exactly the parent's rectangle.
    return Child(parent, std::move(name), {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
}

Ref<RectTransform> Centered(Transform& parent, std::string name, Vector2 position, Vector2 size) {
    return Child(parent, std::move(name), {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

Ref<Image> AddImage(RectTransform& rect, std::string_view sprite, std::string_view color,
                    bool raycastTarget) {
    Ref<Image> image = rect.GetGameObject().AddComponent<Image>();
    if (!sprite.empty()) {
        std::shared_ptr<Sprite> loaded = Resources::LoadSprite(sprite);
        // The border is read before the next line moves `loaded` away and leaves it null.
        if (loaded && loaded->HasBorder()) image->SetType(ImageType::Sliced);
        image->SetSprite(std::move(loaded));
    }
    image->SetColor(Theme::Current()->PaletteColor(color));
    image->SetRaycastTarget(raycastTarget);
    return image;
}

}  // namespace Engine::ThemedParts
