/*
 * Exercises the pool's task outcomes, concurrency, draining and inline work after shutdown. The
 * tests steer workers with TaskCompletionSource gates and count items with atomics rather than
 * sleeping.
 */
#include "runtime/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/TaskCompletionSource.h"

namespace System {
namespace {

using namespace std::chrono_literals;

// Bounds the waits so that a stuck pool fails a test instead of blocking it.
constexpr std::chrono::milliseconds kNoHang = 20s;

TEST(ThreadPool, SharedPoolHasAtLeastTwoWorkers) {
    EXPECT_GE(ThreadPool::Shared().ThreadCount(), 2u);
    EXPECT_EQ(&ThreadPool::Shared(), &ThreadPool::Shared());
    EXPECT_FALSE(ThreadPool::Shared().IsWorkerThread());
}

TEST(ThreadPool, RunFinishesTheTaskWithTheOutcomeOfTheWork) {
    ThreadPool pool(2);
    std::atomic<bool> ran{false};
    // Storing IsWorkerThread() lets one flag prove both that the work ran and that it ran on this
    // pool.
    Task succeeded = pool.Run([&] { ran = pool.IsWorkerThread(); });
    Task failed = pool.Run([] { throw std::out_of_range("index"); });
    ASSERT_TRUE(succeeded.Wait(kNoHang));
    EXPECT_TRUE(ran.load());
    EXPECT_THROW(failed.Wait(), std::out_of_range);
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(pool.Run(nullptr), ArgumentNullException);
}

TEST(ThreadPool, WorkersRunConcurrently) {
    // Each item waits for the other: only two workers at once can finish both.
    ThreadPool pool(2);
    TaskCompletionSource first, second;
    Task a = pool.Run([&] {
        first.SetResult();
        if (!second.Task().Wait(kNoHang)) throw TimeoutException();
    });
    Task b = pool.Run([&] {
        second.SetResult();
        if (!first.Task().Wait(kNoHang)) throw TimeoutException();
    });
    ASSERT_TRUE(a.Wait(kNoHang));
    ASSERT_TRUE(b.Wait(kNoHang));
}

TEST(ThreadPool, ShutdownDrainsQueuedWorkIncludingWorkQueuedMeanwhile) {
    ThreadPool pool(1);
    TaskCompletionSource gate;
    std::atomic<int> done{0};
    // Keeps the only worker busy until the gate opens, so the 50 items pile up behind it. Each
    // then queues one more, which gives 50 + 50 = 100 whether Shutdown starts before or after the
    // gate opens.
    pool.Run([&] { gate.Task().Wait(); });
    for (int i = 0; i < 50; ++i) {
        pool.Run([&] {
            ++done;
            pool.Run([&] { ++done; });
        });
    }
    std::thread stopper([&] { pool.Shutdown(); });
    gate.SetResult();
    stopper.join();
    EXPECT_EQ(done.load(), 100);
}

TEST(ThreadPool, WorkAfterShutdownRunsInlineSoNothingIsLost) {
    ThreadPool pool(2);
    pool.Shutdown();
    EXPECT_NO_THROW(pool.Shutdown());
    std::thread::id ranOn;
    // No wait follows: the pool has no workers left, so Run returns with the task already
    // finished.
    Task task = pool.Run([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    TaskCompletionSource source;
    bool continued = false;
    Task next = source.Task().ContinueWith([&](const Task&) { continued = true; }, pool);
    // The continuation goes to the stopped pool and so runs inside SetResult, which is why a plain
    // bool is enough.
    source.SetResult();
    EXPECT_TRUE(continued);
    EXPECT_TRUE(next.IsCompletedSuccessfully());
}

TEST(ThreadPool, AWorkerCannotShutDownItsOwnPool) {
    ThreadPool pool(2);
    // Shutdown throws before it sets _stopping, so the destructor can still stop the pool from the
    // test thread. Run stores the exception in the task and Wait rethrows it.
    Task task = pool.Run([&] { pool.Shutdown(); });
    EXPECT_THROW(task.Wait(kNoHang), InvalidOperationException);
}

TEST(ThreadPool, ConcurrentShutdownsBothReturnAfterTheJoin) {
    ThreadPool pool(3);
    std::atomic<int> done{0};
    for (int i = 0; i < 30; ++i) pool.Run([&] { ++done; });
    std::thread other([&] { pool.Shutdown(); });
    // Whichever call comes second waits until the first has joined the workers, so both return
    // with all 30 items done.
    pool.Shutdown();
    other.join();
    EXPECT_EQ(done.load(), 30);
}

}  // namespace
}  // namespace System
