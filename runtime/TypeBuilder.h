// Registration bodies for classes, structs and interfaces, written in the type's .cpp beside its code:
//
//   RT_DEFINE_TYPE(Tracker, "Zorv.Ostrel.Core.Tracker", "Ostrel.Core") {
//       type.Base<BaseTracker>().Interface<ITracker>();
//       RT_FIELD(_count).Private().Attribute(JsonAlias{"c"});   // fields in declaration order
//       RT_FIELD(name);
//       RT_PROPERTY_RW(IsActive, SetIsActive);
//       RT_METHOD_INFO(OnPause, "paused");                       // parameter names
//       type.Constructor<int, std::string>({"id", "name"});
//   }
//
// The class carries RT_CLASS(Tracker) (or RT_STRUCT / RT_INTERFACE) in its body (TypeRegistration.h),
// which lets this body reach private members and non-public constructors. A parameterless constructor,
// public or not, is found on its own. Members are public unless marked; C++ cannot tell.
#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/ConstructorInfo.h"
#include "runtime/FieldInfo.h"
#include "runtime/MethodInfo.h"
#include "runtime/PropertyInfo.h"
#include "runtime/TypeOf.h"
#include "runtime/TypeRegistration.h"

namespace System {

// Adjusts the member just registered: visibility and annotations.
class MemberBuilder {
public:
    // The member is owned by the TypeInfo through a unique_ptr, so the pointer stays good while
    // later registrations grow the list. It does not survive a registration body that throws,
    // because DescribeNow then clears the lists; use the builder within the body.
    explicit MemberBuilder(MemberInfo& member) : _member(&member) {}

    // Overwrites the previous value, so the last call in a chain decides: Private().Protected()
    // leaves the member protected.
    MemberBuilder& Visibility(MemberVisibility visibility) {
        _member->_visibility = visibility;
        return *this;
    }
    MemberBuilder& Public() { return Visibility(MemberVisibility::Public); }
    MemberBuilder& Private() { return Visibility(MemberVisibility::Private); }
    MemberBuilder& Protected() { return Visibility(MemberVisibility::Protected); }
    MemberBuilder& Internal() { return Visibility(MemberVisibility::Internal); }
    MemberBuilder& ProtectedInternal() { return Visibility(MemberVisibility::ProtectedInternal); }
    MemberBuilder& PrivateProtected() { return Visibility(MemberVisibility::PrivateProtected); }

