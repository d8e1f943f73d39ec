// How a C++ type crosses the bridge: JavaType<T> gives its Java kind and the conversions to and from a
// JavaValue. Defined here for the primitives, strings and arrays; AndroidJavaObject.h, AndroidJavaProxy.h
// and AndroidJavaRunnable.h add their own types. A type with no JavaType cannot be passed.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/java/JavaInstance.h"
#include "engine/java/JavaValue.h"

namespace Engine {

template <class T>
struct JavaType;

template <class T>
concept JavaPassable = requires {
    JavaType<std::decay_t<T>>::kKind;
};

#define ENGINE_JAVA_TYPE(TYPE, KIND, READ)                                  \
    template <>                                                             \
    struct JavaType<TYPE> {                                                 \
        static constexpr JavaKind kKind = KIND;                             \
        static JavaValue To(const TYPE& value) { return JavaValue(value); } \
        static TYPE From(const JavaValue& value) { return value.READ(); }   \
    };
ENGINE_JAVA_TYPE(bool, JavaKind::Boolean, AsBoolean)
ENGINE_JAVA_TYPE(std::int32_t, JavaKind::Int, AsInt)
ENGINE_JAVA_TYPE(std::int64_t, JavaKind::Long, AsLong)
ENGINE_JAVA_TYPE(float, JavaKind::Float, AsFloat)
ENGINE_JAVA_TYPE(double, JavaKind::Double, AsDouble)
ENGINE_JAVA_TYPE(std::string, JavaKind::String, AsString)
ENGINE_JAVA_TYPE(std::vector<std::int64_t>, JavaKind::LongArray, AsLongArray)
ENGINE_JAVA_TYPE(std::vector<std::int32_t>, JavaKind::IntArray, AsIntArray)
ENGINE_JAVA_TYPE(std::vector<std::uint8_t>, JavaKind::ByteArray, AsByteArray)
#undef ENGINE_JAVA_TYPE

// `long long` is a second 64-bit type beside std::int64_t on this platform's ABI.
template <>
struct JavaType<long long> {
    static constexpr JavaKind kKind = JavaKind::Long;
    static JavaValue To(long long value) { return JavaValue(static_cast<std::int64_t>(value)); }
    static long long From(const JavaValue& value) { return value.AsLong(); }
};

// A String that may be null: nullopt is Java's null, both ways.
template <>
struct JavaType<std::optional<std::string>> {
    static constexpr JavaKind kKind = JavaKind::String;
    static JavaValue To(const std::optional<std::string>& value) {
        return value ? JavaValue(*value) : JavaValue();
    }
    static std::optional<std::string> From(const JavaValue& value) {
        if (value.IsNull()) return std::nullopt;
        return value.AsString();
    }
};

template <>
struct JavaType<const char*> {
    static constexpr JavaKind kKind = JavaKind::String;
    static JavaValue To(const char* value) { return JavaValue(value); }
};

template <>
struct JavaType<char*> : JavaType<const char*> {};

template <>
struct JavaType<std::string_view> {
    static constexpr JavaKind kKind = JavaKind::String;
    static JavaValue To(std::string_view value) { return JavaValue(std::string(value)); }
};

// Java's null, for any reference parameter.
template <>
struct JavaType<std::nullptr_t> {
    static constexpr JavaKind kKind = JavaKind::Null;
    static JavaValue To(std::nullptr_t) { return JavaValue(); }
};

// An argument already made: its kind is whatever it holds; as a result, it takes any kind.
template <>
struct JavaType<JavaValue> {
    static constexpr JavaKind kKind = JavaKind::Null;
    static constexpr bool kAnyKind = true;
    static JavaValue To(const JavaValue& value) { return value; }
    static JavaValue From(const JavaValue& value) { return value; }
};

// The simulated device's own objects, as its classes pass and return them.
template <class T>
requires std::derived_from<T, JavaInstance>
struct JavaType<std::shared_ptr<T>> {
    static constexpr JavaKind kKind = JavaKind::Object;
    static JavaValue To(const std::shared_ptr<T>& value) {
        return JavaValue(std::static_pointer_cast<JavaInstance>(value));
    }
    // Null for Java's null and for an object of another class.
    static std::shared_ptr<T> From(const JavaValue& value) {
        return std::dynamic_pointer_cast<T>(value.AsObject());
    }
};

// The kind an argument of type T carries (a JavaValue's own kind).
template <class T>
JavaKind JavaKindOfArgument(const T& value) {
    using Plain = std::decay_t<T>;
    if constexpr (std::is_same_v<Plain, JavaValue>) {
        return value.Kind();
    } else {
        (void)value;
        return JavaType<Plain>::kKind;
    }
}

template <class T>
JavaValue ToJavaValue(const T& value) {
    return JavaType<std::decay_t<T>>::To(value);
}

}  // namespace Engine
