// The storage shared by Dictionary and HashSet: buckets over one entries array with a free list, so that
// enumeration walks the entries in slot order (insertion order, a freed slot reused by the next insert).
// Not used directly; the two containers wrap it.
//
// A table of at most kSmallCapacity slots has no buckets and computes no hash codes: a lookup compares
// the key with each live slot, which for a handful of short keys (a parsed JSON object) costs less than
// hashing one of them. The first growth past that size hashes every element and builds the buckets; a
// hashed table stays hashed. Slot order and the free list are the same in both forms.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/CollectionErrors.h"

namespace System::Detail {

template <class Hash, class KeyEqual>
concept TransparentLookup = requires {
    typename Hash::is_transparent;
    typename KeyEqual::is_transparent;
};

// Memory for a table's first slots that the table's owner provides and frees after the table: with the
// table's own object in the same allocation, a table filled once costs one allocation instead of two.
struct PlacedSlots {
    void* memory;  // StorageBytes(capacity) bytes, aligned to StorageAlignment()
    int32_t capacity;
};

// KeyOf::Get(const TStored&) gives the part of an element that is hashed and compared.
template <class TStored, class KeyOf, class Hash, class KeyEqual>
class OrderedHashTable {
public:
    using Stored = TStored;
    using Key = std::remove_cvref_t<decltype(KeyOf::Get(std::declval<const TStored&>()))>;

    // A lookup argument: the key type itself, or anything when hash and equality are both transparent.
    template <class K>
    static constexpr bool kLookupKey =
        std::is_same_v<std::remove_cvref_t<K>, Key> || TransparentLookup<Hash, KeyEqual>;

    OrderedHashTable() = default;
    OrderedHashTable(const Hash& hash, const KeyEqual& equal) : _hash(hash), _equal(equal) {}
    // The first capacity slots live in slots.memory, which the table never frees. Growth past them
    // allocates as usual; a move takes the elements into storage of the new table's own.
    explicit OrderedHashTable(PlacedSlots slots) {
        if (slots.capacity <= 0) return;
        if (slots.capacity > kMaximumCapacity) CollectionErrors::ThrowCapacityOverflow();
        Adopt(InitializeBlock(slots.memory, slots.capacity), slots.capacity, false);
    }

    static std::size_t StorageBytes(int32_t capacity) noexcept {
        return BlockEntries(capacity) * sizeof(Entry);
    }
    static constexpr std::size_t StorageAlignment() noexcept { return alignof(Entry); }

    OrderedHashTable(const OrderedHashTable& other) : _hash(other._hash), _equal(other._equal) {
        CopyFrom(other);
    }
    OrderedHashTable(OrderedHashTable&& other) noexcept
        : _hash(std::move(other._hash)), _equal(std::move(other._equal)) {
        Steal(other);
    }
    OrderedHashTable& operator=(const OrderedHashTable& other) {
        if (this != &other) {
            OrderedHashTable copy(other);
            Swap(copy);
        }
        return *this;
    }
    OrderedHashTable& operator=(OrderedHashTable&& other) noexcept {
        if (this != &other) {
            Release();
            _hash = std::move(other._hash);
            _equal = std::move(other._equal);
            Steal(other);
        }
        return *this;
    }
    ~OrderedHashTable() { Release(); }

private:
    // Only for copy assignment, whose temporary dies at once: a placed block must never move to a table
    // that could outlive its memory.
    void Swap(OrderedHashTable& other) noexcept {
        using std::swap;
        swap(_hash, other._hash);
        swap(_equal, other._equal);
        swap(_buckets, other._buckets);
        swap(_entries, other._entries);
        swap(_mask, other._mask);
        swap(_capacity, other._capacity);
        swap(_count, other._count);
        swap(_freeList, other._freeList);
        swap(_freeCount, other._freeCount);
        swap(_version, other._version);
        swap(_ownsBlock, other._ownsBlock);
    }

public:
    int32_t Count() const noexcept { return _count - _freeCount; }
    int32_t Capacity() const noexcept { return _capacity; }
    // Whether lookups go through hash codes and buckets; false while the table is small.
    bool IsHashed() const noexcept { return _buckets != nullptr; }