    // Repeatable: each call adds one more.
    template <class A>
    MemberBuilder& Attribute(A value) {
        _member->_attributes.Add(std::move(value));
        return *this;
    }

private:
    MemberInfo* _member;
};

namespace Internal {

// Left undefined on purpose of the specializations below: a pointer type that none of them
// matches, such as a member function qualified with & or &&, fails to compile instead of being
// registered wrongly.
template <class F>
struct FunctionTraits;

// const and noexcept are part of a member function pointer's type, so each combination needs its
// own specialization. C is deduced but not exposed, because Call reaches the function through T
// and a function inherited from a base works the same way.
#define RT_FUNCTION_TRAITS_(QUALIFIERS)                \
    template <class R, class C, class... A>            \
    struct FunctionTraits<R (C::*)(A...) QUALIFIERS> { \
        using Return = R;                              \
        using Arguments = std::tuple<A...>;            \
        static constexpr bool kIsMember = true;        \
    };
RT_FUNCTION_TRAITS_()
RT_FUNCTION_TRAITS_(const)
RT_FUNCTION_TRAITS_(noexcept)
RT_FUNCTION_TRAITS_(const noexcept)
#undef RT_FUNCTION_TRAITS_

template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
    using Return = R;
    using Arguments = std::tuple<A...>;
    static constexpr bool kIsMember = false;
};
// noexcept is part of the function type here too; inheriting reuses the plain version's aliases
// and its kIsMember of false.
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

template <class M>
struct DataMemberTraits;
// Class is the class that declares the member, which need not be the one named in the expression:
// &Derived::x has the type V Base::* when x is declared in Base.
template <class V, class C>
struct DataMemberTraits<V C::*> {
    using Value = V;
    using Class = C;
};

// True for int&, false for int, const int& and int&&.
template <class A>
constexpr bool kIsOutParameter =
    std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;

[[noreturn]] void ThrowParameterNameCount(const TypeInfo& type, std::string_view member, size_t expected,
                                          size_t given);

// Accepts either no names or exactly one per parameter. Two parameters without names become "arg0"
// and "arg1"; two parameters with one name throw. The comma fold further down runs left to right,
// so the list order matches the position stored in each ParameterInfo.
template <class Arguments, size_t... I>
std::vector<ParameterInfo> MakeParameters(const TypeInfo& type, std::string_view member,
                                          std::initializer_list<std::string_view> names,
                                          std::index_sequence<I...>) {
    constexpr size_t arity = sizeof...(I);
    if (names.size() != 0 && names.size() != arity)
        ThrowParameterNameCount(type, member, arity, names.size());
    // An invoker receives a span of const Objects and hands back just the return value, so a write
    // through such a reference would have no way back to the caller.
    static_assert((!kIsOutParameter<std::tuple_element_t<I, Arguments>> && ...),
                  "parameters taken by non-const reference cannot be invoked with boxed arguments");
    std::vector<ParameterInfo> parameters;
    parameters.reserve(arity);
    (parameters.emplace_back(names.size() == 0 ? "arg" + std::to_string(I) : std::string(names.begin()[I]),
                             DeclaredStorageTypeOf<std::remove_cvref_t<std::tuple_element_t<I, Arguments>>>(),
                             static_cast<int>(I)),
     ...);
    return parameters;
}

// Creates the TypeInfo with names, kind, storage functions and a provisional base, without running
// the registration body. Structs are stored by value and take ValueOps; classes and interfaces are
// held by shared_ptr and take SharedOps.
template <class T>
TypeInfo& NewDeclaredType(std::string fullName, std::string_view moduleName) {
    constexpr TypeKind kind = TypeAccess::KindOf<T>();
    static_assert(kind == TypeKind::Class || kind == TypeKind::Struct || kind == TypeKind::Interface);
    StorageOps ops;
    if constexpr (kind == TypeKind::Struct) {
        ops = ValueOps<T>();
    } else {
        ops = SharedOps<T>();
    }
    TypeInfo& info = TypeAccess::NewType(std::move(fullName), moduleName, kind, typeid(T), ops);
    // The null cast says there is no C++ base subobject to step to, so CastInstance and ZeroFields
    // do not continue into this base. A class may replace it later through TypeBuilder::Base.
    // Interfaces get no base at all.
    if constexpr (kind == TypeKind::Struct) {
        TypeAccess::SetBase(info, ValueTypeBase(), nullptr);
    } else if constexpr (kind == TypeKind::Class) {
        TypeAccess::SetBase(info, TypeOf<Object>(), nullptr);
    }
    // An interface is marked even when it has no pure virtual function and C++ could construct it.
    if (kind == TypeKind::Interface || std::is_abstract_v<T>) TypeAccess::SetAbstract(info);
    return info;
}

// A plain function per T, so that its address fits the describe pointer kept in TypeInfo. The
// builder lives just as long as the body runs.
template <class T>
void DescribeClass(TypeInfo& target) {
    TypeBuilder<T> builder(target);
    TypeAccess::Describe<T>(builder);
}

// The class's TypeInfo as declared; its registration body runs on first use (TypeAccess::Get).
template <class T>
const TypeInfo& DeclareClass(const char* fullName, const char* moduleName) {
    // The static is initialized once per T, with concurrent callers waiting for it. The body is
    // stored here, not run: if it ran inside the initializer, a type whose fields refer back to it
    // would re-enter this same initialization, which C++ does not allow.
    static TypeInfo& info = [&]() -> TypeInfo& {
        TypeInfo& created = NewDeclaredType<T>(fullName, moduleName);
        TypeAccess::SetDescribe(created, &DescribeClass<T>);
        return created;
    }();
    return info;
}

}  // namespace Internal

