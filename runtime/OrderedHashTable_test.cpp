#include "runtime/OrderedHashTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Dictionary.h"
#include "runtime/HashSet.h"
#include "runtime/StringHash.h"

// The table keeps up to eight slots without buckets and hashes only when it grows past them. These tests
// drive Dictionary and HashSet across that size: the two forms must agree on every lookup, on slot order
// and on the free list.
namespace System {
namespace {

// Counts its calls through a shared counter and throws once the counter reaches throwAt (when set).
struct CountingHash {
    int* calls = nullptr;
    int throwAt = -1;
    std::size_t operator()(int key) const {
        if (throwAt >= 0 && *calls == throwAt) throw std::runtime_error("hash failed");
        ++*calls;
        return std::hash<int>{}(key);
    }
};

struct CollidingHash {
    std::size_t operator()(int) const { return 42; }
};

template <class Map>
std::vector<std::pair<int, int>> PairsOf(const Map& map) {
    std::vector<std::pair<int, int>> pairs;
    for (const auto& [key, value] : map) pairs.emplace_back(key, value);
    return pairs;
}

// The slot rules on their own: a freed slot is reused most recent first, Clear forgets every slot.
struct SlotModel {
    std::vector<std::optional<std::pair<int, int>>> slots;
    std::vector<std::size_t> freeSlots;
    std::map<int, std::size_t> slotOfKey;

