/*
 * Pins down the behaviour of Dictionary that callers rely on: enumeration in slot order, error
 * messages, which changes break a walk, and lookups that leave the table alone. Most tests fill a
 * small dictionary, change it and compare its walked contents with a list worked out from the slot
 * rules, while one replays random operations against a simple model. Tracked counts live objects
 * and can fail a copy, which lets the lifetime tests check destruction and failed inserts. The
 * last test reaches the same container through its type information instead of its own methods.
 */
#include "runtime/Dictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/HashSet.h"
#include "runtime/StringHash.h"
#include "runtime/TypeOf.h"

namespace System {
namespace {

// Copies the keys in enumeration order through the checked iterator. Rest takes in the hash and
// equality arguments, so dictionaries with their own hash fit too.
template <class TKey, class TValue, class... Rest>
std::vector<TKey> KeysOf(const Dictionary<TKey, TValue, Rest...>& dictionary) {
    std::vector<TKey> keys;
    for (const auto& pair : dictionary) keys.push_back(pair.Key);
    return keys;
}

using Strings = std::vector<std::string>;

TEST(DictionaryOrder, FreedSlotsAreReusedMostRecentFirst) {
    Dictionary<std::string, int> dictionary;
    dictionary.Add("a", 1);
    dictionary.Add("b", 2);
    dictionary.Add("c", 3);
    dictionary.Add("d", 4);
    // Removing "b" and then "d" frees slots 1 and 3, with 3 freed last. "e" therefore takes slot 3
    // and "f" slot 1, which gives a, f, c, e.
    EXPECT_TRUE(dictionary.Remove("b"));
    EXPECT_TRUE(dictionary.Remove("d"));
    dictionary.Add("e", 5);
    dictionary.Add("f", 6);

    EXPECT_EQ(KeysOf(dictionary), (Strings{"a", "f", "c", "e"}));
    EXPECT_EQ(dictionary.Keys().ToList(), (Strings{"a", "f", "c", "e"}));
    EXPECT_EQ(dictionary.Values().ToList(), (std::vector<int>{1, 6, 3, 5}));
    EXPECT_EQ(dictionary.Count(), 4);
}

TEST(DictionaryOrder, ClearStartsFromTheFirstSlotAndForgetsFreedSlots) {
    Dictionary<std::string, int> dictionary{{"x", 1}, {"y", 2}, {"z", 3}};
    dictionary.Remove("y");
    dictionary.Clear();
    EXPECT_EQ(dictionary.Count(), 0);
    EXPECT_FALSE(dictionary.ContainsKey("x"));
    EXPECT_EQ(dictionary.begin(), dictionary.end());

    // "y" had freed slot 1 before the Clear. If that were remembered, the new pairs would not
    // start at slot 0. Here "p" and "q" take slots 0 and 1, "r" reuses slot 0 after "p" goes, and
    // "s" opens slot 2.
    dictionary.Add("p", 1);
    dictionary.Add("q", 2);
    dictionary.Remove("p");
    dictionary.Add("r", 3);
    dictionary.Add("s", 4);
    EXPECT_EQ(KeysOf(dictionary), (Strings{"r", "q", "s"}));
}

TEST(DictionaryOrder, SetReplacesInPlaceAndInsertsLikeAdd) {
    Dictionary<int, std::string> dictionary{{1, "one"}, {2, "two"}, {3, "three"}};
    // Set returns true only when it adds, so replacing the value of key 1 gives false. Key 4 then
    // takes slot 1, left free by key 2, and is enumerated between 1 and 3.
    EXPECT_FALSE(dictionary.Set(1, "uno"));
    dictionary.Remove(2);
    EXPECT_TRUE(dictionary.Set(4, "four"));

    std::vector<std::pair<int, std::string>> pairs;
    for (const auto& [key, value] : dictionary) pairs.emplace_back(key, value);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, std::string>>{{1, "uno"}, {4, "four"}, {3, "three"}}));
}

TEST(DictionaryOrder, GrowthKeepsSlotOrder) {
    Dictionary<int, int> dictionary;
    std::vector<int> expected;
    for (int key = 0; key < 1000; ++key) {
        // No capacity is reserved, so the storage has to grow on the way to 1000 pairs. The
        // largest key, 999 * 7919 = 7911081, still fits an int.
        dictionary.Add(key * 7919, key);
        expected.push_back(key * 7919);
    }
    EXPECT_EQ(KeysOf(dictionary), expected);
}

