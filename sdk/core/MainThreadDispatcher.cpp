#include "sdk/core/MainThreadDispatcher.h"

#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Tools::Misc::Internal {

void MainThreadDispatcher::Init() {
    Core::BaseMonoManager::AddUpdateListener(RT_STATIC(MainThreadDispatcher, Update));
}

void MainThreadDispatcher::Enqueue(const System::Action<>& action) {
    std::lock_guard lock(_Lock);
    _ExecutionQueue.push_back(action);
}

std::size_t MainThreadDispatcher::PendingCount() {
    std::lock_guard lock(_Lock);
    return _ExecutionQueue.size();
}

// Holds the lock for the whole drain, so everything queued before it began, and everything the main
// thread queues while it runs, runs now; other threads wait and their work runs next frame.
void MainThreadDispatcher::Update() {
    std::lock_guard lock(_Lock);
    while (!_ExecutionQueue.empty()) {
        System::Action<> action = std::move(_ExecutionQueue.front());
        _ExecutionQueue.pop_front();
        Tools::Internal::ListenerControlExtensions::SafeInvoke(action);
    }
}

void MainThreadDispatcher::ResetForTests() {
    Core::BaseMonoManager::RemoveUpdateListener(RT_STATIC(MainThreadDispatcher, Update));
    std::lock_guard lock(_Lock);
    _ExecutionQueue.clear();
}

}  // namespace Zorv::Ostrel::Tools::Misc::Internal
