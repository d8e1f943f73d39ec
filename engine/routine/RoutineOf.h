// A routine with a result, for use inside other routines: `int n = co_await Count();` with
// `RoutineOf<int> Count()`. It runs inline like a call; its exception reaches the caller's co_await.
#pragma once

#include <coroutine>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutinePromise.h"
#include "runtime/Exception.h"

namespace Engine {

template <class T>
class RoutineOf {
    static_assert(!std::is_reference_v<T> && !std::is_void_v<T>,
                  "RoutineOf holds a value; use Routine for no result");

public:
    struct promise_type : RoutineDetail::PromiseBase {
        RoutineOf get_return_object() noexcept {
            return RoutineOf(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        void return_value(T value) { result.emplace(std::move(value)); }

        std::optional<T> result;
    };

    RoutineOf() noexcept = default;
    RoutineOf(RoutineOf&& other) noexcept : _frame(std::exchange(other._frame, {})) {}
    RoutineOf& operator=(RoutineOf&& other) noexcept {
        if (this != &other) {
            if (_frame) _frame.destroy();
            _frame = std::exchange(other._frame, {});
        }
        return *this;
    }
    ~RoutineOf() {
        if (_frame) _frame.destroy();
    }

    // False once moved from or awaited.
    explicit operator bool() const noexcept { return static_cast<bool>(_frame); }

private:
    template <class>
    friend class RoutineDetail::NestedAwaiter;

    explicit RoutineOf(std::coroutine_handle<promise_type> frame) noexcept : _frame(frame) {}

    T TakeResult() {
        promise_type& promise = _frame.promise();
        promise.RethrowIfFailed();
        if (!promise.result) throw System::InvalidOperationException("The routine ended without a result.");
        return std::move(*promise.result);
    }

    std::coroutine_handle<promise_type> _frame;
};

}  // namespace Engine
