// The SDK's one JSON codec, a static class: Deserialize reads lenient text into a JsonObject tree, Serialize
// writes one, Prettify/Uglify reformat text. Nested helpers have their own headers (OstrelJson<Name>.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/Object.h"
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
    // The writer behind Serialize (OstrelJsonSerializer.h).
    class Serializer;
    // The "__type" record (OstrelJsonTypeData.h).
    struct TypeData;
    // The typed reader (OstrelJsonUnsafeConverter.h) and the in-place filler (OstrelJsonUnsafeFiller.h).
    class UnsafeConverter;
    class UnsafeFiller;

    // Empty text gives none. Text that ends inside an object or array, a broken \u escape and nesting
    // deeper than 512 levels throw System::FormatException; malformed containers read as none. An unknown
    // escape drops the backslash and the whole character after it. A number word without '.' is an
    // integer when whole and in range (1e3 too), else the real it denotes (1e-2, 1E22), 0 when no finite
    // double.
    static JsonObject Deserialize(std::string_view json);

    // Typed reading; the bodies are in OstrelJsonUnsafeConverter.h (Deserialize, ConvertTo) and
    // OstrelJsonUnsafeFiller.h (PartialFill), included at the end of this header.
    // The text read into a T: records by their registered fields, containers, engine values, enums, dates.
    // None gives an empty handle, nullopt, a null Object, "" or an empty container; for any other value
    // type it throws System::NullReferenceException. Parse errors propagate as for Deserialize.
    template <class T>
    static T Deserialize(std::string_view json, std::int32_t bindingFlags = BINDING_FLAGS);
    // Any value as a T through JSON: a JsonObject as it is, text parsed, anything else written first.
    template <class T, class Source>
    static T ConvertTo(const Source& value, std::int32_t bindingFlags = BINDING_FLAGS);
    // Overwrites the members of target that the text names (field names only, strict conversions) and
    // returns it; a value type is filled as a copy.
    template <class T>
    static T PartialFill(T target, std::string_view json, std::int32_t bindingFlags = BINDING_FLAGS);

    // The tree's compact text ("null" for none), passed through Prettify when asked. Nesting deeper than
    // 512 levels throws System::FormatException.
    static std::string Serialize(const JsonObject& value, bool prettify = false);
    static std::string Serialize(const JsonObject& value, std::int32_t bindingFlags, bool prettify = false);

    // Any registered value, walked by its type information (OstrelJson::Serializer::Execute): records
    // marked JsonSerializable field by field as bindingFlags select them, a shared_ptr's record by its
    // dynamic type, none as "null". Errors propagate before any text is returned.
    template <class T>
    requires(!std::is_same_v<T, JsonObject>) static std::string
        Serialize(const T& value, std::int32_t bindingFlags = BINDING_FLAGS, bool prettify = false) {
        if constexpr (System::SharedKind<T>) {
            // A class record held by value.
            const System::InstanceRef instance(value);
            return SerializeInstance(instance.Data(), *instance.Type(), bindingFlags, prettify);
        } else {
            return SerializeStored(&value, System::TypeOf<T>(), bindingFlags, prettify);
        }
    }
    // As for a JsonObject, (value, true) prettifies rather than selecting fields by the flags 1.
    template <class T>
    requires(!std::is_same_v<T, JsonObject>) static std::string Serialize(const T& value, bool prettify) {
        return Serialize(value, BINDING_FLAGS, prettify);
    }
    // Serialize for a variable of `type`'s storage type, and for a class instance of exactly `type`.
    static std::string SerializeStored(const void* storage, const System::TypeInfo& type,
                                       std::int32_t bindingFlags, bool prettify);
    static std::string SerializeInstance(const void* instance, const System::TypeInfo& type,
                                         std::int32_t bindingFlags, bool prettify);

    // Tab-indented text for display: a line break after every '{', '[' and ',' and before every '}' and
    // ']', a space after ':', all outside string literals. Meant for compact text; never fails.
    static std::string Prettify(std::string_view json);
    // Drops spaces, tabs and line feeds outside string literals; never fails.
    static std::string Uglify(std::string_view json);
};

}  // namespace Zorv::Ostrel::Tools

// The bodies of the typed entry points, so that every caller of OstrelJson has them.
#include "sdk/data/OstrelJsonUnsafeConverter.h"
#include "sdk/data/OstrelJsonUnsafeFiller.h"
