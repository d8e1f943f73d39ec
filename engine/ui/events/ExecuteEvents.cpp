/*
 * Holds the parts of event dispatch that do not depend on the handler type: whether a component
 * takes events now, how a handler's exception is reported, and the list that keeps the handlers
 * during a dispatch.
 */
#include "engine/ui/events/ExecuteEvents.h"

#include "engine/Behaviour.h"
#include "engine/Console.h"
#include "engine/ui/layout/LayoutComponentInfo.h"

namespace Engine {

bool ExecuteEvents::TakesEventsNow(const Component& component) {
    if (!component.IsAlive() || !component.GetGameObject().IsActiveInHierarchy()) return false;
    // A component that is no Behaviour has no enabled flag to ask; this check also makes the cast
    // below valid.
    if (!LayoutComponentInfo::Of(component).behaviour) return true;
    return static_cast<const Behaviour&>(component).IsEnabled();
}

void ExecuteEvents::ReportFailure(std::exception_ptr error) noexcept {
    try {
        Console::Exception(error);
    } catch (...) {
        // Nothing is left to report with; the next event must still be delivered.
    }
}

void ExecuteEvents::HandlerList::Add(Component* component) {
    // With kInline at 4, the fifth handler goes to _more[0], which Live finds as index 4 - 4.
    if (_count < kInline) {
        _inline[_count] = Ref<Component>(component);
    } else {
        _more.emplace_back(component);
    }
    ++_count;
}

Component* ExecuteEvents::HandlerList::Live(std::size_t index) const {
    return index < kInline ? _inline[index].Get() : _more[index - kInline].Get();
}

}  // namespace Engine
