/*
 * Queues work from the main thread and from workers, then plays a frame with RaiseUpdate, which
 * reaches the drain through the listener that Init registered. What ran is collected in `_ran`, in
 * order. The tests cover plain actions, failing ones, work queued during a drain, and the tasks
 * returned by EnqueueAsync.
 */
#include "sdk/core/MainThreadDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/Console.h"
#include "engine/World.h"
#include "runtime/TaskCompletionSource.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Tools::Misc::Internal {
namespace {

using Core::BaseMonoManager;
using Core::Log;
using Core::LogLevel;

class MainThreadDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::World::Reset();
        Log::SetLogRate(LogLevel::Error);
        // Without this registration RaiseUpdate would not reach the queue and the queued work
        // would stay pending.
        MainThreadDispatcher::Init();
    }
    void TearDown() override {
        // Takes the drain off the hub's list and empties the queue, so no action holding a pointer
        // to this fixture is left for a later test.
        MainThreadDispatcher::ResetForTests();
        BaseMonoManager::ResetForTests();
        Engine::World::Reset();
        Log::SetLogRate(_savedLevel);
    }

    System::Action<> Note(std::string text) {
        // Copies the text but keeps only a pointer to the fixture. `_ran` has no lock of its own:
        // it is touched when the action runs, on the test's thread, and not when a worker queues
        // it.
        return System::Action<>([this, text] { _ran.push_back(text); });
    }

    std::vector<std::string> _ran;
    Engine::Console::Capture _console;
    LogLevel _savedLevel = Log::Level();
};

TEST_F(MainThreadDispatcherTest, WorkFromAnotherThreadRunsOnTheNextDrainInOrder) {
    std::thread worker([this] {
        for (const char* text : {"a", "b", "c"}) MainThreadDispatcher::Enqueue(Note(text));
    });
    // Joined before the frame, so all three actions are surely queued when the drain starts.
    worker.join();
    EXPECT_TRUE(_ran.empty());
    BaseMonoManager::RaiseUpdate();
    EXPECT_EQ(_ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(MainThreadDispatcherTest, AFailingActionIsLoggedAndTheRestRun) {
    MainThreadDispatcher::Enqueue(Note("before"));
    MainThreadDispatcher::Enqueue(
        System::Action<>([] { throw System::InvalidOperationException("queued"); }));
    MainThreadDispatcher::Enqueue(Note("after"));
    BaseMonoManager::RaiseUpdate();
    EXPECT_EQ(_ran, (std::vector<std::string>{"before", "after"}));
    const auto errors = _console.ErrorLines();
    ASSERT_EQ(errors.size(), 1u);
    // An action made from a lambda has the name "<lambda>" in the log line. Only the start of the
    // line is compared.
    EXPECT_EQ(errors[0].rfind(
                  "OSTREL/DATA: <lambda> method is broken: System.InvalidOperationException: queued", 0),
              0u)
        << errors[0];
}

TEST_F(MainThreadDispatcherTest, MainThreadWorkQueuedDuringTheDrainRunsInIt) {
    MainThreadDispatcher::Enqueue(System::Action<>([this] {
        _ran.push_back("outer");
        // Works because the lock is recursive and the drain checks the queue again after each
        // action, so "inner" is found in the same frame.
        MainThreadDispatcher::Enqueue(Note("inner"));
    }));
    BaseMonoManager::RaiseUpdate();
    EXPECT_EQ(_ran, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(MainThreadDispatcherTest, AWorkerEnqueueingDuringTheDrainWaitsForTheNextFrame) {
    std::thread worker;
    MainThreadDispatcher::Enqueue(System::Action<>([this, &worker] {
        _ran.push_back("first");
        // The worker must not be joined inside this action: the drain holds the lock until it
        // ends, so a worker waiting for that lock and a drain waiting for the worker would block
        // each other.
        worker = std::thread([this] { MainThreadDispatcher::Enqueue(Note("from worker")); });
    }));
    BaseMonoManager::RaiseUpdate();
    worker.join();  // it could only queue once the drain let go of the lock
    // Holds whether the worker was blocked on the lock or started late, since either way it queued
    // after the drain.
    EXPECT_EQ(_ran, std::vector<std::string>{"first"});
    BaseMonoManager::RaiseUpdate();
    EXPECT_EQ(_ran, (std::vector<std::string>{"first", "from worker"}));
}

TEST_F(MainThreadDispatcherTest, AsyncActionsCompleteOrFailTheirTask) {
    System::Task done = MainThreadDispatcher::EnqueueAsync(Note("ran"));
    System::Task failed = MainThreadDispatcher::EnqueueAsync(
        System::Action<>([] { throw System::InvalidOperationException("async"); }));
    EXPECT_FALSE(done.IsDone());
    BaseMonoManager::RaiseUpdate();
    EXPECT_TRUE(done.IsCompletedSuccessfully());
    // The exception was caught inside the queued wrapper and stored in the task, and Wait throws
    // it again here.
    EXPECT_THROW(failed.Wait(), System::InvalidOperationException);
    EXPECT_EQ(_ran, std::vector<std::string>{"ran"});
    EXPECT_TRUE(_console.ErrorLines().empty());  // the failure is the task's, not the log's
}

TEST_F(MainThreadDispatcherTest, AsyncTasksPassOnFailureAndTreatCancellationAsDone) {
    System::TaskCompletionSource cancelled;
    System::TaskCompletionSource broken;
    System::Task fromCancelled = MainThreadDispatcher::EnqueueAsync(cancelled.Task());
    System::Task fromBroken = MainThreadDispatcher::EnqueueAsync(broken.Task());
    // Both source tasks are still open at this point. The drain only attaches the continuations
    // and does not wait for them.
    BaseMonoManager::RaiseUpdate();
    cancelled.SetCanceled();
    broken.SetException(std::make_exception_ptr(System::TimeoutException()));
    // The continuation runs on a worker thread, so the result may arrive a little after
    // SetCanceled. Waiting first makes the check below dependable.
    fromCancelled.Wait();
    EXPECT_TRUE(fromCancelled.IsCompletedSuccessfully());
    // The source's own exception type comes through, not a general "Task failed", because the
    // faulted task carries an exception.
    EXPECT_THROW(fromBroken.Wait(), System::TimeoutException);
}

}  // namespace
}  // namespace Zorv::Ostrel::Tools::Misc::Internal
