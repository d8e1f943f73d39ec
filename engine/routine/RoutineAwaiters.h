// What a routine's co_await turns each wait into: small awaiters that live in the coroutine frame and
// tell the routine's state where to resume and what to poll. Built only by the routine promise.
#pragma once

#include <concepts>
#include <coroutine>
#include <type_traits>
#include <utility>

#include "engine/routine/PolledWait.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/RoutineState.h"

namespace Engine {

class Routine;
template <class T>
class RoutineOf;

namespace RoutineDetail {

template <class T>
inline constexpr bool IsRoutineType = false;
template <>
inline constexpr bool IsRoutineType<Routine> = true;
template <class T>
inline constexpr bool IsRoutineType<RoutineOf<T>> = true;

// The generic wait: any object that can say whether it is over.
template <class T>
concept DoneQueryable = requires(const T& object) {
    { object.IsDone() } -> std::convertible_to<bool>;
};

class FrameAwaiter {
public:
    explicit FrameAwaiter(RoutineState* state) noexcept : _state(state) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) const noexcept { _state->Suspend(frame, nullptr); }
    void await_resume() const noexcept {}

private:
    RoutineState* _state;
};

// A span of seconds on one of the engine's clocks, measured from the moment of the co_await.
class ClockAwaiter final : public PolledWait {
public:
    using Clock = double (*)();

    ClockAwaiter(RoutineState* state, Clock clock, double seconds) noexcept
        : _state(state), _clock(clock), _seconds(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) noexcept {
        _due = _clock() + _seconds;
        _state->Suspend(frame, this);
    }
    void await_resume() { RethrowIfFailed(); }

private:
    bool Check() override { return _clock() >= _due; }

    RoutineState* _state;
    Clock _clock;
    double _seconds;
    double _due = 0.0;
};

class HandleAwaiter final : public PolledWait {
public:
    HandleAwaiter(RoutineState* state, RoutineHandle handle) noexcept
        : _state(state), _handle(std::move(handle)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) noexcept { _state->Suspend(frame, this); }
    void await_resume() { RethrowIfFailed(); }

private:
    bool Check() override { return _handle.IsDone(); }

    RoutineState* _state;
    RoutineHandle _handle;
};

// Holds a pointer only: the awaited object is either the caller's or a temporary of the co_await's full
// expression, and both outlive the suspension.
template <DoneQueryable T>
class PolledAwaiter final : public PolledWait {
public:
    PolledAwaiter(RoutineState* state, const T& object) noexcept : _state(state), _object(&object) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> frame) noexcept { _state->Suspend(frame, this); }
    void await_resume() { RethrowIfFailed(); }

private:
    bool Check() override { return static_cast<bool>(_object->IsDone()); }

    RoutineState* _state;
    const T* _object;
};

// Runs a nested routine inline, as a call: control passes to it at once and comes back when it returns,
// with its result or its exception. Owning the routine here ties the nested frame's life to the caller's.
// The nested routine is resumed from here rather than by symmetric transfer, and one that ends without
// waiting lets the caller go on without suspending: a loop of such calls must not deepen the stack, and
// symmetric transfer is not a guaranteed tail call in every build (GCC with sanitizers).
template <class R>
class NestedAwaiter {
public:
    NestedAwaiter(RoutineState* state, R routine) noexcept : _state(state), _routine(std::move(routine)) {}
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> caller) {
        // A routine stopped during this step goes no further than its next suspension.
        if (_state->ended) return true;
        auto& promise = _routine._frame.promise();
        promise.Attach(_state, caller);
        promise.SetRunningInline(true);
        _routine._frame.resume();
        promise.SetRunningInline(false);
        // Still waiting: the caller suspends and is resumed by the nested routine's end.
        return _state->ended || !promise.EndedInline();
    }
    decltype(auto) await_resume() { return _routine.TakeResult(); }

private:
    RoutineState* _state;
    R _routine;
};

}  // namespace RoutineDetail
}  // namespace Engine