    // Mixes the user's hash so that power-of-two buckets stay even for weak hashes (std::hash of an
    // integer is the integer itself). The high half of the product carries every input bit.
    template <class K>
    uint32_t HashOf(const K& key) const {
        uint64_t mixed = static_cast<uint64_t>(_hash(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<uint32_t>(mixed >> 32);
    }

    // hashCode is HashOf(key) for a hashed table and is not read for a small one.
    template <class K>
    int32_t FindIndex(uint32_t hashCode, const K& key) const {
        if (_buckets == nullptr) return ScanFor(key);
        int32_t index = _buckets[hashCode & _mask] - 1;
        while (index >= 0) {
            const Entry& entry = _entries[index];
            if (entry.hashCode == hashCode && _equal(KeyOf::Get(entry.item), key)) return index;
            index = entry.next;
        }
        return -1;
    }

    template <class K>
    int32_t FindIndex(const K& key) const {
        return _buckets == nullptr ? ScanFor(key) : FindIndex(HashOf(key), key);
    }

    // The slot of key, or -1; hashCode receives what InsertNew needs (0 while the table is small).
    template <class K>
    int32_t Locate(const K& key, uint32_t& hashCode) const {
        if (_buckets == nullptr) {
            hashCode = 0;
            return ScanFor(key);
        }
        hashCode = HashOf(key);
        return FindIndex(hashCode, key);
    }

    TStored& ItemAt(int32_t index) noexcept { return _entries[index].item; }
    const TStored& ItemAt(int32_t index) const noexcept { return _entries[index].item; }

    // Builds a new element from args in the next slot (the most recently freed one, else the next unused
    // one) and links it under hashCode, which Locate gave for its key. The caller has checked that the key
    // is absent. If building the element (or hashing, on the growth that ends the small form) throws,
    // nothing has changed. args may refer to elements of this table.
    template <class... Args>
    int32_t InsertNew(uint32_t hashCode, Args&&... args) {
        const bool wasHashed = _buckets != nullptr;
        int32_t index;
        if (_freeCount > 0) {
            index = _freeList;
            Entry& slot = _entries[index];
            std::construct_at(&slot.item, std::forward<Args>(args)...);
            _freeList = kStartOfFreeList - slot.next;
            --_freeCount;
        } else {
            if (_count == _capacity) {
                Grow(_capacity == 0 ? kMinimumCapacity : NextCapacity(_capacity),
                     std::forward<Args>(args)...);
            } else {
                std::construct_at(&_entries[_count].item, std::forward<Args>(args)...);
            }
            index = _count++;
        }
        Entry& entry = _entries[index];
        if (_buckets == nullptr) {
            entry.hashCode = 0;
            entry.next = -1;
        } else {
            // The growth that built the buckets has hashed the new element already.
            if (wasHashed) entry.hashCode = hashCode;
            int32_t& bucket = _buckets[entry.hashCode & _mask];
            entry.next = bucket - 1;
            bucket = index + 1;
        }
        ++_version;
        return index;
    }

    // Unlinks and destroys the element with this key, calling beforeDestroy(element) first (it may move
    // from the element). The key is not used after the element is found, so it may refer to the element.
    template <class K, class F>
    bool Remove(const K& key, F&& beforeDestroy) {
        if (_buckets == nullptr) {
            const int32_t index = ScanFor(key);
            if (index < 0) return false;
            FreeSlot(index, beforeDestroy);
            return true;
        }
        const uint32_t hashCode = HashOf(key);
        int32_t* link = &_buckets[hashCode & _mask];
        int32_t previous = -1;
        int32_t index = *link - 1;
        while (index >= 0) {
            Entry& entry = _entries[index];
            if (entry.hashCode == hashCode && _equal(KeyOf::Get(entry.item), key)) {
                if (previous < 0) {
                    *link = entry.next + 1;
                } else {
                    _entries[previous].next = entry.next;
                }
                FreeSlot(index, beforeDestroy);
                return true;
            }
            previous = index;
            index = entry.next;
        }
        return false;
    }

    // Empties the table but keeps its storage; the next insert takes slot 0. Like the platform, this does
    // not count as a change for running enumerations: they simply end.
    void Clear() noexcept {
        if (_count == 0) return;
        DestroyItems();
        if (_buckets != nullptr) std::fill_n(_buckets, BucketCount(_capacity), 0);
        _count = 0;
        _freeList = -1;
        _freeCount = 0;
    }

    void EnsureCapacity(int32_t capacity) {
        if (capacity <= _capacity) return;
        if (capacity > kMaximumCapacity) CollectionErrors::ThrowCapacityOverflow();
        // An empty table takes exactly what is asked (a parsed JSON object knows its size); a table that
        // already holds storage at least doubles, so repeated small reserves stay amortised O(1).
        const int32_t newCapacity = _capacity == 0 ? capacity : std::max(capacity, NextCapacity(_capacity));
        ++_version;
        Resize(newCapacity);
    }

    bool IsLive(int32_t index) const noexcept { return _entries[index].next >= -1; }
    // The first slot at or after index that holds an element, or the end of the used slots.
    int32_t NextLive(int32_t index) const noexcept {
        while (index < _count && _entries[index].next < -1) ++index;
        return index;
    }
    int32_t UsedSlots() const noexcept { return _count; }
    uint32_t Version() const noexcept { return _version; }
    const Hash& HashFunction() const noexcept { return _hash; }
    const KeyEqual& KeyEquality() const noexcept { return _equal; }

private:
    struct Entry {
        uint32_t hashCode;
        // In use: the next slot of the bucket's chain, -1 at its end. Free: below -1, encoding the next
        // free slot as kStartOfFreeList - slot.
        int32_t next;
        union {
            TStored item;
        };
        Entry() noexcept {}
        ~Entry() {}
    };

    static constexpr int32_t kStartOfFreeList = -3;
    static constexpr int32_t kMinimumCapacity = 4;
    // The largest capacity kept without buckets. Growth from kMinimumCapacity doubles, so this is the
    // second block size.
    static constexpr int32_t kSmallCapacity = 8;
    static constexpr int32_t kMaximumCapacity = int32_t{1} << 30;

    static int32_t NextCapacity(int32_t capacity) {
        if (capacity >= kMaximumCapacity) CollectionErrors::ThrowCapacityOverflow();
        return capacity >= kMaximumCapacity / 2 ? kMaximumCapacity : capacity * 2;
    }

    static bool HashedAt(int32_t capacity) noexcept { return capacity > kSmallCapacity; }

    // Slots and buckets share one block: the slots first, then one int32_t bucket per slot. One
    // allocation per table, and a lookup's bucket and slot tend to sit in the same few cache lines.
    // Buckets are a power of two, at least one per slot; slots are exactly the capacity. A small table's
    // block holds only its slots.
    static int32_t BucketCount(int32_t capacity) noexcept {
        return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(capacity)));
    }
    static std::size_t BlockEntries(int32_t capacity) noexcept {
        if (!HashedAt(capacity)) return static_cast<std::size_t>(capacity);
        const auto buckets = static_cast<std::size_t>(BucketCount(capacity));
        return static_cast<std::size_t>(capacity) +
               (buckets * sizeof(int32_t) + sizeof(Entry) - 1) / sizeof(Entry);
    }
    static int32_t* BucketsOf(Entry* entries, int32_t capacity) noexcept {
        return reinterpret_cast<int32_t*>(entries + capacity);
    }
    // The block for capacity slots, every bucket empty; the slots hold no element yet.
    static Entry* AllocateBlock(int32_t capacity) {
        return InitializeBlock(std::allocator<Entry>().allocate(BlockEntries(capacity)), capacity);
    }
    static Entry* InitializeBlock(void* memory, int32_t capacity) noexcept {
        Entry* entries = static_cast<Entry*>(memory);
        std::uninitialized_default_construct_n(entries, capacity);
        if (HashedAt(capacity))
            std::uninitialized_fill_n(BucketsOf(entries, capacity), BucketCount(capacity), 0);
        return entries;
    }
    void Adopt(Entry* entries, int32_t capacity, bool owns) noexcept {
        _entries = entries;
        _capacity = capacity;
        _ownsBlock = owns;
        if (HashedAt(capacity)) {
            _buckets = BucketsOf(entries, capacity);
            _mask = static_cast<uint32_t>(BucketCount(capacity) - 1);
        }
    }
    static void FreeBlock(Entry* entries, int32_t capacity) noexcept {
        std::allocator<Entry>().deallocate(entries, BlockEntries(capacity));
    }

