// One parameter of an analytics event: a key and a value that is a 32- or 64-bit integer, a float, a
// double, a text or none. Events are built from lists of them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace Zorv::Ostrel::GameData {

class EventParam {
public:
    using ValueType = std::variant<std::monostate, std::int32_t, std::int64_t, float, double, std::string>;

    EventParam(std::string key, std::int32_t value) : _key(std::move(key)), _value(value) {}
    EventParam(std::string key, std::int64_t value) : _key(std::move(key)), _value(value) {}
    EventParam(std::string key, float value) : _key(std::move(key)), _value(value) {}
    EventParam(std::string key, double value) : _key(std::move(key)), _value(value) {}
    EventParam(std::string key, std::string value) : _key(std::move(key)), _value(std::move(value)) {}
    // A null text is no value, not an empty one.
    EventParam(std::string key, const char* value)
        : _key(std::move(key)), _value(value == nullptr ? ValueType() : ValueType(std::string(value))) {}
    EventParam(std::string key, std::nullptr_t) : _key(std::move(key)) {}

    const std::string& Key() const { return _key; }
    const ValueType& Value() const { return _value; }
    bool HasValue() const { return !std::holds_alternative<std::monostate>(_value); }

private:
    std::string _key;
    ValueType _value;
};

}  // namespace Zorv::Ostrel::GameData
