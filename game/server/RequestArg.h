// One argument of a game-server operation: text, a 32-bit integer or a double. Its query text is always
// the invariant one ("12345.5", never "12345,5"), whatever the machine's culture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

class RequestArg {
public:
    using Value = std::variant<std::string, std::int32_t, double>;

    RequestArg(std::string text) : _value(std::move(text)) {}
    RequestArg(std::string_view text) : _value(std::string(text)) {}
    RequestArg(const char* text) : _value(std::string(text == nullptr ? "" : text)) {}
    RequestArg(std::int32_t number) : _value(number) {}
    RequestArg(double number) : _value(number) {}
    RequestArg(float number) : _value(static_cast<double>(number)) {}

    const Value& Get() const { return _value; }

    // The invariant text: text as it is, integers in decimal, doubles in their shortest round-trip form
    // with "." as the decimal point.
    std::string ToInvariantString() const;

private:
    Value _value;
};