    // The live slot holding key, comparing it with each slot in turn (the small form's lookup).
    template <class K>
    int32_t ScanFor(const K& key) const {
        for (int32_t index = 0; index < _count; ++index) {
            const Entry& entry = _entries[index];
            if (entry.next >= -1 && _equal(KeyOf::Get(entry.item), key)) return index;
        }
        return -1;
    }

    // Destroys the element at index, after beforeDestroy(element), and puts the slot on the free list.
    // The caller has unlinked it from its chain.
    template <class F>
    void FreeSlot(int32_t index, F& beforeDestroy) {
        Entry& entry = _entries[index];
        beforeDestroy(entry.item);
        std::destroy_at(&entry.item);
        entry.next = kStartOfFreeList - _freeList;
        _freeList = index;
        ++_freeCount;
    }

    void DestroyItems() noexcept {
        if constexpr (!std::is_trivially_destructible_v<TStored>) {
            for (int32_t index = 0; index < _count; ++index) {
                if (_entries[index].next >= -1) std::destroy_at(&_entries[index].item);
            }
        }
    }

    void Release() noexcept {
        if (_entries != nullptr) {
            DestroyItems();
            if (_ownsBlock) FreeBlock(_entries, _capacity);
        }
        _ownsBlock = true;
        _buckets = nullptr;
        _entries = nullptr;
        _mask = 0;
        _capacity = _count = _freeCount = 0;
        _freeList = -1;
    }

