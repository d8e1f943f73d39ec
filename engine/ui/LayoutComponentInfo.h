// What layout needs to know of a component's type (element, controller, canvas, rect...), worked out once
// per type: the layout phase asks it of every UI component each frame, and a table lookup is far cheaper
// than the several dynamic casts it replaces.
#pragma once

namespace Engine {

class Component;

struct LayoutComponentInfo {
    bool element = false;
    bool controller = false;
    bool selfController = false;
    bool layoutElement = false;
    bool canvas = false;
    bool rect = false;
    bool behaviour = false;

    static LayoutComponentInfo Of(const Component& component);
};

}  // namespace Engine
