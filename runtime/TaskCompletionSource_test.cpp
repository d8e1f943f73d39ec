/*
 * Tests the producer side of a task: the first outcome sticks, a null exception is rejected,
 * copies act on one state, and concurrent setters produce one winner. The effects are read back
 * through task handles obtained from the source.
 */
#include "runtime/TaskCompletionSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runtime/Exception.h"

namespace System {
namespace {

TEST(TaskCompletionSource, FirstOutcomeWinsAndLaterSetsAreRefused) {
    TaskCompletionSource source;
    EXPECT_FALSE(source.Task().IsDone());
    EXPECT_TRUE(source.TrySetCanceled());
    EXPECT_FALSE(source.TrySetResult());
    EXPECT_FALSE(source.TrySetException(std::make_exception_ptr(FormatException())));
    EXPECT_TRUE(source.Task().IsCanceled());
    // The refused TrySetException must not have stored its exception.
    EXPECT_EQ(source.Task().Exception(), nullptr);
    try {
        source.SetResult();
        FAIL() << "no exception";
    } catch (const InvalidOperationException& e) {
        EXPECT_EQ(e.Message(),
                  "An attempt was made to transition a task to a final state when it had already completed.");
    }
    EXPECT_THROW(source.SetException(std::make_exception_ptr(FormatException())), InvalidOperationException);
    EXPECT_THROW(source.SetCanceled(), InvalidOperationException);
}

TEST(TaskCompletionSource, NullExceptionIsRefusedAndLeavesTheTaskPending) {
    TaskCompletionSource source;
    EXPECT_THROW(source.SetException(nullptr), ArgumentNullException);
    EXPECT_THROW(source.TrySetException(nullptr), ArgumentNullException);
    EXPECT_FALSE(source.Task().IsDone());
}

TEST(TaskCompletionSource, CopiesAndTaskHandlesShareOneState) {
    TaskCompletionSource source;
    TaskCompletionSource copy = source;
    // Taken before completion, to show that an existing handle sees a result set later through the
    // copy.
    Task task = source.Task();
    copy.SetResult();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(task == source.Task());
}

TEST(TaskCompletionSource, RacingSettersHaveExactlyOneWinner) {
    // Repeated because the threads may not overlap in a single round.
    for (int round = 0; round < 50; ++round) {
        TaskCompletionSource source;
        std::atomic<int> winners{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&, i] {
                // Threads 0 and 2 try to succeed, 1 and 3 to cancel; whichever gets in first, the
                // other three must get false.
                bool won = (i % 2 == 0) ? source.TrySetResult() : source.TrySetCanceled();
                if (won) ++winners;
            });
        }
        for (std::thread& thread : threads) thread.join();
        ASSERT_EQ(winners.load(), 1);
        ASSERT_TRUE(source.Task().IsDone());
    }
}

}  // namespace
}  // namespace System
