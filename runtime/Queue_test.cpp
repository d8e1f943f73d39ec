/*
 * Exercises Queue directly and through its type information: order, the two ways of handling
 * emptiness, move-only elements and type-erased access. Each test builds its own queue, so none
 * depends on another.
 */
#include "runtime/Queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/TypeOf.h"

namespace System {
namespace {

TEST(Queue, DequeuesInOrderOfEnqueue) {
    Queue<std::string> queue;
    queue.Enqueue("a");
    queue.Enqueue("b");
    queue.Enqueue("c");
    EXPECT_EQ(queue.Count(), 3u);
    EXPECT_EQ(queue.ToArray(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(queue.Contains("c"));
    EXPECT_FALSE(queue.Contains("d"));
    EXPECT_EQ(queue.Peek(), "a");
    EXPECT_EQ(queue.Dequeue(), "a");
    // Leaves "b" in place for the TryDequeue that follows.
    EXPECT_EQ(queue.TryPeek(), "b");
    EXPECT_EQ(queue.TryDequeue(), "b");
    EXPECT_EQ(queue.Dequeue(), "c");
    // Empty now: the Try forms report nullopt where Dequeue and Peek would throw.
    EXPECT_EQ(queue.TryDequeue(), std::nullopt);
    EXPECT_EQ(queue.TryPeek(), std::nullopt);
    queue.Enqueue("x");
    queue.Clear();
    EXPECT_EQ(queue.Count(), 0u);
}

TEST(Queue, EmptyDequeueAndPeekThrow) {
    Queue<int> queue;
    // Unary plus turns each lambda into the same function pointer type, which the braced list
    // needs for deduction; as_const selects the const Peek overload.
    for (auto take : {+[](Queue<int>& q) { q.Dequeue(); }, +[](Queue<int>& q) { q.Peek(); },
                      +[](Queue<int>& q) { std::as_const(q).Peek(); }}) {
        try {
            take(queue);
            ADD_FAILURE() << "no exception";
        } catch (const InvalidOperationException& error) {
            EXPECT_EQ(error.Message(), "Queue empty.");
        }
    }
}

// unique_ptr cannot be copied, so this compiles only while Enqueue(T&&) and Dequeue move; members
// that copy, such as ToArray, are not instantiated here.
TEST(Queue, HoldsMoveOnlyItems) {
    Queue<std::unique_ptr<int>> queue;
    queue.Enqueue(std::make_unique<int>(7));
    EXPECT_EQ(*queue.Dequeue(), 7);
}

TEST(Queue, TypeInformationAddsByEnqueueAndEnumeratesFrontFirst) {
    const TypeInfo& type = TypeOf<Queue<int>>();
    EXPECT_EQ(type.FullName(), "System.Collections.Generic.Queue`1[System.Int32]");
    const ContainerAccess* access = type.Container();
    // Fatal on failure, since the lines below dereference access.
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->Kind(), ContainerKind::Queue);
    Queue<int> queue;
    access->Add(&queue, Object(1));
    access->Add(&queue, Object(2));
    EXPECT_EQ(queue.Peek(), 1);
    std::vector<int> seen;
    access->ForEach(
        &queue, [&](const TypeInfo&, const void* item) { seen.push_back(*static_cast<const int*>(item)); });
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(access->Count(&queue), 2u);
    access->Clear(&queue);
    EXPECT_EQ(queue.Count(), 0u);
}

}  // namespace
}  // namespace System
