// One named, typed value of an event: integer, floating or text. Events keep their parameters in the order
// given, repeated names included.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Sdks::Analytics {

struct Parameter {
    using Value = std::variant<std::int64_t, double, std::string>;

    std::string name;
    Value value;

    Parameter() : value(std::int64_t{0}) {}
    template <std::integral Integer>
    requires(!std::same_as<Integer, bool>) Parameter(std::string parameterName, Integer integer)
        : name(std::move(parameterName)), value(static_cast<std::int64_t>(integer)) {}
    template <std::floating_point Floating>
    Parameter(std::string parameterName, Floating floating)
        : name(std::move(parameterName)), value(static_cast<double>(floating)) {}
    Parameter(std::string parameterName, std::string text)
        : name(std::move(parameterName)), value(std::move(text)) {}
    Parameter(std::string parameterName, const char* text)
        : name(std::move(parameterName)), value(std::string(text)) {}
    Parameter(std::string parameterName, std::string_view text)
        : name(std::move(parameterName)), value(std::string(text)) {}

    // "int", "float" or "text", as written in events.jsonl.
    std::string_view TypeName() const;

    bool operator==(const Parameter&) const = default;
};

}  // namespace Sdks::Analytics
