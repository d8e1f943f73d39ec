// Compile-time side of type registration: which C++ types are registered and how they are held. Classes
// befriend TypeAccess through their registration macro (TypeRegistration.h), so registration code may
// reach private members and non-public constructors.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "runtime/TypeKind.h"
#include "runtime/TypeTag.h"

namespace System {

class TypeInfo;
class Object;
class AttributeSet;
class FieldInfo;
class PropertyInfo;
class MethodInfo;
class ConstructorInfo;
class ContainerAccess;
class EnumDetails;
template <class T>
class TypeBuilder;

// Specialize with `static const TypeInfo& Get();` to give a non-class type (or a family of them) its
// TypeInfo. Containers use ContainerTraits instead (ContainerAccess.h).
template <class T>
struct TypeOfTraits;

// Specialize for a container template to make its constructed types known (see ContainerAccess.h).
template <class C>
struct ContainerTraits;

// Function table through which boxes and containers handle values of one type.
struct StorageOps {
    const void* storageId = nullptr;  // StaticTypeId of the storage type
    bool sharedInstance = false;      // storage is std::shared_ptr<T>; boxes hold the instance
    Object (*box)(const TypeInfo& self, const void* storage) = nullptr;
    void (*unbox)(const TypeInfo& self, Object& value, void* storage, bool move) = nullptr;
    void (*setZero)(const TypeInfo& self, void* storage) = nullptr;
    Object (*create)() = nullptr;  // a default-constructed value or instance; null when there is none
    bool createIsPublic = false;
};

struct TypeAccess {
    // True for a class registered with RT_CLASS / RT_STRUCT / RT_INTERFACE in its own body (a derived class
    // without its own registration inherits its base's names and is rejected here).
    template <class T>
    static constexpr bool IsDeclared() {
        if constexpr (std::is_class_v<T> && requires { typename T::RtSelf; }) {
            return std::is_same_v<typename T::RtSelf, T>;
        } else {
            return false;
        }
    }
    template <class T>
    static constexpr TypeKind KindOf() {
        return T::RtKind;
    }
    // The type with its registration body run (TypeOf uses this).
    template <class T>
    static const TypeInfo& Get() {
        const TypeInfo& info = T::RtTypeInfo();
        EnsureDescribed(info);
        return info;
    }
    // The type as declared: names, kind and storage, its registration body not necessarily run yet.
    template <class T>
    static const TypeInfo& Declared() {
        return T::RtTypeInfo();
    }
    template <class T>
    static void Describe(TypeBuilder<T>& builder) {
        T::RtDescribe(builder);
    }
    template <class T>
    static constexpr bool CanConstruct() {
        return !std::is_abstract_v<T> && requires { new T(); };
    }
    template <class T, class... Args>
    static constexpr bool CanConstructFrom() {
        return !std::is_abstract_v<T> && requires(Args && ... args) { new T(static_cast<Args&&>(args)...); };
    }
    template <class T, class... Args>
    static T* New(Args&&... args) {
        return new T(static_cast<Args&&>(args)...);
    }
    template <class T, class... Args>
    static T Make(Args&&... args) {
        return T(static_cast<Args&&>(args)...);
    }

    // Making and wiring TypeInfos (registration code only; TypeInfo.cpp).
    static TypeInfo& NewType(std::string fullName, std::string_view moduleName, TypeKind kind,
                             std::type_index cppType, const StorageOps& ops);
    static void SetBase(TypeInfo& type, const TypeInfo& base, void* (*cast)(void*));
    static void AddInterface(TypeInfo& type, const TypeInfo& interfaceType, void* (*cast)(void*));
    static void SetAbstract(TypeInfo& type);
    static void SetGeneric(TypeInfo& type, const TypeInfo& definition,
                           std::vector<const TypeInfo*> arguments);
    static void SetContainer(TypeInfo& type, const ContainerAccess& access);
    static void SetEnum(TypeInfo& type, const TypeInfo& underlying, std::unique_ptr<EnumDetails> details);
    static EnumDetails& EnumMembers(TypeInfo& type);
    static AttributeSet& Attributes(TypeInfo& type);
    static FieldInfo& AddField(TypeInfo& type, std::unique_ptr<FieldInfo> field);
    static PropertyInfo& AddProperty(TypeInfo& type, std::unique_ptr<PropertyInfo> property);
    static MethodInfo& AddMethod(TypeInfo& type, std::unique_ptr<MethodInfo> method);
    static ConstructorInfo& AddConstructor(TypeInfo& type, std::unique_ptr<ConstructorInfo> constructor);
    // The registration body, run once on first use of anything it sets (members, base, annotations).
    static void SetDescribe(TypeInfo& type, void (*describe)(TypeInfo&));
    // Runs the body now unless it ran; re-entry from inside it (a type that refers back to itself)
    // returns at once and sees the type as it stands.
    static void EnsureDescribed(const TypeInfo& type);
    static void MarkDescribed(TypeInfo& type);
    // Adds a type made on first use (constructed generics) to the lookup by name and by C++ type.
    static void Register(const TypeInfo& type);
    // The open generic type ("System.Collections.Generic.List`1"), made and registered on first use.
    static const TypeInfo& GenericDefinition(std::string_view fullName, std::string_view moduleName,
                                             TypeKind kind);
    // Clears every registered instance field of a struct (or of a class and its bases).
    static void ZeroFields(const TypeInfo& type, void* instance);
};

namespace Internal {
template <class T>
struct SharedPtrTraits : std::false_type {};
template <class X>
struct SharedPtrTraits<std::shared_ptr<X>> : std::true_type {
    using Element = X;
};
template <class T>
struct OptionalTraits : std::false_type {};
template <class X>
struct OptionalTraits<std::optional<X>> : std::true_type {
    using Element = X;
};
}  // namespace Internal

template <class T>
concept DeclaredClass = TypeAccess::IsDeclared<T>();

// A class or interface registered as a reference type: held and boxed as std::shared_ptr<T>.
template <class T>
concept SharedKind = DeclaredClass<T> &&
    (TypeAccess::KindOf<T>() == TypeKind::Class || TypeAccess::KindOf<T>() == TypeKind::Interface);

template <class T>
concept HasTypeOfTraits = requires {
    TypeOfTraits<T>::Get();
};

template <class T>
concept HasContainerTraits = requires {
    ContainerTraits<T>::kind;
};

template <class T>
concept HasEnumRegistration = std::is_enum_v<T> && requires {
    RtEnumTypeInfo(TypeTag<T>{});
};

// TypeOf<T>() compiles for these.
template <class T>
concept Registered =
    DeclaredClass<T> || HasTypeOfTraits<T> || HasContainerTraits<T> || HasEnumRegistration<T>;

// Types that can be a field, element, parameter or boxed value: registered types except bare reference
// types, which are held through std::shared_ptr.
template <class T>
concept Storable = Registered<T> && !SharedKind<T>;

}  // namespace System