// The TypeInfo of a class template's instance, for use in the template's RtTypeInfo (a class template
// cannot use RT_DEFINE_TYPE); found by name once constructed:
//
//   template <class T>
//   class Pool {
//       RT_CLASS(Pool);
//       ...
//   };
//   template <class T>
//   const System::TypeInfo& Pool<T>::RtTypeInfo() {
//       return System::DeclareGenericType<Pool<T>, T>("Zorv.Tovak.Pool`1", "Tovak");
//   }
//   template <class T>
//   void Pool<T>::RtDescribe(System::TypeBuilder<Pool<T>>& type) { RT_FIELD(_items); }
template <class T, class... Arguments>
const TypeInfo& DeclareGenericType(const char* definitionName, const char* moduleName) {
    // Built once for each combination of T and Arguments. ConstructedName reads the argument list
    // before SetGeneric takes it over by move, so those two steps cannot be swapped.
    static TypeInfo& info = [&]() -> TypeInfo& {
        std::vector<const TypeInfo*> arguments{&DeclaredStorageTypeOf<Arguments>()...};
        TypeInfo& created =
            Internal::NewDeclaredType<T>(Internal::ConstructedName(definitionName, arguments), moduleName);
        TypeAccess::SetGeneric(
            created, TypeAccess::GenericDefinition(definitionName, moduleName, TypeAccess::KindOf<T>()),
            std::move(arguments));
        TypeAccess::SetDescribe(created, &Internal::DescribeClass<T>);
        // Registration comes last, so that a lookup by name finds a type that already has its
        // generic definition, its arguments and its describe function.
        TypeAccess::Register(created);
        return created;
    }();
    return info;
}

// Translates member pointers known at compile time into the type-erased functions that reflection
// calls with a void* instance. The lambdas capture nothing, because the members are template
// arguments, and so convert to plain function pointers. Compile-time checks reject unsuitable
// members before anything reaches the TypeInfo.
template <class T>
class TypeBuilder {
public:
    using Type = T;

    explicit TypeBuilder(TypeInfo& info) : _info(info) {}

