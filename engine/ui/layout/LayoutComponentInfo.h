// What layout and the canvas walk need to know of a component's type (element, controller, canvas, rect,
// graphic...), worked out once per type: both ask it of every UI component each frame, and a remembered
// entry is far cheaper than the several dynamic casts it replaces.
#pragma once

#include <cstddef>

namespace Engine {

class Component;
class ILayoutController;
class ILayoutElement;

struct LayoutComponentInfo {
    bool element = false;
    bool controller = false;
    bool selfController = false;
    bool layoutElement = false;
    bool canvas = false;
    bool rect = false;
    bool behaviour = false;
    bool graphic = false;
    bool canvasGroup = false;
    bool rectMask = false;
    bool canvasScaler = false;
    // Where the interfaces lie from the Component part of an object of this type. Fixed per most-derived
    // type (a virtual base moves only between different most-derived types), so a cast is an addition.
    std::ptrdiff_t elementOffset = 0;
    std::ptrdiff_t controllerOffset = 0;

    // The component remembers its type's entry, so a second ask costs a pointer read.
    static const LayoutComponentInfo& Of(const Component& component);

    // The component as its layout interfaces; only where `element` or `controller` is set.
    ILayoutElement* ElementOf(const Component& component) const;
    ILayoutController* ControllerOf(const Component& component) const;
};

}  // namespace Engine
