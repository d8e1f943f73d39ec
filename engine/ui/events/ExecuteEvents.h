// Sends one UI event to the components of an object: `Execute` to the object itself, `ExecuteHierarchy`
// to the nearest object up from a start that handles the kind. Every active and enabled handling
// component there gets it, in component order; what a handler throws is written to the console and the
// next handler still runs.
//
//     ExecuteEvents::ExecuteHierarchy(hit, data, &IPointerClickHandler::OnPointerClick);
#pragma once

#include <cstddef>
#include <exception>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/events/EventHandlers.h"
#include "engine/ui/events/EventTriggerType.h"

namespace Engine {

template <class Handler>
struct EventKindOf;
template <>
struct EventKindOf<IPointerEnterHandler> {
    static constexpr EventTriggerType value = EventTriggerType::PointerEnter;
};
template <>
struct EventKindOf<IPointerExitHandler> {
    static constexpr EventTriggerType value = EventTriggerType::PointerExit;
};
template <>
struct EventKindOf<IPointerDownHandler> {
    static constexpr EventTriggerType value = EventTriggerType::PointerDown;
};
template <>
struct EventKindOf<IPointerUpHandler> {
    static constexpr EventTriggerType value = EventTriggerType::PointerUp;
};
template <>
struct EventKindOf<IPointerClickHandler> {
    static constexpr EventTriggerType value = EventTriggerType::PointerClick;
};
template <>
struct EventKindOf<IInitializePotentialDragHandler> {
    static constexpr EventTriggerType value = EventTriggerType::InitializePotentialDrag;
};
template <>
struct EventKindOf<IBeginDragHandler> {
    static constexpr EventTriggerType value = EventTriggerType::BeginDrag;
};
template <>
struct EventKindOf<IDragHandler> {
    static constexpr EventTriggerType value = EventTriggerType::Drag;
};
template <>
struct EventKindOf<IEndDragHandler> {
    static constexpr EventTriggerType value = EventTriggerType::EndDrag;
};
template <>
struct EventKindOf<IDropHandler> {
    static constexpr EventTriggerType value = EventTriggerType::Drop;
};
template <>
struct EventKindOf<IScrollHandler> {
    static constexpr EventTriggerType value = EventTriggerType::Scroll;
};
template <>
struct EventKindOf<ISelectHandler> {
    static constexpr EventTriggerType value = EventTriggerType::Select;
};
template <>
struct EventKindOf<IDeselectHandler> {
    static constexpr EventTriggerType value = EventTriggerType::Deselect;
};
template <>
struct EventKindOf<IMoveHandler> {
    static constexpr EventTriggerType value = EventTriggerType::Move;
};
template <>
struct EventKindOf<ISubmitHandler> {
    static constexpr EventTriggerType value = EventTriggerType::Submit;
};
template <>
struct EventKindOf<ICancelHandler> {
    static constexpr EventTriggerType value = EventTriggerType::Cancel;
};
template <>
struct EventKindOf<IUpdateSelectedHandler> {
    static constexpr EventTriggerType value = EventTriggerType::UpdateSelected;
};

class ExecuteEvents {
public:
    ExecuteEvents() = delete;

    // The component as a handler of the kind when it takes events now (active and enabled, and, for a
    // filtering handler such as EventTrigger, with an entry for the kind), else null.
    template <class Handler>
    static Handler* AsHandler(Component& component) {
        auto* handler = HandlerPart<Handler>(component);
        if (handler == nullptr || !TakesEventsNow(component)) return nullptr;
        if (const auto* filter = HandlerPart<IEventKindFilter>(component)) {
            if (!filter->TakesEvent(EventKindOf<Handler>::value)) return nullptr;
        }
        return handler;
    }

    // dynamic_cast<Handler*>, found once per component type: dispatch asks it of every component up the
    // hierarchy per event kind. Where the handler part lies in an object is fixed by its most-derived type
    // (a virtual base moves only between different most-derived types), so later asks add an offset.
    template <class Handler>
    static Handler* HandlerPart(Component& component) {
        struct Known {
            const std::type_info* type;
            bool handles;
            std::ptrdiff_t offset;
        };
        static std::vector<Known> known;
        const std::type_info* type = &typeid(component);
        char* base = reinterpret_cast<char*>(&component);
        for (const Known& entry : known) {
            if (entry.type != type) continue;
            return entry.handles ? reinterpret_cast<Handler*>(base + entry.offset) : nullptr;
        }
        auto* handler = dynamic_cast<Handler*>(&component);
        const std::ptrdiff_t offset = handler != nullptr ? reinterpret_cast<char*>(handler) - base : 0;
        known.push_back(Known{type, handler != nullptr, offset});
        return handler;
    }

    template <class Handler>
    static bool CanHandle(const GameObject& object) {
        if (!object.IsActiveInHierarchy()) return false;
        for (const auto& component : object.Components()) {
            if (AsHandler<Handler>(*component) != nullptr) return true;
        }
        return false;
    }

    // The nearest object from `start` up that handles the kind, or null.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* start) {
        for (Transform* at = start != nullptr ? &start->GetTransform() : nullptr; at != nullptr;
             at = at->Parent()) {
            if (CanHandle<Handler>(at->GetGameObject())) return &at->GetGameObject();
        }
        return nullptr;
    }

    // Calls `function` on every handling component of `target`; true when there was one.
    template <class Handler, class Arg, class Data>
    static bool Execute(GameObject* target, Data& data, void (Handler::*function)(Arg&)) {
        static_assert(std::is_base_of_v<Arg, Data>, "the event data does not fit the handler");
        if (target == nullptr || !target->IsActiveInHierarchy()) return false;
        // Taken first: a handler may add or remove components while the event runs.
        HandlerList handlers;
        for (const auto& component : target->Components()) {
            if (AsHandler<Handler>(*component) != nullptr) handlers.Add(component.get());
        }
        bool handled = false;
        for (std::size_t i = 0; i < handlers.Count(); ++i) {
            Component* component = handlers.Live(i);
            if (component == nullptr) continue;
            // Asked again: an earlier handler may have disabled this one.
            Handler* handler = AsHandler<Handler>(*component);
            if (handler == nullptr) continue;
            handled = true;
            try {
                (handler->*function)(data);
            } catch (...) {
                ReportFailure(std::current_exception());
            }
        }
        return handled;
    }

    // Execute on the nearest handling object from `start` up; returns that object, or null.
    template <class Handler, class Arg, class Data>
    static GameObject* ExecuteHierarchy(GameObject* start, Data& data, void (Handler::*function)(Arg&)) {
        GameObject* target = GetEventHandler<Handler>(start);
        if (target != nullptr) Execute(target, data, function);
        return target;
    }

private:
    static bool TakesEventsNow(const Component& component);
    static void ReportFailure(std::exception_ptr error) noexcept;

    // The handlers of one event, held by Ref so that one destroyed by an earlier handler is skipped. Most
    // objects have one or two, kept without allocating.
    class HandlerList {
    public:
        void Add(Component* component);
        std::size_t Count() const { return _count; }
        Component* Live(std::size_t index) const;

    private:
        static constexpr std::size_t kInline = 4;
        Ref<Component> _inline[kInline];
        std::vector<Ref<Component>> _more;
        std::size_t _count = 0;
    };
};

}  // namespace Engine
