/*
 * Runs short sequences of operations on the two-way map and checks after each that the forward and
 * reverse tables still describe the same pairs. A shared helper reads both directions, so an entry
 * left behind in one table shows up even when the other is right. Further tests fix the texts of
 * the errors, what a miss writes to its output, and calls whose argument is a reference into the
 * map itself.
 */
#include "framework/Map.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Exception.h"

namespace Zorv::Tovak::Tools {
namespace {

using Pairs = std::vector<std::pair<int, std::string>>;

// Both directions hold exactly these pairs: the forward walk in this order, and every value finds its key.
void ExpectHolds(const Map<int, std::string>& map, const Pairs& expected) {
    Pairs forward;
    for (const auto& [key, value] : map) forward.emplace_back(key, value);
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(map.Count(), static_cast<int32_t>(expected.size()));
    // Count reads the forward table and Values the reverse one, so a stale reverse entry that the
    // forward walk cannot show makes this number too large.
    EXPECT_EQ(map.Values().Count(), static_cast<int32_t>(expected.size()));
    for (const auto& [key, value] : expected) {
        int foundKey = -1;
        EXPECT_TRUE(map.TryGetKey(value, foundKey)) << value;
        EXPECT_EQ(foundKey, key) << value;
    }
}

// Each case gets a fresh map, runs its steps, and is then compared in both directions with the
// pairs it should leave.
TEST(Map, OperationsKeepBothDirectionsInStep) {
    struct Case {
        const char* name;
        std::function<void(Map<int, std::string>&)> steps;
        Pairs expected;
    };
    const std::vector<Case> cases = {
        {"Add then RemoveValue empties both tables",
         [](auto& m) {
             m.Add(1, "x");
             EXPECT_TRUE(m.RemoveValue("x"));
         },
         {}},
        {"Add then Remove by key empties both tables",
         [](auto& m) {
             m.Add(1, "x");
             EXPECT_TRUE(m.Remove(1));
         },
         {}},
        {"Remove of a pair ignores the pair's value",
         [](auto& m) {
             m.Add(1, "x");
             m.Add(2, "y");
             // The value "other" was never stored. The key alone decides, and the value really
             // held for 1, "x", leaves the reverse table with it.
             EXPECT_TRUE(m.Remove(Map<int, std::string>::Pair(1, "other")));
         },
         {{2, "y"}}},
        {"Removing absent entries changes nothing",
         [](auto& m) {
             m.Add(1, "x");
             EXPECT_FALSE(m.Remove(2));
             EXPECT_FALSE(m.RemoveValue("y"));
         },
         {{1, "x"}}},
        {"Add of a pair",
         [](auto& m) {
             m.Add(Map<int, std::string>::Pair(3, "z"));
             // Key 3 went in first and is expected first, so the walk follows insertion and not
             // key order.
             m.Add(1, "x");
         },
         {{3, "z"}, {1, "x"}}},
        {"Clear empties both tables",
         [](auto& m) {
             m.Add(1, "x");
             m.Add(2, "y");
             m.Clear();
             // Reuses the value "x" on purpose: if Clear had left the reverse table filled, this
             // Add would throw as a duplicate.
             m.Add(5, "x");
         },
         {{5, "x"}}},
        {"A present key throws and changes nothing",
         [](auto& m) {
             m.Add(1, "x");
             EXPECT_THROW(m.Add(1, "y"), System::ArgumentException);
             // The rejected value must not have reached the reverse table, where no forward key
             // would point to it.
             EXPECT_FALSE(m.ContainsValue("y"));
         },
         {{1, "x"}}},
        {"A present value throws; Count is unchanged and the value keeps its key",
         [](auto& m) {
             m.Add(1, "x");
             EXPECT_THROW(m.Add(2, "x"), System::ArgumentException);
             // Key 2 is new, so a forward entry written before the value was checked would be left
             // behind and found here.
             EXPECT_FALSE(m.ContainsKey(2));
         },
         {{1, "x"}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Map<int, std::string> map;
        testCase.steps(map);
        ExpectHolds(map, testCase.expected);
    }
}

// The pair (1, "y") counts as contained although 1 maps to "x" and "y" is not in the map at all.
TEST(Map, ContainsOfAPairLooksOnlyAtTheKey) {
    Map<int, std::string> map;
    map.Add(1, "x");
    EXPECT_TRUE(map.Contains(Map<int, std::string>::Pair(1, "y")));
    EXPECT_TRUE(map.ContainsKey(1));
    EXPECT_TRUE(map.ContainsValue("x"));
    EXPECT_FALSE(map.ContainsValue("y"));
    map.Remove(1);
    EXPECT_FALSE(map.Contains(Map<int, std::string>::Pair(1, "y")));
}

TEST(Map, DuplicateErrorsNameTheRepeatedKeyOrValue) {
    Map<int, std::string> map;
    map.Add(1, "x");
    struct Case {
        int key;
        const char* value;
        const char* expected;
    };
    // The first case repeats the key and the second the value. Both give the same sentence, and
    // the end names the repeated one: 1, then x. One map serves both, as a rejected Add changes
    // nothing.
    for (const Case& c : {Case{1, "new", "An item with the same key has already been added. Key: 1"},
                          Case{2, "x", "An item with the same key has already been added. Key: x"}}) {
        try {
            map.Add(c.key, c.value);
            // Records the failure without leaving the function, so the second case still runs.
            ADD_FAILURE() << "no exception for " << c.expected;
        } catch (const System::ArgumentException& error) {
            EXPECT_EQ(error.Message(), c.expected);
        }
    }
}

TEST(Map, MissingEntriesReadAsNotFound) {
    Map<int, std::string> map;
    map.Add(1, "x");
    EXPECT_EQ(map.Get(1), "x");
    EXPECT_EQ(map.GetKey("x"), 1);
    try {
        map.GetKey("nope");
        FAIL() << "no exception";
    } catch (const System::KeyNotFoundException& error) {
        // A missing value is called a key in the message, because the lookup runs on the reverse
        // table, whose keys are the values.
        EXPECT_EQ(error.Message(), "The given key 'nope' was not present in the dictionary.");
    }
    EXPECT_THROW(map.Get(2), System::KeyNotFoundException);

    // Starts with a visible old value, as 99 does below, to show that a miss overwrites the output
    // with the type's default instead of leaving it alone.
    std::string value = "stale";
    EXPECT_FALSE(map.TryGetValue(2, value));
    EXPECT_EQ(value, "");
    int key = 99;
    EXPECT_FALSE(map.TryGetKey("nope", key));
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(map.IsReadOnly());
}

// With one type on both sides, the separate names for lookups by value are what tells the two
// directions apart.
TEST(Map, WorksWhenKeyAndValueShareATypeAndWithReferencesIntoItself) {
    Map<std::string, std::string> map;
    map.Add("listener-a", "id-1");
    map.Add("listener-b", "id-2");
    EXPECT_EQ(map.GetKey("id-2"), "listener-b");
    EXPECT_EQ(map.Get("listener-a"), "id-1");
    EXPECT_EQ(map.Keys().ToList(), (std::vector<std::string>{"listener-a", "listener-b"}));
    EXPECT_EQ(map.Values().ToList(), (std::vector<std::string>{"id-1", "id-2"}));

    // Arguments that live inside the map itself, in either table.
    EXPECT_TRUE(map.Remove(map.GetKey("id-1")));
    // The argument refers to "id-2" inside the forward pair, which this very call deletes. That
    // works because the value is not read again once its entry has been found.
    EXPECT_TRUE(map.RemoveValue(map.Get("listener-b")));
    EXPECT_EQ(map.Count(), 0);
    // Checks the reverse table as well, since Count alone covers the forward one.
    EXPECT_EQ(map.Values().Count(), 0);
}

}  // namespace
}  // namespace Zorv::Tovak::Tools
