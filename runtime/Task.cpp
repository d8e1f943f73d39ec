/*
 * Implements a one-shot completion state shared by all copies of a task handle. TryComplete makes
 * the single move out of Pending under the mutex, then wakes waiters and runs the stored
 * continuations after releasing it. ContinueWith either stores a callback while the task is
 * pending or schedules it at once, deciding under the same mutex so that a completion cannot slip
 * in between. The user's continuation is posted to a thread pool, and its outcome finishes a
 * second task.
 */
#include "runtime/Task.h"

#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/ThreadPool.h"

namespace System {
namespace Internal {

enum class TaskPhase { Pending, Succeeded, Faulted, Canceled };

struct TaskState {
    mutable std::mutex mutex;
    mutable std::condition_variable done;
    TaskPhase phase = TaskPhase::Pending;
    std::exception_ptr exception;
    // Each receives the finished task; they hold no handle on it, so a task that never finishes is not
    // kept alive by its own continuations.
    std::vector<std::function<void(const Task&)>> continuations;
};

}  // namespace Internal

using Internal::TaskPhase;

namespace {

TaskPhase PhaseOf(const Internal::TaskState& state) {
    std::lock_guard lock(state.mutex);
    return state.phase;
}

}  // namespace

Task Task::CreatePending() { return Task(std::make_shared<Internal::TaskState>()); }

Task Task::CompletedTask() {
    Task task = CreatePending();
    task.TryComplete(Outcome::Succeeded);
    return task;
}

Task Task::FromException(std::exception_ptr exception) {
    if (exception == nullptr) throw ArgumentNullException("exception");
    Task task = CreatePending();
    task.TryComplete(Outcome::Faulted, std::move(exception));
    return task;
}

Task Task::FromCanceled() {
    Task task = CreatePending();
    task.TryComplete(Outcome::Canceled);
    return task;
}

// Queries and waits go through here, so a null handle throws instead of being dereferenced. The
// reference is valid only while some handle keeps the state alive.
const Internal::TaskState& Task::State() const {
    if (_state == nullptr) throw NullReferenceException();
    return *_state;
}

bool Task::IsDone() const { return PhaseOf(State()) != TaskPhase::Pending; }
bool Task::IsCompletedSuccessfully() const { return PhaseOf(State()) == TaskPhase::Succeeded; }
bool Task::IsFaulted() const { return PhaseOf(State()) == TaskPhase::Faulted; }
bool Task::IsCanceled() const { return PhaseOf(State()) == TaskPhase::Canceled; }

std::exception_ptr Task::Exception() const {
    const Internal::TaskState& state = State();
    std::lock_guard lock(state.mutex);
    return state.exception;
}

void Task::Wait() const {
    const Internal::TaskState& state = State();
    std::unique_lock lock(state.mutex);
    // The predicate is checked before blocking and after each wake-up, so a finished task returns
    // at once and spurious wake-ups are ignored.
    state.done.wait(lock, [&] { return state.phase != TaskPhase::Pending; });
    if (state.phase == TaskPhase::Faulted) std::rethrow_exception(state.exception);
    if (state.phase == TaskPhase::Canceled) throw OperationCanceledException("A task was canceled.");
}

bool Task::Wait(std::chrono::milliseconds timeout) const {
    const Internal::TaskState& state = State();
    {
        std::unique_lock lock(state.mutex);
        if (!state.done.wait_for(lock, timeout, [&] { return state.phase != TaskPhase::Pending; })) {
            return false;
        }
    }
    // The phase is final once it has left Pending, so this call does not wait again; it turns
    // failure or cancellation into the matching exception. The scope above must have released the
    // mutex, which Wait locks itself.
    Wait();
    return true;
}

bool Task::TryComplete(Outcome outcome, std::exception_ptr exception) const {
    Internal::TaskState& state = *_state;
    std::vector<std::function<void(const Task&)>> continuations;
    {
        std::lock_guard lock(state.mutex);
        if (state.phase != TaskPhase::Pending) return false;
        switch (outcome) {
            case Outcome::Succeeded:
                state.phase = TaskPhase::Succeeded;
                break;
            case Outcome::Faulted:
                state.phase = TaskPhase::Faulted;
                state.exception = std::move(exception);
                break;
            case Outcome::Canceled:
                state.phase = TaskPhase::Canceled;
                break;
        }
        // Empties the shared list under the lock, so the continuations belong to this call and can
        // run without the mutex held.
        continuations.swap(state.continuations);
    }
    state.done.notify_all();
    // Outside the lock: a continuation may query this task, or run inline after the pool shut down.
    for (auto& continuation : continuations) continuation(*this);
    return true;
}

Task Task::ContinueWith(std::function<void(const Task&)> continuation) const {
    return ContinueWith(std::move(continuation), ThreadPool::Shared());
}

Task Task::ContinueWith(std::function<void(const Task&)> continuation, ThreadPool& pool) const {
    if (!continuation) throw ArgumentNullException("continuationAction");
    // Casting const away is allowed because CreatePending makes the state as a non-const object.
    Internal::TaskState& state = const_cast<Internal::TaskState&>(State());
    Task next = CreatePending();
    // The pool is captured by reference, so it must still exist when this task finishes. The body
    // moves continuation out, so schedule is good for one call only.
    auto schedule = [&pool, continuation = std::move(continuation), next](const Task& finished) mutable {
        pool.Post([continuation = std::move(continuation), next, finished]() {
            try {
                continuation(finished);
                next.TryComplete(Outcome::Succeeded);
            } catch (...) {
                next.TryComplete(Outcome::Faulted, std::current_exception());
            }
        });
    };
    {
        std::lock_guard lock(state.mutex);
        if (state.phase == TaskPhase::Pending) {
            state.continuations.emplace_back(std::move(schedule));
            return next;
        }
    }
    // Already done: the stored list has been drained, so post directly, with the mutex released.
    schedule(*this);
    return next;
}

}  // namespace System
