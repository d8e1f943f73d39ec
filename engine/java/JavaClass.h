// One class of the simulated device: its full Java name ("$" for nested classes), its super class, and
// the constructors, methods and fields it answers, each with the kinds of its parameters. Built once and
// handed to JavaClassRegistry; methods are usually written as lambdas whose C++ types give the kinds.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/java/AndroidJavaException.h"
#include "engine/java/JavaCallable.h"
#include "engine/java/JavaInstance.h"
#include "engine/java/JavaValue.h"

namespace Engine {

// A body made by JavaClass::Constructor reads its arguments by position without checking how many
// there are, so the list must have passed MatchCost against `parameters` first.
struct JavaConstructor {
    std::vector<JavaKind> parameters;
    std::function<std::shared_ptr<JavaInstance>(const std::vector<JavaValue>& arguments)> body;
};

struct JavaMethod {
    std::string name;
    bool isStatic = false;
    std::vector<JavaKind> parameters;
    // Plays no part in choosing an overload; JavaClassRegistry::Invoke compares it with the kind
    // the caller asked for once the method is chosen.
    JavaKind result = JavaKind::Void;
    // `self` is null for a static method.
    std::function<JavaValue(JavaInstance* self, const std::vector<JavaValue>& arguments)> body;
};

// A field has one kind, and JavaClassRegistry checks it before `set` runs, so the setter can
// convert the value without testing it again.
struct JavaField {
    std::string name;
    bool isStatic = false;
    JavaKind kind = JavaKind::Int;
    std::function<JavaValue(JavaInstance* self)> get;
    // Empty for a final field.
    std::function<void(JavaInstance* self, const JavaValue& value)> set;
};

// Add the members before registering the class. The registry hands it out as const and keeps raw
// pointers into these vectors while a member runs; a later Add call could reallocate a vector and
// leave such a pointer dangling.
class JavaClass {
public:
    explicit JavaClass(std::string name, std::string superName = {});

    const std::string& Name() const { return _name; }
    // Empty for a root class; methods and fields not found here are looked up there.
    const std::string& SuperName() const { return _superName; }
    const std::vector<JavaConstructor>& Constructors() const { return _constructors; }
    const std::vector<JavaMethod>& Methods() const { return _methods; }
    const std::vector<JavaField>& Fields() const { return _fields; }

    JavaClass& AddConstructor(JavaConstructor constructor);
    JavaClass& AddMethod(JavaMethod method);
    JavaClass& AddField(JavaField field);

    // `make(args...)` returns a std::shared_ptr to a JavaInstance type.
    template <class F>
    JavaClass& Constructor(F make);
    template <class F>
    JavaClass& StaticMethod(std::string name, F body);
    // `body(Self& self, args...)`, Self a JavaInstance type of this class.
    template <class F>
    JavaClass& Method(std::string name, F body);
    // `get()` returns the value; `set(value)` stores it (omit for a final field).
    template <class F>
    JavaClass& StaticField(std::string name, F get);
    template <class F, class G>
    JavaClass& StaticField(std::string name, F get, G set);
    // `get(Self& self)`.
    template <class F>
    JavaClass& Field(std::string name, F get);

private:
    // Turns the bridge's untyped object into the type the callable asked for. The dynamic cast
    // gives null both for a null `self` and for an object of another type, so either one ends in a
    // Java exception instead of a bad reference.
    template <class Self>
    static Self& SelfAs(JavaInstance* self, const std::string& className, const std::string& member);

