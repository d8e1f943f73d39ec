/*
 * Turns the calls of many handler interfaces into lookups in one list of entries. Each handler
 * method passes its own kind and the data it was given to Raise, which runs the chains of the
 * matching entries in list order. TakesEvent reads the same list, so adding an entry is what makes
 * ExecuteEvents treat the trigger as a handler of that kind.
 */
#include "engine/ui/events/EventTrigger.h"

#include "runtime/TypeBuilder.h"

namespace Engine {

RT_DEFINE_TYPE(EventTrigger, "Engine.EventTrigger", "Engine") { type.Base<Behaviour>(); }

// Does not look for an earlier entry of the kind: two calls with one kind give two entries, and
// both run. The reference points into the vector, which the next push_back may move, so fill the
// chain before adding another entry.
EventTrigger::Callback& EventTrigger::AddEntry(EventTriggerType kind) {
    _triggers.push_back(Entry{kind, {}});
    return _triggers.back().callback;
}

// An entry counts even while its chain is empty; ExecuteHierarchy then still stops at this object.
bool EventTrigger::TakesEvent(EventTriggerType kind) const {
    for (const Entry& entry : _triggers) {
        if (entry.eventID == kind) return true;
    }
    return false;
}

void EventTrigger::Raise(EventTriggerType kind, BaseEventData& eventData) {
    // By index, on a copy of each chain: a listener may add entries or listeners while the event runs.
    for (std::size_t i = 0; i < _triggers.size(); ++i) {
        if (_triggers[i].eventID != kind) continue;
        const Callback chain = _triggers[i].callback;
        // Nothing is caught here: an exception that leaves the chain also skips the remaining
        // entries, and ExecuteEvents::Execute reports it.
        chain.Invoke(eventData);
    }
}

void EventTrigger::OnPointerEnter(PointerEventData& eventData) {
    Raise(EventTriggerType::PointerEnter, eventData);
}
void EventTrigger::OnPointerExit(PointerEventData& eventData) {
    Raise(EventTriggerType::PointerExit, eventData);
}
void EventTrigger::OnPointerDown(PointerEventData& eventData) {
    Raise(EventTriggerType::PointerDown, eventData);
}
void EventTrigger::OnPointerUp(PointerEventData& eventData) { Raise(EventTriggerType::PointerUp, eventData); }
void EventTrigger::OnPointerClick(PointerEventData& eventData) {
    Raise(EventTriggerType::PointerClick, eventData);
}
void EventTrigger::OnInitializePotentialDrag(PointerEventData& eventData) {
    Raise(EventTriggerType::InitializePotentialDrag, eventData);
}
void EventTrigger::OnBeginDrag(PointerEventData& eventData) { Raise(EventTriggerType::BeginDrag, eventData); }
void EventTrigger::OnDrag(PointerEventData& eventData) { Raise(EventTriggerType::Drag, eventData); }
void EventTrigger::OnEndDrag(PointerEventData& eventData) { Raise(EventTriggerType::EndDrag, eventData); }
void EventTrigger::OnDrop(PointerEventData& eventData) { Raise(EventTriggerType::Drop, eventData); }
void EventTrigger::OnScroll(PointerEventData& eventData) { Raise(EventTriggerType::Scroll, eventData); }
void EventTrigger::OnUpdateSelected(BaseEventData& eventData) {
    Raise(EventTriggerType::UpdateSelected, eventData);
}
void EventTrigger::OnSelect(BaseEventData& eventData) { Raise(EventTriggerType::Select, eventData); }
void EventTrigger::OnDeselect(BaseEventData& eventData) { Raise(EventTriggerType::Deselect, eventData); }
void EventTrigger::OnMove(AxisEventData& eventData) { Raise(EventTriggerType::Move, eventData); }
void EventTrigger::OnSubmit(BaseEventData& eventData) { Raise(EventTriggerType::Submit, eventData); }
void EventTrigger::OnCancel(BaseEventData& eventData) { Raise(EventTriggerType::Cancel, eventData); }

}  // namespace Engine
