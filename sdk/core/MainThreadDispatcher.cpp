#include "sdk/core/MainThreadDispatcher.h"

#include <memory>

#include "runtime/TaskCompletionSource.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Tools::Misc::Internal {

void MainThreadDispatcher::Init() {
    Core::BaseMonoManager::AddUpdateListener(RT_STATIC(MainThreadDispatcher, Drain));
}

void MainThreadDispatcher::Enqueue(const System::Action<>& action) {
    std::lock_guard lock(_Lock);
    _ExecutionQueue.push_back(action);
}

void MainThreadDispatcher::Enqueue(Engine::Routine routine) {
    // Actions are copyable, a routine is not: it waits in a shared slot until the drain starts it.
    auto pending = std::make_shared<Engine::Routine>(std::move(routine));
    Enqueue(System::Action<>([pending] { Core::Internal::CoroutineManager::Invoke(std::move(*pending)); }));
}

System::Task MainThreadDispatcher::EnqueueAsync(const System::Action<>& action) {
    System::TaskCompletionSource completion;
    Enqueue(System::Action<>([completion, action]() mutable {
        try {
            action();
            completion.SetResult();
        } catch (...) {
            completion.SetException(std::current_exception());
        }
    }));
    return completion.Task();
}

System::Task MainThreadDispatcher::EnqueueAsync(const System::Task& task) {
    System::TaskCompletionSource completion;
    Enqueue(System::Action<>([completion, task]() mutable {
        task.ContinueWith([completion](const System::Task& finished) mutable {
            if (finished.IsFaulted()) {
                std::exception_ptr error = finished.Exception();
                completion.SetException(error ? error
                                              : std::make_exception_ptr(System::Exception("Task failed")));
            } else {
                // A cancelled task counts as done.
                completion.SetResult();
            }
        });
    }));
    return completion.Task();
}

std::size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(_Lock);
    return _ExecutionQueue.size();
}

// Holds the lock for the whole drain, so everything queued before it began, and everything the main
// thread queues while it runs, runs now; other threads wait and their work runs next frame.
void MainThreadDispatcher::Drain() {
    std::lock_guard lock(_Lock);
    while (!_ExecutionQueue.empty()) {
        System::Action<> action = std::move(_ExecutionQueue.front());
        _ExecutionQueue.pop_front();
        Tools::Internal::ListenerControlExtensions::SafeInvoke(action);
    }
}

void MainThreadDispatcher::ResetForTests() {
    Core::BaseMonoManager::RemoveUpdateListener(RT_STATIC(MainThreadDispatcher, Drain));
    std::lock_guard lock(_Lock);
    _ExecutionQueue.clear();
}

}  // namespace Zorv::Ostrel::Tools::Misc::Internal
