/*
 * Checks the enumeration order of HashSet and what a walk tolerates while the set changes.
 * Expected lists are in slot order, so each test depends on the exact sequence of Add, Remove and
 * Clear calls before it. ItemsOf turns a set into a vector so that content and order are compared
 * together.
 */
#include "runtime/HashSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace System {
namespace {

using Strings = std::vector<std::string>;

// Rest takes in the hash and equality parameters, so sets with custom ones are accepted too.
template <class T, class... Rest>
std::vector<T> ItemsOf(const HashSet<T, Rest...>& set) {
    return std::vector<T>(set.begin(), set.end());
}

TEST(HashSetOrder, FreedSlotsAreReusedMostRecentFirst) {
    HashSet<std::string> set;
    for (const char* item : {"a", "b", "c", "d"}) EXPECT_TRUE(set.Add(item));
    EXPECT_TRUE(set.Remove("b"));
    EXPECT_TRUE(set.Remove("d"));
    EXPECT_TRUE(set.Add("e"));
    EXPECT_TRUE(set.Add("f"));
    // Slots start as a, b, c, d. Removing b and then d leaves slot 3 as the latest freed, so e
    // goes there and f takes slot 1.
    EXPECT_EQ(ItemsOf(set), (Strings{"a", "f", "c", "e"}));
    EXPECT_EQ(set.Count(), 4);
}

TEST(HashSetOrder, ClearStartsFromTheFirstSlot) {
    HashSet<std::string> set{"x", "y", "z"};
    set.Remove("y");
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.begin(), set.end());
    set.Add("p");
    set.Add("q");
    set.Remove("p");
    set.Add("r");
    set.Add("s");
    // Clear must also forget the slot freed by y: p and q take slots 0 and 1, r reuses slot 0 and
    // s opens slot 2.
    EXPECT_EQ(ItemsOf(set), (Strings{"r", "q", "s"}));
}

TEST(HashSetOrder, AddOfAPresentElementChangesNothing) {
    HashSet<int> set{3, 1, 2, 1};
    EXPECT_EQ(set.Count(), 3);
    EXPECT_FALSE(set.Add(1));
    EXPECT_FALSE(set.Remove(9));
    EXPECT_EQ(ItemsOf(set), (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(set.Contains(2));
    EXPECT_FALSE(set.Contains(9));
    int actual = 0;
    EXPECT_TRUE(set.TryGetValue(2, actual));
    EXPECT_EQ(actual, 2);
    EXPECT_FALSE(set.TryGetValue(9, actual));
}

TEST(HashSetOrder, BulkOperationsWorkInOrder) {
    HashSet<int> set{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(set.RemoveWhere([](int item) { return item % 2 == 0; }), 3);
    // Removed 2, 4, 6 in that order: 6's slot is reused first, then 4's.
    set.UnionWith(std::vector<int>{7, 3, 8});
    // 7 takes slot 5, 3 is already present, 8 takes slot 3, and slot 1 stays free and is skipped.
    EXPECT_EQ(ItemsOf(set), (std::vector<int>{1, 3, 8, 5, 7}));
    set.ExceptWith(std::vector<int>{1, 9});
    EXPECT_EQ(ItemsOf(set), (std::vector<int>{3, 8, 5, 7}));
    // Passing the set itself takes a separate path: the union returns at once and the difference
    // clears the set.
    set.UnionWith(set);
    EXPECT_EQ(set.Count(), 4);
    set.ExceptWith(set);
    EXPECT_EQ(set.Count(), 0);
}

TEST(HashSetEnumeration, AddBreaksTheWalkButRemoveAndClearDoNot) {
    HashSet<int> set{1, 2, 3};
    auto walk = set.begin();
    set.Add(2);  // present: no change
    EXPECT_NO_THROW(++walk);
    set.Remove(1);
    set.Remove(3);
    // The slot of 3 is now free, so the step from 2 passes over it and reaches the end.
    EXPECT_NO_THROW(++walk);
    EXPECT_EQ(walk, set.end());

    HashSet<int> growing{1, 2};
    auto step = growing.begin();
    growing.Add(5);
    try {
        ++step;
        FAIL() << "no exception";
    } catch (const InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "Collection was modified; enumeration operation may not execute.");
    }

    HashSet<int> cleared{1, 2, 3};
    int steps = 0;
    // The loop takes end() once, before Clear runs, so the next step must still compare equal to
    // that earlier end.
    for (int item : cleared) {
        (void)item;
        ++steps;
        cleared.Clear();
    }
    EXPECT_EQ(steps, 1);
}

TEST(HashSetEnumeration, RemovingEachElementDuringTheWalkVisitsEachOnce) {
    HashSet<std::string> set{"a", "b", "c"};
    Strings visited;
    for (const std::string& item : set) {
        visited.push_back(item);
        // item refers to the stored element, which Remove destroys, so a copy serves as the key.
        set.Remove(std::string(item));
    }
    EXPECT_EQ(visited, (Strings{"a", "b", "c"}));
    EXPECT_EQ(set.Count(), 0);
}

}  // namespace
}  // namespace System
