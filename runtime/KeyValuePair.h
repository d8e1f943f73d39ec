// A key with its value: what iterating a Dictionary yields and what a pair-taking Add accepts.
// Works with structured bindings: `for (const auto& [key, value] : dictionary)`.
#pragma once

#include <utility>

namespace System {

template <class TKey, class TValue>
struct KeyValuePair {
    TKey Key;
    TValue Value;

    KeyValuePair() = default;
    // A constructor rather than aggregate initialization, so that containers can build pairs in place
    // with parentheses on every compiler we support.
    template <class K, class V>
    KeyValuePair(K&& key, V&& value) : Key(std::forward<K>(key)), Value(std::forward<V>(value)) {}
};

template <class K, class V>
KeyValuePair(K, V) -> KeyValuePair<K, V>;

}  // namespace System
