// A map that keeps at most a number of entries and a number of bytes (each entry says what it weighs),
// dropping the least recently used first. Values are shared pointers, so an entry dropped while a caller
// still holds it stays valid for that caller. Main thread only, as all UI work is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
public:
    struct Stats {
        std::uint64_t hits = 0;
        std::uint64_t misses = 0;
        std::uint64_t evictions = 0;
    };

    LruCache(std::size_t maxEntries, std::size_t maxBytes) : _maxEntries(maxEntries), _maxBytes(maxBytes) {}

    // The value for `key`, now the most recently used; null (a miss) when absent. `key` may also be any
    // type that Hash hashes as the Key it equals and that compares equal with it, so a look-up need not
    // build a Key.
    template <typename Probe = Key>
    std::shared_ptr<const Value> Find(const Probe& key) {
        const std::size_t slot = SlotOf(key, Hash()(key));
        if (slot == kNone) {
            ++_stats.misses;
            return nullptr;
        }
        ++_stats.hits;
        const Iterator at = _slots[slot].entry;
        _order.splice(_order.begin(), _order, at);
        return at->value;
    }

    // Adds or replaces the value for `key` as the most recently used, then drops the oldest entries until
    // both bounds hold. An entry heavier than the byte bound alone is not kept.
    void Insert(Key key, std::shared_ptr<const Value> value, std::size_t bytes) {
        const std::size_t hash = Hash()(key);
        if (const std::size_t slot = SlotOf(key, hash); slot != kNone) Erase(_slots[slot].entry);
        if (_maxEntries == 0 || bytes > _maxBytes) return;
        _order.push_front(Entry{std::move(key), hash, std::move(value), bytes});
        Place(hash, _order.begin());
        _bytes += bytes;
        while (_order.size() > _maxEntries || _bytes > _maxBytes) {
            Erase(std::prev(_order.end()));
            ++_stats.evictions;
        }
    }

    void SetCapacity(std::size_t maxEntries, std::size_t maxBytes) {
        _maxEntries = maxEntries;
        _maxBytes = maxBytes;
        while (!_order.empty() && (_order.size() > _maxEntries || _bytes > _maxBytes)) {
            Erase(std::prev(_order.end()));
            ++_stats.evictions;
        }
    }
    void Clear() {
        _slots.clear();
        _order.clear();
        _bytes = 0;
    }

    std::size_t Count() const { return _order.size(); }
    std::size_t Bytes() const { return _bytes; }
    std::size_t MaxEntries() const { return _maxEntries; }
    std::size_t MaxBytes() const { return _maxBytes; }
    const Stats& Counters() const { return _stats; }

private:
    // Each key is held once, in its entry (list nodes never move), and hashed once per call. The index is
    // one flat table probed linearly from the hash, at most half full: a look-up or a drop touches a slot
    // or two rather than a chain of nodes.
    struct Entry {
        Key key;
        std::size_t hash;
        std::shared_ptr<const Value> value;
        std::size_t bytes;
    };
    using Iterator = typename std::list<Entry>::iterator;
    struct Slot {
        std::size_t hash = 0;
        Iterator entry;
        bool used = false;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    std::size_t Mask() const { return _slots.size() - 1; }

    template <typename Probe>
    std::size_t SlotOf(const Probe& key, std::size_t hash) const {
        if (_slots.empty()) return kNone;
        for (std::size_t at = hash & Mask();; at = (at + 1) & Mask()) {
            const Slot& slot = _slots[at];
            if (!slot.used) return kNone;
            if (slot.hash == hash && slot.entry->key == key) return at;
        }
    }

    void Place(std::size_t hash, Iterator entry) {
        if ((_order.size() + 1) * 2 > _slots.size()) Grow();
        std::size_t at = hash & Mask();
        while (_slots[at].used) at = (at + 1) & Mask();
        _slots[at] = Slot{hash, entry, true};
    }

    void Grow() {
        std::vector<Slot> old = std::move(_slots);
        _slots.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
        for (const Slot& slot : old) {
            if (!slot.used) continue;
            std::size_t at = slot.hash & Mask();
            while (_slots[at].used) at = (at + 1) & Mask();
            _slots[at] = slot;
        }
    }

    void Erase(Iterator entry) {
        std::size_t hole = entry->hash & Mask();
        while (!_slots[hole].used || _slots[hole].entry != entry) hole = (hole + 1) & Mask();
        // Moves later slots of the same run back into the hole, so no probe stops short of its key.
        for (std::size_t at = (hole + 1) & Mask(); _slots[at].used; at = (at + 1) & Mask()) {
            const std::size_t home = _slots[at].hash & Mask();
            // Whether `home` lies cyclically in (hole, at]: then the slot must stay where it is.
            const bool stays = hole <= at ? (home > hole && home <= at) : (home > hole || home <= at);
            if (stays) continue;
            _slots[hole] = _slots[at];
            hole = at;
        }
        _slots[hole] = Slot{};
        _bytes -= entry->bytes;
        _order.erase(entry);
    }

    std::size_t _maxEntries;
    std::size_t _maxBytes;
    std::size_t _bytes = 0;
    std::list<Entry> _order;  // most recently used first
    std::vector<Slot> _slots;
    Stats _stats;
};

}  // namespace Engine
