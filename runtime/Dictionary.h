// Hash map that enumerates in the platform's order: slot order, i.e. insertion order with a removed
// slot reused by the next insert (most recently freed first). Much of the system depends on that order.
//
// Reading never inserts: Get throws KeyNotFoundException, Find and TryGetValue report absence.
// Iteration yields `const KeyValuePair<TKey, TValue>&` (`.Key`, `.Value`, structured bindings); values
// can be changed in place through Values(), Find or Set. During a walk, Remove, Clear and a Set that
// replaces a value are allowed; adding a key makes the walk's next step throw InvalidOperationException.
// Remove destroys the pair at once: a reference taken from the walk to a removed pair dangles, so copy
// the key first if it is needed after its own removal.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "runtime/CollectionErrors.h"
#include "runtime/ContainerAccess.h"
#include "runtime/Exception.h"
#include "runtime/KeyText.h"
#include "runtime/KeyValuePair.h"
#include "runtime/OrderedHashTable.h"

namespace System {

template <class TKey, class TValue, class Hash = std::hash<TKey>, class KeyEqual = std::equal_to<TKey>>
class Dictionary {
public:
    using Pair = KeyValuePair<TKey, TValue>;

private:
    struct KeyOfPair {
        static const TKey& Get(const Pair& pair) noexcept { return pair.Key; }
    };
    struct PairProjection {
        static const Pair& Get(const Pair& pair) noexcept { return pair; }
    };
    struct ValueProjection {
        static TValue& Get(Pair& pair) noexcept { return pair.Value; }
        static const TValue& Get(const Pair& pair) noexcept { return pair.Value; }
    };
    using Table = Detail::OrderedHashTable<Pair, KeyOfPair, Hash, KeyEqual>;

    // Lookups take the key type, anything it can be built from (converted once), or with a transparent
    // hash and equality anything those accept.
    template <class K>
    static constexpr bool kUsableKey =
        Table::template kLookupKey<K> || std::constructible_from<TKey, const K&>;

public:
    using iterator = Detail::TableIterator<const Table, PairProjection>;
    using const_iterator = iterator;
    using KeyCollection = Detail::TableView<const Table, KeyOfPair>;
    using ValueCollection = Detail::TableView<Table, ValueProjection>;
    using ConstValueCollection = Detail::TableView<const Table, ValueProjection>;

    Dictionary() = default;
    // Room for capacity pairs before the storage grows. Negative throws ArgumentOutOfRangeException.
    explicit Dictionary(int32_t capacity) {
        if (capacity < 0) throw ArgumentOutOfRangeException("capacity");
        _table.EnsureCapacity(capacity);
    }
    explicit Dictionary(const Hash& hash, const KeyEqual& equal = KeyEqual()) : _table(hash, equal) {}

    using PlacedSlots = Detail::PlacedSlots;
    // Bytes and alignment of the slots for capacity pairs, for the constructor below.
    static std::size_t SlotBytes(int32_t capacity) noexcept { return Table::StorageBytes(capacity); }
    static constexpr std::size_t SlotAlignment() noexcept { return Table::StorageAlignment(); }
    // Room for slots.capacity pairs in slots.memory, which the caller frees only after this dictionary is
    // gone (the tail of the allocation that holds the dictionary, say); the dictionary never frees it.
    // Moving from this dictionary moves its pairs into storage of the target's own. Negative capacity
    // throws ArgumentOutOfRangeException.
    explicit Dictionary(PlacedSlots slots) : _table(Checked(slots)) {}
    // Adds the pairs in order; a repeated key throws like Add.
    Dictionary(std::initializer_list<Pair> pairs) {
        _table.EnsureCapacity(static_cast<int32_t>(pairs.size()));
        for (const Pair& pair : pairs) Add(pair.Key, pair.Value);
    }

    int32_t Count() const noexcept { return _table.Count(); }

