/*
 * Tests the stack's last-in first-out order, its behaviour when empty, move-only elements, and
 * access through its type information. Direct calls and type-erased ones must agree: adding pushes
 * on top, and enumeration runs from the top down.
 */
#include "runtime/Stack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Object.h"
#include "runtime/TypeOf.h"

namespace System {
namespace {

TEST(Stack, PopsInReverseOrderOfPush) {
    Stack<std::string> stack;
    stack.Push("a");
    stack.Push("b");
    stack.Push("c");
    EXPECT_EQ(stack.Count(), 3u);
    EXPECT_EQ(stack.ToArray(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(stack.Contains("a"));
    EXPECT_FALSE(stack.Contains("d"));
    EXPECT_EQ(stack.Peek(), "c");
    EXPECT_EQ(stack.Pop(), "c");
    // TryPeek leaves "b" in place, so the TryPop after it returns the same item.
    EXPECT_EQ(stack.TryPeek(), "b");
    EXPECT_EQ(stack.TryPop(), "b");
    EXPECT_EQ(stack.Pop(), "a");
    EXPECT_EQ(stack.TryPop(), std::nullopt);
    EXPECT_EQ(stack.TryPeek(), std::nullopt);
    stack.Push("x");
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0u);
}

TEST(Stack, EmptyPopAndPeekThrow) {
    Stack<int> stack;
    // The unary plus turns each lambda into a plain function pointer, giving the initializer list
    // one common element type. std::as_const selects the const overload of Peek.
    for (auto take : {+[](Stack<int>& s) { s.Pop(); }, +[](Stack<int>& s) { s.Peek(); },
                      +[](Stack<int>& s) { std::as_const(s).Peek(); }}) {
        try {
            take(stack);
            ADD_FAILURE() << "no exception";
        } catch (const InvalidOperationException& error) {
            EXPECT_EQ(error.Message(), "Stack empty.");
        }
    }
}

// Pop has to move the item out, because std::unique_ptr cannot be copied.
TEST(Stack, HoldsMoveOnlyItems) {
    Stack<std::unique_ptr<int>> stack;
    stack.Push(std::make_unique<int>(7));
    EXPECT_EQ(*stack.Pop(), 7);
}

TEST(Stack, TypeInformationAddsByPushAndEnumeratesTopFirst) {
    const TypeInfo& type = TypeOf<Stack<int>>();
    EXPECT_EQ(type.FullName(), "System.Collections.Generic.Stack`1[System.Int32]");
    const ContainerAccess* access = type.Container();
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->Kind(), ContainerKind::Stack);
    Stack<int> stack;
    access->Add(&stack, Object(1));
    access->Add(&stack, Object(2));
    EXPECT_EQ(stack.Peek(), 2);
    std::vector<int> seen;
    // Each item arrives as an untyped pointer, so the callback casts it back to the element type,
    // int.
    access->ForEach(
        &stack, [&](const TypeInfo&, const void* item) { seen.push_back(*static_cast<const int*>(item)); });
    EXPECT_EQ(seen, (std::vector<int>{2, 1}));
    EXPECT_EQ(access->Count(&stack), 2u);
    access->Clear(&stack);
    EXPECT_EQ(stack.Count(), 0u);
}

}  // namespace
}  // namespace System
