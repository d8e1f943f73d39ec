// TypeOf<T>(): the TypeInfo of a registered C++ type, resolved at compile time (an unregistered type does
// not compile). Covers registered classes, structs and enums, the primitives (System.Int32 ...),
// std::string (System.String), Object (System.Object), const TypeInfo* (System.Type), std::shared_ptr<C>
// (the class C), std::optional<T> (Nullable`1), std::tuple (Tuple`n) and every container with a
// ContainerTraits specialization (std::vector as List`1, std::map as SortedDictionary`2, std::set as
// SortedSet`1; see ContainerAccess.h for adding more).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "runtime/ConstructorInfo.h"
#include "runtime/ContainerAccess.h"
#include "runtime/Object.h"
#include "runtime/ParameterInfo.h"

namespace System {

namespace Internal {
// Declared ahead of its definition because TypeOf names it in the container branch, while the
// members of ContainerType call TypeOf in turn.
template <class C>
struct ContainerType;
}  // namespace Internal

// References and const are stripped first, so TypeOf<const int&>() and TypeOf<int>() give the same
// TypeInfo. The branches are tried in order and the first match wins: a registered class is taken
// as itself even if it would also satisfy one of the later tests.
template <class T>
const TypeInfo& TypeOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (DeclaredClass<U>) {
        return TypeAccess::Get<U>();
    } else if constexpr (HasTypeOfTraits<U>) {
        return TypeOfTraits<U>::Get();
    } else if constexpr (HasContainerTraits<U>) {
        return Internal::ContainerType<U>::Get();
    } else if constexpr (HasEnumRegistration<U>) {
        // The overload is found by argument-dependent lookup: TypeTag<U> brings in the namespace
        // of U, which is why RT_ENUM has to stand in the enum's own namespace. The function only
        // hands over the TypeInfo, so the registration body is run separately by EnsureDescribed
        // before the caller sees it.
        const TypeInfo& info = RtEnumTypeInfo(TypeTag<U>{});
        TypeAccess::EnsureDescribed(info);
        return info;
    } else {
        // The condition depends on U, so it is evaluated only when this branch is instantiated. A
        // plain false could be rejected in the template itself, even for registered types.
        static_assert(
            kAlwaysFalse<U>,
            "TypeOf<T>: T is not registered. Classes: RT_CLASS/RT_STRUCT/RT_INTERFACE in the body and "
            "RT_DEFINE_TYPE in the .cpp; enums: RT_ENUM and RT_DEFINE_ENUM; containers: a "
            "ContainerTraits specialization; a derived class needs its own registration.");
    }
}

// For registration code: the TypeInfo without running the type's registration body, which may be the
// one in progress or may refer back to the type being built (TypeInfo runs it on first real use).
template <class T>
const TypeInfo& DeclaredTypeOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (DeclaredClass<U>) {
        return TypeAccess::Declared<U>();
    } else if constexpr (Internal::SharedPtrTraits<U>::value && HasTypeOfTraits<U>) {
        // Unwraps the pointer and asks again for the class it holds. Without this branch a
        // std::shared_ptr<C> would fall through to TypeOf, which runs the registration body of C,
        // the very thing this function avoids.
        return DeclaredTypeOf<typename Internal::SharedPtrTraits<U>::Element>();
    } else if constexpr (HasEnumRegistration<U>) {
        return RtEnumTypeInfo(TypeTag<U>{});
    } else {
        // Primitives and containers end up here. A container can be built in the middle of a
        // registration because its own arguments are resolved through DeclaredStorageTypeOf: a
        // std::vector<std::shared_ptr<C>> field can be described while C itself is still being
        // registered.
        return TypeOf<U>();
    }
}

// DeclaredTypeOf for what is stored (fields, elements, parameters): rejects a reference type by value.
template <class T>
const TypeInfo& DeclaredStorageTypeOf() {
    static_assert(!SharedKind<std::remove_cvref_t<T>>,
                  "a registered class is held through std::shared_ptr in fields, containers and parameters");
    return DeclaredTypeOf<T>();
}

// Get is declared here without a body, so each listed type also needs a definition in a .cpp. The
// macro is undefined after the list to keep it out of including files.
#define RT_STANDARD_TYPE_(TYPE)       \
    template <>                       \
    struct TypeOfTraits<TYPE> {       \
        static const TypeInfo& Get(); \
    }

