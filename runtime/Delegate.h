// The callable with identity behind Action and Func: a target and a function that compare equal the way
// the platform's delegates do, and that know their function's bare name and declaring class for logs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "runtime/DeclaringTypeName.h"

namespace System {

// How a delegate passes an argument on: scalars by value, references as they are, everything else by
// const reference, so every listener of a raise sees the same value and none can change it for the next.
template <class T>
using DelegateArg = std::conditional_t<std::is_scalar_v<T> || std::is_reference_v<T>, T, const T&>;

// How a weakly held target is pinned for the length of a call. The default serves handles whose lock()
// gives a pointer-like object that tests false once the target is gone (std::weak_ptr); specialize it
// for handles that spell this differently.
template <class Handle>
struct WeakTargetTraits {
    template <class H = Handle>
    static auto Lock(const H& handle) -> decltype(handle.lock()) {
        return handle.lock();
    }
};

template <class Handle>
concept WeakHandle = requires(const Handle& handle) {
    static_cast<bool>(WeakTargetTraits<Handle>::Lock(handle));
    std::to_address(WeakTargetTraits<Handle>::Lock(handle));
};

template <class R, class... Args>
class Delegate;

namespace Detail {

// Member function pointers are two words on the ABIs we build for; a free function pointer is one.
inline constexpr std::size_t kFunctionBytes = 2 * sizeof(void*);

[[noreturn]] void ThrowNullDelegate();
[[noreturn]] void ThrowTargetGone();
[[noreturn]] void ThrowNullInstanceTarget();

// Bare name and qualifier of the function at an address, told from the symbol table ("<unknown>" and
// empty when it cannot be told, e.g. for functions with internal linkage). Cached; the texts live as
// long as the process.
struct FunctionNames {
    std::string_view method;
    std::string_view qualifier;
};
FunctionNames NamesOfFunctionAt(const void* address);
// The same for a member function pointer's bytes; a virtual one is looked up in the object's table.
FunctionNames NamesOfMemberFunction(const void* object, const unsigned char* bytes, std::size_t size);

inline constexpr std::string_view kLambdaName = "<lambda>";

template <class M>
struct MemberClass;
template <class T, class C>
struct MemberClass<T C::*> {
    using type = C;
};
template <class M>
using MemberClassT = typename MemberClass<M>::type;

template <class Handle>
using PinnedTarget = std::remove_pointer_t<decltype(std::to_address(
    WeakTargetTraits<Handle>::Lock(std::declval<const Handle&>())))>;

// What the macros build: a method bound to its target, or a static function, with their names as
// written. It converts to any delegate whose arguments the function accepts.
template <auto Method, class Target>
struct BoundMethod {
    Target target;
    std::string_view methodName;
};
template <auto Function>
struct BoundStatic {
    std::string_view methodName;
    const std::type_info* declaringType;
};

template <auto Method, class Target>
BoundMethod<Method, Target> MakeBoundMethod(Target target, std::string_view methodName) {
    static_assert(std::is_member_function_pointer_v<decltype(Method)>, "RT_METHOD names a member function");
    return {std::move(target), methodName};
}

template <class T>
struct IsDelegate : std::false_type {};
template <class R, class... Args>
struct IsDelegate<Delegate<R, Args...>> : std::true_type {};

template <class R, class F, class... A>
R InvokeAs(F&& function, A&&... arguments) {
    if constexpr (std::is_void_v<R>) {
        std::invoke(std::forward<F>(function), std::forward<A>(arguments)...);
    } else {
        return std::invoke(std::forward<F>(function), std::forward<A>(arguments)...);
    }
}

template <class F>
struct CallableState {
    F callable;
    std::string name;
};

}  // namespace Detail

// Built from an object and a member function, a weak handle and a member function, a free or static
// function, or a callable object. Equal when target and function are equal; a callable object is equal
// only to copies of the delegate made from it. A default delegate is null: calling it throws
// NullReferenceException.
template <class R, class... Args>
class Delegate {
public:
    using ResultType = R;

    Delegate() noexcept = default;
    Delegate(std::nullptr_t) noexcept {}

    // The target must outlive the delegate's use; hold it weakly when it may not. The method's name is
    // read from the symbol table ("<unknown>" for one with internal linkage): RT_METHOD names it as
    // written and is the quicker to call.
    template <class T, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_r_v<R, M, T*, DelegateArg<Args>...>
    Delegate(T* target, M method) {
        using C = Detail::MemberClassT<M>;
        if (target == nullptr) Detail::ThrowNullInstanceTarget();
        _target = ObjectAddress<C>(target);
        StoreFunction(method);
        _invoke = &InvokeMember<C, M>;
        SetMemberNames<C>(Detail::NamesOfMemberFunction(_target, _function, sizeof(M)).method);
    }