    // The value of key; KeyNotFoundException "The given key 'k' was not present in the dictionary."
    template <class K = TKey>
    requires kUsableKey<K> TValue& Get(const K& key) {
        int32_t index = IndexOf(key);
        if (index < 0) ThrowKeyNotFound(key);
        return _table.ItemAt(index).Value;
    }
    template <class K = TKey>
    requires kUsableKey<K>
    const TValue& Get(const K& key) const {
        int32_t index = IndexOf(key);
        if (index < 0) ThrowKeyNotFound(key);
        return _table.ItemAt(index).Value;
    }

    // The value of key, or null when absent. Valid until the next insert or the key's removal.
    template <class K = TKey>
    requires kUsableKey<K> TValue* Find(const K& key) {
        int32_t index = IndexOf(key);
        return index < 0 ? nullptr : &_table.ItemAt(index).Value;
    }
    template <class K = TKey>
    requires kUsableKey<K>
    const TValue* Find(const K& key) const {
        int32_t index = IndexOf(key);
        return index < 0 ? nullptr : &_table.ItemAt(index).Value;
    }

    // Copies the value of key into value and returns true; when absent, returns false and sets value to
    // TValue's default where TValue has one.
    template <class K = TKey>
    requires kUsableKey<K>
    bool TryGetValue(const K& key, TValue& value) const {
        int32_t index = IndexOf(key);
        if (index >= 0) {
            value = _table.ItemAt(index).Value;
            return true;
        }
        if constexpr (std::is_default_constructible_v<TValue>) value = TValue();
        return false;
    }

    template <class K = TKey>
    requires kUsableKey<K>
    bool ContainsKey(const K& key) const { return IndexOf(key) >= 0; }

    // Linear search with TValue's operator==.
    bool ContainsValue(const TValue& value) const {
        for (int32_t index = 0; index < _table.UsedSlots(); ++index) {
            if (_table.IsLive(index) && _table.ItemAt(index).Value == value) return true;
        }
        return false;
    }

    // Throws ArgumentException "An item with the same key has already been added. Key: k" when present.
    template <class K = TKey, class V = TValue>
    void Add(K&& key, V&& value) {
        Insert<InsertMode::ThrowIfPresent>(std::forward<K>(key), std::forward<V>(value));
    }
    void Add(const Pair& pair) { Add(pair.Key, pair.Value); }
    void Add(Pair&& pair) { Add(std::move(pair.Key), std::move(pair.Value)); }

    // Adds the pair unless the key is present; true when added.
    template <class K = TKey, class V = TValue>
    bool TryAdd(K&& key, V&& value) {
        return Insert<InsertMode::KeepPresent>(std::forward<K>(key), std::forward<V>(value));
    }

    // Replaces the value of a present key in place (its slot and enumeration position stay), else adds
    // the pair like Add. Returns true when it added.
    template <class K = TKey, class V = TValue>
    bool Set(K&& key, V&& value) {
        return Insert<InsertMode::ReplacePresent>(std::forward<K>(key), std::forward<V>(value));
    }

    template <class K = TKey>
    requires kUsableKey<K>
    bool Remove(const K& key) {
        return RemoveWith(key, [](Pair&) {});
    }
    // Moves the removed value into value; when absent, returns false and leaves value alone.
    template <class K = TKey>
    requires kUsableKey<K>
    bool Remove(const K& key, TValue& value) {
        return RemoveWith(key, [&value](Pair& pair) { value = std::move(pair.Value); });
    }
    // Calls beforeRemoval(pair) with the pair just before it is destroyed (it may move from the pair).
    // key is not read after the pair is found, so it may refer to the pair's key or to anything that
    // beforeRemoval destroys.
    template <class K, class F>
    requires kUsableKey<K>
    bool RemoveWith(const K& key, F&& beforeRemoval) {
        if constexpr (Table::template kLookupKey<K>) {
            return _table.Remove(key, beforeRemoval);
        } else {
            const TKey converted(key);
            return _table.Remove(converted, beforeRemoval);
        }
    }