RT_STANDARD_TYPE_(bool);
RT_STANDARD_TYPE_(std::int8_t);
RT_STANDARD_TYPE_(std::uint8_t);
RT_STANDARD_TYPE_(std::int16_t);
RT_STANDARD_TYPE_(std::uint16_t);
RT_STANDARD_TYPE_(std::int32_t);
RT_STANDARD_TYPE_(std::uint32_t);
RT_STANDARD_TYPE_(std::int64_t);
RT_STANDARD_TYPE_(std::uint64_t);
RT_STANDARD_TYPE_(float);
RT_STANDARD_TYPE_(double);
RT_STANDARD_TYPE_(char32_t);
RT_STANDARD_TYPE_(std::string);
RT_STANDARD_TYPE_(Object);
RT_STANDARD_TYPE_(const TypeInfo*);
RT_STANDARD_TYPE_(void);

#undef RT_STANDARD_TYPE_

// A pointer and its class share one TypeInfo, so TypeOf<std::shared_ptr<C>>() and TypeOf<C>()
// return the same object. The constraint leaves out std::shared_ptr to a struct or a primitive,
// since those are held by copy.
template <class X>
requires SharedKind<X>
struct TypeOfTraits<std::shared_ptr<X>> {
    static const TypeInfo& Get() { return TypeOf<X>(); }
};

namespace Internal {

// System.ValueType and System.Enum, the bases of structs and enums.
const TypeInfo& ValueTypeBase();
const TypeInfo& EnumBase();

// Whether two integral types (enums by their underlying type) share a representation; the platform
// unboxes an enum as its underlying integer and back.
bool SameUnderlying(const TypeInfo& a, const TypeInfo& b);

// "Definition`n[Arg1,Arg2]", as the platform writes a constructed generic.
std::string ConstructedName(std::string_view definitionName, std::span<const TypeInfo* const> arguments);
// A constructed generic "Definition`n[Arg1,Arg2]", with its definition, arguments and base, not yet
// registered.
TypeInfo& NewConstructedType(std::string_view definitionName, std::string_view moduleName, TypeKind kind,
                             std::type_index cppType, const StorageOps& ops,
                             std::vector<const TypeInfo*> arguments, const TypeInfo& base);
// Finishes a type made on first use: marks it complete and adds it to the lookups.
void PublishType(TypeInfo& type);

// ---- storage operations for values held by copy ----

template <class T>
Object BoxValue(const TypeInfo& self, const void* storage) {
    return Object::FromValue(self, *static_cast<const T*>(storage));
}

// Writes a boxed value into existing storage of type T. A null box zeroes the storage, a box of
// exactly this type is copied or moved, and an integer or enum may cross over to a type with the
// same underlying representation. Everything else ends in ThrowInvalidCast, with the storage
// untouched.
template <class T>
void UnboxValue(const TypeInfo& self, Object& value, void* storage, bool move) {
    const TypeInfo* from = value.GetType();
    if (from == nullptr) {
        self.SetZero(storage);
        return;
    }
    T& target = *static_cast<T*>(storage);
    if (from == &self) {
        // Moving out is allowed only when the box is the sole owner of its payload. Another Object
        // sharing it would otherwise find a moved-from value. In the remaining cases the value is
        // copied, even if the caller passed move.
        if constexpr (!kBoxesInline<T>) {
            if (move && value.IsUniquelyOwned()) {
                target = std::move(*static_cast<T*>(value.Data()));
                return;
            }
        }
        target = *static_cast<const T*>(value.Data());
        return;
    }
    // An enum whose underlying type is std::int32_t can be unboxed into a std::int32_t and the
    // reverse. The bytes are copied as they are, so this relies on SameUnderlying accepting only
    // types of equal size. No numeric conversion takes place: a boxed std::int32_t does not unbox
    // into a std::int64_t.
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        if (SameUnderlying(self, *from)) {
            std::memcpy(storage, value.Data(), sizeof(T));
            return;
        }
    }
    ThrowInvalidCast(*from, self);
}

// A registered struct is cleared through its TypeInfo rather than by assigning T{}, because T{}
// could run a constructor or member initializers that leave non-zero values.
template <class T>
void ZeroValue(const TypeInfo& self, void* storage) {
    if constexpr (DeclaredClass<T>) {
        TypeAccess::ZeroFields(self, storage);
    } else {
        *static_cast<T*>(storage) = T{};
    }
}

// For a registered struct the value comes from TypeAccess, which RT_STRUCT makes a friend, so a
// default constructor that is not public can still be used.
template <class T>
Object CreateValue() {
    if constexpr (DeclaredClass<T>) {
        return Object::FromValue(TypeOf<T>(), TypeAccess::Make<T>());
    } else {
        return Object::FromValue(TypeOf<T>(), T{});
    }
}

