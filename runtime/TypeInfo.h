// Run-time description of a registered type: the platform's full name, module, kind, base and interfaces,
// creation, members in declaration order and annotations. One immortal TypeInfo per C++ type; compare by
// address. Obtain one with TypeOf<T>() (TypeOf.h) or by name with TypeInfo::GetType / Module::FindType.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "runtime/AttributeSet.h"
#include "runtime/BindingFlags.h"
#include "runtime/Module.h"
#include "runtime/TypeAccess.h"
#include "runtime/TypeKind.h"

namespace System {

class Object;
class MemberInfo;
class FieldInfo;
class PropertyInfo;
class MethodInfo;
class ConstructorInfo;
class ContainerAccess;
class EnumDetails;

// The TypeInfo of a C++ type; a compile error for a type that is not registered (defined in TypeOf.h).
template <class T>
const TypeInfo& TypeOf();

class TypeInfo {
public:
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;
    ~TypeInfo();

    // "Zorv.Tovak.Context+Entry", "System.Collections.Generic.List`1[System.String]" (as Type.ToString()).
    const std::string& FullName() const { return _fullName; }
    std::string ToString() const { return _fullName; }
    // The last part of the name without namespace or enclosing type: "Entry", "List`1".
    std::string_view Name() const;
    // The namespace; for a nested type that of its outermost enclosing type.
    std::string_view Namespace() const;
    // FullName + ", " + module name, which TypeInfo::GetType accepts back.
    std::string AssemblyQualifiedName() const;
    const Module& GetModule() const { return *_module; }
    // The C++ type this describes (for a class: the class, not its shared_ptr).
    std::type_index CppType() const { return _cppType; }

    TypeKind Kind() const { return _kind; }
    bool IsClass() const { return _kind == TypeKind::Class || _kind == TypeKind::Text; }
    bool IsInterface() const { return _kind == TypeKind::Interface; }
    bool IsValueType() const;
    bool IsEnum() const { return _kind == TypeKind::Enum; }
    bool IsPrimitive() const { return _kind == TypeKind::Primitive; }
    bool IsAbstract() const {
        EnsureDescribed();
        return _isAbstract;
    }
    bool IsNested() const;
    bool IsGenericType() const { return _genericDefinition != nullptr; }
    bool IsGenericTypeDefinition() const { return _isGenericDefinition; }

    // System.Object for a root class, System.ValueType for a struct, System.Enum for an enum, null for an
    // interface and for System.Object itself.
    const TypeInfo* BaseType() const {
        EnsureDescribed();
        return _baseType;
    }
    // Every interface this type implements: its own, those of its bases and those the interfaces extend.
    std::vector<const TypeInfo*> GetInterfaces() const;
    bool IsAssignableFrom(const TypeInfo& other) const;
    bool IsSubclassOf(const TypeInfo& other) const;
    // The integer type of an enum (System.Int32 ...), else null.
    const TypeInfo* GetEnumUnderlyingType() const { return _enumUnderlying; }
    const TypeInfo* GetGenericTypeDefinition() const { return _genericDefinition; }
    std::span<const TypeInfo* const> GetGenericArguments() const { return _genericArguments; }
    // Type-erased access for containers (List`1, Dictionary`2, Tuple`n, Nullable`1 ...), else null.
    const ContainerAccess* Container() const { return _container; }
    const EnumDetails* EnumMembers() const {
        EnsureDescribed();
        return _enum.get();
    }

    template <class A>
    const A* GetAttribute() const {
        EnsureDescribed();
        return _attributes.Get<A>();
    }
    template <class A>
    std::vector<const A*> GetAttributes() const {
        EnsureDescribed();
        return _attributes.GetAll<A>();
    }
    template <class A>
    bool IsDefined() const {
        EnsureDescribed();
        return _attributes.Has<A>();
    }

    // Creation. A struct, enum or primitive is created with every field zero; a class through its
    // parameterless constructor, which must be public unless nonPublic is set. Abstract types, interfaces
    // and types without such a constructor throw MissingMethodException.
    bool HasDefaultConstructor(bool nonPublic = false) const;
    Object CreateInstance(bool nonPublic = false) const;
    // Through the first registered constructor whose parameters accept the arguments (a null argument fits
    // any parameter; a value-type parameter given null receives zero).
    Object CreateInstance(std::span<const Object> arguments, bool nonPublic = false) const;
    Object CreateInstance(std::initializer_list<Object> arguments, bool nonPublic = false) const;
    // A value with every registered field zero or empty, whatever the C++ member initializers say (a class
    // is constructed first, then its fields are cleared).
    Object CreateDefault() const;
    std::span<const ConstructorInfo* const> GetConstructors() const {
        EnsureDescribed();
        return _constructorList;
    }

