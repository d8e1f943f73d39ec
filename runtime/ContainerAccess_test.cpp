/*
 * Exercises type-erased container access from the caller's side: each test takes the
 * ContainerAccess from a TypeInfo, then adds, counts and walks elements by address. Two small
 * containers and their traits specializations show how a new template joins in, beside the
 * standard vector, set, map, tuple and optional. Some containers are local variables passed by
 * address and others are created through the TypeInfo and reached with Data(); both forms go
 * through the same calls.
 */
#include "runtime/ContainerAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runtime/TypeBuilder.h"

namespace Zorv::Tests::Containers {

// Stand-ins with the shapes of the runtime's own containers: a stack that enumerates top first and an
// insertion-ordered map whose Add throws on a duplicate key.
template <class T>
class TestStack {
public:
    // The newest item sits at the back of the vector, which is why begin() and end() hand out
    // reverse iterators: pushing 1, 2, 3 enumerates 3, 2, 1.
    void Push(T item) { _items.push_back(std::move(item)); }
    // Count() and Clear() carry the member names that the default handling looks for, so the
    // traits below need not define them.
    int Count() const { return static_cast<int>(_items.size()); }
    void Clear() { _items.clear(); }
    auto begin() const { return _items.rbegin(); }
    auto end() const { return _items.rend(); }

private:
    std::vector<T> _items;
};

template <class K, class V>
class OrderedMap {
public:
    void Add(K key, V value) {
        // A linear search keeps the entries in insertion order without a second index. It runs
        // before anything is appended, so a duplicate key leaves the map as it was.
        for (const auto& entry : _entries) {
            if (entry.first == key)
                throw System::ArgumentException("An item with the same key has already been added.");
        }
        _entries.emplace_back(std::move(key), std::move(value));
    }
    int Count() const { return static_cast<int>(_entries.size()); }
    void Clear() { _entries.clear(); }
    const std::vector<std::pair<K, V>>& Entries() const { return _entries; }

private:
    std::vector<std::pair<K, V>> _entries;
};

// A class held through std::shared_ptr, giving the tests elements that are references and may be
// null.
class Item {
    RT_CLASS(Item);

public:
    std::string id;
};

RT_DEFINE_TYPE(Item, "Zorv.Tests.Containers.Item", "Tests.Containers") { RT_FIELD(id); }

}  // namespace Zorv::Tests::Containers

// Specializations of a System template must be written outside the Zorv namespace, and before the
// first TypeOf of the container that would instantiate the traits.
template <class T>
struct System::ContainerTraits<Zorv::Tests::Containers::TestStack<T>> {
    static constexpr ContainerKind kind = ContainerKind::Stack;
    static constexpr std::string_view genericName = "System.Collections.Generic.Stack`1";
    using Element = T;
    static void Add(Zorv::Tests::Containers::TestStack<T>& stack, T&& item) { stack.Push(std::move(item)); }
    template <class F>
    static void ForEach(const Zorv::Tests::Containers::TestStack<T>& stack, F&& visit) {
        // The range-for uses the stack's reverse iterators, so the visitor sees the top item
        // first.
        for (const T& item : stack) visit(item);
    }
};

template <class K, class V>
struct System::ContainerTraits<Zorv::Tests::Containers::OrderedMap<K, V>> {
    static constexpr ContainerKind kind = ContainerKind::Dictionary;
    static constexpr std::string_view genericName = "System.Collections.Generic.Dictionary`2";
    using Key = K;
    using Value = V;
    // The duplicate check is left to OrderedMap::Add, whose ArgumentException passes through to
    // the caller.
    static void Add(Zorv::Tests::Containers::OrderedMap<K, V>& map, K&& key, V&& value) {
        map.Add(std::move(key), std::move(value));
    }
    template <class F>
    static void ForEach(const Zorv::Tests::Containers::OrderedMap<K, V>& map, F&& visit) {
        for (const auto& [key, value] : map.Entries()) visit(key, value);
    }
};