template <class T>
StorageOps ValueOps() {
    StorageOps ops;
    // The id stands for the C++ type behind the storage pointer. The operations below cast that
    // pointer without a check, so callers must pass storage of exactly this type.
    ops.storageId = StaticTypeId<T>();
    ops.box = &BoxValue<T>;
    ops.unbox = &UnboxValue<T>;
    ops.setZero = &ZeroValue<T>;
    // create and createIsPublic answer different questions. std::is_default_constructible_v sees
    // public constructors only, while TypeAccess is a friend of registered types, so a type can
    // have create set and createIsPublic false. A type that cannot be constructed leaves both at
    // their defaults.
    if constexpr (TypeAccess::CanConstruct<T>()) {
        ops.create = &CreateValue<T>;
        ops.createIsPublic = std::is_default_constructible_v<T>;
    }
    return ops;
}

// ---- storage operations for reference types held as std::shared_ptr ----

template <class T>
Object BoxShared(const TypeInfo&, const void* storage) {
    return Object(*static_cast<const std::shared_ptr<T>*>(storage));
}

// The move flag goes unused because what is stored is a pointer: the object stays where it is and
// the storage receives the result of As<T>.
template <class T>
void UnboxShared(const TypeInfo&, Object& value, void* storage, bool) {
    *static_cast<std::shared_ptr<T>*>(storage) = value.template As<T>();
}

template <class T>
void ZeroShared(const TypeInfo&, void* storage) {
    static_cast<std::shared_ptr<T>*>(storage)->reset();
}

template <class T>
Object CreateShared() {
    // The new instance is handed to a std::shared_ptr at once. std::make_shared would call the
    // constructor from library code, which is not a friend of T and so cannot reach a private one.
    return Object::FromInstance(std::shared_ptr<T>(TypeAccess::New<T>()), TypeOf<T>());
}

template <class T>
StorageOps SharedOps() {
    StorageOps ops;
    // The storage here is the pointer and not the object, so the id is that of std::shared_ptr<T>.
    // Using T would let code that compares ids treat the pointer's bytes as an instance.
    ops.storageId = StaticTypeId<std::shared_ptr<T>>();
    ops.sharedInstance = true;
    ops.box = &BoxShared<T>;
    ops.unbox = &UnboxShared<T>;
    ops.setZero = &ZeroShared<T>;
    if constexpr (TypeAccess::CanConstruct<T>()) {
        ops.create = &CreateShared<T>;
        ops.createIsPublic = std::is_default_constructible_v<T>;
    }
    return ops;
}

// ---- constructed containers ----

// A boxed item as an element of type E (moved out of the box when allowed and unshared).
template <class E>
E Take(Object& item, bool move) {
    static_assert(std::is_default_constructible_v<E>, "container elements need a default constructor");
    // Unbox assigns into an object that already exists, hence the default-constructed element and
    // the requirement above it.
    E element{};
    if (move) {
        TypeOf<E>().Unbox(std::move(item), &element);
    } else {
        TypeOf<E>().Unbox(item, &element);
    }
    return element;
}

// Turns the typed ContainerTraits<C> into a table of functions on void pointers, so code that
// knows only the TypeInfo can fill, clear and walk a C. The functions cast the pointer straight
// back to C, so the caller must pass a container of that exact type.
template <class C>
struct ContainerType {
    using Traits = ContainerTraits<C>;
    // Declaring a nested Key is what makes a container a map. Such traits must then also supply
    // Value, an Add taking a key and a value, and a ForEach that passes both.
    static constexpr bool kIsMap = requires { typename Traits::Key; };

    // Build runs once, on the first call, and other threads wait for it. It must not lead back to
    // Get for the same C, since re-entering the initializer of a local static is undefined
    // behaviour. Resolving the arguments without running their registration bodies is what
    // prevents that.
    static const TypeInfo& Get() {
        static const TypeInfo& info = Build();
        return info;
    }

    static std::size_t Count(const void* container) {
        const C& typed = *static_cast<const C*>(container);
        // The traits' own Count takes precedence, then a standard size(), then a member called
        // Count(). A container offering none of them fails to compile here. Clear follows the same
        // order.
        if constexpr (requires { Traits::Count(typed); }) {
            return static_cast<std::size_t>(Traits::Count(typed));
        } else if constexpr (requires { typed.size(); }) {
            return static_cast<std::size_t>(typed.size());
        } else {
            return static_cast<std::size_t>(typed.Count());
        }
    }

    static void Clear(void* container) {
        C& typed = *static_cast<C*>(container);
        if constexpr (requires { Traits::Clear(typed); }) {
            Traits::Clear(typed);
        } else if constexpr (requires { typed.clear(); }) {
            typed.clear();
        } else {
            typed.Clear();
        }
    }

