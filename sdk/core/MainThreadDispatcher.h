// Work handed to the main thread from any thread: queued under one lock and drained, in queueing order,
// by the engine-callback hub's first per-frame listener.
#pragma once

#include <deque>
#include <mutex>

#include "engine/routine/Routine.h"
#include "runtime/Action.h"
#include "runtime/Task.h"

namespace Zorv::Ostrel::Tools::Misc::Internal {

class MainThreadDispatcher {
public:
    MainThreadDispatcher() = delete;

    // Registers the drain with the hub's per-frame list; the first step of the early start-up stage.
    static void Init();
    // Any thread. Work queued on the main thread during a drain runs in that same drain; another
    // thread's waits for the lock and runs in the next frame's drain.
    static void Enqueue(const System::Action<>& action);
    // The routine is started on the SDK's routine host when drained.
    static void Enqueue(Engine::Routine routine);
    // Completes when the action has run on the main thread; fails with what the action threw (unlogged).
    static System::Task EnqueueAsync(const System::Action<>& action);
    // Completes when `task` does: failed with its exception (or "Task failed" without one), successfully
    // on success or cancellation. The continuation runs on a worker thread.
    static System::Task EnqueueAsync(const System::Task& task);

    // Runs the queue; the hub calls it first in every frame.
    static void Drain();

    static std::size_t PendingCount();
    // For tests: empties the queue and forgets the registration.
    static void ResetForTests();

private:
    // Recursive: an action run by the drain may enqueue more work on the main thread.
    static inline std::recursive_mutex _Lock;
    static inline std::deque<System::Action<>> _ExecutionQueue;
};

}  // namespace Zorv::Ostrel::Tools::Misc::Internal
