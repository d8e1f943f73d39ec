// A reference to a Java object across the bridge: made from a class name and constructor arguments, or
// handed back by a call. Calls, static calls and field reads go by name, with the Java kinds of the C++
// arguments choosing the overload (`Call<int>("getInt", "key", 0)`). Copies share the one reference, as
// references to a C# object do; Dispose releases it for all of them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/java/JavaCallable.h"
#include "engine/java/JavaInstance.h"
#include "engine/java/JavaType.h"
#include "engine/java/JavaValue.h"

namespace Engine {

class JavaClass;

class AndroidJavaObject {
public:
    // Java's null.
    AndroidJavaObject() = default;
    // java.lang.ClassNotFoundException for an unknown class, java.lang.NoSuchMethodError
    // "<class>.<init>" when no constructor takes the arguments' kinds.
    template <JavaPassable... A>
    explicit AndroidJavaObject(const std::string& className, const A&... arguments)
        : AndroidJavaObject(Construct(className, {ToJavaValue(arguments)...})) {}
    static AndroidJavaObject Construct(const std::string& className, const std::vector<JavaValue>& arguments);
    // The engine's side of an object Java hands over (a proxy's arguments); null stays null.
    static AndroidJavaObject FromInstance(std::shared_ptr<JavaInstance> instance);

    virtual ~AndroidJavaObject() = default;
    AndroidJavaObject(const AndroidJavaObject&) = default;
    AndroidJavaObject& operator=(const AndroidJavaObject&) = default;
    AndroidJavaObject(AndroidJavaObject&&) = default;
    AndroidJavaObject& operator=(AndroidJavaObject&&) = default;

    // R is void, bool, int, std::int64_t, float, double, std::string (null reads ""),
    // std::optional<std::string>, an array, AndroidJavaObject (null reads as a null object) or JavaValue
    // (any result). java.lang.NoSuchMethodError "<class>.<name>" when no method of that name takes the
    // arguments' kinds and returns R's kind; NullReferenceException on a null or disposed object.
    template <class R = void, JavaPassable... A>
    R Call(const std::string& methodName, const A&... arguments) const {
        return Read<R>(Invoke(methodName, false, ExpectedKind<R>(), {ToJavaValue(arguments)...}));
    }
    template <class R = void, JavaPassable... A>
    R CallStatic(const std::string& methodName, const A&... arguments) const {
        return Read<R>(Invoke(methodName, true, ExpectedKind<R>(), {ToJavaValue(arguments)...}));
    }
    // The same with an argument list made at run time (a C# `object[]`).
    template <class R = void>
    R CallArgs(const std::string& methodName, const std::vector<JavaValue>& arguments) const {
        return Read<R>(Invoke(methodName, false, ExpectedKind<R>(), arguments));
    }
    template <class R = void>
    R CallStaticArgs(const std::string& methodName, const std::vector<JavaValue>& arguments) const {
        return Read<R>(Invoke(methodName, true, ExpectedKind<R>(), arguments));
    }

    // java.lang.NoSuchFieldError "<class>.<name>" for an unknown field or another kind;
    // java.lang.IllegalAccessException when a final field is set.
    template <class T>
    T Get(const std::string& fieldName) const {
        return Read<T>(ReadField(fieldName, false, ExpectedKind<T>()));
    }
    template <class T>
    T GetStatic(const std::string& fieldName) const {
        return Read<T>(ReadField(fieldName, true, ExpectedKind<T>()));
    }
    template <JavaPassable T>
    void Set(const std::string& fieldName, const T& value) const {
        WriteField(fieldName, false, ToJavaValue(value));
    }
    template <JavaPassable T>
    void SetStatic(const std::string& fieldName, const T& value) const {
        WriteField(fieldName, true, ToJavaValue(value));
    }

    // Releases the reference: every copy then reads as null. Calling it again does nothing.
    void Dispose();
    // Java's null, or disposed.
    bool IsNull() const;
    // The Java class's full name; "" for null.
    std::string ClassName() const;
    // The Java object itself (null for null, disposed, or a class reference).
    std::shared_ptr<JavaInstance> Instance() const;
    // Java's IsSameObject: the same Java object (two nulls are the same).
    static bool IsSameObject(const AndroidJavaObject& left, const AndroidJavaObject& right);

protected:
    struct Reference {
        std::shared_ptr<const JavaClass> javaClass;
        std::shared_ptr<JavaInstance> instance;  // null for a class reference
        bool disposed = false;
    };
    explicit AndroidJavaObject(std::shared_ptr<Reference> reference) : _reference(std::move(reference)) {}

private:
    template <class R>
    static std::optional<JavaKind> ExpectedKind() {
        if constexpr (std::is_same_v<std::remove_cvref_t<R>, JavaValue>) {
            return std::nullopt;
        } else {
            return JavaDetail::ResultKind<R>();
        }
    }
    template <class R>
    static R Read(const JavaValue& value) {
        if constexpr (!std::is_void_v<R>) return JavaType<std::remove_cvref_t<R>>::From(value);
    }

    const Reference& Live() const;
    JavaValue Invoke(const std::string& methodName, bool isStatic, std::optional<JavaKind> result,
                     const std::vector<JavaValue>& arguments) const;
    JavaValue ReadField(const std::string& fieldName, bool isStatic, std::optional<JavaKind> kind) const;
    void WriteField(const std::string& fieldName, bool isStatic, const JavaValue& value) const;

    std::shared_ptr<Reference> _reference;
};

// Passed as a Java object; a null, disposed or class reference passes Java's null.
template <>
struct JavaType<AndroidJavaObject> {
    static constexpr JavaKind kKind = JavaKind::Object;
    static JavaValue To(const AndroidJavaObject& value) { return JavaValue(value.Instance()); }
    static AndroidJavaObject From(const JavaValue& value) {
        return AndroidJavaObject::FromInstance(value.AsObject());
    }
};

}  // namespace Engine