    // The registered base class (replaces System.Object).
    template <class B>
    TypeBuilder& Base() {
        static_assert(TypeAccess::KindOf<T>() == TypeKind::Class, "only classes have a base class");
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>,
                      "Base<B>: B must be a base of the class");
        static_assert(SharedKind<B> && TypeAccess::KindOf<B>() == TypeKind::Class,
                      "Base<B>: B must be registered with RT_CLASS");
        // The two-step cast lets the compiler adjust the address. With several bases, B may sit at
        // a non-zero offset inside T, and reinterpreting the void* directly as a B* would then
        // point at the wrong subobject.
        TypeAccess::SetBase(_info, DeclaredTypeOf<B>(), [](void* instance) -> void* {
            return static_cast<B*>(static_cast<T*>(instance));
        });
        return *this;
    }

    // An implemented (or, for an interface, extended) interface.
    template <class I>
    TypeBuilder& Interface() {
        static_assert(SharedKind<I> && TypeAccess::KindOf<I>() == TypeKind::Interface,
                      "Interface<I>: I must be registered with RT_INTERFACE");
        static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>, "Interface<I>: I must be a base");
        // An interface that follows another base in the class has a different address from the
        // object itself, so the cast goes through T here as well. Naming the same interface twice
        // is harmless: AddInterface keeps the first entry.
        TypeAccess::AddInterface(_info, DeclaredTypeOf<I>(), [](void* instance) -> void* {
            return static_cast<I*>(static_cast<T*>(instance));
        });
        return *this;
    }

    // Abstract in the platform's sense although C++ can construct it (classes with pure virtuals are
    // marked on their own).
    TypeBuilder& Abstract() {
        // Makes both CreateInstance overloads and CreateDefault throw, even when constructors are
        // registered. There is no call that clears the mark again.
        TypeAccess::SetAbstract(_info);
        return *this;
    }

    template <class A>
    TypeBuilder& Attribute(A value) {
        TypeAccess::Attributes(_info).Add(std::move(value));
        return *this;
    }

    // A data member (&T::name) or a static variable (&T::sName).
    template <auto Member>
    MemberBuilder Field(std::string_view name) {
        using M = decltype(Member);
        // &T::name yields V C::* for an instance member but a plain V* for a static one, and that
        // difference alone picks the branch and the static flag passed to FieldInfo.
        if constexpr (std::is_member_object_pointer_v<M>) {
            using V = typename Internal::DataMemberTraits<M>::Value;
            static_assert(std::is_base_of_v<typename Internal::DataMemberTraits<M>::Class, T>,
                          "Field<&C::m>: C must be the registered type or its base");
            static_assert(!std::is_const_v<V>, "const fields cannot be set");
            const TypeInfo& fieldType = DeclaredStorageTypeOf<V>();
            // instance has to be the address of the T object itself. A static_cast from void*
            // adjusts nothing, so callers holding a derived object must first walk to T, as
            // TypeInfo::ZeroFields does with its base casts.
            FieldInfo::AddressFunction address = [](void* instance) -> void* {
                return &(static_cast<T*>(instance)->*Member);
            };
            return MemberBuilder(TypeAccess::AddField(
                _info, std::make_unique<FieldInfo>(std::string(name), _info, fieldType, false, address)));
        } else {
            static_assert(std::is_pointer_v<M> && !std::is_function_v<std::remove_pointer_t<M>>,
                          "Field<> takes &T::member or the address of a static variable");
            using V = std::remove_pointer_t<M>;
            static_assert(!std::is_const_v<V>, "const fields cannot be set");
            const TypeInfo& fieldType = DeclaredStorageTypeOf<V>();
            // A static variable has one address, so the instance argument is ignored.
            FieldInfo::AddressFunction address = [](void*) -> void* { return Member; };
            return MemberBuilder(TypeAccess::AddField(
                _info, std::make_unique<FieldInfo>(std::string(name), _info, fieldType, true, address)));
        }
    }

    // A property from a getter (member taking nothing, or a static function) and an optional setter
    // taking the same type.
    template <auto Getter, auto Setter = nullptr>
    MemberBuilder Property(std::string_view name) {
        using G = Internal::FunctionTraits<decltype(Getter)>;
        // P below drops references and const, so a getter returning const std::string& makes a
        // property of type std::string.
        static_assert(std::tuple_size_v<typename G::Arguments> == 0, "a property getter takes no arguments");
        using P = std::remove_cvref_t<typename G::Return>;
        const TypeInfo& propertyType = DeclaredStorageTypeOf<P>();
        PropertyInfo::Accessors accessors;
        // get boxes the value, while getInto assigns it straight into storage without a box.
        // Because that is an assignment and not a construction, out must already hold a live P.
        accessors.get = [](void* instance) -> Object { return Object(Call<Getter>(instance)); };
        accessors.getInto = [](void* instance, void* out) { *static_cast<P*>(out) = Call<Getter>(instance); };
        // Without a setter the default nullptr has type nullptr_t, and both set and setFrom are
        // left as Accessors initializes them. With a setter both are filled, so the two ways of
        // writing exist together.
        if constexpr (!std::is_same_v<decltype(Setter), std::nullptr_t>) {
            using S = Internal::FunctionTraits<decltype(Setter)>;
            // PropertyInfo receives a single static flag, taken from the getter, so a mixed pair
            // could not be described.
            static_assert(S::kIsMember == G::kIsMember,
                          "getter and setter must both be members or both static");
            static_assert(
                std::tuple_size_v<typename S::Arguments> == 1 &&
                    std::is_same_v<std::remove_cvref_t<std::tuple_element_t<0, typename S::Arguments>>, P>,
                "a property setter takes one value of the getter's type");
            accessors.set = [](void* instance, Object& value, bool move) {
                Call<Setter>(instance, Internal::Take<P>(value, move));
            };
            // Passes the caller's value as an rvalue; a setter that takes its parameter by value
            // may leave it moved-from.
            accessors.setFrom = [](void* instance, void* in) {
                Call<Setter>(instance, std::move(*static_cast<P*>(in)));
            };
        }
        return MemberBuilder(TypeAccess::AddProperty(
            _info, std::make_unique<PropertyInfo>(std::string(name), _info, propertyType, !G::kIsMember,
                                                  accessors)));
    }

    // A member function or a static function; parameter names in order (or none: "arg0", "arg1", ...).
    template <auto Function>
    MemberBuilder Method(std::string_view name, std::initializer_list<std::string_view> parameterNames = {}) {
        using F = Internal::FunctionTraits<decltype(Function)>;
        using Arguments = typename F::Arguments;
        constexpr size_t arity = std::tuple_size_v<Arguments>;
        std::vector<ParameterInfo> parameters = Internal::MakeParameters<Arguments>(
            _info, name, parameterNames, std::make_index_sequence<arity>{});
        const TypeInfo& returnType = DeclaredTypeOf<std::remove_cvref_t<typename F::Return>>();
        // Reads one argument per parameter and does not compare the span's size with the arity, so
        // the caller has to supply enough arguments beforehand.
        MethodInfo::Invoker invoker = [](void* instance, std::span<const Object> arguments) -> Object {
            return InvokeWith<Function>(instance, arguments, std::make_index_sequence<arity>{});
        };
        return MemberBuilder(TypeAccess::AddMethod(
            _info, std::make_unique<MethodInfo>(std::string(name), _info, returnType, !F::kIsMember,
                                                std::move(parameters), invoker)));
    }

    // A constructor taking these parameter types (public unless C++ only lets the registration reach it).
    template <class... Args>
    MemberBuilder Constructor(std::initializer_list<std::string_view> parameterNames = {}) {
        static_assert(TypeAccess::CanConstructFrom<T, Args...>(),
                      "Constructor<Args...>: no such constructor");
        // ".ctor" serves just as the member name in the error about a wrong number of parameter
        // names.
        std::vector<ParameterInfo> parameters = Internal::MakeParameters<std::tuple<Args...>>(
            _info, ".ctor", parameterNames, std::index_sequence_for<Args...>{});
        ConstructorInfo::Invoker invoker = [](std::span<const Object> arguments) -> Object {
            return ConstructWith<Args...>(arguments, std::index_sequence_for<Args...>{});
        };
        MemberBuilder builder(TypeAccess::AddConstructor(
            _info, std::make_unique<ConstructorInfo>(_info, std::move(parameters), invoker)));
        // CanConstructFrom is evaluated inside TypeAccess, a friend of the class, whereas
        // std::is_constructible_v has no such access. A constructor that passes the first and
        // fails the second is therefore not public. A protected one also ends up Private here,
        // unless the body calls Protected() on the returned builder.
        if (!std::is_constructible_v<T, Args...>) builder.Private();
        return builder;
    }

