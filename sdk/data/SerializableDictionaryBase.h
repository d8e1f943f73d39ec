// The root of the SDK's serializable maps: an ordinary ordered map at run time that stores itself in an
// asset as two parallel arrays, "m_keys" and "m_values". `Base<K, V>` holds the map and the arrays.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "engine/ISerializationCallbackReceiver.h"
#include "runtime/Dictionary.h"
#include "sdk/data/ISerializableHashedStorage.h"

namespace Zorv::Ostrel::Tools {

class SerializableDictionaryBase {
public:
    virtual ~SerializableDictionaryBase() = default;

    template <class TKey, class TValue>
    class Base;
};

template <class TKey, class TValue>
class SerializableDictionaryBase::Base : public SerializableDictionaryBase,
                                         public ISerializableHashedStorage,
                                         public Engine::ISerializationCallbackReceiver {
public:
    using Map = System::Dictionary<TKey, TValue>;

    // Clears the map, then stores every entry of `dict`; a later duplicate replaces an earlier one.
    template <class Source>
    void CopyFrom(const Source& dict) {
        m_Dict.Clear();
        for (const auto& [key, value] : dict) m_Dict.Set(key, value);
    }

    // The arrays become the map's entries in its enumeration order.
    void OnBeforeSerialize() override {
        const auto count = static_cast<std::size_t>(m_Dict.Count());
        m_keys.emplace();
        m_keys->reserve(count);
        m_values.emplace(count);
        std::size_t index = 0;
        for (const auto& entry : m_Dict) {
            m_keys->push_back(entry.Key);
            SetValue(*m_values, index++, entry.Value);
        }
    }

    // Only with both arrays present and of equal length: the map becomes their entries (a repeated key
    // keeps the later value) and the arrays are dropped. Otherwise nothing changes.
    void OnAfterDeserialize() override {
        if (!m_keys || !m_values || m_keys->size() != m_values->size()) return;
        m_Dict.Clear();
        for (std::size_t i = 0; i < m_keys->size(); ++i) m_Dict.Set((*m_keys)[i], GetValue(*m_values, i));
        m_keys.reset();
        m_values.reset();
    }

    const Map& Inner() const { return m_Dict; }
    int Count() const { return m_Dict.Count(); }
    bool IsReadOnly() const { return false; }
    // KeyNotFoundException for a missing key.
    const TValue& Get(const TKey& key) const { return m_Dict.Get(key); }
    void Set(const TKey& key, TValue value) { m_Dict.Set(key, std::move(value)); }
    void Add(const TKey& key, TValue value) { m_Dict.Add(key, std::move(value)); }
    bool ContainsKey(const TKey& key) const { return m_Dict.ContainsKey(key); }
    bool Remove(const TKey& key) { return m_Dict.Remove(key); }
    bool TryGetValue(const TKey& key, TValue& value) const { return m_Dict.TryGetValue(key, value); }
    void Clear() { m_Dict.Clear(); }
    auto Keys() const { return m_Dict.Keys(); }
    auto Values() const { return m_Dict.Values(); }
    auto begin() const { return m_Dict.begin(); }
    auto end() const { return m_Dict.end(); }

    // Stored in assets; absent outside a save or load.
    std::optional<std::vector<TKey>> m_keys;
    std::optional<std::vector<TValue>> m_values;

protected:
    virtual void SetValue(std::vector<TValue>& storage, std::size_t index, const TValue& value) = 0;
    virtual TValue GetValue(const std::vector<TValue>& storage, std::size_t index) const = 0;

    // The live data; never stored.
    Map m_Dict;
};

}  // namespace Zorv::Ostrel::Tools
