// A set kept as a hash set at run time and as the array "m_keys" in assets.
#pragma once

#include <optional>
#include <vector>

#include "engine/ISerializationCallbackReceiver.h"
#include "runtime/HashSet.h"
#include "sdk/data/ISerializableHashedStorage.h"
#include "sdk/data/SerializableHashSetBase.h"

namespace Zorv::Ostrel::Tools {

template <class T>
class SerializableHashSet : public SerializableHashSetBase,
                            public ISerializableHashedStorage,
                            public Engine::ISerializationCallbackReceiver {
public:
    // Clears the set, then adds every element of `set`.
    template <class Source>
    void CopyFrom(const Source& set) {
        m_HashSet.Clear();
        for (const auto& item : set) m_HashSet.Add(item);
    }

    void OnBeforeSerialize() override {
        m_keys.emplace();
        m_keys->reserve(static_cast<std::size_t>(m_HashSet.Count()));
        for (const auto& item : m_HashSet) m_keys->push_back(item);
    }

    // Only with the array present: the set becomes its elements (duplicates collapse) and it is dropped.
    void OnAfterDeserialize() override {
        if (!m_keys) return;
        m_HashSet.Clear();
        for (const auto& item : *m_keys) m_HashSet.Add(item);
        m_keys.reset();
    }

    int Count() const { return m_HashSet.Count(); }
    bool IsReadOnly() const { return false; }
    bool Add(const T& item) { return m_HashSet.Add(item); }
    bool Contains(const T& item) const { return m_HashSet.Contains(item); }
    bool Remove(const T& item) { return m_HashSet.Remove(item); }
    void Clear() { m_HashSet.Clear(); }
    auto begin() const { return m_HashSet.begin(); }
    auto end() const { return m_HashSet.end(); }

    // Stored in assets; absent outside a save or load.
    std::optional<std::vector<T>> m_keys;

protected:
    // The live data; never stored.
    System::HashSet<T> m_HashSet;
};

}  // namespace Zorv::Ostrel::Tools
