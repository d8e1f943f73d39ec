// Small builders for screens put together in code: a centre-pivoted rectangle under a parent, the same
// centred or stretched, and a themed image on one.
#pragma once

#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/canvas/Image.h"
#include "engine/ui/canvas/RectTransform.h"

namespace Engine::ThemedParts {

// A new object `name` under `parent` with a rectangle of these anchors, position and size, pivot (0.5, 0.5).
Ref<RectTransform> Child(Transform& parent, std::string name, Vector2 anchorMin, Vector2 anchorMax,
                         Vector2 position, Vector2 size);
// Filling the parent.
Ref<RectTransform> Stretched(Transform& parent, std::string name);
// Anchored at the parent's centre.
Ref<RectTransform> Centered(Transform& parent, std::string name, Vector2 position, Vector2 size);
// A sliced sprite (a flat colour when the sprite is missing or not asked for) in the theme's palette
// colour `color`.
Ref<Image> AddImage(RectTransform& rect, std::string_view sprite, std::string_view color, bool raycastTarget);

}  // namespace Engine::ThemedParts
