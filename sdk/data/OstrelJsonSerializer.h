// The JSON writer behind OstrelJson::Serialize: one compact text built in a single reserved string.
// Its append helpers are the one place that decides how texts and numbers look in the codec's output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Tools {

class OstrelJson::Serializer {
public:
    // Containers nested deeper than this fail instead of exhausting the stack (a tree can hold itself).
    static constexpr int MaxDepth = 512;

    // The compact text of the tree: "null" for none, True/False, members in the map's own order.
    // Throws System::FormatException for nesting deeper than MaxDepth; no partial text escapes.
    static std::string Execute(const JsonObject& value, std::int32_t bindingFlags = BINDING_FLAGS);

    explicit Serializer(std::int32_t bindingFlags) noexcept : _bindingFlags(bindingFlags) {}

    // Appends one value to this writer's text.
    void Write(const JsonObject& value);
    std::int32_t BindingFlags() const noexcept { return _bindingFlags; }
    std::string& Text() noexcept { return _text; }

    // A JSON string, escaped per UTF-16 unit with lower-case hex; each invalid UTF-8 byte as \ufffd.
    static void AppendString(std::string& out, std::string_view text);
    // Shortest round-trip digits, fixed for 1e-4 <= |x| < 1e15 or 0, otherwise an exponent form whose
    // mantissa always holds a '.' (1.0E+21), so the text reads back as a real; NaN/Infinity as words.
    static void AppendReal(std::string& out, double value);
    // The same with a float's own shortest digits (0.1f is 0.1).
    static void AppendReal(std::string& out, float value);

private:
    void WriteValue(const JsonObject& value, int depth);

    std::int32_t _bindingFlags;
    std::string _text;
};

}  // namespace Zorv::Ostrel::Tools