    // Members, selected by the platform's rule: the type's own members matching the flags first, in
    // declaration order; then, unless DeclaredOnly, each base's non-private instance members (nearest base
    // first), and with FlattenHierarchy also their non-private static ones. Instance and/or Static and
    // Public and/or NonPublic must be given, otherwise nothing matches.
    std::span<const FieldInfo* const> GetFields(BindingFlags flags = kDefaultLookup) const;
    const FieldInfo* GetField(std::string_view name, BindingFlags flags = kDefaultLookup) const;
    std::span<const PropertyInfo* const> GetProperties(BindingFlags flags = kDefaultLookup) const;
    const PropertyInfo* GetProperty(std::string_view name, BindingFlags flags = kDefaultLookup) const;
    std::span<const MethodInfo* const> GetMethods(BindingFlags flags = kDefaultLookup) const;
    // The first method with that name (declaration order, own members before inherited ones).
    const MethodInfo* GetMethod(std::string_view name, BindingFlags flags = kDefaultLookup) const;

    // Storage-level access for type-erased code (codecs). `storage` is the address of a variable of this
    // type's storage type: T for values, text and containers, std::shared_ptr<T> for classes and interfaces,
    // Object for System.Object.
    Object Box(const void* storage) const;
    // Assigns a boxed value to storage: null gives zero (a null reference for classes); otherwise the value
    // must be of this type (classes: of a derived type) or InvalidCastException is thrown.
    void Unbox(const Object& value, void* storage) const;
    // As above, moving the value out of the box when no other Object shares it.
    void Unbox(Object&& value, void* storage) const;
    void SetZero(void* storage) const;
    // Whether Unbox would accept the value (null always fits).
    bool IsInstanceOfType(const Object& value) const;

    // `instance` points at an object whose exact type is this one; the result points at the same object
    // as `target` (itself, a base or an interface), or is null when this type is not assignable to target.
    void* CastInstance(void* instance, const TypeInfo& target) const;

    // Finds a registered type by name. An assembly-qualified name ("Full.Name, Module, Version=...,
    // Culture=..., PublicKeyToken=...") searches that module only (module names ignore case; the other
    // parts are ignored); a plain full name searches callingModule, then "mscorlib". Generic arguments may
    // be written plainly (List`1[System.String]) or qualified (List`1[[System.String, mscorlib]]). A name
    // only ever selects among registered types; unknown or malformed names give null.
    static const TypeInfo* GetType(std::string_view name, const Module* callingModule = nullptr,
                                   bool ignoreCase = false);

    // How values of this type are stored and boxed (for type-erased code).
    const StorageOps& Ops() const { return _ops; }

private:
    friend struct TypeAccess;

    struct Supertype {
        const TypeInfo* type;
        void* (*cast)(void* instance);
    };
    template <class M>
    struct MemberCache {
        struct Entry {
            BindingFlags flags;
            std::unique_ptr<std::vector<const M*>> members;
        };
        std::vector<Entry> entries;
    };
    enum class DescribeState : std::uint8_t { NotStarted, InProgress, Done };

    TypeInfo(std::string fullName, const Module& module, TypeKind kind, std::type_index cppType);

    // Registration bodies run on first use of what they set, so declaring a type (for a name, a container
    // of it) never runs one; re-entry from the same thread sees the type as it stands.
    void EnsureDescribed() const {
        if (_state.load(std::memory_order_acquire) != DescribeState::Done) DescribeNow();
    }
    void DescribeNow() const;
    bool IsFullyDescribed() const;
    void RequireStorage() const;
    void ZeroFields(void* instance, bool withBases) const;

    template <class M>
    std::span<const M* const> Select(BindingFlags flags, MemberCache<M>& cache,
                                     const std::vector<std::unique_ptr<M>> TypeInfo::*own) const;
    template <class M>
    static const M* FindByName(std::span<const M* const> members, std::string_view name, BindingFlags flags);

    std::string _fullName;
    const Module* _module;
    TypeKind _kind;
    std::type_index _cppType;
    bool _isAbstract = false;
    bool _isGenericDefinition = false;
    StorageOps _ops;
    void (*_describe)(TypeInfo&) = nullptr;

    const TypeInfo* _baseType = nullptr;
    void* (*_baseCast)(void*) = nullptr;
    std::vector<Supertype> _interfaces;
    const TypeInfo* _enumUnderlying = nullptr;
    const TypeInfo* _genericDefinition = nullptr;
    std::vector<const TypeInfo*> _genericArguments;
    const ContainerAccess* _container = nullptr;
    std::unique_ptr<EnumDetails> _enum;
    AttributeSet _attributes;

    std::vector<std::unique_ptr<FieldInfo>> _fields;
    std::vector<std::unique_ptr<PropertyInfo>> _properties;
    std::vector<std::unique_ptr<MethodInfo>> _methods;
    std::vector<std::unique_ptr<ConstructorInfo>> _constructors;
    std::vector<const ConstructorInfo*> _constructorList;

    std::atomic<DescribeState> _state{DescribeState::NotStarted};
    mutable std::mutex _cacheMutex;
    mutable MemberCache<FieldInfo> _fieldCache;
    mutable MemberCache<PropertyInfo> _propertyCache;
    mutable MemberCache<MethodInfo> _methodCache;
};

// The registered type whose C++ type is `type` (a class by its own type_index, not its shared_ptr's), or
// null. Lets code that only has a std::type_info (delegates naming their target class) find full names.
const TypeInfo* FindTypeByTypeIndex(std::type_index type);

}  // namespace System