    // A placed block stays with other: its elements move into a block of this table's own (a failure
    // to allocate it ends the program, as in any noexcept move).
    void Steal(OrderedHashTable& other) noexcept {
        if (!other._ownsBlock) {
            CloneSlots<true>(other);
            _version = other._version;
            other.Release();
            ++other._version;
            return;
        }
        _buckets = std::exchange(other._buckets, nullptr);
        _entries = std::exchange(other._entries, nullptr);
        _mask = std::exchange(other._mask, 0);
        _capacity = std::exchange(other._capacity, 0);
        _count = std::exchange(other._count, 0);
        _freeList = std::exchange(other._freeList, -1);
        _freeCount = std::exchange(other._freeCount, 0);
        _version = other._version;
        ++other._version;
    }

    // Copies the exact slot layout, free slots included, so the copy goes on filling slots as the
    // original would.
    void CopyFrom(const OrderedHashTable& other) { CloneSlots<false>(other); }

    // Builds this empty table's block with other's slot layout, copying or moving its elements.
    template <bool Move, class Source>
    void CloneSlots(Source& other) {
        if (other._capacity == 0) return;
        Entry* entries = AllocateBlock(other._capacity);
        int32_t index = 0;
        try {
            for (; index < other._count; ++index) {
                auto& source = other._entries[index];
                entries[index].hashCode = source.hashCode;
                entries[index].next = source.next;
                if (source.next < -1) continue;
                if constexpr (Move) {
                    std::construct_at(&entries[index].item, std::move(source.item));
                } else {
                    std::construct_at(&entries[index].item, source.item);
                }
            }
        } catch (...) {
            for (int32_t built = 0; built < index; ++built) {
                if (entries[built].next >= -1) std::destroy_at(&entries[built].item);
            }
            FreeBlock(entries, other._capacity);
            throw;
        }
        if (other._buckets != nullptr) {
            _buckets = BucketsOf(entries, other._capacity);
            std::copy_n(other._buckets, BucketCount(other._capacity), _buckets);
        }
        _entries = entries;
        _mask = other._mask;
        _capacity = other._capacity;
        _count = other._count;
        _freeList = other._freeList;
        _freeCount = other._freeCount;
    }

    // Moves every used slot to new storage of newCapacity slots and rebuilds the chains. With args, the
    // new element is built at slot _count first: args may refer to elements that are about to move. The
    // growth that ends the small form hashes every element, the new one included, before anything moves.
    template <class... Args>
    void Grow(int32_t newCapacity, Args&&... args) {
        const bool rehash = _buckets == nullptr && HashedAt(newCapacity);
        Entry* entries = AllocateBlock(newCapacity);
        if constexpr (sizeof...(Args) > 0) {
            try {
                std::construct_at(&entries[_count].item, std::forward<Args>(args)...);
            } catch (...) {
                FreeBlock(entries, newCapacity);
                throw;
            }
        }
        int32_t index = 0;
        try {
            if (rehash) {
                for (int32_t slot = 0; slot < _count; ++slot) {
                    if (_entries[slot].next >= -1)
                        _entries[slot].hashCode = HashOf(KeyOf::Get(_entries[slot].item));
                }
                if constexpr (sizeof...(Args) > 0)
                    entries[_count].hashCode = HashOf(KeyOf::Get(entries[_count].item));
            }
            for (; index < _count; ++index) {
                Entry& source = _entries[index];
                entries[index].hashCode = source.hashCode;
                entries[index].next = source.next;
                if (source.next >= -1)
                    std::construct_at(&entries[index].item, std::move_if_noexcept(source.item));
            }
        } catch (...) {
            for (int32_t built = 0; built < index; ++built) {
                if (entries[built].next >= -1) std::destroy_at(&entries[built].item);
            }
            if constexpr (sizeof...(Args) > 0) std::destroy_at(&entries[_count].item);
            FreeBlock(entries, newCapacity);
            throw;
        }
        if (_entries != nullptr) {
            DestroyItems();
            if (_ownsBlock) FreeBlock(_entries, _capacity);
        }
        _ownsBlock = true;
        _entries = entries;
        _capacity = newCapacity;
        if (!HashedAt(newCapacity)) return;
        _buckets = BucketsOf(entries, newCapacity);
        _mask = static_cast<uint32_t>(BucketCount(newCapacity) - 1);
        for (index = 0; index < _count; ++index) {
            Entry& entry = _entries[index];
            if (entry.next < -1) continue;
            int32_t& bucket = _buckets[entry.hashCode & _mask];
            entry.next = bucket - 1;
            bucket = index + 1;
        }
    }