namespace System {
namespace {

using namespace Zorv::Tests::Containers;

// Elements as text through the type-erased walk, as a writer that only has the TypeInfo would see them.
std::vector<std::string> Texts(const TypeInfo& type, const Object& container) {
    std::vector<std::string> texts;
    type.Container()->ForEach(container.Data(), [&](const TypeInfo& elementType, const void* element) {
        // The type comes with each element and not from ElementType(), so a tuple of int and
        // string boxes each item correctly. Types other than string and int show up as their full
        // name.
        Object boxed = elementType.Box(element);
        if (boxed.Is<std::string>()) {
            texts.push_back(boxed.As<std::string>());
        } else if (boxed.Is<int>()) {
            texts.push_back(std::to_string(boxed.As<int>()));
        } else {
            texts.push_back(elementType.FullName());
        }
    });
    return texts;
}

TEST(ContainerAccessTest, ListsAreCreatedFilledAndWalkedByTypeInfo) {
    const TypeInfo& type = TypeOf<std::vector<std::string>>();
    const ContainerAccess* access = type.Container();
    ASSERT_NE(access, nullptr);
    EXPECT_EQ(access->Kind(), ContainerKind::List);
    EXPECT_FALSE(access->IsMap());
    // Types are compared by address, which relies on TypeOf returning the same TypeInfo object for
    // a given type.
    EXPECT_EQ(&access->ElementType(), &TypeOf<std::string>());

    Object list = type.CreateInstance();
    access->Add(list.Data(), Object("a"));
    Object second("b");
    access->Add(list.Data(), std::move(second));
    EXPECT_EQ(access->Count(list.Data()), 2u);
    EXPECT_EQ(Texts(type, list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.Unbox<std::vector<std::string>>(), (std::vector<std::string>{"a", "b"}));
    // Items are not converted on the way in: a boxed int is refused by a list of strings.
    EXPECT_THROW(access->Add(list.Data(), Object(1)), InvalidCastException);
    // A list has no addPair operation, so the key and value form is refused before either argument
    // is looked at.
    EXPECT_THROW(access->Add(list.Data(), Object("k"), Object("v")), NotSupportedException);
    access->Clear(list.Data());
    EXPECT_EQ(access->Count(list.Data()), 0u);
}

TEST(ContainerAccessTest, VectorsGrowInPlaceOthersDoNot) {
    const ContainerAccess& access = *TypeOf<std::vector<std::string>>().Container();
    ASSERT_TRUE(access.CanEmplace());
    std::vector<std::string> list{"a"};
    // Reserving first means the append below needs no reallocation; a later growth beyond the
    // capacity would leave the returned slot dangling.
    access.Reserve(&list, 10);
    EXPECT_GE(list.capacity(), 10u);
    void* slot = access.Emplace(&list);
    ASSERT_EQ(list.size(), 2u);
    // The slot is the address of the new element itself, already a live empty string, so it can be
    // assigned through a cast pointer.
    EXPECT_EQ(slot, &list[1]);
    EXPECT_EQ(list[1], "");
    *static_cast<std::string*>(slot) = "b";
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));