    static const TypeInfo& Build() {
        ContainerAccess::Operations operations;
        operations.count = &Count;
        operations.clear = &Clear;
        std::vector<const TypeInfo*> arguments;
        const TypeInfo* keyType = nullptr;
        const TypeInfo* elementType = nullptr;
        if constexpr (kIsMap) {
            using K = typename Traits::Key;
            using V = typename Traits::Value;
            keyType = &DeclaredStorageTypeOf<K>();
            elementType = &DeclaredStorageTypeOf<V>();
            arguments = {keyType, elementType};
            operations.addPair = [](void* container, Object& key, Object& value, bool move) {
                // Both conversions finish before Add is called, so a key or value of the wrong
                // type throws while the container is still unchanged.
                K typedKey = Take<K>(key, move);
                V typedValue = Take<V>(value, move);
                Traits::Add(*static_cast<C*>(container), std::move(typedKey), std::move(typedValue));
            };
            // For a map this visits the values alone; callers that need the keys use forEachPair.
            // TypeOf is fine here, unlike in Build, because the lambda runs when the container is
            // walked and not while types are being built.
            operations.forEach = [](const void* container, void* context,
                                    ContainerAccess::ElementVisitor visit) {
                const TypeInfo& valueType = TypeOf<V>();
                Traits::ForEach(*static_cast<const C*>(container),
                                [&](const K&, const V& value) { visit(context, valueType, &value); });
            };
            operations.forEachPair = [](const void* container, void* context,
                                        ContainerAccess::PairVisitor visit) {
                Traits::ForEach(*static_cast<const C*>(container),
                                [&](const K& key, const V& value) { visit(context, &key, &value); });
            };
        } else {
            using E = typename Traits::Element;
            elementType = &DeclaredStorageTypeOf<E>();
            arguments = {elementType};
            operations.add = [](void* container, Object& item, bool move) {
                Traits::Add(*static_cast<C*>(container), Take<E>(item, move));
            };
            // emplace and reserve are optional. Traits without them leave the entries as
            // Operations initializes them, so callers have to test for them before use.
            if constexpr (requires(C & c) { Traits::Emplace(c); }) {
                operations.emplace = [](void* container) -> void* {
                    // The address points into the container itself. With a std::vector, adding
                    // further elements can invalidate it, so the element should be filled before
                    // the next one is added.
                    return static_cast<void*>(&Traits::Emplace(*static_cast<C*>(container)));
                };
            }
            if constexpr (requires(C & c, std::size_t count) { Traits::Reserve(c, count); }) {
                operations.reserve = [](void* container, std::size_t count) {
                    Traits::Reserve(*static_cast<C*>(container), count);
                };
            }
            operations.forEach = [](const void* container, void* context,
                                    ContainerAccess::ElementVisitor visit) {
                const TypeInfo& type = TypeOf<E>();
                Traits::ForEach(*static_cast<const C*>(container),
                                [&](const E& item) { visit(context, type, &item); });
            };
        }
        std::string_view moduleName = "mscorlib";
        if constexpr (requires { Traits::module; }) moduleName = Traits::module;
        // The kind is Class, yet the storage operations are those of a value: fields hold the C++
        // container by copy and not through a std::shared_ptr.
        TypeInfo& info = NewConstructedType(Traits::genericName, moduleName, TypeKind::Class, typeid(C),
                                            ValueOps<C>(), std::move(arguments), TypeOf<Object>());
        // Static so that it outlives this call; being inside a template, there is one per
        // container type. It is attached before PublishType, because from then on lookups can find
        // the type and would expect its container operations.
        static const ContainerAccess access(Traits::kind, keyType, *elementType, operations);
        TypeAccess::SetContainer(info, access);
        PublishType(info);
        return info;
    }
};

}  // namespace Internal

// ---- Nullable`1 ----

// A boxed std::optional is its value (or null), as the platform boxes Nullable<T>.
template <class X>
struct TypeOfTraits<std::optional<X>> {
    using Optional = std::optional<X>;

    static const TypeInfo& Get() {
        static const TypeInfo& info = Build();
        return info;
    }