    bool Set(int key, int value) {
        if (auto found = slotOfKey.find(key); found != slotOfKey.end()) {
            slots[found->second]->second = value;
            return false;
        }
        std::size_t slot = slots.size();
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slots.emplace_back();
        }
        slots[slot] = std::make_pair(key, value);
        slotOfKey[key] = slot;
        return true;
    }
    bool Remove(int key) {
        auto found = slotOfKey.find(key);
        if (found == slotOfKey.end()) return false;
        slots[found->second].reset();
        freeSlots.push_back(found->second);
        slotOfKey.erase(found);
        return true;
    }
    void Clear() { *this = SlotModel(); }
    std::vector<std::pair<int, int>> Pairs() const {
        std::vector<std::pair<int, int>> pairs;
        for (const auto& slot : slots) {
            if (slot) pairs.push_back(*slot);
        }
        return pairs;
    }
};

// Random inserts, replacements, removals, clears, reserves, copies and moves on a few keys, so the table
// keeps crossing eight slots; a fresh table every few dozen steps comes back to the small form.
template <class Hash>
void ReplayAgainstTheModel(unsigned seed) {
    using Map = Dictionary<int, int, Hash>;
    std::mt19937 random(seed);
    Map map;
    SlotModel model;
    for (int step = 0; step < 6000; ++step) {
        if (step % 40 == 0) {
            map = Map();
            model.Clear();
        }
        const int key = static_cast<int>(random() % 14);
        const unsigned action = random() % 100;
        if (action < 45) {
            ASSERT_EQ(map.Set(key, step), model.Set(key, step));
        } else if (action < 80) {
            ASSERT_EQ(map.Remove(key), model.Remove(key));
        } else if (action < 83) {
            map.Clear();
            model.Clear();
        } else if (action < 88) {
            map.EnsureCapacity(static_cast<int32_t>(random() % 12));
        } else if (action < 94) {
            Map copy = map;
            map = std::move(copy);
        } else {
            Map moved(std::move(map));
            map = moved;
        }
        ASSERT_EQ(PairsOf(map), model.Pairs()) << "seed " << seed << ", step " << step;
        for (int probe = 0; probe < 14; ++probe) {
            const int* found = map.Find(probe);
            const auto expected = model.slotOfKey.find(probe);
            ASSERT_EQ(found != nullptr, expected != model.slotOfKey.end())
                << "key " << probe << ", step " << step;
            if (found != nullptr) {
                ASSERT_EQ(*found, model.slots[expected->second]->second);
            }
        }
        ASSERT_EQ(map.Count(), static_cast<int32_t>(model.slotOfKey.size()));
    }
}

TEST(OrderedHashTableForms, RandomOperationsAcrossTheSmallSizeMatchTheSlotModel) {
    for (unsigned seed : {1u, 2u, 3u}) {
        ReplayAgainstTheModel<std::hash<int>>(seed);
        // One chain for every key once hashed: the growth must link every moved slot.
        ReplayAgainstTheModel<CollidingHash>(seed + 100);
    }
}

TEST(OrderedHashTableForms, SmallTablesNeverHashAndTheGrowthPastThemHashesEachElementOnce) {
    int calls = 0;
    Dictionary<int, int, CountingHash> map(CountingHash{&calls});
    for (int key = 0; key < 8; ++key) map.Add(key, key);
    map.Remove(3);
    map.Set(3, 30);
    EXPECT_TRUE(map.ContainsKey(7));
    EXPECT_FALSE(map.ContainsKey(8));
    EXPECT_EQ(calls, 0);

    map.Add(8, 8);  // the ninth element: the table grows and hashes all nine
    EXPECT_EQ(calls, 9);
    EXPECT_EQ(map.Get(3), 30);
    EXPECT_EQ(map.Get(8), 8);
    EXPECT_EQ(calls, 11);
    map.Clear();
    map.Add(1, 1);  // a hashed table stays hashed after Clear
    EXPECT_EQ(calls, 12);

    // Reserving past the small size from the start hashes from the first insert.
    int reservedCalls = 0;
    Dictionary<int, int, CountingHash> reserved(CountingHash{&reservedCalls});
    reserved.EnsureCapacity(9);
    reserved.Add(1, 1);
    EXPECT_EQ(reservedCalls, 1);
}

TEST(OrderedHashTableForms, AHashFailureOnTheGrowingInsertChangesNothing) {
    for (bool reuseAfterRemove : {false, true}) {
        SCOPED_TRACE(reuseAfterRemove);
        int calls = 0;
        Dictionary<int, int, CountingHash> map(CountingHash{&calls, 4});
        for (int key = 0; key < 8; ++key) map.Add(key, key * 10);
        if (reuseAfterRemove) {
            map.Remove(2);
            map.Add(2, 20);
        }
        const auto before = PairsOf(map);
        EXPECT_THROW(map.Add(8, 80), std::runtime_error);
        EXPECT_EQ(PairsOf(map), before);
        EXPECT_FALSE(map.ContainsKey(8));
        for (int key = 0; key < 8; ++key) EXPECT_EQ(map.Get(key), key * 10);

        calls = 0;
        map = Dictionary<int, int, CountingHash>(CountingHash{&calls});
        for (int key = 0; key < 8; ++key) map.Add(key, key);
        map.Add(8, 8);
        EXPECT_EQ(map.Count(), 9);
    }
}

TEST(OrderedHashTableForms, ReservesAroundTheSmallSizeKeepTheFreeList) {
    struct Case {
        int32_t reserve;
        std::vector<int> added;
        std::vector<int> removed;
        std::vector<int> addedAgain;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8}, {2, 6}, {9, 10}, {1, 10, 3, 4, 5, 9, 7, 8}},
        {8, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 1}, {9, 10, 11}, {9, 2, 3, 4, 5, 6, 7, 10, 11}},
        {9, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {5}, {5}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {3, {1, 2, 3}, {1, 2, 3}, {4, 5, 6, 7, 8, 9, 10, 11, 12}, {6, 5, 4, 7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reserve);
        Dictionary<std::string, int, StringHash, std::equal_to<>> map(c.reserve);
        HashSet<std::string, StringHash, std::equal_to<>> set(c.reserve);
        for (int key : c.added) {
            map.Add(std::to_string(key), key);
            set.Add(std::to_string(key));
        }
        for (int key : c.removed) {
            EXPECT_TRUE(map.Remove(std::string_view(std::to_string(key))));
            EXPECT_TRUE(set.Remove(std::string_view(std::to_string(key))));
        }
        for (int key : c.addedAgain) {
            map.Add(std::to_string(key), key);
            set.Add(std::to_string(key));
        }
        std::vector<int> mapOrder;
        for (const auto& pair : map) mapOrder.push_back(pair.Value);
        std::vector<int> setOrder;
        for (const std::string& item : set) setOrder.push_back(std::stoi(item));
        EXPECT_EQ(mapOrder, c.expected);
        EXPECT_EQ(setOrder, c.expected);
        for (int key : c.expected) {
            EXPECT_EQ(map.Get(std::string_view(std::to_string(key))), key);
            EXPECT_TRUE(set.Contains(std::string_view(std::to_string(key))));
        }
    }
}

TEST(OrderedHashTableForms, HashSetRemoveWhereAndReAddAcrossTheSmallSize) {
    HashSet<int> set;
    for (int item = 0; item < 8; ++item) set.Add(item);
    EXPECT_EQ(set.RemoveWhere([](int item) { return item % 3 == 0; }), 3);  // slots 0, 3, 6 freed
    for (int item : {20, 21, 22, 23, 24}) EXPECT_TRUE(set.Add(item));  // three reuse, two grow past eight
    EXPECT_FALSE(set.Add(21));
    EXPECT_EQ(std::vector<int>(set.begin(), set.end()),
              (std::vector<int>{22, 1, 2, 21, 4, 5, 20, 7, 23, 24}));
    EXPECT_EQ(set.RemoveWhere([](int item) { return item > 20; }), 4);
    EXPECT_EQ(std::vector<int>(set.begin(), set.end()), (std::vector<int>{1, 2, 4, 5, 20, 7}));
    for (int item : {1, 2, 4, 5, 20, 7}) EXPECT_TRUE(set.Contains(item));
    EXPECT_FALSE(set.Contains(22));
}

