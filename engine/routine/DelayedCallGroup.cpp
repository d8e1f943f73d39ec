#include "engine/routine/DelayedCallGroup.h"

#include <utility>

#include "engine/routine/DelayedCalls.h"

namespace Engine {

namespace {

// Counts one posted call until it runs or is dropped: the queue destroying a call it never ran (a
// DelayedCalls::Reset) releases the count too.
class Ticket {
public:
    Ticket(std::shared_ptr<void> owner, std::uint64_t* generation, int* pending)
        : _owner(std::move(owner)), _generation(generation), _pending(pending), _posted(*generation) {
        ++*_pending;
    }
    ~Ticket() { Release(); }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

    bool IsCurrent() const { return *_generation == _posted; }
    void Release() {
        if (_counted && IsCurrent()) --*_pending;
        _counted = false;
    }

private:
    std::shared_ptr<void> _owner;  // keeps the counters alive
    std::uint64_t* _generation;
    int* _pending;
    std::uint64_t _posted;
    bool _counted = true;
};

}  // namespace

DelayedCallGroup::DelayedCallGroup() : _state(std::make_shared<State>()) {}

void DelayedCallGroup::Post(std::function<void()> complete, double delaySeconds,
                            std::function<bool()> ready) {
    auto ticket = std::make_shared<Ticket>(_state, &_state->generation, &_state->pending);
    std::function<bool()> gate;
    if (ready) {
        // A dropped call is ready at once, so the queue lets go of it at the next Update.
        gate = [ticket, ready = std::move(ready)] { return !ticket->IsCurrent() || ready(); };
    }
    DelayedCalls::Post(
        [ticket, complete = std::move(complete)] {
            if (!ticket->IsCurrent()) return;
            ticket->Release();
            if (complete) complete();
        },
        delaySeconds, std::move(gate));
}

int DelayedCallGroup::PendingCount() const { return _state->pending; }

void DelayedCallGroup::Reset() {
    ++_state->generation;
    _state->pending = 0;
}

}  // namespace Engine
