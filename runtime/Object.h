// A boxed value of any registered type, as the platform's `object`: value types by copy, classes and
// interfaces as std::shared_ptr to the instance. Copies of an Object share the box (as references to a
// boxed struct do); small immutable values (numbers, enums, type references) live inside the Object.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "runtime/Exception.h"
#include "runtime/TypeAccess.h"
#include "runtime/TypeInfo.h"

namespace System {

namespace Internal {
// "Unable to cast object of type 'X' to type 'Y'."
[[noreturn]] void ThrowInvalidCast(const TypeInfo& from, const TypeInfo& to);

template <class T>
constexpr bool kBoxesInline = std::is_trivially_copyable_v<T> && sizeof(T) <= 8 && alignof(T) <= 8 &&
                              !DeclaredClass<T>;
}  // namespace Internal

class Object {
public:
    Object() noexcept = default;
    Object(std::nullptr_t) noexcept {}
    Object(const char* text);
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;
    Object(Object&& other) noexcept : _type(other._type), _ref(std::move(other._ref)) {
        std::memcpy(_inline, other._inline, sizeof(_inline));
        other._type = nullptr;
    }
    Object& operator=(Object&& other) noexcept {
        if (this != &other) {
            _type = other._type;
            _ref = std::move(other._ref);
            std::memcpy(_inline, other._inline, sizeof(_inline));
            other._type = nullptr;
        }
        return *this;
    }

    // Boxes any storable value: a number, enum, std::string, registered struct, container, std::optional
    // (empty gives null), or std::shared_ptr to a registered class (its dynamic type when registered).
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, Object> && Storable<std::remove_cvref_t<T>>)
        Object(T&& value);

    // Type-erased construction: `instance` points at an object whose exact type is `type`.
    static Object FromInstance(std::shared_ptr<void> instance, const TypeInfo& type);
    // Boxes a value whose storage type is V as a value of `type` (registration code and containers).
    template <class V>
    static Object FromValue(const TypeInfo& type, V&& value);

    bool IsNull() const { return _type == nullptr; }
    explicit operator bool() const { return _type != nullptr; }
    // The exact type of the boxed value; null for a null Object.
    const TypeInfo* GetType() const { return _type; }

    // Value types: the exact type. Classes and interfaces: the type, a derived type or an implementer.
    template <class T>
    bool Is() const;

    // The platform's cast. Classes and interfaces give std::shared_ptr<T> (null for a null Object); value
    // types give a copy (NullReferenceException for null). A mismatch throws InvalidCastException.
    template <class T>
    auto As() const;

    // Direct access to a boxed value of exactly type T (no copy). Writing through it changes the box that
    // every copy of this Object shares.
    template <class T>
    const T& Unbox() const;
    template <class T>
    T& Unbox();

    // Address of the boxed value or instance (of GetType()); null for a null Object. Inline values move
    // with the Object.
    void* Data() { return _type == nullptr ? nullptr : (_ref ? _ref.get() : static_cast<void*>(_inline)); }
    const void* Data() const { return const_cast<Object*>(this)->Data(); }
    // Data() seen as `target` (the type itself, a base or an interface), or null when unrelated.
    void* DataAs(const TypeInfo& target) const;

    // True when no other Object shares this box (a move out of it is then invisible to others).
    bool IsUniquelyOwned() const { return _ref.use_count() <= 1; }
    // The same instance or box (two inline values are never the same).
    static bool ReferenceEquals(const Object& a, const Object& b);

private:
    template <class X>
    static Object FromShared(const std::shared_ptr<X>& pointer);
    template <class X>
    std::shared_ptr<X> AsShared() const;
    template <class U>
    U AsValue() const;
    template <class U>
    U& UnboxExact() const;

    const TypeInfo* _type = nullptr;
    std::shared_ptr<void> _ref;
    alignas(8) unsigned char _inline[8] = {};
};

// A non-owning view of an instance for member access: an Object, a registered value or object by
// reference, or a std::shared_ptr. Valid while the referenced object lives.
class InstanceRef {
public:
    InstanceRef() = default;
    InstanceRef(std::nullptr_t) {}
    InstanceRef(const Object& object) : _data(const_cast<void*>(object.Data())), _type(object.GetType()) {}
    InstanceRef(void* data, const TypeInfo& exactType) : _data(data), _type(data ? &exactType : nullptr) {}

    template <class T>
    requires(!std::is_same_v<std::remove_cv_t<T>, Object> &&
             !Internal::SharedPtrTraits<std::remove_cv_t<T>>::value && Registered<std::remove_cv_t<T>>)
        InstanceRef(T& target);

    template <class X>
    InstanceRef(const std::shared_ptr<X>& pointer) {
        if (pointer) *this = InstanceRef(*pointer);
    }

    void* Data() const { return _data; }
    const TypeInfo* Type() const { return _type; }
    bool IsNull() const { return _type == nullptr; }
    // The instance seen as `target`, or null when it is not one.
    void* As(const TypeInfo& target) const { return _type ? _type->CastInstance(_data, target) : nullptr; }

private:
    void* _data = nullptr;
    const TypeInfo* _type = nullptr;
};

// ---- implementation ----

