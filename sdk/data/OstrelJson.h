// The SDK's one JSON codec, a static class: Deserialize turns lenient JSON text into a JsonObject tree.
// Its nested helpers live in their own headers (OstrelJson<Name>.h), one per nested class.
#pragma once

#include <cstdint>
#include <string_view>

#include "sdk/data/JsonObject.h"

namespace Zorv::Ostrel::Tools {

class OstrelJson {
public:
    OstrelJson() = delete;

    // The member selection every caller passes: instance, static, public and non-public fields.
    static constexpr std::int32_t BINDING_FLAGS = 60;
    // The member that names a record's dynamic type.
    static constexpr std::string_view TYPE_FIELD_NAME = "__type";

    // The tokenizing reader behind Deserialize (OstrelJsonSafeParser.h).
    class SafeParser;
    // The writer, the typed reader and filler and the "__type" record join here as nested classes
    // (Serializer, UnsafeConverter, UnsafeFiller, TypeData), each declared beside SafeParser.

    // Empty text gives none. Text that ends inside an object or array, a broken \u escape and nesting
    // deeper than 512 levels throw System::FormatException; malformed containers read as none.
    static JsonObject Deserialize(std::string_view json);
};

}  // namespace Zorv::Ostrel::Tools