// A model of the slot rules, against which random operations are replayed, growth included.
TEST(DictionaryOrder, RandomOperationsMatchTheSlotModel) {
    // The fixed seed gives the same sequence on each run, so a reported step can be reproduced.
    std::mt19937 random(1234);
    Dictionary<int, int> dictionary;
    std::vector<std::optional<std::pair<int, int>>> slots;
    std::vector<std::size_t> freeSlots;
    std::map<int, std::size_t> slotOfKey;

    for (int step = 0; step < 20000; ++step) {
        int key = static_cast<int>(random() % 600);
        int action = static_cast<int>(random() % 3);
        // Two of the three action values add and one removes. With just 600 possible keys, the run
        // also meets present keys on adding and absent keys on removal.
        if (action < 2) {
            bool present = slotOfKey.count(key) > 0;
            EXPECT_EQ(dictionary.TryAdd(key, step), !present);
            if (!present) {
                std::size_t slot;
                // The free list is a stack: the slot freed last is handed out first, and a new
                // slot is opened only when the stack is empty.
                if (!freeSlots.empty()) {
                    slot = freeSlots.back();
                    freeSlots.pop_back();
                } else {
                    slot = slots.size();
                    slots.emplace_back();
                }
                // The step serves as the value, so a wrongly overwritten value or one left over
                // from an earlier insert shows up in the comparison.
                slots[slot] = std::make_pair(key, step);
                slotOfKey[key] = slot;
            }
        } else {
            auto found = slotOfKey.find(key);
            EXPECT_EQ(dictionary.Remove(key), found != slotOfKey.end());
            if (found != slotOfKey.end()) {
                slots[found->second].reset();
                freeSlots.push_back(found->second);
                slotOfKey.erase(found);
            }
        }
        // The full comparison is costly, so it runs at steps 0, 997, 1994 and so on. The last
        // step, 19999, is not a multiple of 997 and needs its own condition.
        if (step % 997 == 0 || step == 19999) {
            std::vector<std::pair<int, int>> expected;
            for (const auto& slot : slots) {
                if (slot) expected.push_back(*slot);
            }
            std::vector<std::pair<int, int>> actual;
            for (const auto& [k, v] : dictionary) actual.emplace_back(k, v);
            ASSERT_EQ(actual, expected) << "after step " << step;
            // The unchecked walk skips the same freed slots.
            std::vector<std::pair<int, int>> walked;
            dictionary.ForEachPair(
                [&walked](const auto& pair) { walked.emplace_back(pair.Key, pair.Value); });
            ASSERT_EQ(walked, expected) << "after step " << step;
            ASSERT_EQ(dictionary.Count(), static_cast<int32_t>(expected.size()));
            for (const auto& [k, v] : expected) ASSERT_EQ(dictionary.Get(k), v);
        }
    }
}

TEST(DictionaryErrors, MissingKeyNamesTheKey) {
    struct Case {
        std::string expected;
        std::function<void()> action;
    };
    Dictionary<int, int> numbers{{1, 1}};
    Dictionary<std::string, int> texts{{"a", 1}};
    Dictionary<bool, int> flags{{true, 1}};
    // Being const, this dictionary sends its case through the const overload of Get, while the
    // others use the mutable one.
    const Dictionary<double, int> reals{{0.5, 1}};
    std::vector<Case> cases = {
        {"The given key '42' was not present in the dictionary.", [&] { numbers.Get(42); }},
        {"The given key '-7' was not present in the dictionary.", [&] { numbers.Get(-7); }},
        {"The given key 'missing' was not present in the dictionary.", [&] { texts.Get("missing"); }},
        {"The given key 'False' was not present in the dictionary.", [&] { flags.Get(false); }},
        {"The given key '1.25' was not present in the dictionary.", [&] { reals.Get(1.25); }},
    };
    for (const Case& testCase : cases) {
        // A plain EXPECT_THROW would not show the message, so the exception is caught and
        // examined. ADD_FAILURE records a missing exception without leaving the loop, and the
        // remaining cases still run.
        try {
            testCase.action();
            ADD_FAILURE() << "no exception for " << testCase.expected;
        } catch (const KeyNotFoundException& error) {
            EXPECT_EQ(error.Message(), testCase.expected);
            EXPECT_EQ(error.TypeName(), "System.Collections.Generic.KeyNotFoundException");
        }
    }
}

