// Finds objects by the end of their hierarchy path ("Popup/Close" matches "Canvas/Popup/Close"), the way
// input scripts name what they tap. The search runs through the active scene's roots and then the kept
// objects', depth-first in sibling order, so "first" is the order the hierarchy shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Ref.h"
#include "engine/math/Vector2.h"

namespace Engine {

class GameObject;

class ScenePath {
public:
    ScenePath() = delete;

    // "Root/Child/Leaf".
    static std::string PathOf(const GameObject& object);
    // True when `path` ends with `suffix` at a name boundary: "B/C" matches "A/B/C" and "B/C", not "AB/C".
    // An empty suffix matches nothing.
    static bool EndsWith(std::string_view path, std::string_view suffix);

    // The first object active in the hierarchy whose path ends with `suffix`; null when none.
    static Ref<GameObject> FindActive(std::string_view suffix);
    // The centre of the world rect of the first such object that has a RectTransform, in screen pixels
    // (origin bottom-left); nullopt when there is none or its geometry is not finite.
    static std::optional<Vector2> ScreenCentre(std::string_view suffix);
};

}  // namespace Engine
