// A handle to an engine object by identity: reads null once the object is destroyed, so holders never
// dangle. `->` on a null or destroyed handle throws NullReferenceException.
#pragma once

#include <memory>
#include <type_traits>

#include "engine/Object.h"

namespace Engine {

namespace Detail {
[[noreturn]] void ThrowNullRef();
}

template <class T>
class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* object) : _object(object), _life(object ? static_cast<const Object*>(object)->_life : nullptr) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
        : _object(other._object), _life(other._life) {}

    // Null once the object is destroyed.
    T* Get() const noexcept { return _life && _life->alive ? _object : nullptr; }
    explicit operator bool() const noexcept { return Get() != nullptr; }
    T* operator->() const {
        T* object = Get();
        if (object == nullptr) Detail::ThrowNullRef();
        return object;
    }
    T& operator*() const { return *operator->(); }
    // For weakly bound delegates: a pointer that tests false once the object is gone.
    T* lock() const noexcept { return Get(); }

    // Identity: a destroyed object's handles still equal each other, but also equal null, as the
    // platform's overloaded equality does.
    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
        const void* left = a.Get();
        const void* right = b.Get();
        if (left == nullptr || right == nullptr) return left == right;
        return static_cast<const Object*>(a._object) == static_cast<const Object*>(b._object);
    }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.Get() == nullptr; }

private:
    template <class U>
    friend class Ref;

    T* _object = nullptr;
    std::shared_ptr<const Detail::ObjectLife> _life;
};

// A handle to the object when it is a T (dynamic type check), else null.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& object) {
    return Ref<T>(dynamic_cast<T*>(object.Get()));
}

template <class T>
Ref<T> Object::FindObject() {
    for (Object* object : Registry()) {
        if (object == nullptr || !object->IsAlive() || !object->IsFindable()) continue;
        if (T* match = dynamic_cast<T*>(object)) return Ref<T>(match);
    }
    return nullptr;
}

}  // namespace Engine