// Slots placed in memory the test owns, as a parsed JSON object's are: the dictionary must never free that
// memory, and nothing that outlives it may keep pointing into it. The memory is scribbled over once the
// placed dictionary is gone, so a survivor still using it reads garbage (and ASan reports it).
class PlacedSlotsTest : public ::testing::Test {
protected:
    using Map = Dictionary<std::string, std::string>;

    static std::string Long(int i) { return "a value long enough to live on the heap #" + std::to_string(i); }

    // A placed dictionary of capacity slots holding count pairs k0..k(count-1).
    Map* Place(int32_t capacity, int count) {
        _memory.assign(Map::SlotBytes(capacity) / sizeof(std::max_align_t) + 1, std::max_align_t{});
        Map* map = new (&_holder) Map(Map::PlacedSlots{_memory.data(), capacity});
        for (int i = 0; i < count; ++i) map->Add("k" + std::to_string(i), Long(i));
        return map;
    }
    void DestroyAndScribble(Map* map) {
        map->~Map();
        std::memset(static_cast<void*>(_memory.data()), 0xA5, _memory.size() * sizeof(std::max_align_t));
    }
    static void ExpectPairs(const Map& map, int count) {
        ASSERT_EQ(map.Count(), count);
        int i = 0;
        for (const auto& pair : map) {
            EXPECT_EQ(pair.Key, "k" + std::to_string(i));
            EXPECT_EQ(pair.Value, Long(i));
            ++i;
        }
        for (i = 0; i < count; ++i) EXPECT_EQ(map.Get("k" + std::to_string(i)), Long(i));
    }

    std::vector<std::max_align_t> _memory;
    alignas(Map) unsigned char _holder[sizeof(Map)];
};

TEST_F(PlacedSlotsTest, FillingGrowingAndClearingNeverFreeThePlacedMemory) {
    // capacity, pairs added (past the capacity means growth into storage of its own)
    for (const auto& [capacity, count] :
         {std::pair{1, 1}, {5, 5}, {8, 8}, {8, 9}, {3, 20}, {12, 12}, {12, 30}}) {
        SCOPED_TRACE(testing::Message() << capacity << " slots, " << count << " pairs");
        Map* map = Place(capacity, count);
        ExpectPairs(*map, count);
        map->Remove("k0");
        map->Add("k0", Long(0));  // takes slot 0 again
        ExpectPairs(*map, count);
        map->Clear();
        for (int i = 0; i < count; ++i) map->Add("k" + std::to_string(i), Long(i));
        ExpectPairs(*map, count);
        DestroyAndScribble(map);
    }
}

TEST_F(PlacedSlotsTest, WhatOutlivesThePlacedMemoryHoldsStorageOfItsOwn) {
    for (const auto& [capacity, count] : {std::pair{4, 3}, {8, 8}, {12, 10}}) {
        SCOPED_TRACE(testing::Message() << capacity << " slots, " << count << " pairs");
        Map* placed = Place(capacity, count);
        Map moved(std::move(*placed));
        EXPECT_EQ(placed->Count(), 0);  // NOLINT(bugprone-use-after-move): moved-from is empty
        placed->Add("later", "x");      // and still usable
        DestroyAndScribble(placed);
        ExpectPairs(moved, count);

        placed = Place(capacity, count);
        Map assigned;
        assigned.Add("old", "y");
        assigned = std::move(*placed);
        DestroyAndScribble(placed);
        ExpectPairs(assigned, count);

        // Copying into a placed dictionary, then moving into one: each ends with storage of its own or
        // with the placed block, and destruction frees exactly what was allocated.
        placed = Place(capacity, count);
        Map source;
        for (int i = 0; i < count + 2; ++i) source.Add("k" + std::to_string(i), Long(i));
        *placed = source;
        ExpectPairs(*placed, count + 2);
        *placed = std::move(source);
        ExpectPairs(*placed, count + 2);
        Map copy = *placed;
        DestroyAndScribble(placed);
        ExpectPairs(copy, count + 2);
    }
}

}  // namespace
}  // namespace System
