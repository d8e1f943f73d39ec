// The JSON writer behind OstrelJson::Serialize: one compact text built in a single reserved string, from a
// JsonObject tree or from any registered value walked by its run-time type information. Its append
// helpers are the one place that decides how texts and numbers look in the codec's output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

namespace System {
class Object;
class TypeInfo;
class FieldInfo;
}  // namespace System

namespace Zorv::Ostrel::Tools {

class OstrelJson::Serializer {
public:
    // Containers and records nested deeper than this fail instead of exhausting the stack (a tree or a
    // record can hold itself).
    static constexpr int MaxDepth = 512;

    // The compact text of the tree: "null" for none, True/False, members in the map's own order.
    // Throws System::FormatException for nesting deeper than MaxDepth; no partial text escapes.
    static std::string Execute(const JsonObject& value, std::int32_t bindingFlags = BINDING_FLAGS);

    // The compact text of a boxed value ("null" for none). Records marked JsonSerializable are written
    // field by field as the bindingFlags select them. Errors propagate and no partial text escapes:
    // System::NotSupportedException "Only dictionaries with string keys are supported.",
    // System::InvalidOperationException "Field name already in use: <type>/<member>",
    // System::InvalidCastException for an enum not stored as a 32-bit integer, System::FormatException
    // for a bad JsonDate format or nesting deeper than MaxDepth.
    static std::string Execute(const System::Object& value, std::int32_t bindingFlags = BINDING_FLAGS);
    // The same for a variable of `type`'s storage type (T for values, std::shared_ptr<T> for classes,
    // Object for System.Object); the declared type never earns a "__type" member at this level.
    static std::string Execute(const void* storage, const System::TypeInfo& type,
                               std::int32_t bindingFlags = BINDING_FLAGS);
    // The same for a class instance given by its address and exact type (a record held by value).
    static std::string ExecuteInstance(const void* instance, const System::TypeInfo& exactType,
                                       std::int32_t bindingFlags = BINDING_FLAGS);

    // The JsonIgnoreIfDefaultValue test for a value of `type` at `storage`: equal to `defaultValue` (numbers
    // across widths, enums, text and dates by value, references by identity), or with a null
    // `defaultValue` equal to the type's value-initialised value (null, nullopt, "", 0, false, empty).
    // Structs other than containers, records among them, never count as default.
    static bool IsDefaultValue(const void* storage, const System::TypeInfo& type,
                               const System::Object& defaultValue);

    explicit Serializer(std::int32_t bindingFlags) noexcept : _bindingFlags(bindingFlags) {}

    // Appends one value to this writer's text.
    void Write(const JsonObject& value);
    void Write(const void* storage, const System::TypeInfo& type);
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

    // Typed values. `element` is set where a field, element or entry declares the type, so that a class
    // record of another dynamic type gains "__type"; `dateFormat` is a date field's JsonDate format.
    void WriteStored(const void* storage, const System::TypeInfo& declared, bool element, int depth);
    void WriteInstance(const void* instance, const System::TypeInfo& type, const System::TypeInfo* overriding,
                       int depth);
    void WriteValueType(const void* storage, const System::TypeInfo& type, std::string_view dateFormat,
                        int depth);
    void WriteContainer(const void* container, const System::TypeInfo& type, int depth);
    void WriteRecord(const void* instance, const System::TypeInfo& type, const System::TypeInfo* overriding,
                     int depth);
    void WriteField(const void* storage, const System::FieldInfo& field, int depth);

    std::int32_t _bindingFlags;
    std::string _text;
};

}  // namespace Zorv::Ostrel::Tools