    std::string _name;
    // Kept as a name and looked up in the registry during each climb, so the super class may be
    // registered after this one.
    std::string _superName;
    std::vector<JavaConstructor> _constructors;
    // Overloads share a name and are kept in the order they were added. Nothing here rejects a
    // duplicate; of two that match equally well, the registry picks the earlier.
    std::vector<JavaMethod> _methods;
    std::vector<JavaField> _fields;
};

// ---- implementation ----

template <class Self>
Self& JavaClass::SelfAs(JavaInstance* self, const std::string& className, const std::string& member) {
    Self* typed = dynamic_cast<Self*>(self);
    if (typed == nullptr) {
        throw AndroidJavaException("java.lang.IncompatibleClassChangeError", className + "." + member);
    }
    return *typed;
}

template <class F>
JavaClass& JavaClass::Constructor(F make) {
    using Traits = JavaDetail::CallableTraits<std::decay_t<F>>;
    using Arguments = typename Traits::Arguments;
    JavaConstructor constructor;
    // The null pointer is not an object to read: it carries the tuple type, from which the
    // parameter types are deduced.
    constructor.parameters = JavaDetail::ParameterKinds(static_cast<Arguments*>(nullptr));
    constructor.body = [make](const std::vector<JavaValue>& arguments) mutable {
        return [&]<class... A, std::size_t... I>(std::tuple<A...>*, std::index_sequence<I...>) {
            return std::static_pointer_cast<JavaInstance>(
                make(JavaType<std::remove_cvref_t<A>>::From(arguments[I])...));
        }(static_cast<Arguments*>(nullptr), std::make_index_sequence<std::tuple_size_v<Arguments>>());
    };
    return AddConstructor(std::move(constructor));
}

template <class F>
JavaClass& JavaClass::StaticMethod(std::string name, F body) {
    using Traits = JavaDetail::CallableTraits<std::decay_t<F>>;
    using Arguments = typename Traits::Arguments;
    using Result = typename Traits::Result;
    JavaMethod method;
    method.name = std::move(name);
    method.isStatic = true;
    method.parameters = JavaDetail::ParameterKinds(static_cast<Arguments*>(nullptr));
    method.result = JavaDetail::ResultKind<Result>();
    // The object pointer is ignored, as a static method has none. Result and A... repeat the
    // callable's own signature, so the conversions agree with the kinds recorded above.
    method.body = [body](JavaInstance*, const std::vector<JavaValue>& arguments) mutable {
        return [&]<class... A>(std::tuple<A...>*) {
            return JavaDetail::CallConverted<Result, A...>(body, arguments, std::index_sequence_for<A...>());
        }(static_cast<Arguments*>(nullptr));
    };
    return AddMethod(std::move(method));
}

template <class F>
JavaClass& JavaClass::Method(std::string name, F body) {
    using Traits = JavaDetail::CallableTraits<std::decay_t<F>>;
    using Result = typename Traits::Result;
    // Splits the callable's first parameter off as the object and leaves A... as the Java
    // parameters. A body taking (Self&, std::int32_t) is registered with {Int}, so the object does
    // not count when overloads are matched.
    return [&]<class SelfRef, class... A>(std::tuple<SelfRef, A...>*) -> JavaClass& {
        using Self = std::remove_cvref_t<SelfRef>;
        static_assert(std::derived_from<Self, JavaInstance>, "an instance method takes its object first");
        JavaMethod method;
        method.name = std::move(name);
        method.parameters = JavaDetail::ParameterKinds(static_cast<std::tuple<A...>*>(nullptr));
        method.result = JavaDetail::ResultKind<Result>();
        // The class and member names are copied for the error text, so the body holds no pointer
        // back to this JavaClass. The member comes from `method.name` because `name` has already
        // been moved from.
        method.body = [body, className = _name, member = method.name](
                          JavaInstance* self, const std::vector<JavaValue>& arguments) mutable {
            Self& typed = SelfAs<Self>(self, className, member);
            return JavaDetail::CallConverted<Result, A...>(body, arguments, std::index_sequence_for<A...>(),
                                                           typed);
        };
        return AddMethod(std::move(method));
    }(static_cast<typename Traits::Arguments*>(nullptr));
}

template <class F>
JavaClass& JavaClass::StaticField(std::string name, F get) {
    using Value = std::remove_cvref_t<decltype(get())>;
    // The kind comes from what `get` returns, with const and reference removed: a getter returning
    // const std::string& and one returning std::string both give String.
    JavaField field;
    field.name = std::move(name);
    field.isStatic = true;
    field.kind = JavaType<Value>::kKind;
    field.get = [get](JavaInstance*) mutable { return JavaType<Value>::To(get()); };
    return AddField(std::move(field));
}

template <class F, class G>
JavaClass& JavaClass::StaticField(std::string name, F get, G set) {
    using Value = std::remove_cvref_t<decltype(get())>;
    StaticField(std::move(name), std::move(get));
    // The call above has just appended the field, so back() is that field; nothing may be added in
    // between. Null written to a std::string field arrives as an empty string, while a
    // std::optional<std::string> field receives nullopt.
    _fields.back().set = [set](JavaInstance*, const JavaValue& value) mutable {
        set(JavaType<Value>::From(value));
    };
    return *this;
}

template <class F>
JavaClass& JavaClass::Field(std::string name, F get) {
    using Traits = JavaDetail::CallableTraits<std::decay_t<F>>;
    using Self = std::remove_cvref_t<std::tuple_element_t<0, typename Traits::Arguments>>;
    using Value = std::remove_cvref_t<typename Traits::Result>;
    // `isStatic` stays false and `set` stays empty, so a write through JavaClassRegistry::SetField
    // ends in IllegalAccessException.
    JavaField field;
    field.name = std::move(name);
    field.kind = JavaType<Value>::kKind;
    field.get = [get, className = _name, member = field.name](JavaInstance* self) mutable {
        return JavaType<Value>::To(get(SelfAs<Self>(self, className, member)));
    };
    return AddField(std::move(field));
}

}  // namespace Engine
