// A handle on work that finishes once, without a value: pending, then succeeded, failed (with the
// exception) or cancelled. Copies share one state; a TaskCompletionSource or ThreadPool::Run finishes it.
#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>

namespace System {

class ThreadPool;
class TaskCompletionSource;

namespace Internal {
struct TaskState;
}

class Task {
public:
    // A null handle, as a task reference that was never assigned: every query throws
    // NullReferenceException.
    Task() = default;

    static Task CompletedTask();
    // ArgumentNullException for a null exception.
    static Task FromException(std::exception_ptr exception);
    static Task FromCanceled();

    explicit operator bool() const { return _state != nullptr; }

    // Succeeded, failed or cancelled. Routines wait on anything with this.
    bool IsDone() const;
    bool IsCompletedSuccessfully() const;
    bool IsFaulted() const;
    bool IsCanceled() const;
    // The failure; null unless faulted.
    std::exception_ptr Exception() const;

    // Blocks until done; rethrows the failure, and throws OperationCanceledException("A task was
    // canceled.") for a cancelled task.
    void Wait() const;
    // As Wait (it rethrows the same way), giving up after the time-out: false when still pending.
    bool Wait(std::chrono::milliseconds timeout) const;

    // Runs `continuation` with this task on a pool worker once this task is done, whatever its outcome.
    // The returned task finishes after the continuation: failed when it threw, succeeded otherwise.
    Task ContinueWith(std::function<void(const Task&)> continuation) const;
    Task ContinueWith(std::function<void(const Task&)> continuation, ThreadPool& pool) const;

    // The same task (both handles share the state).
    friend bool operator==(const Task& a, const Task& b) { return a._state == b._state; }

private:
    friend class TaskCompletionSource;
    friend class ThreadPool;

    explicit Task(std::shared_ptr<Internal::TaskState> state) : _state(std::move(state)) {}
    static Task CreatePending();
    const Internal::TaskState& State() const;

    enum class Outcome { Succeeded, Faulted, Canceled };
    // False when the task was already done.
    bool TryComplete(Outcome outcome, std::exception_ptr exception = nullptr) const;

    std::shared_ptr<Internal::TaskState> _state;
};

}  // namespace System
