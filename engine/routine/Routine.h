// The engine's routine: a C++20 coroutine stepped once per frame. Write `Routine Flow(int x) { ...
// co_await WaitFrame(); ... }`, take parameters by value (a reference dangles after the first suspension),
// and start it with RoutineScheduler::Start; a routine may also co_await another, which runs inline.
#pragma once

#include <coroutine>
#include <utility>

#include "engine/routine/RoutineHandle.h"
#include "engine/routine/RoutinePromise.h"

namespace Engine {

class RoutineScheduler;

// Move-only; owns its coroutine frame until it is started or awaited. Nothing of its body runs before.
class Routine {
public:
    struct promise_type : RoutineDetail::PromiseBase {
        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        void return_void() const noexcept {}
    };

    Routine() noexcept = default;
    Routine(Routine&& other) noexcept : _frame(std::exchange(other._frame, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_frame) _frame.destroy();
            _frame = std::exchange(other._frame, {});
        }
        return *this;
    }
    ~Routine() {
        if (_frame) _frame.destroy();
    }

    // False once moved from, started or awaited.
    explicit operator bool() const noexcept { return static_cast<bool>(_frame); }

private:
    friend class RoutineScheduler;
    template <class>
    friend class RoutineDetail::NestedAwaiter;

    explicit Routine(std::coroutine_handle<promise_type> frame) noexcept : _frame(frame) {}

    void TakeResult() { _frame.promise().RethrowIfFailed(); }

    std::coroutine_handle<promise_type> _frame;
};

}  // namespace Engine