    // Removes every pair but keeps the storage; the next Add takes the first slot again.
    void Clear() noexcept { _table.Clear(); }

    // Makes room for capacity pairs; returns the capacity now held.
    int32_t EnsureCapacity(int32_t capacity) {
        if (capacity < 0) throw ArgumentOutOfRangeException("capacity");
        _table.EnsureCapacity(capacity);
        return _table.Capacity();
    }

    // Live views in enumeration order (each with begin/end, Count and ToList).
    KeyCollection Keys() const noexcept { return KeyCollection(_table); }
    ValueCollection Values() noexcept { return ValueCollection(_table); }
    ConstValueCollection Values() const noexcept { return ConstValueCollection(_table); }

    iterator begin() const noexcept { return iterator(&_table, 0); }
    iterator end() const noexcept { return iterator(&_table, _table.UsedSlots()); }

    // visit(const Pair&) per entry in enumeration order, without the iterator's modification checks: for
    // hot read-only walks (the JSON writer) whose visitor never changes this dictionary.
    template <class F>
    void ForEachPair(F&& visit) const {
        const int32_t used = _table.UsedSlots();
        for (int32_t index = 0; index < used; ++index) {
            if (_table.IsLive(index)) visit(_table.ItemAt(index));
        }
    }

    const Hash& HashFunction() const noexcept { return _table.HashFunction(); }
    const KeyEqual& KeyEquality() const noexcept { return _table.KeyEquality(); }

private:
    enum class InsertMode { ThrowIfPresent, KeepPresent, ReplacePresent };

    static PlacedSlots Checked(PlacedSlots slots) {
        if (slots.capacity < 0) throw ArgumentOutOfRangeException("capacity");
        return slots;
    }

    template <class K>
    int32_t IndexOf(const K& key) const {
        if constexpr (Table::template kLookupKey<K>) {
            return _table.FindIndex(key);
        } else {
            return _table.FindIndex(TKey(key));
        }
    }

    template <InsertMode Mode, class K, class V>
    bool Insert(K&& key, V&& value) {
        if constexpr (Table::template kLookupKey<std::remove_cvref_t<K>>) {
            uint32_t hashCode;
            int32_t index = _table.Locate(key, hashCode);
            if (index >= 0) {
                if constexpr (Mode == InsertMode::ThrowIfPresent) ThrowDuplicateKey(key);
                if constexpr (Mode == InsertMode::ReplacePresent) {
                    _table.ItemAt(index).Value = std::forward<V>(value);
                }
                return false;
            }
            _table.InsertNew(hashCode, std::forward<K>(key), std::forward<V>(value));
            return true;
        } else {
            return Insert<Mode>(TKey(std::forward<K>(key)), std::forward<V>(value));
        }
    }

    template <class K>
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowKeyNotFound(const K& key) {
        CollectionErrors::ThrowKeyNotFound(KeyText(key));
    }
    template <class K>
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowDuplicateKey(const K& key) {
        CollectionErrors::ThrowDuplicateKey(KeyText(key));
    }

    Table _table;
};

// Known to the type information as Dictionary`2, enumerated in insertion order.
template <class TKey, class TValue, class Hash, class KeyEqual>
struct ContainerTraits<Dictionary<TKey, TValue, Hash, KeyEqual>> {
    static constexpr ContainerKind kind = ContainerKind::Dictionary;
    static constexpr std::string_view genericName = "System.Collections.Generic.Dictionary`2";
    using Key = TKey;
    using Value = TValue;
    static void Add(Dictionary<TKey, TValue, Hash, KeyEqual>& map, TKey&& key, TValue&& value) {
        map.Add(std::move(key), std::move(value));
    }
    template <class F>
    static void ForEach(const Dictionary<TKey, TValue, Hash, KeyEqual>& map, F&& visit) {
        for (const auto& pair : map) visit(pair.Key, pair.Value);
    }
};

}  // namespace System