    // The vector traits constrain Emplace away for bool, and the set traits have none, so neither
    // offers in-place growth.
    EXPECT_FALSE(TypeOf<std::vector<bool>>().Container()->CanEmplace());
    EXPECT_FALSE(TypeOf<std::set<int>>().Container()->CanEmplace());
    std::set<int> set;
    // Reserve is a hint: without a reserve operation it does nothing, where Emplace must be
    // guarded by CanEmplace().
    TypeOf<std::set<int>>().Container()->Reserve(&set, 5);
    EXPECT_TRUE(set.empty());
}

TEST(ContainerAccessTest, ReferenceElementsTakeInstancesAndNull) {
    const TypeInfo& type = TypeOf<std::vector<std::shared_ptr<Item>>>();
    std::vector<std::shared_ptr<Item>> items;
    auto item = std::make_shared<Item>();
    type.Container()->Add(&items, Object(item));
    // An empty Object is a legal item for a reference element and is stored as a null shared_ptr.
    type.Container()->Add(&items, Object());
    ASSERT_EQ(items.size(), 2u);
    // The same pointer comes back, so the list shares the instance instead of holding a copy.
    EXPECT_EQ(items[0].get(), item.get());
    EXPECT_EQ(items[1], nullptr);
    std::vector<Object> walked;
    type.Container()->ForEach(&items, [&](const TypeInfo& elementType, const void* element) {
        walked.push_back(elementType.Box(element));
    });
    ASSERT_EQ(walked.size(), 2u);
    EXPECT_EQ(walked[0].As<Item>().get(), item.get());
    // Boxing a null shared_ptr yields a null Object, so null survives the trip in both directions.
    EXPECT_TRUE(walked[1].IsNull());
}

TEST(ContainerAccessTest, MapsAddAndEnumeratePairs) {
    const TypeInfo& sorted = TypeOf<std::map<std::string, int>>();
    const ContainerAccess* access = sorted.Container();
    ASSERT_TRUE(access->IsMap());
    EXPECT_EQ(access->Kind(), ContainerKind::SortedDictionary);
    EXPECT_EQ(access->KeyType(), &TypeOf<std::string>());
    EXPECT_EQ(&access->ElementType(), &TypeOf<int>());

    std::map<std::string, int> map;
    // Keys go in as "b" then "a", so the sorted walk below cannot pass by mere insertion order.
    access->Add(&map, Object("b"), Object(2));
    access->Add(&map, Object("a"), Object(1));
    // The refused add does not overwrite: "a" still maps to 1 in the pairs read back below.
    EXPECT_THROW(access->Add(&map, Object("a"), Object(3)), ArgumentException);
    EXPECT_THROW(access->Add(&map, Object(5), Object(3)), InvalidCastException);
    // The single-item form is refused on a map, mirroring the pair form on a list.
    EXPECT_THROW(access->Add(&map, Object("c")), NotSupportedException);
    std::vector<std::pair<std::string, int>> pairs;
    // The visitor gets bare addresses without types; the casts are valid because KeyType() and
    // ElementType() were checked above to be string and int.
    access->ForEachPair(&map, [&](const void* key, const void* value) {
        pairs.emplace_back(*static_cast<const std::string*>(key), *static_cast<const int*>(value));
    });
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(access->Count(&map), 2u);

    std::vector<int> values;
    // The plain walk over a map yields only the values, in key order: 1 for "a", then 2 for "b".
    access->ForEach(
        &map, [&](const TypeInfo&, const void* value) { values.push_back(*static_cast<const int*>(value)); });
    EXPECT_EQ(values, (std::vector<int>{1, 2}));
    // The null container is never dereferenced, since ForEachPair checks for its operation first.
    EXPECT_THROW(
        TypeOf<std::vector<int>>().Container()->ForEachPair(nullptr, [](const void*, const void*) {}),
        NotSupportedException);
}

TEST(ContainerAccessTest, SetsIgnoreRepeatedElements) {
    const TypeInfo& type = TypeOf<std::set<int>>();
    std::set<int> set;
    // The second 3 is dropped silently, unlike a repeated map key, which throws.
    for (int value : {3, 1, 3}) type.Container()->Add(&set, Object(value));
    EXPECT_EQ(set, (std::set<int>{1, 3}));
    EXPECT_EQ(type.Container()->Kind(), ContainerKind::SortedSet);
}

TEST(ContainerAccessTest, TraitsMakeAnOrderedMapAndAStackKnown) {
    const TypeInfo& map = TypeOf<OrderedMap<std::string, int>>();
    // The full name is the traits' genericName followed by the full names of the type arguments in
    // brackets.
    EXPECT_EQ(map.FullName(), "System.Collections.Generic.Dictionary`2[System.String,System.Int32]");
    // The traits declare no module, so the default applies.
    EXPECT_EQ(map.GetModule().Name(), "mscorlib");
    Object instance = map.CreateInstance();
    // The keys are deliberately unsorted: insertion order gives z, a, m, where a sorted map would
    // give a, m, z.
    for (const char* key : {"z", "a", "m"}) map.Container()->Add(instance.Data(), Object(key), Object(1));
    EXPECT_THROW(map.Container()->Add(instance.Data(), Object("a"), Object(2)), ArgumentException);
    std::vector<std::string> keys;
    map.Container()->ForEachPair(instance.Data(), [&](const void* key, const void*) {
        keys.push_back(*static_cast<const std::string*>(key));
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "m"}));
    // Still three entries, because the duplicate "a" was refused before being appended.
    EXPECT_EQ(map.Container()->Count(instance.Data()), 3u);
    map.Container()->Clear(instance.Data());
    EXPECT_EQ(map.Container()->Count(instance.Data()), 0u);