    // Holds the target weakly; its identity is the object's address now. Called once the target is gone,
    // it throws NullReferenceException.
    template <WeakHandle H, class M>
    requires std::is_member_function_pointer_v<M> && std::is_invocable_r_v < R, M, Detail::PinnedTarget<H>
    *, DelegateArg<Args>... > Delegate(H target, M method) {
        using C = Detail::MemberClassT<M>;
        StoreWeakTarget<C>(std::move(target));
        StoreFunction(method);
        _invoke = &InvokeWeakMember<C, M, H>;
        SetMemberNames<C>(Detail::NamesOfMemberFunction(_target, _function, sizeof(M)).method);
    }

    // A null function pointer gives a null delegate.
    template <class Fn>
    requires std::is_function_v<Fn> && std::is_invocable_r_v<R, Fn*, DelegateArg<Args>...> Delegate(
        Fn* function) {
        if (function == nullptr) return;
        StoreFunction(function);
        _invoke = &InvokeFunctionPointer<Fn>;
        Detail::FunctionNames names = Detail::NamesOfFunctionAt(reinterpret_cast<const void*>(function));
        _methodName = names.method;
        _declaringTypeName = names.qualifier;
    }

    // A lambda or other callable object, named "<lambda>" unless a name is given. Copies of this
    // delegate share the one callable (and its captured state).
    template <class F>
    requires std::is_class_v<std::remove_cvref_t<F>> &&(!Detail::IsDelegate<std::remove_cvref_t<F>>::value) &&
        std::is_invocable_r_v<R, std::remove_cvref_t<F>&, DelegateArg<Args>...> Delegate(
            F&& callable, std::string methodName = {}) {
        using State = Detail::CallableState<std::remove_cvref_t<F>>;
        auto state = std::make_shared<State>(State{std::forward<F>(callable), std::move(methodName)});
        _target = state.get();
        _methodName = state->name.empty() ? Detail::kLambdaName : std::string_view(state->name);
        _state = std::move(state);
        _invoke = &InvokeCallable<std::remove_cvref_t<F>>;
    }

    // From RT_METHOD: the target is a pointer (held strongly) or a weak handle.
    template <auto Method, class Target>
    requires(std::is_pointer_v<Target>&&
                 std::is_invocable_r_v<R, decltype(Method), Target, DelegateArg<Args>...>) ||
        (WeakHandle<Target> &&
         std::is_invocable_r_v<R, decltype(Method), Detail::PinnedTarget<Target>*, DelegateArg<Args>...>)
            Delegate(Detail::BoundMethod<Method, Target> bound) {
        using C = Detail::MemberClassT<decltype(Method)>;
        if constexpr (std::is_pointer_v<Target>) {
            if (bound.target == nullptr) Detail::ThrowNullInstanceTarget();
            _target = ObjectAddress<C>(bound.target);
            _invoke = &InvokeBoundMember<C, Method>;
        } else {
            StoreWeakTarget<C>(std::move(bound.target));
            _invoke = &InvokeWeakBoundMember<C, Method, Target>;
        }
        StoreFunction(Method);
        SetMemberNames<C>(bound.methodName);
    }

    // From RT_STATIC.
    template <auto Function>
    requires std::is_invocable_r_v<R, decltype(Function), DelegateArg<Args>...> Delegate(
        Detail::BoundStatic<Function> bound) {
        StoreFunction(Function);
        _invoke = &InvokeBoundStatic<Function>;
        _methodName = bound.methodName;
        _declaringTypeName = Detail::CachedDeclaringTypeName(*bound.declaringType);
    }

    Delegate(const Delegate&) = default;
    Delegate& operator=(const Delegate&) = default;
    // A moved-from delegate is null, never half of one.
    Delegate(Delegate&& other) noexcept : Delegate(static_cast<const Delegate&>(other)) { other.Reset(); }
    Delegate& operator=(Delegate&& other) noexcept {
        if (this != &other) {
            *this = static_cast<const Delegate&>(other);
            other.Reset();
        }
        return *this;
    }
    ~Delegate() = default;

    R operator()(DelegateArg<Args>... arguments) const { return _invoke(*this, arguments...); }

    explicit operator bool() const noexcept { return _invoke != &InvokeNull; }
    bool IsNull() const noexcept { return _invoke == &InvokeNull; }

    // The function's name without its class ("OnPause"), "<lambda>" for an unnamed callable.
    std::string_view MethodName() const noexcept { return _methodName; }
    // The declaring class's full name ("Zorv.Ostrel.Core.SessionTracker"); for a free function its
    // namespace; empty for a callable object.
    std::string_view DeclaringTypeName() const noexcept { return _declaringTypeName; }
    // The identity of the target: the object (as its declaring class), the callable's own state, or
    // null for a free function.
    const void* Target() const noexcept { return _target; }

    std::size_t GetHashCode() const noexcept {
        std::uintptr_t words[Detail::kFunctionBytes / sizeof(std::uintptr_t)];
        std::memcpy(words, _function, sizeof words);
        std::size_t hash = std::hash<const void*>()(_target);
        for (std::uintptr_t word : words) hash = (hash ^ static_cast<std::size_t>(word)) * 0x100000001b3ULL;
        return hash;
    }

