// Names a started routine: copyable, cheap to keep, and still answers IsDone() after the routine ended
// and the scheduler forgot it. A routine can `co_await` a handle to wait for that routine's end.
#pragma once

#include <memory>

#include "engine/routine/RoutineState.h"

namespace Engine {

class RoutineScheduler;

namespace RoutineDetail {
class PromiseBase;
}

class RoutineHandle {
public:
    // Names no routine; reads as done.
    RoutineHandle() noexcept = default;

    // True once the routine returned, threw, or was stopped (alone, with its owner, or by Clear).
    bool IsDone() const noexcept { return !_state || _state->ended; }

    friend bool operator==(const RoutineHandle& left, const RoutineHandle& right) noexcept {
        return left._state == right._state;
    }

private:
    friend class RoutineScheduler;
    friend class RoutineDetail::PromiseBase;

    explicit RoutineHandle(std::shared_ptr<RoutineDetail::RoutineState> state) noexcept
        : _state(std::move(state)) {}

    std::shared_ptr<RoutineDetail::RoutineState> _state;
};

}  // namespace Engine
