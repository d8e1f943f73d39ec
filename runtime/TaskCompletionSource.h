// The producer side of a Task: whoever holds it decides when and how the task finishes. Thread-safe; the
// first Set/TrySet wins. A source dropped without finishing leaves its task pending for ever.
#pragma once

#include <exception>

#include "runtime/Task.h"

namespace System {

class TaskCompletionSource {
public:
    TaskCompletionSource();

    System::Task Task() const { return _task; }

    // Throw InvalidOperationException when the task is already done.
    void SetResult() const;
    void SetException(std::exception_ptr exception) const;
    void SetCanceled() const;

    // False when the task is already done. A null exception throws ArgumentNullException.
    bool TrySetResult() const;
    bool TrySetException(std::exception_ptr exception) const;
    bool TrySetCanceled() const;

private:
    System::Task _task;
};

}  // namespace System
