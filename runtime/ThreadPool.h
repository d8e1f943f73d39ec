// A fixed set of worker threads that run queued work in order of submission and finish Tasks with the
// outcome. Shared() is the process's pool; it is drained and joined when the process exits.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/Task.h"

namespace System {

class ThreadPool {
public:
    // At least one worker.
    explicit ThreadPool(std::size_t threadCount);
    // Drains and joins (Shutdown).
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // One worker per hardware thread, at least two. Never destroyed, so work submitted while the process
    // exits still runs (inline once the pool has been shut down).
    static ThreadPool& Shared();

    std::size_t ThreadCount() const { return _threadCount; }

    // Queues `work`; the task fails with what it throws. After Shutdown the work runs at once on the
    // calling thread, so nothing submitted is ever dropped and no wait on it can hang.
    Task Run(std::function<void()> work);

    // Lets the workers finish every queued item (also items queued meanwhile), then joins them. Safe to
    // call twice and from several threads; InvalidOperationException on one of the pool's own workers.
    void Shutdown();

    bool IsWorkerThread() const;

private:
    friend class Task;

    // Queues a job that handles its own failures (inline after shutdown).
    void Post(std::function<void()> job);
    void WorkerLoop();

    std::size_t _threadCount;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _queue;
    std::vector<std::thread> _workers;
    std::size_t _activeWorkers = 0;
    bool _stopping = false;
    std::mutex _joinMutex;
};

}  // namespace System
