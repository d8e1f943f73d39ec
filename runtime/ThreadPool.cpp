/*
 * Workers take jobs from one queue under _mutex and run them with the lock released. The same
 * mutex guards _activeWorkers and _stopping, which decide whether Post queues a job or runs it on
 * the caller. Run wraps work so that its result or exception lands in a Task, and Shutdown sets
 * _stopping, wakes the workers and joins them.
 */
#include "runtime/ThreadPool.h"

#include <algorithm>
#include <cstdlib>

#include "runtime/Exception.h"

namespace System {
namespace {

thread_local const ThreadPool* t_currentPool = nullptr;

}  // namespace

ThreadPool::ThreadPool(std::size_t threadCount) : _threadCount(std::max<std::size_t>(threadCount, 1)) {
    // Holding the lock keeps new workers away from the queue until _activeWorkers counts them all.
    std::lock_guard lock(_mutex);
    _workers.reserve(_threadCount);
    for (std::size_t i = 0; i < _threadCount; ++i) {
        _workers.emplace_back([this] { WorkerLoop(); });
        ++_activeWorkers;
    }
}

ThreadPool::~ThreadPool() { Shutdown(); }

ThreadPool& ThreadPool::Shared() {
    // Leaked on purpose: work may be posted from static destructors after the exit hook joined the
    // workers; it then runs inline instead of touching a destroyed pool.
    static ThreadPool* const pool = [] {
        auto* created = new ThreadPool(std::max(2u, std::thread::hardware_concurrency()));
        std::atexit([] { Shared().Shutdown(); });
        return created;
    }();
    return *pool;
}

bool ThreadPool::IsWorkerThread() const { return t_currentPool == this; }

Task ThreadPool::Run(std::function<void()> work) {
    if (!work) throw ArgumentNullException("action");
    Task task = Task::CreatePending();
    Post([work = std::move(work), task]() {
        try {
            work();
            task.TryComplete(Task::Outcome::Succeeded);
        } catch (...) {
            task.TryComplete(Task::Outcome::Faulted, std::current_exception());
        }
    });
    return task;
}

void ThreadPool::Post(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        // While any worker is still running it will look at the queue again before it leaves.
        if (!_stopping || _activeWorkers > 0) {
            _queue.push_back(std::move(job));
            _wake.notify_one();
            return;
        }
    }
    job();
}

void ThreadPool::WorkerLoop() {
    t_currentPool = this;
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        if (_queue.empty()) {
            // An empty queue here means _stopping is set. The count drops under the lock that saw
            // the queue empty, so Post either reaches a worker that will look again or sees zero
            // and runs inline.
            --_activeWorkers;
            return;
        }
        std::function<void()> job = std::move(_queue.front());
        _queue.pop_front();
        lock.unlock();
        job();
        // Destroys the captures before relocking; a destructor that posts would otherwise deadlock
        // on _mutex.
        job = nullptr;
        lock.lock();
    }
}

void ThreadPool::Shutdown() {
    if (IsWorkerThread()) throw InvalidOperationException("A worker cannot shut down its own pool.");
    // A separate mutex, because the workers need _mutex to drain. A second caller waits here and
    // then finds _workers empty.
    std::lock_guard join(_joinMutex);
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& worker : _workers) {
        if (worker.joinable()) worker.join();
    }
    _workers.clear();
}

}  // namespace System
