// Compile-time handles for C++ types: TypeTag<T> selects a type's registration function by overload,
// StaticTypeId<T>() is a unique address per type for cheap identity checks without RTTI name compares.
#pragma once

namespace System {

template <class T>
struct TypeTag {
    using Type = T;
};

namespace Internal {
template <class T>
struct StaticTypeIdHolder {
    static constexpr char tag = 0;
};
}  // namespace Internal

// The same address in every translation unit for the same type (an inline variable of a template).
template <class T>
constexpr const void* StaticTypeId() {
    return &Internal::StaticTypeIdHolder<T>::tag;
}

template <class>
inline constexpr bool kAlwaysFalse = false;

}  // namespace System
