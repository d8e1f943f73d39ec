// The kinds of UI event, one per handler interface: an EventTrigger's entries name the kinds they take,
// and the event system asks a trigger whether it takes a kind before routing an event to it.
#pragma once

namespace Engine {

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// A handler that takes only some kinds of the events its interfaces declare (an EventTrigger without a
// drag entry lets a drag go on to the scroll view above it).
class IEventKindFilter {
public:
    virtual ~IEventKindFilter() = default;
    virtual bool TakesEvent(EventTriggerType kind) const = 0;
};

}  // namespace Engine
