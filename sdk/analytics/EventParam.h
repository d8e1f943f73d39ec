// One parameter of an analytics event: a key and a value that is a 32- or 64-bit integer, a float, a
// double, a text, none, or any other boxed value (a bool, record, list or map) sent as its JSON text.
// Events are built from lists of them.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "runtime/Object.h"

namespace Zorv::Ostrel::GameData {

class EventParam {
public:
    using ValueType =
        std::variant<std::monostate, std::int32_t, std::int64_t, float, double, std::string, System::Object>;

    EventParam(std::string key, std::int32_t value) : _key(std::move(key)), _value(value) {}
    EventParam(std::string key, std::int64_t value) : _key(std::move(key)), _value(value) {}
    EventParam(std::string key, float value) : _key(std::move(key)), _value(value) {}
    EventParam(std::string key, double value) : _key(std::move(key)), _value(value) {}
    EventParam(std::string key, std::string value) : _key(std::move(key)), _value(std::move(value)) {}
    EventParam(std::string key, std::string_view value) : _key(std::move(key)), _value(std::string(value)) {}
    // A null text is no value, not an empty one.
    EventParam(std::string key, const char* value)
        : _key(std::move(key)), _value(value == nullptr ? ValueType() : ValueType(std::string(value))) {}
    EventParam(std::string key, std::nullptr_t) : _key(std::move(key)) {}
    // A bool is an object to every destination (its JSON text), never a number.
    EventParam(std::string key, bool value) : _key(std::move(key)), _value(System::Object(value)) {}
    // Any other value; a null Object is no value.
    EventParam(std::string key, System::Object value)
        : _key(std::move(key)), _value(value.IsNull() ? ValueType() : ValueType(std::move(value))) {}

    const std::string& Key() const { return _key; }
    const ValueType& Value() const { return _value; }
    bool HasValue() const { return !std::holds_alternative<std::monostate>(_value); }

    // The value as the codec writes it: "null", 7, 0.5, "text" (quoted and escaped), True, {...}.
    std::string ValueJson() const;
    // Key + ": " + ValueJson(), e.g. "id: 7" or "name: \"x\"".
    std::string ToString() const;

private:
    std::string _key;
    ValueType _value;
};

}  // namespace Zorv::Ostrel::GameData