    void Resize(int32_t newCapacity) { Grow(newCapacity); }

    [[no_unique_address]] Hash _hash{};
    [[no_unique_address]] KeyEqual _equal{};
    int32_t* _buckets = nullptr;  // inside _entries' block: one-based slot of each chain's head, 0 if empty
    Entry* _entries = nullptr;
    uint32_t _mask = 0;  // bucket count - 1
    int32_t _capacity = 0;
    int32_t _count = 0;  // slots used so far, free ones included
    int32_t _freeList = -1;
    int32_t _freeCount = 0;
    uint32_t _version = 0;   // changes when an element is added or the storage is replaced
    bool _ownsBlock = true;  // false while _entries is a placed block
};

// Table is an OrderedHashTable, const for read-only walks. Walks the used slots of a table, skipping free
// ones, and yields Projection::Get(element). Each step checks that no element was added since the walk began;
// removing elements or clearing is allowed (a cleared table simply ends the walk). An end iterator is any
// iterator past the last used slot, so a walk stays well-defined when the table shrinks under it.
template <class Table, class Projection>
class TableIterator {
    using Element =
        std::conditional_t<std::is_const_v<Table>, const typename Table::Stored, typename Table::Stored>;

public:
    using iterator_category = std::forward_iterator_tag;
    using reference = decltype(Projection::Get(std::declval<Element&>()));
    using value_type = std::remove_cvref_t<reference>;
    using pointer = std::add_pointer_t<reference>;
    using difference_type = std::ptrdiff_t;

    TableIterator() = default;
    TableIterator(Table* table, int32_t index) noexcept
        : _table(table), _index(table->NextLive(index)), _version(table->Version()) {}

    reference operator*() const noexcept { return Projection::Get(_table->ItemAt(_index)); }
    pointer operator->() const noexcept { return std::addressof(**this); }

    TableIterator& operator++() {
        if (_version != _table->Version()) CollectionErrors::ThrowCollectionModified();
        _index = _table->NextLive(_index + 1);
        return *this;
    }
    TableIterator operator++(int) {
        TableIterator before = *this;
        ++*this;
        return before;
    }

    friend bool operator==(const TableIterator& left, const TableIterator& right) noexcept {
        bool leftAtEnd = left.AtEnd();
        bool rightAtEnd = right.AtEnd();
        if (leftAtEnd || rightAtEnd) return leftAtEnd == rightAtEnd;
        return left._index == right._index;
    }

private:
    bool AtEnd() const noexcept { return _table == nullptr || _index >= _table->UsedSlots(); }

    Table* _table = nullptr;
    int32_t _index = 0;
    uint32_t _version = 0;
};

// A live view of a table's elements through a projection (a dictionary's keys or values).
template <class Table, class Projection>
class TableView {
public:
    using iterator = TableIterator<Table, Projection>;
    using value_type = typename iterator::value_type;

    explicit TableView(Table& table) noexcept : _table(&table) {}

    iterator begin() const noexcept { return iterator(_table, 0); }
    iterator end() const noexcept { return iterator(_table, _table->UsedSlots()); }
    int32_t Count() const noexcept { return _table->Count(); }
    // A copy of the elements in enumeration order.
    std::vector<value_type> ToList() const {
        std::vector<value_type> list;
        list.reserve(static_cast<std::size_t>(Count()));
        for (auto&& element : *this) list.push_back(element);
        return list;
    }

private:
    Table* _table;
};

}  // namespace System::Detail