template <class V>
Object Object::FromValue(const TypeInfo& type, V&& value) {
    using U = std::remove_cvref_t<V>;
    Object result;
    result._type = &type;
    if constexpr (Internal::kBoxesInline<U>) {
        ::new (static_cast<void*>(result._inline)) U(std::forward<V>(value));
    } else {
        result._ref = std::make_shared<U>(std::forward<V>(value));
    }
    return result;
}

template <class X>
Object Object::FromShared(const std::shared_ptr<X>& pointer) {
    using Plain = std::remove_const_t<X>;
    if (!pointer) return {};
    Plain* raw = const_cast<Plain*>(pointer.get());
    const TypeInfo* type = &TypeOf<Plain>();
    void* data = raw;
    if constexpr (std::is_polymorphic_v<Plain>) {
        const std::type_info& dynamicType = typeid(*raw);
        if (dynamicType != typeid(Plain)) {
            if (const TypeInfo* found = FindTypeByTypeIndex(dynamicType)) {
                type = found;
                data = dynamic_cast<void*>(raw);
            }
        }
    }
    return FromInstance(std::shared_ptr<void>(pointer, data), *type);
}

template <class T>
requires(!std::is_same_v<std::remove_cvref_t<T>, Object> &&
         Storable<std::remove_cvref_t<T>>) Object::Object(T&& value) {
    using U = std::remove_cvref_t<T>;
    if constexpr (Internal::SharedPtrTraits<U>::value) {
        *this = FromShared(value);
    } else if constexpr (Internal::OptionalTraits<U>::value) {
        if (value.has_value()) *this = Object(*std::forward<T>(value));
    } else if constexpr (std::is_same_v<U, const TypeInfo*>) {
        if (value != nullptr) *this = FromValue(TypeOf<U>(), value);
    } else {
        *this = FromValue(TypeOf<U>(), std::forward<T>(value));
    }
}

template <class X>
std::shared_ptr<X> Object::AsShared() const {
    if (_type == nullptr) return nullptr;
    const TypeInfo& target = TypeOf<X>();
    void* cast = _type->CastInstance(const_cast<void*>(Data()), target);
    if (cast == nullptr) Internal::ThrowInvalidCast(*_type, target);
    return std::shared_ptr<X>(_ref, static_cast<X*>(cast));
}

template <class U>
U Object::AsValue() const {
    const TypeInfo& target = TypeOf<U>();
    if (_type == &target) return *static_cast<const U*>(Data());
    if constexpr (Internal::OptionalTraits<U>::value) {
        if (_type == nullptr) return U{};
    }
    if (_type == nullptr) throw NullReferenceException();
    static_assert(std::is_default_constructible_v<U>, "As<T> of a value type needs a default constructor");
    U result{};
    target.Unbox(*this, &result);
    return result;
}

template <class U>
U& Object::UnboxExact() const {
    const TypeInfo& target = TypeOf<U>();
    if (_type == nullptr) throw NullReferenceException();
    if (_type != &target) Internal::ThrowInvalidCast(*_type, target);
    return *static_cast<U*>(const_cast<void*>(Data()));
}

template <class T>
bool Object::Is() const {
    using U = std::remove_cvref_t<T>;
    if (_type == nullptr) return false;
    if constexpr (std::is_same_v<U, Object>) {
        return true;
    } else if constexpr (SharedKind<U>) {
        return _type->CastInstance(const_cast<void*>(Data()), TypeOf<U>()) != nullptr;
    } else if constexpr (Internal::SharedPtrTraits<U>::value) {
        return Is<typename Internal::SharedPtrTraits<U>::Element>();
    } else if constexpr (Internal::OptionalTraits<U>::value) {
        return Is<typename Internal::OptionalTraits<U>::Element>();
    } else {
        return _type == &TypeOf<U>();
    }
}

template <class T>
auto Object::As() const {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Object>) {
        return *this;
    } else if constexpr (SharedKind<U>) {
        return AsShared<U>();
    } else if constexpr (Internal::SharedPtrTraits<U>::value) {
        return AsShared<typename Internal::SharedPtrTraits<U>::Element>();
    } else {
        static_assert(Storable<U>, "As<T> needs a registered type");
        return AsValue<U>();
    }
}

template <class T>
const T& Object::Unbox() const {
    static_assert(!SharedKind<T>, "Unbox is for value types; use As<T>() for classes");
    return UnboxExact<T>();
}

template <class T>
T& Object::Unbox() {
    static_assert(!SharedKind<T>, "Unbox is for value types; use As<T>() for classes");
    return UnboxExact<T>();
}

template <class T>
requires(!std::is_same_v<std::remove_cv_t<T>, Object> &&
         !Internal::SharedPtrTraits<std::remove_cv_t<T>>::value &&
         Registered<std::remove_cv_t<T>>) InstanceRef::InstanceRef(T& target) {
    using Plain = std::remove_cv_t<T>;
    Plain* raw = const_cast<Plain*>(&target);
    _data = raw;
    _type = &TypeOf<Plain>();
    if constexpr (std::is_polymorphic_v<Plain>) {
        const std::type_info& dynamicType = typeid(*raw);
        if (dynamicType != typeid(Plain)) {
            if (const TypeInfo* found = FindTypeByTypeIndex(dynamicType)) {
                _type = found;
                _data = dynamic_cast<void*>(raw);
            }
        }
    }
}

}  // namespace System

#include "runtime/TypeOf.h"
