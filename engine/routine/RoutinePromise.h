// The part of a routine's promise shared by Routine and RoutineOf<T>: lazy start, hand-back to the caller
// of a nested routine, exception capture, and the translation of every awaitable a routine may co_await.
#pragma once

#include <coroutine>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/Time.h"
#include "engine/routine/RoutineAwaiters.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/routine/RoutineState.h"
#include "engine/routine/WaitFrame.h"
#include "engine/routine/WaitRealSeconds.h"
#include "engine/routine/WaitSeconds.h"
#include "engine/routine/WaitUntil.h"
#include "engine/routine/WaitWhile.h"
#include "runtime/Exception.h"

namespace Engine::RoutineDetail {

class PromiseBase {
public:
    // At its end a nested routine resumes its caller; a started one returns to the scheduler.
    class FinalAwaiter {
    public:
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> frame) const noexcept {
            return frame.promise().Continuation();
        }
        void await_resume() const noexcept {}
    };

    // Routines are lazy: nothing runs until the scheduler starts them or a caller awaits them.
    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }

    void unhandled_exception() noexcept {
        if (_continuation)
            _exception = std::current_exception();
        else
            _state->error = std::current_exception();
    }

    FrameAwaiter await_transform(const WaitFrame&) const noexcept { return FrameAwaiter(_state); }
    ClockAwaiter await_transform(const WaitSeconds& wait) const noexcept {
        return ClockAwaiter(_state, &Time::TimeSinceStart, wait.Seconds());
    }
    ClockAwaiter await_transform(const WaitRealSeconds& wait) const noexcept {
        return ClockAwaiter(_state, &Time::RealtimeSinceStartup, wait.Seconds());
    }
    HandleAwaiter await_transform(const RoutineHandle& handle) const {
        // It would never end: its own end is what it waits for.
        if (handle._state.get() == _state)
            throw System::InvalidOperationException("A routine cannot wait for its own end.");
        return HandleAwaiter(_state, handle);
    }
    template <class R>
    requires IsRoutineType<R> NestedAwaiter<R> await_transform(R&& routine)
    const {
        if (!routine) throw System::ArgumentNullException("routine");
        return NestedAwaiter<R>(_state, std::move(routine));
    }
    template <class T>
    requires DoneQueryable<std::remove_cvref_t<T>> &&(!std::same_as<std::remove_cvref_t<T>, RoutineHandle>)
        PolledAwaiter<std::remove_cvref_t<T>> await_transform(T&& object) const noexcept {
        return PolledAwaiter<std::remove_cvref_t<T>>(_state, object);
    }

    // Binds the routine to the started routine it runs in; `continuation` is the caller of a nested one.
    void Attach(RoutineState* state, std::coroutine_handle<> continuation) noexcept {
        _state = state;
        _continuation = continuation;
    }

    // Where control goes at the end: back into the caller's await when the caller is running it inline,
    // to the waiting caller when the scheduler resumed it, to the scheduler when it is a started routine.
    std::coroutine_handle<> Continuation() noexcept {
        if (_runningInline) {
            _endedInline = true;
            return std::noop_coroutine();
        }
        if (_continuation && !_state->ended) return _continuation;
        return std::noop_coroutine();
    }

    void SetRunningInline(bool runningInline) noexcept { _runningInline = runningInline; }
    bool EndedInline() const noexcept { return _endedInline; }

    void RethrowIfFailed() {
        if (_exception) std::rethrow_exception(std::exchange(_exception, nullptr));
    }

private:
    RoutineState* _state = nullptr;
    std::coroutine_handle<> _continuation;
    std::exception_ptr _exception;
    bool _runningInline = false;
    bool _endedInline = false;
};

}  // namespace Engine::RoutineDetail
