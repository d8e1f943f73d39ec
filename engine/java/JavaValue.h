// One value on the Java side of the bridge: null, a primitive, a String, a primitive array, a Java object
// or a proxy. Arguments and results travel as these; the kind decides which overload a call reaches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/java/JavaKind.h"

namespace Engine {

class JavaInstance;
class AndroidJavaProxy;

class JavaValue {
public:
    JavaValue() = default;
    JavaValue(std::nullptr_t) {}
    JavaValue(bool value) : _value(value) {}
    JavaValue(std::int32_t value) : _value(value) {}
    JavaValue(std::int64_t value) : _value(value) {}
    JavaValue(float value) : _value(value) {}
    JavaValue(double value) : _value(value) {}
    JavaValue(std::string value) : _value(std::move(value)) {}
    JavaValue(const char* value) {
        if (value != nullptr) _value = std::string(value);
    }
    JavaValue(std::vector<std::int64_t> value) : _value(std::move(value)) {}
    JavaValue(std::vector<std::int32_t> value) : _value(std::move(value)) {}
    JavaValue(std::vector<std::uint8_t> value) : _value(std::move(value)) {}
    // A null pointer gives Java's null.
    JavaValue(std::shared_ptr<JavaInstance> object) {
        if (object) _value = std::move(object);
    }
    JavaValue(std::shared_ptr<AndroidJavaProxy> proxy) {
        if (proxy) _value = std::move(proxy);
    }

    JavaKind Kind() const;
    bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }

    // The value of exactly that kind; null for an array, String, object or proxy reads as empty.
    // Another kind throws InvalidCastException.
    bool AsBoolean() const;
    std::int32_t AsInt() const;
    std::int64_t AsLong() const;
    float AsFloat() const;
    double AsDouble() const;
    const std::string& AsString() const;
    const std::vector<std::int64_t>& AsLongArray() const;
    const std::vector<std::int32_t>& AsIntArray() const;
    const std::vector<std::uint8_t>& AsByteArray() const;
    const std::shared_ptr<JavaInstance>& AsObject() const;
    const std::shared_ptr<AndroidJavaProxy>& AsProxy() const;

    // Java's view for logs: numbers invariant, strings quoted, arrays as [a, b], objects by class name.
    std::string ToString() const;

private:
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                 std::vector<std::int64_t>, std::vector<std::int32_t>, std::vector<std::uint8_t>,
                 std::shared_ptr<JavaInstance>, std::shared_ptr<AndroidJavaProxy>>
        _value;
};

}  // namespace Engine