    friend bool operator==(const Delegate& a, const Delegate& b) noexcept {
        return a._target == b._target && std::memcmp(a._function, b._function, Detail::kFunctionBytes) == 0;
    }

private:
    using Invoker = R (*)(const Delegate&, DelegateArg<Args>...);

    template <class C, class T>
    static void* ObjectAddress(T* target) {
        return const_cast<void*>(static_cast<const void*>(static_cast<const C*>(target)));
    }

    template <class F>
    void StoreFunction(F function) noexcept {
        static_assert(sizeof(F) <= Detail::kFunctionBytes, "function pointer wider than the delegate keeps");
        std::memcpy(_function, &function, sizeof(F));
    }

    template <class C, class H>
    void StoreWeakTarget(H target) {
        auto pinned = WeakTargetTraits<H>::Lock(target);
        _target = pinned ? ObjectAddress<C>(std::to_address(pinned)) : nullptr;
        _state = std::make_shared<H>(std::move(target));
    }

    template <class C>
    void SetMemberNames(std::string_view methodName) {
        _methodName = methodName;
        _declaringTypeName = Detail::CachedDeclaringTypeName(typeid(C));
    }

    void Reset() noexcept {
        _invoke = &InvokeNull;
        _target = nullptr;
        std::memset(_function, 0, sizeof _function);
        _state.reset();
        _methodName = {};
        _declaringTypeName = {};
    }

    static R InvokeNull(const Delegate&, DelegateArg<Args>...) { Detail::ThrowNullDelegate(); }

    template <class C, class M>
    static R InvokeMember(const Delegate& self, DelegateArg<Args>... arguments) {
        M method;
        std::memcpy(&method, self._function, sizeof(M));
        return Detail::InvokeAs<R>(method, static_cast<C*>(self._target), arguments...);
    }

    template <class C, auto Method>
    static R InvokeBoundMember(const Delegate& self, DelegateArg<Args>... arguments) {
        return Detail::InvokeAs<R>(Method, static_cast<C*>(self._target), arguments...);
    }

    template <class C, class H>
    static C* PinnedObject(const auto& pinned) {
        if (!pinned) Detail::ThrowTargetGone();
        return const_cast<C*>(static_cast<const C*>(std::to_address(pinned)));
    }

    template <class C, class M, class H>
    static R InvokeWeakMember(const Delegate& self, DelegateArg<Args>... arguments) {
        // The pinned handle keeps the target alive until the call returns.
        auto pinned = WeakTargetTraits<H>::Lock(*static_cast<const H*>(self._state.get()));
        C* object = PinnedObject<C, H>(pinned);
        M method;
        std::memcpy(&method, self._function, sizeof(M));
        return Detail::InvokeAs<R>(method, object, arguments...);
    }

    template <class C, auto Method, class H>
    static R InvokeWeakBoundMember(const Delegate& self, DelegateArg<Args>... arguments) {
        auto pinned = WeakTargetTraits<H>::Lock(*static_cast<const H*>(self._state.get()));
        return Detail::InvokeAs<R>(Method, PinnedObject<C, H>(pinned), arguments...);
    }

    template <class Fn>
    static R InvokeFunctionPointer(const Delegate& self, DelegateArg<Args>... arguments) {
        Fn* function;
        std::memcpy(&function, self._function, sizeof function);
        return Detail::InvokeAs<R>(function, arguments...);
    }

    template <auto Function>
    static R InvokeBoundStatic(const Delegate&, DelegateArg<Args>... arguments) {
        return Detail::InvokeAs<R>(Function, arguments...);
    }

    template <class F>
    static R InvokeCallable(const Delegate& self, DelegateArg<Args>... arguments) {
        // Shared, mutable state: a lambda's captures behave like the platform's captured variables.
        return Detail::InvokeAs<R>(static_cast<Detail::CallableState<F>*>(self._state.get())->callable,
                                   arguments...);
    }

    Invoker _invoke = &InvokeNull;
    void* _target = nullptr;
    alignas(void*) unsigned char _function[Detail::kFunctionBytes] = {};
    std::shared_ptr<void> _state;  // the callable, or the weak handle
    std::string_view _methodName;
    std::string_view _declaringTypeName;
};

}  // namespace System

template <class R, class... Args>
struct std::hash<System::Delegate<R, Args...>> {
    std::size_t operator()(const System::Delegate<R, Args...>& delegate) const noexcept {
        return delegate.GetHashCode();
    }
};

// A delegate of a method on a target (a pointer, or a weak handle such as std::weak_ptr), named as
// written: RT_METHOD(this, Tracker, OnPause). Converts to any Action or Func the method fits, and calls
// the method directly rather than through a member pointer. An overloaded name needs the constructor
// with the member pointer cast to the wanted overload.
#define RT_METHOD(target, Class, Method) \
    ::System::Detail::MakeBoundMethod<&Class::Method>(target, std::string_view(#Method))

// A delegate of a static function, named as written: RT_STATIC(SessionTracker, Init).
#define RT_STATIC(Class, Function) \
    ::System::Detail::BoundStatic<&Class::Function> { std::string_view(#Function), &typeid(Class) }
