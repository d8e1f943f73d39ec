/*
 * Lets a producer finish a task that starts out pending. Each Set method calls its Try counterpart
 * and turns a false result into an exception, so a race between producers is decided in one place,
 * Task::TryComplete.
 */
#include "runtime/TaskCompletionSource.h"

#include "runtime/Exception.h"

namespace System {
namespace {

[[noreturn]] void ThrowAlreadyCompleted() {
    throw InvalidOperationException(
        "An attempt was made to transition a task to a final state when it had already completed.");
}

}  // namespace

TaskCompletionSource::TaskCompletionSource() : _task(System::Task::CreatePending()) {}

void TaskCompletionSource::SetResult() const {
    if (!TrySetResult()) ThrowAlreadyCompleted();
}

void TaskCompletionSource::SetException(std::exception_ptr exception) const {
    if (!TrySetException(std::move(exception))) ThrowAlreadyCompleted();
}

void TaskCompletionSource::SetCanceled() const {
    if (!TrySetCanceled()) ThrowAlreadyCompleted();
}

bool TaskCompletionSource::TrySetResult() const {
    return _task.TryComplete(System::Task::Outcome::Succeeded);
}

bool TaskCompletionSource::TrySetException(std::exception_ptr exception) const {
    // Checked before completing, so a rejected null leaves the task pending, and a task faulted
    // here has an exception for Wait to rethrow.
    if (exception == nullptr) throw ArgumentNullException("exception");
    return _task.TryComplete(System::Task::Outcome::Faulted, std::move(exception));
}

bool TaskCompletionSource::TrySetCanceled() const {
    return _task.TryComplete(System::Task::Outcome::Canceled);
}

}  // namespace System
