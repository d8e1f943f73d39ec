// The engine's implementation of a Java interface named by its full Java name ("$" for nested
// interfaces). Derive from it and add the methods Java calls by name, as lambdas whose C++ parameter
// types give the Java kinds; pass it to Java as a std::shared_ptr. Java calls Invoke, on whatever thread
// it answers on: a method that touches engine or system state hands its work to the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/java/AndroidJavaObject.h"
#include "engine/java/JavaCallable.h"
#include "engine/java/JavaValue.h"

namespace Engine {

class AndroidJavaProxy {
public:
    explicit AndroidJavaProxy(std::string interfaceName);
    virtual ~AndroidJavaProxy();
    AndroidJavaProxy(const AndroidJavaProxy&) = delete;
    AndroidJavaProxy& operator=(const AndroidJavaProxy&) = delete;

    const std::string& InterfaceName() const { return _interfaceName; }

    // What Java calls: the method of that name whose parameter kinds fit the arguments.
    // java.lang.NoSuchMethodError "<interface>.<name>" when there is none.
    virtual JavaValue Invoke(const std::string& methodName, const std::vector<JavaValue>& arguments);

protected:
    // `body(args...)`; a later method of the same name and kinds is never reached.
    template <class F>
    void AddMethod(std::string methodName, F body);

private:
    struct Method {
        std::string name;
        std::vector<JavaKind> parameters;
        std::function<JavaValue(const std::vector<JavaValue>&)> body;
    };

    std::string _interfaceName;
    std::vector<Method> _methods;
};

template <class F>
void AndroidJavaProxy::AddMethod(std::string methodName, F body) {
    using Traits = JavaDetail::CallableTraits<std::decay_t<F>>;
    using Arguments = typename Traits::Arguments;
    using Result = typename Traits::Result;
    Method method;
    method.name = std::move(methodName);
    method.parameters = JavaDetail::ParameterKinds(static_cast<Arguments*>(nullptr));
    method.body = [body](const std::vector<JavaValue>& arguments) mutable {
        return [&]<class... A>(std::tuple<A...>*) {
            return JavaDetail::CallConverted<Result, A...>(body, arguments, std::index_sequence_for<A...>());
        }(static_cast<Arguments*>(nullptr));
    };
    _methods.push_back(std::move(method));
}

// Any proxy type passes as a proxy.
template <class P>
requires std::derived_from<P, AndroidJavaProxy>
struct JavaType<std::shared_ptr<P>> {
    static constexpr JavaKind kKind = JavaKind::Proxy;
    static JavaValue To(const std::shared_ptr<P>& value) {
        return JavaValue(std::static_pointer_cast<AndroidJavaProxy>(value));
    }
    // Null for Java's null and for a proxy of another type.
    static std::shared_ptr<P> From(const JavaValue& value) {
        return std::dynamic_pointer_cast<P>(value.AsProxy());
    }
};

}  // namespace Engine
