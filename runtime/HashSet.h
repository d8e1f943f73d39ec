// Hash set that enumerates in the platform's order, as Dictionary does: slot order, a removed slot reused
// by the next insert (most recently freed first).
//
// During a walk, Remove and Clear are allowed; adding an element makes the walk's next step throw
// InvalidOperationException. Remove destroys the element at once (see Dictionary on references).
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "runtime/ContainerAccess.h"
#include "runtime/Exception.h"
#include "runtime/OrderedHashTable.h"

namespace System {

template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>>
class HashSet {
    struct Identity {
        static const T& Get(const T& item) noexcept { return item; }
    };
    using Table = Detail::OrderedHashTable<T, Identity, Hash, KeyEqual>;

    template <class K>
    static constexpr bool kUsableKey = Table::template kLookupKey<K> || std::constructible_from<T, const K&>;

public:
    using iterator = Detail::TableIterator<const Table, Identity>;
    using const_iterator = iterator;
    using value_type = T;

    HashSet() = default;
    // Room for capacity elements before the storage grows. Negative throws ArgumentOutOfRangeException.
    explicit HashSet(int32_t capacity) {
        if (capacity < 0) throw ArgumentOutOfRangeException("capacity");
        _table.EnsureCapacity(capacity);
    }
    explicit HashSet(const Hash& hash, const KeyEqual& equal = KeyEqual()) : _table(hash, equal) {}
    // Adds the elements in order; repeats are skipped.
    HashSet(std::initializer_list<T> items) {
        _table.EnsureCapacity(static_cast<int32_t>(items.size()));
        for (const T& item : items) Add(item);
    }

    int32_t Count() const noexcept { return _table.Count(); }

    // True when added, false when an equal element was present (the set is then unchanged).
    template <class K = T>
    bool Add(K&& item) {
        if constexpr (Table::template kLookupKey<std::remove_cvref_t<K>>) {
            uint32_t hashCode;
            if (_table.Locate(item, hashCode) >= 0) return false;
            _table.InsertNew(hashCode, std::forward<K>(item));
            return true;
        } else {
            return Add(T(std::forward<K>(item)));
        }
    }

    template <class K = T>
    requires kUsableKey<K>
    bool Contains(const K& item) const { return IndexOf(item) >= 0; }

    // The stored element equal to item, or null. Valid until the next insert or its removal.
    template <class K = T>
    requires kUsableKey<K>
    const T* Find(const K& item) const {
        int32_t index = IndexOf(item);
        return index < 0 ? nullptr : &_table.ItemAt(index);
    }

    // Copies the stored element equal to equalValue into actualValue; false (and actualValue left alone)
    // when absent.
    template <class K = T>
    requires kUsableKey<K>
    bool TryGetValue(const K& equalValue, T& actualValue) const {
        const T* found = Find(equalValue);
        if (found == nullptr) return false;
        actualValue = *found;
        return true;
    }

    template <class K = T>
    requires kUsableKey<K>
    bool Remove(const K& item) {
        if constexpr (Table::template kLookupKey<K>) {
            return _table.Remove(item, [](T&) {});
        } else {
            const T converted(item);
            return _table.Remove(converted, [](T&) {});
        }
    }

    // Removes every element for which predicate(element) is true, in enumeration order; returns how many.
    template <class Predicate>
    int32_t RemoveWhere(Predicate&& predicate) {
        int32_t removed = 0;
        for (int32_t index = 0; index < _table.UsedSlots(); ++index) {
            if (!_table.IsLive(index)) continue;
            const T& item = _table.ItemAt(index);
            if (predicate(item)) {
                _table.Remove(item, [](T&) {});
                ++removed;
            }
        }
        return removed;
    }

    // Adds each element of other, in its order.
    template <class Range>
    void UnionWith(const Range& other) {
        if (static_cast<const void*>(&other) == this) return;
        for (const auto& item : other) Add(item);
    }

    // Removes each element of other.
    template <class Range>
    void ExceptWith(const Range& other) {
        if (static_cast<const void*>(&other) == this) {
            Clear();
            return;
        }
        for (const auto& item : other) Remove(item);
    }

    // Removes every element but keeps the storage; the next Add takes the first slot again.
    void Clear() noexcept { _table.Clear(); }

    int32_t EnsureCapacity(int32_t capacity) {
        if (capacity < 0) throw ArgumentOutOfRangeException("capacity");
        _table.EnsureCapacity(capacity);
        return _table.Capacity();
    }

    iterator begin() const noexcept { return iterator(&_table, 0); }
    iterator end() const noexcept { return iterator(&_table, _table.UsedSlots()); }

private:
    template <class K>
    int32_t IndexOf(const K& item) const {
        if constexpr (Table::template kLookupKey<K>) {
            return _table.FindIndex(item);
        } else {
            return _table.FindIndex(T(item));
        }
    }

    Table _table;
};

// Known to the type information as HashSet`1; adding a present item changes nothing.
template <class T, class Hash, class KeyEqual>
struct ContainerTraits<HashSet<T, Hash, KeyEqual>> {
    static constexpr ContainerKind kind = ContainerKind::HashSet;
    static constexpr std::string_view genericName = "System.Collections.Generic.HashSet`1";
    using Element = T;
    static void Add(HashSet<T, Hash, KeyEqual>& set, T&& item) { set.Add(std::move(item)); }
    template <class F>
    static void ForEach(const HashSet<T, Hash, KeyEqual>& set, F&& visit) {
        for (const T& item : set) visit(item);
    }
};

}  // namespace System
