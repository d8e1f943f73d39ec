// A widget's event (a button's click, a toggle's new value): listeners added and removed by the game,
// raised by the widget. Copying a widget's settings never copies it, so a copied row starts without
// its source's listeners.
#pragma once

#include <cstddef>
#include <type_traits>

#include "runtime/Action.h"
#include "runtime/Chain.h"

namespace Engine {

template <class... Args>
class UiEvent {
public:
    using Listener = System::Action<Args...>;

    UiEvent() = default;
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    void AddListener(const Listener& listener) { _chain.Add(listener); }
    // The most recent equal registration; an absent one is ignored.
    void RemoveListener(const Listener& listener) { _chain.Remove(listener); }
    void RemoveAllListeners() { _chain = {}; }
    std::size_t ListenerCount() const { return _chain.Count(); }

    // Calls the listeners of the moment in order. A listener that throws stops the raise there; the
    // event system that delivered the input logs it and goes on with the next event.
    void Invoke(std::type_identity_t<Args>... arguments) const {
        if (_chain.IsEmpty()) return;
        _chain.Invoke(arguments...);
    }

private:
    System::Chain<Listener> _chain;
};

}  // namespace Engine
