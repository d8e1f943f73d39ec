// A map that keeps at most a number of entries and a number of bytes (each entry says what it weighs),
// dropping the least recently used first. Values are shared pointers, so an entry dropped while a caller
// still holds it stays valid for that caller. Main thread only, as all UI work is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>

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

    // The value for `key`, now the most recently used; null (a miss) when absent.
    std::shared_ptr<const Value> Find(const Key& key) {
        const auto found = _index.find(key);
        if (found == _index.end()) {
            ++_stats.misses;
            return nullptr;
        }
        ++_stats.hits;
        _order.splice(_order.begin(), _order, found->second);
        return found->second->value;
    }

    // Adds or replaces the value for `key` as the most recently used, then drops the oldest entries until
    // both bounds hold. An entry heavier than the byte bound alone is not kept.
    void Insert(const Key& key, std::shared_ptr<const Value> value, std::size_t bytes) {
        if (const auto found = _index.find(key); found != _index.end()) Erase(found->second);
        if (_maxEntries == 0 || bytes > _maxBytes) return;
        _order.push_front(Entry{key, std::move(value), bytes});
        _index.emplace(key, _order.begin());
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
        _index.clear();
        _order.clear();
        _bytes = 0;
    }

    std::size_t Count() const { return _order.size(); }
    std::size_t Bytes() const { return _bytes; }
    std::size_t MaxEntries() const { return _maxEntries; }
    std::size_t MaxBytes() const { return _maxBytes; }
    const Stats& Counters() const { return _stats; }

private:
    struct Entry {
        Key key;
        std::shared_ptr<const Value> value;
        std::size_t bytes;
    };
    using Iterator = typename std::list<Entry>::iterator;

    void Erase(Iterator at) {
        _bytes -= at->bytes;
        _index.erase(at->key);
        _order.erase(at);
    }

    std::size_t _maxEntries;
    std::size_t _maxBytes;
    std::size_t _bytes = 0;
    std::list<Entry> _order;  // most recently used first
    std::unordered_map<Key, Iterator, Hash> _index;
    Stats _stats;
};

}  // namespace Engine