    const TypeInfo& stack = TypeOf<TestStack<int>>();
    EXPECT_EQ(stack.FullName(), "System.Collections.Generic.Stack`1[System.Int32]");
    EXPECT_EQ(stack.Container()->Kind(), ContainerKind::Stack);
    Object pushed = stack.CreateInstance();
    for (int value : {1, 2, 3}) stack.Container()->Add(pushed.Data(), Object(value));
    EXPECT_EQ(Texts(stack, pushed), (std::vector<std::string>{"3", "2", "1"}));
    // Lookup by the constructed name must return the very same TypeInfo, not an equal one.
    EXPECT_EQ(TypeInfo::GetType("System.Collections.Generic.Stack`1[System.Int32]"), &stack);
}

TEST(ContainerAccessTest, TuplesExposeTheirItemsAndConstructor) {
    using Pair = std::tuple<int, std::string>;
    const TypeInfo& type = TypeOf<Pair>();
    const ContainerAccess* access = type.Container();
    EXPECT_EQ(access->Kind(), ContainerKind::Tuple);
    Pair pair{7, "seven"};
    EXPECT_EQ(access->Count(&pair), 2u);
    Object boxed(pair);
    // One walk reports two different element types, so the int is turned into "7" while the string
    // passes unchanged.
    EXPECT_EQ(Texts(type, boxed), (std::vector<std::string>{"7", "seven"}));

    ASSERT_EQ(type.GetConstructors().size(), 1u);
    // Constructor parameters are named by position counted from one, so index 1 is "item2".
    EXPECT_EQ(type.GetConstructors()[0]->GetParameters()[1].Name(), "item2");
    Object built = type.CreateInstance({Object(1), Object("one")});
    EXPECT_EQ(built.Unbox<Pair>(), Pair(1, "one"));
    // Missing items arrive as null and become zero.
    EXPECT_EQ(type.CreateInstance({Object(), Object()}).Unbox<Pair>(), Pair(0, ""));
    // A tuple's item count is fixed by its type, so there is nothing to add to.
    EXPECT_THROW(access->Add(&pair, Object(1)), NotSupportedException);
}

TEST(ContainerAccessTest, NullableHoldsZeroOrOneValue) {
    const TypeInfo& type = TypeOf<std::optional<int>>();
    const ContainerAccess* access = type.Container();
    EXPECT_EQ(access->Kind(), ContainerKind::Nullable);
    std::optional<int> value;
    EXPECT_EQ(access->Count(&value), 0u);
    // An empty optional boxes to a null Object, and a filled one boxes as the bare int, with no
    // trace of the wrapper.
    EXPECT_TRUE(type.Box(&value).IsNull());
    access->Add(&value, Object(4));
    EXPECT_EQ(value, 4);
    EXPECT_EQ(access->Count(&value), 1u);
    EXPECT_EQ(type.Box(&value).As<int>(), 4);
    // Unboxing null is how the value is reset: the 4 stored above is gone afterwards.
    type.Unbox(Object(), &value);
    EXPECT_FALSE(value.has_value());
    // Text is not parsed here; unboxing demands the right type, and the failed attempt leaves the
    // optional empty.
    EXPECT_THROW(type.Unbox(Object("4"), &value), InvalidCastException);
    EXPECT_FALSE(value.has_value());
}

}  // namespace
}  // namespace System