private:
    // decltype(auto) keeps a returned reference a reference, so a getter returning const
    // std::string& makes no copy at this level. Static functions ignore instance.
    template <auto F, class... A>
    static decltype(auto) Call(void* instance, A&&... arguments) {
        if constexpr (Internal::FunctionTraits<decltype(F)>::kIsMember) {
            return (static_cast<T*>(instance)->*F)(std::forward<A>(arguments)...);
        } else {
            return F(std::forward<A>(arguments)...);
        }
    }

    // The index pack pairs each argument with its parameter type: for (int, const std::string&) it
    // expands to ArgumentAs<int>(arguments[0]) and ArgumentAs<std::string>(arguments[1]). C++
    // leaves the order of these conversions open, so they must not depend on one another.
    template <auto Function, size_t... I>
    static Object InvokeWith(void* instance, std::span<const Object> arguments, std::index_sequence<I...>) {
        using F = Internal::FunctionTraits<decltype(Function)>;
        using Arguments = typename F::Arguments;
        // A void call cannot be passed to Object's constructor, so it needs a separate branch,
        // which returns a default Object.
        if constexpr (std::is_void_v<typename F::Return>) {
            Call<Function>(instance,
                           Internal::ArgumentAs<std::remove_cvref_t<std::tuple_element_t<I, Arguments>>>(
                               arguments[I])...);
            return Object();
        } else {
            return Object(Call<Function>(
                instance, Internal::ArgumentAs<std::remove_cvref_t<std::tuple_element_t<I, Arguments>>>(
                              arguments[I])...));
        }
    }

    template <class... Args, size_t... I>
    static Object ConstructWith(std::span<const Object> arguments, std::index_sequence<I...>) {
        // Reference types are created on the heap and owned by a shared_ptr; structs are built as
        // a value and handed over for boxing. Construction goes through TypeAccess because it has
        // friend access; std::make_shared could not call a private constructor.
        if constexpr (SharedKind<T>) {
            return Object::FromInstance(
                std::shared_ptr<T>(
                    TypeAccess::New<T>(Internal::ArgumentAs<std::remove_cvref_t<Args>>(arguments[I])...)),
                TypeOf<T>());
        } else {
            return Object::FromValue(
                TypeOf<T>(),
                TypeAccess::Make<T>(Internal::ArgumentAs<std::remove_cvref_t<Args>>(arguments[I])...));
        }
    }

    // Not owned, and the target of every registration call above.
    TypeInfo& _info;
};

}  // namespace System

