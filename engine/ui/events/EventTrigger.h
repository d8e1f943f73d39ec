// Routes chosen kinds of UI event on its object to callback chains: one entry per kind, each with a chain
// of listeners. Kinds it has no entry for are not its own, so they go on to the handlers above it (a
// trigger on a row inside a scroll view does not swallow the view's drags).
#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/ui/events/EventHandlers.h"
#include "engine/ui/events/EventTriggerType.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace Engine {

class EventTrigger : public Behaviour,
                     public IEventKindFilter,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IMoveHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
public:
    RT_CLASS(EventTrigger);
    EventTrigger() = default;

    // The listeners get the event's data as the base type; pointer events are PointerEventData, moves
    // AxisEventData.
    using Callback = System::Chain<System::Action<BaseEventData&>>;
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        Callback callback;
    };

    // Entries run in order; several entries of one kind all run.
    std::vector<Entry>& Triggers() { return _triggers; }
    const std::vector<Entry>& Triggers() const { return _triggers; }
    // Appends an entry of `kind` and returns its chain (valid until the entries change).
    Callback& AddEntry(EventTriggerType kind);

    bool TakesEvent(EventTriggerType kind) const override;

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnDrop(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;

private:
    void Raise(EventTriggerType kind, BaseEventData& eventData);

    std::vector<Entry> _triggers;
};

}  // namespace Engine
