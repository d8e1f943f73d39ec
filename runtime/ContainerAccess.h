// Type-erased access to containers for code that only has a TypeInfo (the JSON codec, admin panels):
// count, enumerate, clear and add, and for maps key/value pairs. TypeOf<C>() of a container type gives
// a constructed generic (List`1[System.String]) whose Container() is one of these.
//
// Making a container template known takes one ContainerTraits specialization, placed in the container's
// own header (or a small bridge header included wherever TypeOf of the container is used):
//
//   template <class T>
//   struct System::ContainerTraits<Stack<T>> {
//       static constexpr ContainerKind kind = ContainerKind::Stack;
//       static constexpr std::string_view genericName = "System.Collections.Generic.Stack`1";
//       using Element = T;
//       static void Add(Stack<T>& c, T&& item) { c.Push(std::move(item)); }     // the platform's add
//       template <class F>
//       static void ForEach(const Stack<T>& c, F&& f) { for (const T& item : c) f(item); }
//   };
//
// A map declares `using Key = K; using Value = V;` instead of Element, and
//   static void Add(Dictionary<K, V>& c, K&& key, V&& value);        // throws on a duplicate key
//   template <class F> static void ForEach(const Dictionary<K, V>& c, F&& f);  // f(key, value)
// ForEach walks the platform's enumeration order (insertion order for Dictionary, top first for Stack).
// Count and Clear default to size()/clear() or Count()/Clear() members; define static Count(c)/Clear(c)
// in the traits for anything else. Optional members: `static constexpr std::string_view module` (default
// "mscorlib"), and for lists `static Element& Emplace(C&)` and `static void Reserve(C&, std::size_t)`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/TypeAccess.h"

namespace System {

enum class ContainerKind : std::uint8_t {
    List,
    HashSet,
    SortedSet,
    Stack,
    Queue,
    Dictionary,
    SortedDictionary,
    Tuple,
    Nullable,
};

class ContainerAccess {
public:
    using ElementVisitor = void (*)(void* context, const TypeInfo& type, const void* element);
    using PairVisitor = void (*)(void* context, const void* key, const void* value);
    struct Operations {
        std::size_t (*count)(const void* container) = nullptr;
        void (*clear)(void* container) = nullptr;
        void (*add)(void* container, Object& item, bool move) = nullptr;
        void (*addPair)(void* container, Object& key, Object& value, bool move) = nullptr;
        void (*forEach)(const void* container, void* context, ElementVisitor visit) = nullptr;
        void (*forEachPair)(const void* container, void* context, PairVisitor visit) = nullptr;
        // Optional, for lists that can grow in place: a new value-initialised element appended, by address,
        // and room for more elements.
        void* (*emplace)(void* container) = nullptr;
        void (*reserve)(void* container, std::size_t count) = nullptr;
    };

    ContainerAccess(ContainerKind kind, const TypeInfo* keyType, const TypeInfo& elementType,
                    const Operations& operations)
        : _kind(kind), _keyType(keyType), _elementType(&elementType), _operations(operations) {}

    ContainerKind Kind() const { return _kind; }
    bool IsMap() const {
        return _kind == ContainerKind::Dictionary || _kind == ContainerKind::SortedDictionary;
    }
    // Maps: the key type; null otherwise.
    const TypeInfo* KeyType() const { return _keyType; }
    // The element type (maps: the value type; tuples: System.Object, each item reports its own type).
    const TypeInfo& ElementType() const { return *_elementType; }

    // `container` is the address of the container (TypeInfo storage, e.g. Object::Data()).
    std::size_t Count(const void* container) const { return _operations.count(container); }
    void Clear(void* container) const;
    // The platform's add (Add, Push, Enqueue; a Nullable takes the value). InvalidCastException for an
    // item of another type; NotSupportedException on maps and tuples.
    void Add(void* container, const Object& item) const;
    void Add(void* container, Object&& item) const;
    // Maps only: ArgumentException on a duplicate key.
    void Add(void* container, const Object& key, const Object& value) const;

