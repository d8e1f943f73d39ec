// An axis-aligned rectangle: position of its lower-left corner and its size.
#pragma once

namespace Engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Engine
