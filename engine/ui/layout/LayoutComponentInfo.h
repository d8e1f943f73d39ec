// What layout and the canvas walk need to know of a component's type (element, controller, canvas, rect,
// graphic...), worked out once per type: both ask it of every UI component each frame, and a remembered
// entry is far cheaper than the several dynamic casts it replaces.
#pragma once

#include <cstddef>

#include "engine/Component.h"

namespace Engine {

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
    // One of the engine's groups, fitters or layout elements: every change of what it lays out by is
    // noted to the layout phase (LayoutRebuilder::NoteInputChange).
    bool notesLayoutChanges = false;
    // An element whose sizes follow from its state when read, with nothing to do in CalculateLayoutInput*
    // (the text widget): the layout phase can tell a change by reading them.
    bool layoutSizesOnRead = false;
    // Where the interfaces lie from the Component part of an object of this type. Fixed per most-derived
    // type (a virtual base moves only between different most-derived types), so a cast is an addition.
    std::ptrdiff_t elementOffset = 0;
    std::ptrdiff_t controllerOffset = 0;

    // The component remembers its type's entry, so a second ask costs a pointer read (inline: the canvas
    // walk asks it of every component of every object, once per raycast).
    static const LayoutComponentInfo& Of(const Component& component) {
        return component._layoutInfo != nullptr ? *component._layoutInfo : Remember(component);
    }

    // The component as its layout interfaces; only where `element` or `controller` is set.
    ILayoutElement* ElementOf(const Component& component) const;
    ILayoutController* ControllerOf(const Component& component) const;

private:
    // Works out the entry of a component's type on its first ask, and hands it to the component.
    static const LayoutComponentInfo& Remember(const Component& component);
};

}  // namespace Engine
