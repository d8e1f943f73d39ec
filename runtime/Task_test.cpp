/*
 * Tests task handles from the consumer side: null handles, finished states, blocking and timed
 * waits, and continuations. Pending tasks come from a TaskCompletionSource, which the tests finish
 * by hand to control when waiters and continuations may proceed. Waits on continuations are
 * bounded by kNoHang, so a lost completion shows up as a failure instead of a hung run.
 */
#include "runtime/Task.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "runtime/Exception.h"
#include "runtime/TaskCompletionSource.h"
#include "runtime/ThreadPool.h"

namespace System {
namespace {

using namespace std::chrono_literals;

// Long enough never to fire on a loaded machine; only reached when the code under test is broken.
constexpr std::chrono::milliseconds kNoHang = 20s;

// Conversion to bool still works on a null handle, while the query, the wait and ContinueWith
// throw on the calling thread.
TEST(Task, NullHandleThrowsOnEveryQuery) {
    Task task;
    EXPECT_FALSE(task);
    EXPECT_THROW(task.IsDone(), NullReferenceException);
    EXPECT_THROW(task.Wait(), NullReferenceException);
    EXPECT_THROW(task.ContinueWith([](const Task&) {}), NullReferenceException);
}

TEST(Task, FinishedStatesReportTheirOutcome) {
    struct Case {
        const char* name;
        Task task;
        bool succeeded, faulted, canceled;
    };
    const Case cases[] = {
        {"completed", Task::CompletedTask(), true, false, false},
        {"faulted", Task::FromException(std::make_exception_ptr(InvalidOperationException("boom"))), false,
         true, false},
        {"canceled", Task::FromCanceled(), false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.task.IsDone());
        EXPECT_EQ(c.task.IsCompletedSuccessfully(), c.succeeded);
        EXPECT_EQ(c.task.IsFaulted(), c.faulted);
        EXPECT_EQ(c.task.IsCanceled(), c.canceled);
        // An exception must be present in the faulted case and absent in the other two.
        EXPECT_EQ(c.task.Exception() != nullptr, c.faulted);
    }
    EXPECT_THROW(Task::FromException(nullptr), ArgumentNullException);
}

TEST(Task, WaitRethrowsTheFailureItselfAndReportsCancellation) {
    Task faulted = Task::FromException(std::make_exception_ptr(KeyNotFoundException("missing key")));
    try {
        // Wait rethrows the stored exception with its own type and no wrapper, so a handler can
        // catch KeyNotFoundException directly.
        faulted.Wait();
        FAIL() << "no exception";
    } catch (const KeyNotFoundException& e) {
        EXPECT_EQ(e.Message(), "missing key");
    }
    try {
        Task::FromCanceled().Wait();
        FAIL() << "no exception";
    } catch (const OperationCanceledException& e) {
        EXPECT_EQ(e.Message(), "A task was canceled.");
    }
    EXPECT_NO_THROW(Task::CompletedTask().Wait());
}

TEST(Task, TimedWaitGivesUpOnAPendingTask) {
    TaskCompletionSource source;
    EXPECT_FALSE(source.Task().Wait(1ms));
    EXPECT_FALSE(source.Task().IsDone());
    source.SetResult();
    // A zero time-out still succeeds on a finished task, since the phase is checked before any
    // waiting.
    EXPECT_TRUE(source.Task().Wait(0ms));
}

TEST(Task, WaitBlocksUntilAnotherThreadFinishesTheTask) {
    TaskCompletionSource source;
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        source.Task().Wait();
        returned = true;
    });
    // Holds whether or not the waiter has started yet, because the task is finished only by the
    // next statement.
    EXPECT_FALSE(returned.load());
    source.SetResult();
    waiter.join();
    EXPECT_TRUE(returned.load());
}

TEST(Task, ContinuationRunsOnAWorkerWithTheFinishedTask) {
    ThreadPool pool(2);
    TaskCompletionSource source;
    std::atomic<bool> onWorker{false};
    std::exception_ptr seen;
    Task next = source.Task().ContinueWith(
        [&](const Task& antecedent) {
            onWorker = pool.IsWorkerThread();
            seen = antecedent.Exception();
        },
        pool);
    EXPECT_FALSE(next.IsDone());
    source.SetException(std::make_exception_ptr(std::runtime_error("bad")));
    ASSERT_TRUE(next.Wait(kNoHang));
    EXPECT_TRUE(onWorker.load());
    EXPECT_TRUE(next.IsCompletedSuccessfully());
    // Equal exception_ptr values refer to the same exception object. Reading seen needs no lock
    // here, because next finishes only after the continuation has written it.
    EXPECT_EQ(seen, source.Task().Exception());
}

TEST(Task, ContinuationOnAFinishedTaskStillRuns) {
    std::atomic<int> runs{0};
    // The task is already done, so ContinueWith posts this directly, to the shared pool because
    // none is given.
    Task next = Task::FromCanceled().ContinueWith([&](const Task& antecedent) {
        if (antecedent.IsCanceled()) ++runs;
    });
    ASSERT_TRUE(next.Wait(kNoHang));
    EXPECT_EQ(runs.load(), 1);
}

TEST(Task, ThrowingContinuationFaultsItsOwnTask) {
    Task next = Task::CompletedTask().ContinueWith([](const Task&) { throw FormatException("bad text"); });
    // The timed wait rethrows the failure instead of returning true.
    EXPECT_THROW(next.Wait(kNoHang), FormatException);
    EXPECT_TRUE(next.IsFaulted());
}

TEST(Task, EveryContinuationRunsOnceAndChainsFollowEachOther) {
    TaskCompletionSource source;
    std::atomic<int> runs{0};
    std::vector<Task> continuations;
    for (int i = 0; i < 20; ++i)
        continuations.push_back(source.Task().ContinueWith([&](const Task&) { ++runs; }));
    std::atomic<int> order{0};
    int secondSaw = -1;
    // The second link hangs off the task returned by the first, which finishes only after its
    // continuation has run, so secondSaw must be 1 and not 0.
    Task chain = source.Task().ContinueWith([&](const Task&) { order = 1; }).ContinueWith([&](const Task&) {
        secondSaw = order.load();
    });
    source.SetResult();
    for (const Task& task : continuations) ASSERT_TRUE(task.Wait(kNoHang));
    ASSERT_TRUE(chain.Wait(kNoHang));
    EXPECT_EQ(runs.load(), 20);
    EXPECT_EQ(secondSaw, 1);
}

}  // namespace
}  // namespace System