// The registration body of a class registered with RT_CLASS / RT_STRUCT / RT_INTERFACE; `type` is its
// TypeBuilder. Place it in a .cpp at namespace scope (any namespace).
#define RT_DEFINE_TYPE(SELF, FULL_NAME, MODULE_NAME)                                     \
    const ::System::TypeInfo& SELF::RtTypeInfo() {                                       \
        return ::System::Internal::DeclareClass<SELF>(FULL_NAME, MODULE_NAME);           \
    }                                                                                    \
    static const ::System::TypeRegistration RT_CONCAT(rtTypeRegistration_, __COUNTER__){ \
        typeid(SELF), FULL_NAME, MODULE_NAME, &::System::TypeAccess::Get<SELF>};         \
    void SELF::RtDescribe([[maybe_unused]] ::System::TypeBuilder<SELF>& type)

// `type` is a reference parameter, and a reference type has no nested names, so the reference is
// stripped before ::Type is read.
#define RT_SELF_ std::remove_reference_t<decltype(type)>::Type
// Inside RT_DEFINE_TYPE: a field, a read-only property named as its getter, a property with a setter, a
// method with its parameter names.
#define RT_FIELD(NAME) type.template Field<&RT_SELF_::NAME>(#NAME)
// The getter's name becomes the property's name unchanged. To publish another name, call
// type.Property directly with the string wanted.
#define RT_PROPERTY(NAME) type.template Property<&RT_SELF_::NAME>(#NAME)
// Getter and setter are looked up by plain name, so neither may be overloaded: the template
// argument could not choose between the overloads.
#define RT_PROPERTY_RW(NAME, SETTER) type.template Property<&RT_SELF_::NAME, &RT_SELF_::SETTER>(#NAME)
// With no names after NAME the braces stay empty, which selects the "arg0", "arg1" naming. An
// overloaded function needs a direct type.Method call with a static_cast that picks the overload.
#define RT_METHOD_INFO(NAME, ...) type.template Method<&RT_SELF_::NAME>(#NAME, {__VA_ARGS__})