    static const TypeInfo& Build() {
        StorageOps ops;
        ops.storageId = StaticTypeId<Optional>();
        ops.box = [](const TypeInfo&, const void* storage) -> Object {
            const Optional& typed = *static_cast<const Optional*>(storage);
            return typed.has_value() ? Object(*typed) : Object();
        };
        // The value is converted before it is assigned, so a box of the wrong type throws and
        // leaves the optional as it was.
        ops.unbox = [](const TypeInfo&, Object& value, void* storage, bool move) {
            Optional& typed = *static_cast<Optional*>(storage);
            if (value.IsNull()) {
                typed.reset();
                return;
            }
            typed = Internal::Take<X>(value, move);
        };
        ops.setZero = [](const TypeInfo&, void* storage) { static_cast<Optional*>(storage)->reset(); };
        // A default-constructed optional is empty, and an empty one boxes as null, so creating one
        // yields a null Object.
        ops.create = []() { return Object(); };
        ops.createIsPublic = true;

        ContainerAccess::Operations operations;
        operations.count = [](const void* c) -> std::size_t {
            return static_cast<const Optional*>(c)->has_value();
        };
        operations.clear = [](void* c) { static_cast<Optional*>(c)->reset(); };
        // An optional holds one value at most, so add replaces: adding 3 and then 7 leaves 7, with
        // a count of 1.
        operations.add = [](void* c, Object& item, bool move) {
            *static_cast<Optional*>(c) = Internal::Take<X>(item, move);
        };
        operations.forEach = [](const void* c, void* context, ContainerAccess::ElementVisitor visit) {
            const Optional& typed = *static_cast<const Optional*>(c);
            if (typed.has_value()) visit(context, TypeOf<X>(), &*typed);
        };
        const TypeInfo& element = DeclaredStorageTypeOf<X>();
        TypeInfo& info =
            Internal::NewConstructedType("System.Nullable`1", "mscorlib", TypeKind::Struct, typeid(Optional),
                                         ops, {&element}, Internal::ValueTypeBase());
        static const ContainerAccess access(ContainerKind::Nullable, nullptr, element, operations);
        TypeAccess::SetContainer(info, access);
        Internal::PublishType(info);
        return info;
    }
};

// ---- Tuple`n ----

template <class... Items>
struct TypeOfTraits<std::tuple<Items...>> {
    using Tuple = std::tuple<Items...>;
    static_assert(sizeof...(Items) >= 1 && sizeof...(Items) <= 7, "the platform's tuples have 1 to 7 items");

    static const TypeInfo& Get() {
        static const TypeInfo& info = Build();
        return info;
    }

    // Pairs arguments[I] with the I-th item type by expanding both packs together. The span must
    // hold at least as many arguments as the tuple has items.
    template <std::size_t... I>
    static Object Construct(std::span<const Object> arguments, std::index_sequence<I...>) {
        return Object::FromValue(TypeOf<Tuple>(), Tuple(Internal::ArgumentAs<Items>(arguments[I])...));
    }

    static const TypeInfo& Build() {
        ContainerAccess::Operations operations;
        operations.count = [](const void*) -> std::size_t { return sizeof...(Items); };
        // The number of items is part of the type, so clearing resets each item to its default
        // value and the count stays the same.
        operations.clear = [](void* c) { *static_cast<Tuple*>(c) = Tuple{}; };
        operations.forEach = [](const void* c, void* context, ContainerAccess::ElementVisitor visit) {
            // The fold over the comma operator visits the items from left to right, each with its
            // own TypeInfo, since the items may differ in type.
            std::apply([&](const Items&... items) { (visit(context, TypeOf<Items>(), &items), ...); },
                       *static_cast<const Tuple*>(c));
        };
        TypeInfo& info = Internal::NewConstructedType(
            "System.Tuple`" + std::to_string(sizeof...(Items)), "mscorlib", TypeKind::Class, typeid(Tuple),
            Internal::ValueOps<Tuple>(), {&DeclaredStorageTypeOf<Items>()...}, TypeOf<Object>());
        // Object serves as the element type because the items have no common one. No add operation
        // is set: a tuple is filled through the constructor registered below.
        static const ContainerAccess access(ContainerKind::Tuple, nullptr, TypeOf<Object>(), operations);
        TypeAccess::SetContainer(info, access);
        std::vector<ParameterInfo> parameters;
        int position = 0;
        for (const TypeInfo* type : info.GetGenericArguments()) {
            // Names count from 1 and positions from 0: std::tuple<int, std::string> gets item1 at
            // position 0 and item2 at position 1.
            parameters.emplace_back("item" + std::to_string(position + 1), *type, position);
            ++position;
        }
        // The lambda calls TypeOf<Tuple>() only when the constructor is invoked, by which time Get
        // has finished. Calling it during Build would re-enter the static being initialized.
        TypeAccess::AddConstructor(info,
                                   std::make_unique<ConstructorInfo>(
                                       info, std::move(parameters), [](std::span<const Object> arguments) {
                                           return Construct(arguments, std::index_sequence_for<Items...>{});
                                       }));
        Internal::PublishType(info);
        return info;
    }
};

}  // namespace System
