// A one-to-one map, searchable both ways: each key has one value and each value one key. The buses keep
// their listener tables in it (listener by id, id by listener).
//
// Lookups by value have their own names (GetKey, TryGetKey, RemoveValue, ContainsValue), so the map also
// works when TKey and TValue are the same type. Iteration yields the forward pairs as
// `const System::KeyValuePair<TKey, TValue>&`.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "runtime/CollectionErrors.h"
#include "runtime/Dictionary.h"
#include "runtime/KeyText.h"
#include "runtime/KeyValuePair.h"

namespace Zorv::Tovak::Tools {

template <class TKey, class TValue>
class Map {
public:
    using Pair = System::KeyValuePair<TKey, TValue>;
    using iterator = typename System::Dictionary<TKey, TValue>::iterator;
    using const_iterator = iterator;

    int32_t Count() const noexcept { return _forward.Count(); }
    typename System::Dictionary<TKey, TValue>::KeyCollection Keys() const noexcept { return _forward.Keys(); }
    typename System::Dictionary<TValue, TKey>::KeyCollection Values() const noexcept {
        return _reverse.Keys();
    }
    bool IsReadOnly() const noexcept { return false; }

    // The value of key / the key of value; KeyNotFoundException when absent.
    const TValue& Get(const TKey& key) const { return _forward.Get(key); }
    const TKey& GetKey(const TValue& value) const { return _reverse.Get(value); }

    // True and the value of key; else false and TValue's default.
    bool TryGetValue(const TKey& key, TValue& value) const { return _forward.TryGetValue(key, value); }
    // True and the key of value; else false and TKey's default.
    bool TryGetKey(const TValue& value, TKey& key) const { return _reverse.TryGetValue(value, key); }

    // Adds the pair both ways. A key or a value already present throws ArgumentException "An item with
    // the same key has already been added. Key: <key or value>" before anything changes, so the two
    // tables stay each other's inverse.
    void Add(const TKey& key, const TValue& value) {
        if (_forward.ContainsKey(key)) ThrowDuplicate(key);
        if (_reverse.ContainsKey(value)) ThrowDuplicate(value);
        _forward.Add(key, value);
        try {
            _reverse.Add(value, key);
        } catch (...) {
            _forward.Remove(key);
            throw;
        }
    }
    void Add(const Pair& pair) { Add(pair.Key, pair.Value); }

    // Removes key and its value; false when the key is absent.
    bool Remove(const TKey& key) {
        // The value leaves the reverse table while the forward pair still holds it; key is not read
        // again once found, so it may be a reference into either table.
        return _forward.RemoveWith(key, [this](Pair& pair) { _reverse.Remove(pair.Value); });
    }
    // Removes value and its key; false when the value is absent.
    bool RemoveValue(const TValue& value) {
        return _reverse.RemoveWith(
            value, [this](System::KeyValuePair<TValue, TKey>& pair) { _forward.Remove(pair.Value); });
    }
    // Removes the pair's key; the pair's value is not compared.
    bool Remove(const Pair& pair) { return Remove(pair.Key); }

    bool ContainsKey(const TKey& key) const { return _forward.ContainsKey(key); }
    bool ContainsValue(const TValue& value) const { return _reverse.ContainsKey(value); }
    // Whether the pair's key is present; the pair's value is not compared.
    bool Contains(const Pair& pair) const { return _forward.ContainsKey(pair.Key); }

    void Clear() noexcept {
        _forward.Clear();
        _reverse.Clear();
    }

    iterator begin() const noexcept { return _forward.begin(); }
    iterator end() const noexcept { return _forward.end(); }

private:
    template <class T>
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowDuplicate(const T& key) {
        System::CollectionErrors::ThrowDuplicateKey(System::KeyText(key));
    }

    System::Dictionary<TKey, TValue> _forward;
    System::Dictionary<TValue, TKey> _reverse;
};

}  // namespace Zorv::Tovak::Tools
