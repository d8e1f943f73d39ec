// What the event system asks of the object a press lands on: whether the press selects it (an
// interactable selectable with navigation on). The event system then selects it before the pointer-down
// event, so the selectable need not select itself.
#pragma once

namespace Engine {

class ISelectableTarget {
public:
    virtual ~ISelectableTarget() = default;
    virtual bool SelectsOnPress() const = 0;
};

}  // namespace Engine