    // Lists whose traits define Emplace (std::vector, Stack): appends a value-initialised element and
    // returns the address of its storage, so a reader can fill it without boxing. Null when not supported.
    bool CanEmplace() const { return _operations.emplace != nullptr; }
    void* Emplace(void* container) const { return _operations.emplace(container); }
    // Room for `count` elements where the traits define Reserve; otherwise nothing.
    void Reserve(void* container, std::size_t count) const {
        if (_operations.reserve != nullptr) _operations.reserve(container, count);
    }

    // visit(const TypeInfo& type, const void* element) per element, in enumeration order; for a map the
    // elements are the values.
    template <class F>
    void ForEach(const void* container, F&& visit) const {
        using Visitor = std::remove_reference_t<F>;
        _operations.forEach(container, const_cast<void*>(static_cast<const void*>(&visit)),
                            [](void* context, const TypeInfo& type, const void* element) {
                                (*static_cast<Visitor*>(context))(type, element);
                            });
    }
    // Maps only: visit(const void* key, const void* value) per entry, in enumeration order.
    template <class F>
    void ForEachPair(const void* container, F&& visit) const {
        using Visitor = std::remove_reference_t<F>;
        if (_operations.forEachPair == nullptr) throw NotSupportedException("The container is not a map.");
        _operations.forEachPair(container, const_cast<void*>(static_cast<const void*>(&visit)),
                                [](void* context, const void* key, const void* value) {
                                    (*static_cast<Visitor*>(context))(key, value);
                                });
    }

private:
    ContainerKind _kind;
    const TypeInfo* _keyType;
    const TypeInfo* _elementType;
    Operations _operations;
};

// ---- the standard containers ----

template <class T, class Allocator>
struct ContainerTraits<std::vector<T, Allocator>> {
    static constexpr ContainerKind kind = ContainerKind::List;
    static constexpr std::string_view genericName = "System.Collections.Generic.List`1";
    using Element = T;
    static void Add(std::vector<T, Allocator>& container, T&& item) { container.push_back(std::move(item)); }
    // Not for std::vector<bool>, whose elements have no address.
    static T& Emplace(std::vector<T, Allocator>& container) requires(!std::is_same_v<T, bool>) {
        return container.emplace_back();
    }
    static void Reserve(std::vector<T, Allocator>& container, std::size_t count) { container.reserve(count); }
    template <class F>
    static void ForEach(const std::vector<T, Allocator>& container, F&& visit) {
        for (const T& item : container) visit(item);
    }
};

template <class T, class Compare, class Allocator>
struct ContainerTraits<std::set<T, Compare, Allocator>> {
    static constexpr ContainerKind kind = ContainerKind::SortedSet;
    static constexpr std::string_view genericName = "System.Collections.Generic.SortedSet`1";
    using Element = T;
    // The platform's SortedSet.Add ignores an element already present.
    static void Add(std::set<T, Compare, Allocator>& container, T&& item) {
        container.insert(std::move(item));
    }
    template <class F>
    static void ForEach(const std::set<T, Compare, Allocator>& container, F&& visit) {
        for (const T& item : container) visit(item);
    }
};

template <class K, class V, class Compare, class Allocator>
struct ContainerTraits<std::map<K, V, Compare, Allocator>> {
    static constexpr ContainerKind kind = ContainerKind::SortedDictionary;
    static constexpr std::string_view genericName = "System.Collections.Generic.SortedDictionary`2";
    using Key = K;
    using Value = V;
    static void Add(std::map<K, V, Compare, Allocator>& container, K&& key, V&& value) {
        if (!container.emplace(std::move(key), std::move(value)).second) {
            throw ArgumentException("An item with the same key has already been added.");
        }
    }
    template <class F>
    static void ForEach(const std::map<K, V, Compare, Allocator>& container, F&& visit) {
        for (const auto& [key, value] : container) visit(key, value);
    }
};

}  // namespace System
