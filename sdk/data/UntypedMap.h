// A type-erased view of one map instance for code that only has a TypeInfo (the JSON codec): count,
// enumerate, look up, set and clear with boxed keys and values. The indexer gives a null Object for a
// missing key. Maps that are registered classes (the named serializable maps) carry their table as the
// type attribute `UntypedMap::Access`, made with `UntypedMap::AccessFor<Map>()`; the writer uses the
// same table to write such a class as the map it wraps.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "runtime/ContainerAccess.h"
#include "runtime/Object.h"

namespace Zorv::Ostrel::Tools {

class UntypedMap {
public:
    // Per-type operations; `instance` points at an object of exactly the registered type.
    struct Access {
        const System::TypeInfo& (*keyType)() = nullptr;
        const System::TypeInfo& (*valueType)() = nullptr;
        // The wrapped map's type (a Dictionary`2 with container access) and the map inside an instance.
        const System::TypeInfo& (*mapType)() = nullptr;
        const void* (*map)(const void* instance) = nullptr;
        std::int32_t (*count)(const void* instance) = nullptr;
        void (*clear)(void* instance) = nullptr;
        // Null when the key is absent or of another type.
        System::Object (*get)(const void* instance, const System::Object& key) = nullptr;
        // Adds or replaces; InvalidCastException for a key or value of another type.
        void (*set)(void* instance, const System::Object& key, const System::Object& value) = nullptr;
        void (*forEach)(const void* instance, void* context,
                        void (*visit)(void* context, System::Object key, System::Object value)) = nullptr;
    };

    // The table for a map class M with `using Map = ...`, `const Map& Inner() const`, Count(), Clear(),
    // Set(key, value) and iteration over entries with .Key and .Value (the serializable maps).
    template <class M>
    static Access AccessFor();

    // The view of `instance` (of exactly `type`) when the type carries an Access attribute.
    static std::optional<UntypedMap> Of(const System::TypeInfo& type, void* instance);

    UntypedMap(const Access& access, void* instance) : _access(&access), _instance(instance) {}

    const System::TypeInfo& KeyType() const { return _access->keyType(); }
    const System::TypeInfo& ValueType() const { return _access->valueType(); }
    std::int32_t Count() const { return _access->count(_instance); }
    void Clear() const { _access->clear(_instance); }
    bool ContainsKey(const System::Object& key) const { return !_access->get(_instance, key).IsNull(); }
    System::Object operator[](const System::Object& key) const { return _access->get(_instance, key); }
    void Set(const System::Object& key, const System::Object& value) const {
        _access->set(_instance, key, value);
    }
    // visit(Object key, Object value) per entry in the map's enumeration order.
    template <class F>
    void ForEach(F&& visit) const {
        using Visitor = std::remove_reference_t<F>;
        _access->forEach(_instance, const_cast<void*>(static_cast<const void*>(&visit)),
                         [](void* context, System::Object key, System::Object value) {
                             (*static_cast<Visitor*>(context))(std::move(key), std::move(value));
                         });
    }

private:
    const Access* _access;
    void* _instance;
};

template <class M>
UntypedMap::Access UntypedMap::AccessFor() {
    using Traits = System::ContainerTraits<typename M::Map>;
    using K = typename Traits::Key;
    using V = typename Traits::Value;
    Access access;
    access.keyType = []() -> const System::TypeInfo& { return System::TypeOf<K>(); };
    access.valueType = []() -> const System::TypeInfo& { return System::TypeOf<V>(); };
    access.mapType = &System::TypeOf<typename M::Map>;
    access.map = [](const void* instance) -> const void* {
        return &static_cast<const M*>(instance)->Inner();
    };
    access.count = [](const void* instance) -> std::int32_t {
        return static_cast<const M*>(instance)->Count();
    };
    access.clear = [](void* instance) { static_cast<M*>(instance)->Clear(); };
    access.get = [](const void* instance, const System::Object& key) -> System::Object {
        if (key.GetType() != &System::TypeOf<K>()) return {};
        const auto& map = static_cast<const M*>(instance)->Inner();
        const V* found = map.Find(key.Unbox<K>());
        return found != nullptr ? System::Object(*found) : System::Object();
    };
    access.set = [](void* instance, const System::Object& key, const System::Object& value) {
        K typedKey{};
        V typedValue{};
        System::TypeOf<K>().Unbox(key, &typedKey);
        System::TypeOf<V>().Unbox(value, &typedValue);
        static_cast<M*>(instance)->Set(typedKey, std::move(typedValue));
    };
    access.forEach = [](const void* instance, void* context,
                        void (*visit)(void*, System::Object, System::Object)) {
        for (const auto& entry : *static_cast<const M*>(instance)) {
            visit(context, System::Object(entry.Key), System::Object(entry.Value));
        }
    };
    return access;
}

}  // namespace Zorv::Ostrel::Tools