TEST(DictionaryErrors, DuplicateAddNamesTheKeyAndChangesNothing) {
    Dictionary<std::string, int> dictionary{{"a", 1}, {"b", 2}};
    try {
        // Insert looks for the key before it touches a value, so the refused 99 must leave the old
        // 2 in place.
        dictionary.Add("b", 99);
        FAIL() << "no exception";
    } catch (const ArgumentException& error) {
        EXPECT_EQ(error.Message(), "An item with the same key has already been added. Key: b");
        EXPECT_EQ(error.TypeName(), "System.ArgumentException");
    }
    EXPECT_EQ(dictionary.Get("b"), 2);
    EXPECT_EQ(dictionary.Count(), 2);
    // The extra parentheses keep the commas of the template arguments and the braces from
    // splitting the macro's arguments.
    EXPECT_THROW((Dictionary<int, int>{{1, 1}, {1, 2}}), ArgumentException);
    EXPECT_THROW((Dictionary<int, int>(-1)), ArgumentOutOfRangeException);
}

TEST(DictionaryEnumeration, AddingAKeyBreaksTheWalkAtItsNextStep) {
    struct Case {
        const char* name;
        std::function<void(Dictionary<int, int>&)> change;
        bool breaksWalk;
    };
    std::vector<Case> cases = {
        {"Add", [](auto& d) { d.Add(100, 0); }, true},
        {"TryAdd of a new key", [](auto& d) { d.TryAdd(100, 0); }, true},
        {"Set of a new key", [](auto& d) { d.Set(100, 0); }, true},
        {"Set of a present key", [](auto& d) { d.Set(2, 20); }, false},
        {"TryAdd of a present key", [](auto& d) { d.TryAdd(2, 0); }, false},
        {"Remove of the current key", [](auto& d) { d.Remove(1); }, false},
        {"Remove of a later key", [](auto& d) { d.Remove(3); }, false},
        {"Remove of an absent key", [](auto& d) { d.Remove(77); }, false},
        {"Find and change a value", [](auto& d) { *d.Find(3) = 30; }, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh dictionary for each case keeps one change from affecting the next. The walk
        // already stands on key 1 when the change is made.
        Dictionary<int, int> dictionary{{1, 1}, {2, 2}, {3, 3}};
        auto walk = dictionary.begin();
        ASSERT_EQ(walk->Key, 1);
        testCase.change(dictionary);
        if (testCase.breaksWalk) {
            try {
                // The change itself must succeed; the exception belongs to the following step, so
                // only the increment sits inside the try.
                ++walk;
                FAIL() << "no exception";
            } catch (const InvalidOperationException& error) {
                EXPECT_EQ(error.Message(), "Collection was modified; enumeration operation may not execute.");
            }
        } else {
            EXPECT_NO_THROW(++walk);
        }
    }
}

TEST(DictionaryEnumeration, RemovingEveryKeyDuringTheWalkVisitsEachOnce) {
    Dictionary<std::string, int> dictionary{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
    std::vector<std::string> visited;
    for (const auto& pair : dictionary) {
        // Remove destroys the pair that the loop variable refers to, so the key is copied while
        // the pair still exists.
        std::string key = pair.Key;
        visited.push_back(key);
        dictionary.Remove(key);
    }
    EXPECT_EQ(visited, (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(dictionary.Count(), 0);
}

TEST(DictionaryEnumeration, ClearDuringTheWalkEndsIt) {
    Dictionary<int, int> dictionary{{1, 1}, {2, 2}, {3, 3}};
    int steps = 0;
    for (const auto& pair : dictionary) {
        (void)pair;
        ++steps;
        // The range-based loop fetched end() before the Clear, when three slots were in use. The
        // walk must still compare equal to that old end after its first step.
        dictionary.Clear();
    }
    EXPECT_EQ(steps, 1);
}

TEST(DictionaryEnumeration, AddingOnTheLastElementThrowsWhenTheLoopAdvances) {
    Dictionary<int, int> dictionary{{1, 1}};
    auto addWhileWalking = [&] {
        for (const auto& pair : dictionary) {
            if (pair.Key == 1) dictionary.Add(2, 2);
        }
    };
    // The added key stays in the dictionary although the walk fails, hence the count of 2
    // afterwards. Standing on the last element is no exemption, because the loop still advances
    // once more before it compares with the end.
    EXPECT_THROW(addWhileWalking(), InvalidOperationException);
    EXPECT_EQ(dictionary.Count(), 2);
}

TEST(DictionaryEnumeration, KeysAndValuesViewsFollowTheDictionary) {
    Dictionary<std::string, int> dictionary{{"a", 1}, {"b", 2}};
    // The view refers to the table and is not a snapshot, so it sees "c", which is added after the
    // view was made. An iterator taken from it is bound by the same rule as a walk over the
    // dictionary.
    auto keys = dictionary.Keys();
    dictionary.Add("c", 3);
    EXPECT_EQ(keys.Count(), 3);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()), (Strings{"a", "b", "c"}));
    // Values() on a mutable dictionary yields references to the stored values, so the loop changes
    // them in place: 3 becomes 30 for "c".
    for (int& value : dictionary.Values()) value *= 10;
    EXPECT_EQ(dictionary.Get("c"), 30);
    auto walk = keys.begin();
    dictionary.Add("d", 4);
    EXPECT_THROW(++walk, InvalidOperationException);
}

TEST(DictionaryLookup, ReadsNeverInsert) {
    Dictionary<std::string, int> dictionary{{"a", 1}};
    // The const reference selects the const overloads of the lookups below.
    const auto& view = dictionary;
    EXPECT_EQ(view.Find("b"), nullptr);
    // The odd start value shows that a failed TryGetValue overwrites its output with the default,
    // here 0.
    int value = 99;
    EXPECT_FALSE(view.TryGetValue("b", value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(view.ContainsKey("b"));
    EXPECT_THROW(view.Get("b"), KeyNotFoundException);
    EXPECT_EQ(dictionary.Count(), 1);

    EXPECT_TRUE(view.TryGetValue("a", value));
    EXPECT_EQ(value, 1);
    dictionary.Get("a") = 5;
    EXPECT_EQ(*view.Find("a"), 5);
    EXPECT_TRUE(view.ContainsValue(5));
    EXPECT_FALSE(view.ContainsValue(1));
}

TEST(DictionaryLookup, RemoveCanHandBackTheValue) {
    Dictionary<int, std::string> dictionary{{1, "one"}};
    // Unlike TryGetValue, a failed Remove leaves its output as it was, so this text has to survive
    // the first call.
    std::string removed = "untouched";
    EXPECT_FALSE(dictionary.Remove(2, removed));
    EXPECT_EQ(removed, "untouched");
    EXPECT_TRUE(dictionary.Remove(1, removed));
    EXPECT_EQ(removed, "one");
    EXPECT_EQ(dictionary.Count(), 0);
}

TEST(DictionaryLookup, TransparentHashFindsTextWithoutBuildingAKey) {
    // Both the hash and std::equal_to<> must accept other text types. With only one of them
    // transparent, a string_view would first be converted to a std::string.
    Dictionary<std::string, int, StringHash, std::equal_to<>> dictionary;
    dictionary.Add(std::string_view("alpha"), 1);
    dictionary.Add("beta", 2);
    std::string_view beta = "beta";
    EXPECT_EQ(dictionary.Get(beta), 2);
    EXPECT_TRUE(dictionary.ContainsKey(std::string_view("alpha")));
    EXPECT_TRUE(dictionary.Remove(beta));
    EXPECT_EQ(dictionary.Count(), 1);
}

// Setting bit 0x20 maps an ASCII capital to its small letter: 'H' is 0x48 and becomes 0x68, 'h'.
// The hash must fold text just as the equality below does, or equal keys would get different
// hashes and be missed.
struct CaseInsensitiveHash {
    std::size_t operator()(const std::string& text) const {
        std::size_t hash = 0;
        for (char c : text) hash = hash * 31 + static_cast<unsigned char>(c | 0x20);
        return hash;
    }
};
struct CaseInsensitiveEqual {
    bool operator()(const std::string& left, const std::string& right) const {
        // The lengths are compared first, which also keeps the index into right within its range.
        if (left.size() != right.size()) return false;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if ((left[i] | 0x20) != (right[i] | 0x20)) return false;
        }
        return true;
    }
};
struct ConstantHash {
    std::size_t operator()(int) const { return 7; }
};

TEST(DictionaryLookup, UsesTheGivenHashAndEquality) {
    Dictionary<std::string, int, CaseInsensitiveHash, CaseInsensitiveEqual> dictionary;
    dictionary.Add("Hello", 1);
    EXPECT_EQ(dictionary.Get("HELLO"), 1);
    // "hello" counts as the stored "Hello", so nothing is added and the value stays 1.
    EXPECT_FALSE(dictionary.TryAdd("hello", 2));

    // Every key in one chain: removal from the head, middle and tail of a chain.
    Dictionary<int, int, ConstantHash> colliding;
    for (int key = 0; key < 50; ++key) colliding.Add(key, key);
    for (int key : {49, 0, 25}) EXPECT_TRUE(colliding.Remove(key));
    // Besides the three removed keys being gone, the other 47 must still be reachable, which fails
    // if a removal cuts the chain instead of relinking it.
    for (int key = 0; key < 50; ++key) {
        EXPECT_EQ(colliding.ContainsKey(key), key != 49 && key != 0 && key != 25) << key;
    }
}

TEST(DictionaryStorage, ArgumentsMayReferToElementsWhileTheStorageGrows) {
    // The fourth slot fills the first storage block, so the fifth Add moves every element.
    Dictionary<std::string, std::string> dictionary;
    for (int i = 0; i < 4; ++i) {
        dictionary.Add("key" + std::to_string(i), std::string(40, static_cast<char>('a' + i)));
    }
    // Get returns a reference into the storage that this Add is about to replace. The new value
    // has to be built from it while the old element is still intact. Forty characters exceed the
    // usual small-string buffer, so the text lives in its own allocation.
    dictionary.Add("copy", dictionary.Get("key1"));
    EXPECT_EQ(dictionary.Get("copy"), std::string(40, 'b'));
    // Does the same through Set with 59 new keys, so the referenced element is moved by several
    // further growths.
    for (int i = 5; i < 64; ++i) dictionary.Set("more" + std::to_string(i), dictionary.Get("key2"));
    EXPECT_EQ(dictionary.Get("more63"), std::string(40, 'c'));
}

// Counts live objects and can be told to throw on the next copy.
struct Tracked {
    static inline int live = 0;
    // A negative value disables the failure. A positive one lets that many copies succeed and
    // counts down to 0, where further copies throw until it is reset: with 2, the third copy
    // fails.
    static inline int copiesBeforeThrow = -1;
    std::string text;

    explicit Tracked(std::string t) : text(std::move(t)) { ++live; }
    // Declaring the copy constructor suppresses the implicit move constructor, so moving a Tracked
    // also copies it and can fail. The throw comes before the count is raised, because the
    // destructor does not run for an object whose constructor threw.
    Tracked(const Tracked& other) : text(other.text) {
        if (copiesBeforeThrow == 0) throw std::runtime_error("copy failed");
        if (copiesBeforeThrow > 0) --copiesBeforeThrow;
        ++live;
    }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --live; }
    bool operator==(const Tracked& other) const { return text == other.text; }
};

class DictionaryLifetime : public ::testing::Test {
protected:
    // The counters are static and outlive a test, so they are set back before each one to make the
    // expected counts absolute.
    void SetUp() override {
        Tracked::live = 0;
        Tracked::copiesBeforeThrow = -1;
    }
    void TearDown() override { Tracked::copiesBeforeThrow = -1; }
};

TEST_F(DictionaryLifetime, EveryElementIsDestroyedExactlyOnce) {
    {
        Dictionary<int, Tracked> dictionary;
        // The temporary dies at the end of each statement, so just the 20 stored elements remain
        // counted.
        for (int key = 0; key < 20; ++key) dictionary.Add(key, Tracked("v"));
        EXPECT_EQ(Tracked::live, 20);
        dictionary.Remove(3);
        dictionary.Remove(4);
        EXPECT_EQ(Tracked::live, 18);
        // The copy duplicates the 18 remaining elements, giving 36. Clearing it must destroy its
        // 18 at once, not when the dictionary itself goes away.
        Dictionary<int, Tracked> copy = dictionary;
        EXPECT_EQ(Tracked::live, 36);
        copy.Clear();
        EXPECT_EQ(Tracked::live, 18);
        // Moving hands the elements over: the count stays at 18 and the source is left empty.
        Dictionary<int, Tracked> moved = std::move(dictionary);
        EXPECT_EQ(Tracked::live, 18);
        EXPECT_EQ(dictionary.Count(), 0);  // NOLINT(bugprone-use-after-move): moved-from is empty
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(DictionaryLifetime, AFailedInsertChangesNothing) {
    Dictionary<int, Tracked> dictionary;
    for (int key = 0; key < 4; ++key) dictionary.Add(key, Tracked("v"));
    const Tracked value("new");
    // Four stored elements and the local value make 5. The later Remove(1) takes away one, so a
    // failed insert that leaked or destroyed an element would upset the expected 4.
    int before = Tracked::live;

    Tracked::copiesBeforeThrow = 0;
    EXPECT_THROW(dictionary.Add(4, value), std::runtime_error);  // would grow the storage
    dictionary.Remove(1);
    EXPECT_THROW(dictionary.Add(5, value), std::runtime_error);  // would take the freed slot
    Tracked::copiesBeforeThrow = -1;

    EXPECT_EQ(Tracked::live, before - 1);
    EXPECT_EQ(dictionary.Count(), 3);
    EXPECT_FALSE(dictionary.ContainsKey(4));
    EXPECT_FALSE(dictionary.ContainsKey(5));
    // Key 6 lands in slot 1, which shows that the failed insert of key 5 did not use up the freed
    // slot. The order is therefore 0, 6, 2, 3.
    dictionary.Add(6, value);
    EXPECT_EQ(KeysOf(dictionary), (std::vector<int>{0, 6, 2, 3}));
}

TEST(DictionaryStorage, HoldsMoveOnlyValues) {
    Dictionary<int, std::unique_ptr<int>> dictionary;
    for (int key = 0; key < 40; ++key) dictionary.Add(key, std::make_unique<int>(key));
    // Set must move the new pointer into the present pair, as a unique_ptr cannot be copied. It
    // returns false because nothing was added.
    EXPECT_FALSE(dictionary.Set(3, std::make_unique<int>(300)));
    std::unique_ptr<int> taken;
    // The value is moved out before the pair is destroyed, so the caller becomes the owner of the
    // 5.
    EXPECT_TRUE(dictionary.Remove(5, taken));
    EXPECT_EQ(*taken, 5);
    EXPECT_EQ(*dictionary.Get(3), 300);
    EXPECT_EQ(*dictionary.Get(39), 39);
    EXPECT_EQ(dictionary.Count(), 39);
}

TEST(DictionaryStorage, ACopyKeepsTheSlotLayout) {
    Dictionary<std::string, int> original{{"a", 1}, {"b", 2}, {"c", 3}};
    original.Remove("a");
    // The copy takes over the hole at slot 0 as well as the pairs. Both dictionaries then fill
    // their own hole, "x" in one and "y" in the other, without affecting each other.
    Dictionary<std::string, int> copy = original;
    copy.Add("x", 9);
    original.Add("y", 8);
    EXPECT_EQ(KeysOf(copy), (Strings{"x", "b", "c"}));
    EXPECT_EQ(KeysOf(original), (Strings{"y", "b", "c"}));

    // Assignment replaces the previous contents entirely, so "x" disappears.
    copy = original;
    EXPECT_EQ(KeysOf(copy), (Strings{"y", "b", "c"}));
}

TEST(DictionaryStorage, EnsureCapacityKeepsOrderAndBreaksWalks) {
    Dictionary<int, int> dictionary{{1, 1}, {2, 2}, {3, 3}};
    dictionary.Remove(2);
    auto walk = dictionary.begin();
    // No key is added, but growing the storage still invalidates the walk. The hole left by key 2
    // survives the growth, so key 4 goes between 1 and 3.
    EXPECT_GE(dictionary.EnsureCapacity(100), 100);
    EXPECT_THROW(++walk, InvalidOperationException);
    dictionary.Add(4, 4);
    EXPECT_EQ(KeysOf(dictionary), (std::vector<int>{1, 4, 3}));
}

// A reserved table holds exactly the asked capacity (a parsed JSON object fills it in one allocation);
// past it, growth, copies, removal and clearing keep lookups and slot order right for any size.
TEST(DictionaryStorage, ExactReservesFillWithoutGrowingAndGrowCorrectlyPastIt) {
    for (int32_t size : {1, 2, 3, 5, 7, 12, 100, 1000}) {
        SCOPED_TRACE(size);
        Dictionary<std::string, int> dictionary(size);
        // Asking for 0 requests no room, so the call simply reports the capacity held. It is used
        // the same way below to see whether the dictionary has grown.
        EXPECT_EQ(dictionary.EnsureCapacity(0), size);
        Strings expected;
        for (int key = 0; key < size; ++key) {
            dictionary.Add("k" + std::to_string(key), key);
            expected.push_back("k" + std::to_string(key));
        }
        EXPECT_EQ(dictionary.EnsureCapacity(0), size);
        dictionary.Add("extra", -1);
        expected.push_back("extra");
        EXPECT_GT(dictionary.EnsureCapacity(0), size);
        EXPECT_EQ(KeysOf(dictionary), expected);

        Dictionary<std::string, int> copy = dictionary;
        // "k0" sits in slot 0, so "again" takes its place at the front of the expected list. The
        // lookups that follow start at key 1 for that reason, and for size 1 that loop is empty.
        copy.Remove("k0");
        copy.Add("again", 7);
        expected.front() = "again";
        EXPECT_EQ(KeysOf(copy), expected);
        for (int key = 1; key < size; ++key) ASSERT_EQ(copy.Get("k" + std::to_string(key)), key);
        EXPECT_FALSE(copy.ContainsKey("k0"));

        copy.Clear();
        EXPECT_FALSE(copy.ContainsKey("again"));
        copy.Add("z", 1);
        EXPECT_EQ(KeysOf(copy), Strings{"z"});
        // The copy has been changed and cleared by now, and the original must still hold its own
        // pairs.
        EXPECT_EQ(dictionary.Get("extra"), -1);
    }
}

TEST(DictionaryStorage, ReservingPastAHeldCapacityAtLeastDoublesIt) {
    Dictionary<int, int> dictionary(3);
    // One more than the held 3 must lead to at least twice that, 6. The next request, 20, is
    // beyond double of 6 and is then met exactly.
    EXPECT_GE(dictionary.EnsureCapacity(4), 6);
    EXPECT_EQ(dictionary.EnsureCapacity(20), 20);
}

}  // namespace
}  // namespace System

namespace System {
namespace {

TEST(DictionaryTypeInfoTest, TypeInformationFillsAndWalksInInsertionOrder) {
    const TypeInfo& type = TypeOf<Dictionary<std::string, int>>();
    EXPECT_EQ(type.FullName(), "System.Collections.Generic.Dictionary`2[System.String,System.Int32]");
    Object instance = type.CreateInstance();
    // The container interface takes the instance as an untyped pointer and the key and value as
    // Objects. ContainerTraits passes them on to Dictionary::Add, so a repeated "a" throws here
    // too.
    for (const char* key : {"z", "a", "m"}) type.Container()->Add(instance.Data(), Object(key), Object(1));
    EXPECT_THROW(type.Container()->Add(instance.Data(), Object("a"), Object(2)), ArgumentException);
    // The cast is valid because the instance was created by the type information of this very
    // dictionary type.
    const auto& map = *static_cast<const Dictionary<std::string, int>*>(instance.Data());
    EXPECT_EQ(map.Keys().ToList(), (std::vector<std::string>{"z", "a", "m"}));

    const TypeInfo& setType = TypeOf<HashSet<int>>();
    EXPECT_EQ(setType.FullName(), "System.Collections.Generic.HashSet`1[System.Int32]");
    HashSet<int> set;
    // Adding a value twice to a set is not an error, unlike a repeated dictionary key: 3, 1, 3
    // leaves two elements.
    for (int value : {3, 1, 3}) setType.Container()->Add(&set, Object(value));
    EXPECT_EQ(setType.Container()->Count(&set), 2u);
}

}  // namespace
}  // namespace System
