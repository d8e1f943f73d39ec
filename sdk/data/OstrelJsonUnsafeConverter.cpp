/*
 * Turns a parsed JSON tree into values of types described by the runtime type system, written into
 * storage the caller supplies or returned as a boxed Object. ShapeOf sorts the target type into
 * one reading method, and the readers for records, collections, maps and tuples call back into
 * ConvertInto, ConvertShaped or ConvertToObject for their parts, so nesting is handled by
 * recursion. A false result, or a null Object, means that no value was read. Readers of fixed-form
 * values such as vectors and colors put in a default and still report success. Field lists are
 * kept in a one-entry cache on the converter.
 */
#include "sdk/data/OstrelJsonUnsafeConverter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "runtime/ConstructorInfo.h"
#include "runtime/ContainerAccess.h"
#include "runtime/DateTime.h"
#include "runtime/Enum.h"
#include "runtime/FieldInfo.h"
#include "runtime/Module.h"
#include "runtime/Number.h"
#include "runtime/Version.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonCustomConstruction.h"
#include "sdk/data/JsonDate.h"
#include "sdk/data/JsonIgnore.h"
#include "sdk/data/JsonSerializable.h"
#include "sdk/data/UntypedMap.h"

namespace Zorv::Ostrel::Tools {

namespace {

using System::Object;
using System::TypeInfo;
using Kind = JsonObject::ValueKind;

// How a type is read; found by comparing TypeInfo addresses and kinds, never names.
enum class Shape : std::uint8_t {
    // The first twelve values, 0 to 11, double as indexes into KnownTypes::primitives, and ShapeOf
    // casts the index straight to a Shape. Inserting or moving an entry up to Char without the
    // same change in that array makes primitives read as the wrong type.
    Bool,
    SByte,
    Byte,
    Int16,
    UInt16,
    Int32,
    UInt32,
    Int64,
    UInt64,
    Single,
    Double,
    Char,
    Text,
    Any,
    TypeReference,
    Enum,
    Date,
    Version,
    Vector2,
    Vector3,
    Vector4,
    Rect,
    Vector2Int,
    Vector3Int,
    Color,
    Quaternion,
    Tree,
    Nullable,
    Tuple,
    Map,
    NamedMap,
    Collection,
    ClassRecord,
    StructRecord,
    Unsupported,
};

struct KnownTypes {
    // In the order of the first twelve Shape values: slot 5 holds std::int32_t, and Shape::Int32
    // is 5.
    const TypeInfo* primitives[12];
    const TypeInfo* text;
    const TypeInfo* any;
    const TypeInfo* typeReference;
    const TypeInfo* date;
    const TypeInfo* version;
    const TypeInfo* vector2;
    const TypeInfo* vector3;
    const TypeInfo* vector4;
    const TypeInfo* rect;
    const TypeInfo* vector2Int;
    const TypeInfo* vector3Int;
    const TypeInfo* color;
    const TypeInfo* quaternion;
    const TypeInfo* tree;
};

const KnownTypes& Known() {
    // Built once and never changed afterwards.
    static const KnownTypes known{
        {&System::TypeOf<bool>(), &System::TypeOf<std::int8_t>(), &System::TypeOf<std::uint8_t>(),
         &System::TypeOf<std::int16_t>(), &System::TypeOf<std::uint16_t>(), &System::TypeOf<std::int32_t>(),
         &System::TypeOf<std::uint32_t>(), &System::TypeOf<std::int64_t>(), &System::TypeOf<std::uint64_t>(),
         &System::TypeOf<float>(), &System::TypeOf<double>(), &System::TypeOf<char32_t>()},
        &System::TypeOf<std::string>(),
        &System::TypeOf<Object>(),
        &System::TypeOf<const TypeInfo*>(),
        &System::TypeOf<System::DateTime>(),
        &System::TypeOf<System::Version>(),
        &System::TypeOf<Engine::Vector2>(),
        &System::TypeOf<Engine::Vector3>(),
        &System::TypeOf<Engine::Vector4>(),
        &System::TypeOf<Engine::Rect>(),
        &System::TypeOf<Engine::Vector2Int>(),
        &System::TypeOf<Engine::Vector3Int>(),
        &System::TypeOf<Engine::Color>(),
        &System::TypeOf<Engine::Quaternion>(),
        &System::TypeOf<JsonObject>(),
    };
    return known;
}

// Needs a type whose Container() is not null, as the access is dereferenced unchecked. Both
// dictionary kinds share one reader, and a container kind without a case of its own is filled
// element by element as a collection.
Shape ContainerShape(const TypeInfo& type) {
    const System::ContainerAccess* access = type.Container();
    switch (access->Kind()) {
        case System::ContainerKind::Dictionary:
        case System::ContainerKind::SortedDictionary:
            return Shape::Map;
        case System::ContainerKind::Tuple:
            return Shape::Tuple;
        case System::ContainerKind::Nullable:
            return Shape::Nullable;
        default:
            return Shape::Collection;
    }
}

// Finds the reading method for a type. Exact matches come before the attribute tests, so a listed
// type needs no JsonSerializable mark, while an unlisted struct or class is read as a record only
// when it carries one.
Shape ShapeOf(const TypeInfo& type) {
    const KnownTypes& known = Known();
    switch (type.Kind()) {
        case System::TypeKind::Primitive:
            for (int index = 0; index < 12; ++index) {
                if (known.primitives[index] == &type) return static_cast<Shape>(index);
            }
            // A primitive outside the table is not guessed at: ConvertInto gives it zero and
            // ConvertToObject gives null.
            return Shape::Unsupported;
        case System::TypeKind::Text:
            return Shape::Text;
        case System::TypeKind::Enum:
            return Shape::Enum;
        case System::TypeKind::Struct:
            if (type.Container() != nullptr) return ContainerShape(type);
            if (&type == known.date) return Shape::Date;
            if (&type == known.version) return Shape::Version;
            if (&type == known.vector2) return Shape::Vector2;
            if (&type == known.vector3) return Shape::Vector3;
            if (&type == known.vector4) return Shape::Vector4;
            if (&type == known.rect) return Shape::Rect;
            if (&type == known.vector2Int) return Shape::Vector2Int;
            if (&type == known.vector3Int) return Shape::Vector3Int;
            if (&type == known.color) return Shape::Color;
            if (&type == known.quaternion) return Shape::Quaternion;
            if (&type == known.tree) return Shape::Tree;
            return type.IsDefined<JsonSerializable>() ? Shape::StructRecord : Shape::Unsupported;
        case System::TypeKind::Class:
        case System::TypeKind::Interface:
            if (&type == known.any) return Shape::Any;
            if (&type == known.typeReference) return Shape::TypeReference;
            if (type.Container() != nullptr) return ContainerShape(type);
            // Tested after Container() and before the record test, so a class carrying this
            // attribute is filled by key through UntypedMap even if it is also marked
            // JsonSerializable.
            if (type.IsDefined<UntypedMap::Access>()) return Shape::NamedMap;
            return type.IsDefined<JsonSerializable>() ? Shape::ClassRecord : Shape::Unsupported;
    }
    return Shape::Unsupported;
}

// ---- scalars ----

// Half to even, as the platform converts a real into an integer; false when out of range or NaN.
template <class T>
bool RealToInteger(double value, T& out) {
    if (!std::isfinite(value)) return false;
    // std::round sends ties away from zero, so a fraction of exactly one half is redone through
    // the halved value: 2.5 gives 2 * round(1.25) = 2, and 3.5 gives 2 * round(1.75) = 4.
    double rounded = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5) rounded = 2.0 * std::round(value / 2.0);
    // Both limits are exact powers of two (or zero) as doubles, so the comparisons are exact.
    constexpr double low = static_cast<double>(std::numeric_limits<T>::min());
    // The bound is one past the maximum and is excluded below. For std::int32_t it is 2147483648;
    // for std::int64_t the cast has already rounded up to 2^63 and adding 1.0 leaves it there.
    constexpr double high = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    // Checked after rounding and before the cast, because casting an out-of-range double to an
    // integer is undefined. For a byte, 255.4 rounds to 255 and passes, while 255.5 rounds to 256
    // and fails.
    if (!(rounded >= low && rounded < high)) return false;
    out = static_cast<T>(rounded);
    return true;
}

// Narrows with a range check instead of wrapping, so 300 fails for a byte rather than becoming 44.
// The output is left untouched on failure.
template <class T>
bool IntegerToInteger(std::int64_t value, T& out) {
    if constexpr (std::is_signed_v<T>) {
        if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return false;
    } else {
        // The sign is tested first: cast to unsigned, -1 would become the largest 64-bit value and
        // pass the limit of std::uint64_t.
        if (value < 0 || static_cast<std::uint64_t>(value) > std::numeric_limits<T>::max()) return false;
    }
    out = static_cast<T>(value);
    return true;
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed. Bytes
// of non-ASCII characters do not match.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Returns a view into the caller's text, so the result lives no longer than that text.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Only the first argument is folded to lower case. The second must already be lower case, or its
// capitals can never match.
bool EqualsIgnoreAsciiCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (std::size_t index = 0; index < text.size(); ++index) {
        char c = text[index];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerWord[index]) return false;
    }
    return true;
}

// Accepts the two words in any ASCII case with blanks around them, so " TRUE " reads as true.
// Other text, "1" and the empty text included, fails and leaves the output as it was.
bool ParseBoolean(std::string_view text, bool& out) {
    text = Trim(text);
    if (EqualsIgnoreAsciiCase(text, "true")) {
        out = true;
        return true;
    }
    if (EqualsIgnoreAsciiCase(text, "false")) {
        out = false;
        return true;
    }
    return false;
}

// The platform's invariant conversion of a raw JSON value into a number or boolean; false when it fails
// (arrays and maps always fail).
template <class T>
bool ConvertScalar(const JsonObject& value, T& out) {
    const JsonObject::Variant& raw = value.Value();
    switch (value.Kind()) {
        case Kind::Boolean:
            out = static_cast<T>(std::get<bool>(raw) ? 1 : 0);
            return true;
        // An integer going into a bool is true for any nonzero value, a floating-point target
        // takes the nearest value it can hold, and an integer target must have room for the
        // number.
        case Kind::Integer: {
            const std::int64_t number = std::get<std::int64_t>(raw);
            if constexpr (std::is_same_v<T, bool>) {
                out = number != 0;
                return true;
            } else if constexpr (std::is_floating_point_v<T>) {
                out = static_cast<T>(number);
                return true;
            } else {
                return IntegerToInteger(number, out);
            }
        }
        case Kind::Real: {
            const double number = std::get<double>(raw);
            if constexpr (std::is_same_v<T, bool>) {
                out = number != 0.0;
                return true;
            } else if constexpr (std::is_floating_point_v<T>) {
                out = static_cast<T>(number);
                return true;
            } else {
                // Fractions are rounded, not refused: a JSON 7.6 read into an integer field gives
                // 8.
                return RealToInteger(number, out);
            }
        }
        case Kind::Text: {
            const std::string& text = std::get<std::string>(raw);
            if constexpr (std::is_same_v<T, bool>) {
                return ParseBoolean(text, out);
            } else {
                return System::Number::TryParse(text, out);
            }
        }
        default:
            return false;
    }
}

// Reads a character from one ASCII character of text or from a numeric code. On failure the output
// is not written, so the caller's starting value of 0 stands.
bool ConvertChar(const JsonObject& value, char32_t& out) {
    std::uint32_t code = 0;
    if (value.Kind() == Kind::Text) {
        // The platform reads a one-character text as that character.
        const std::string& text = std::get<std::string>(value.Value());
        // The size counts bytes, so this test admits exactly one ASCII character. Digits are not
        // read as a code: "7" gives the character 7, and "65" fails.
        if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
            out = static_cast<char32_t>(text[0]);
            return true;
        }
        return false;
    }
    // Booleans are turned away here, because ConvertScalar would otherwise read them as the codes
    // 0 and 1.
    if (value.Kind() != Kind::Integer && value.Kind() != Kind::Real) return false;
    // Converting through an unsigned 32-bit value refuses negative codes, and the second test
    // refuses codes that do not fit in 16 bits: 65 and 65.0 both pass, -1 and 70000 do not.
    if (!ConvertScalar(value, code) || code > 0xFFFF) return false;
    out = static_cast<char32_t>(code);
    return true;
}

// Writes the storage on both paths, with zero standing for a failed conversion. For a byte field,
// 300 stores 0 and returns false; ConvertToObject turns the same false into a null Object.
template <class T>
bool StoreScalar(const JsonObject& value, void* storage) {
    T converted{};
    const bool ok = ConvertScalar(value, converted);
    *static_cast<T*>(storage) = ok ? converted : T{};
    return ok;
}

// Text of a scalar as the platform converts it (invariant numbers, "True"/"False"); none for containers.
std::optional<std::string> ScalarText(const JsonObject& value) {
    if (value.Kind() == Kind::Array || value.Kind() == Kind::Object) return std::nullopt;
    return value.StringValue();
}

// The pointer is borrowed from the handle inside the value and must not be kept longer than the
// value. Null means that the value is of another kind, which callers use as their type test.
const JsonObject::Array* ArrayOf(const JsonObject& value) {
    return value.Kind() == Kind::Array ? std::get<JsonObject::ArrayHandle>(value.Value()).get() : nullptr;
}

// Works as ArrayOf does, for maps.
const JsonObject::Map* MapOf(const JsonObject& value) {
    return value.Kind() == Kind::Object ? std::get<JsonObject::MapHandle>(value.Value()).get() : nullptr;
}

// An engine value of N float or int components (x, y[, z[, w]], a rect's x, y, width, height) from the
// same-numbered array elements; missing elements give 0, extra ones are ignored, a non-array gives zeros.
template <class Value, class Component, std::size_t... I>
void StoreComponents(const JsonObject& value, void* storage, std::index_sequence<I...>) {
    const JsonObject::Array* array = ArrayOf(value);
    // Called once per component index. For a three-component vector, [1, 2] gives 1, 2 and then 0,
    // because index 2 is past the end.
    auto component = [array](std::size_t index) -> Component {
        if (array == nullptr || index >= array->size()) return Component{};
        if constexpr (std::is_same_v<Component, float>) {
            return (*array)[index].FloatValue();
        } else {
            return (*array)[index].IntValue();
        }
    };
    *static_cast<Value*>(storage) = Value{component(I)...};
}

// Supplies the indexes 0 to N-1 to the overload above. It reports success whatever the value was,
// so a nullable vector given a text holds a zero vector rather than no value.
template <class Value, class Component, std::size_t N>
bool StoreComponents(const JsonObject& value, void* storage) {
    StoreComponents<Value, Component>(value, storage, std::make_index_sequence<N>{});
    return true;
}

// Accepts an optional minus sign and at least one digit, nothing else: "-12" passes, while "-",
// "+5", "1.0" and " 7" do not. Length is not limited, so the number may still overflow.
bool IsDecimalInteger(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Reads a date in one of two ways: by the format in the field's JsonDate attribute, or, without a
// field or attribute, as a 64-bit binary time. The two differ on bad input: the first stores the
// minimum date and reports success, the second can report failure.
bool ReadDate(const JsonObject& value, const System::FieldInfo* field, void* storage) {
    auto& date = *static_cast<System::DateTime*>(storage);
    if (const JsonDate* format = field != nullptr ? field->GetAttribute<JsonDate>() : nullptr) {
        // A text that does not match the format gives the minimum date (bad formats included).
        System::DateTime parsed = System::DateTime::MinValue;
        try {
            if (!System::DateTime::TryParseExact(value.ToString(), format->_format, parsed)) {
                parsed = System::DateTime::MinValue;
            }
        } catch (const System::Exception&) {
            parsed = System::DateTime::MinValue;
        }
        date = parsed;
        return true;
    }
    std::int64_t binary = 0;
    bool exact = false;
    if (value.Kind() == Kind::Text) {
        // Read as an integer, not through a double, so every tick survives.
        const std::string& text = std::get<std::string>(value.Value());
        if (IsDecimalInteger(text)) {
            // std::from_chars reports success after reading just the leading digits of a text such
            // as "12abc", which is why the whole text is checked first. An overflowing number sets
            // an error, so exact stays false.
            exact = std::from_chars(text.data(), text.data() + text.size(), binary).ec == std::errc();
        }
    }
    // Reached for values that are not text, for text that is not a plain integer, and for integers
    // beyond 64 bits.
    if (!exact) binary = value.LongValue();
    try {
        date = System::DateTime::FromBinary(binary);
        return true;
    } catch (const System::ArgumentException&) {
        // No representable time: the conversion fails, which reads as none.
        date = System::DateTime();
        return false;
    }
}

// Numbers and texts take the same route, since a number is first turned into its text: 2 is looked
// up as "2". Arrays and maps have no scalar text and therefore fail.
bool ReadEnum(const TypeInfo& type, const JsonObject& value, void* storage) {
    const std::optional<std::string> text = ScalarText(value);
    Object parsed;
    if (text && System::Enum::TryParse(type, *text, true, parsed)) {
        // TryParse yields a boxed enum, and Unbox writes it into the storage according to the
        // enum's type.
        type.Unbox(parsed, storage);
        return true;
    }
    type.SetZero(storage);
    return false;
}

}  // namespace

// Gives a value for a target declared as plain Object, where the JSON kind alone decides the boxed
// type: 5 becomes a std::int64_t and 5.5 a double.
Object OstrelJson::UnsafeConverter::RawValue(const JsonObject& value) {
    switch (value.Kind()) {
        case Kind::None:
            return {};
        case Kind::Boolean:
            return Object(std::get<bool>(value.Value()));
        case Kind::Integer:
            return Object(std::get<std::int64_t>(value.Value()));
        case Kind::Real:
            return Object(std::get<double>(value.Value()));
        case Kind::Text:
            return Object(std::get<std::string>(value.Value()));
        // Arrays and maps have no declared type to guide a conversion, so they stay JSON trees,
        // boxed as JsonObject.
        case Kind::Array:
        case Kind::Object:
            return Object::FromValue(System::TypeOf<JsonObject>(), value);
    }
    return {};
}

// Reads a value into storage that already holds an object of the given type, since the readers
// assign to it rather than construct it. The field is needed just for attributes that change the
// reading, and may be null.
bool OstrelJson::UnsafeConverter::ConvertInto(const TypeInfo& type, const JsonObject& value,
                                              const System::FieldInfo* field, void* storage) const {
    // A JSON null resets the target whatever its type, so the readers behind ConvertShaped need no
    // null case of their own.
    if (value.IsNone()) {
        type.SetZero(storage);
        return false;
    }
    return ConvertShaped(static_cast<std::uint8_t>(ShapeOf(type)), type, value, field, storage);
}

// Does the reading once the shape is known, which lets ReadCollection find the shape once for a
// whole array. The shape travels as a plain byte because Shape is private to this source file. It
// must be the one ShapeOf gives for the same type, as each case casts the storage accordingly.
bool OstrelJson::UnsafeConverter::ConvertShaped(std::uint8_t shape, const TypeInfo& type,
                                                const JsonObject& value, const System::FieldInfo* field,
                                                void* storage) const {
    switch (static_cast<Shape>(shape)) {
        case Shape::Bool:
            return StoreScalar<bool>(value, storage);
        case Shape::SByte:
            return StoreScalar<std::int8_t>(value, storage);
        case Shape::Byte:
            return StoreScalar<std::uint8_t>(value, storage);
        case Shape::Int16:
            return StoreScalar<std::int16_t>(value, storage);
        case Shape::UInt16:
            return StoreScalar<std::uint16_t>(value, storage);
        case Shape::Int32:
            return StoreScalar<std::int32_t>(value, storage);
        case Shape::UInt32:
            return StoreScalar<std::uint32_t>(value, storage);
        case Shape::Int64:
            return StoreScalar<std::int64_t>(value, storage);
        case Shape::UInt64:
            return StoreScalar<std::uint64_t>(value, storage);
        case Shape::Single:
            return StoreScalar<float>(value, storage);
        case Shape::Double:
            return StoreScalar<double>(value, storage);
        case Shape::Char: {
            char32_t converted = 0;
            // A failed conversion leaves the 0 set above, and that is what gets stored.
            const bool ok = ConvertChar(value, converted);
            *static_cast<char32_t*>(storage) = converted;
            return ok;
        }
        // Text is copied as it is, and other scalars are stored in their text form. An array or
        // map gives an empty text and a false result, so a boxed read can tell it from a real
        // empty text.
        case Shape::Text: {
            auto& text = *static_cast<std::string*>(storage);
            if (value.Kind() == Kind::Text) {
                text = std::get<std::string>(value.Value());
                return true;
            }
            std::optional<std::string> converted = ScalarText(value);
            // Moving the string out leaves the optional engaged, so has_value() below still tells
            // whether a conversion took place.
            text = converted ? std::move(*converted) : std::string();
            return converted.has_value();
        }
        case Shape::Any:
            *static_cast<Object*>(storage) = RawValue(value);
            return true;
        case Shape::TypeReference: {
            const TypeInfo* found = nullptr;
            if (const std::optional<std::string> name = ScalarText(value)) {
                found = _module->FindType(*name, true);
            }
            *static_cast<const TypeInfo**>(storage) = found;
            return found != nullptr;
        }
        case Shape::Enum:
            return ReadEnum(type, value, storage);
        case Shape::Date:
            return ReadDate(value, field, storage);
        // A version that cannot be parsed becomes 0.0 and still counts as read.
        case Shape::Version: {
            const std::optional<std::string> text = ScalarText(value);
            std::optional<System::Version> parsed = text ? System::Version::TryParse(*text) : std::nullopt;
            *static_cast<System::Version*>(storage) = parsed ? *parsed : System::Version(0, 0);
            return true;
        }
        case Shape::Vector2:
            return StoreComponents<Engine::Vector2, float, 2>(value, storage);
        case Shape::Vector3:
            return StoreComponents<Engine::Vector3, float, 3>(value, storage);
        case Shape::Vector4:
            return StoreComponents<Engine::Vector4, float, 4>(value, storage);
        case Shape::Rect:
            return StoreComponents<Engine::Rect, float, 4>(value, storage);
        case Shape::Vector2Int:
            return StoreComponents<Engine::Vector2Int, int, 2>(value, storage);
        case Shape::Vector3Int:
            return StoreComponents<Engine::Vector3Int, int, 3>(value, storage);
        case Shape::Color: {
            const std::string text = value.ToString();
            std::optional<Engine::Color> parsed = Engine::Color::ParseHtml(text);
            // The second attempt covers colors written without the leading sign: "ff8800", if
            // refused as it stands, is tried again as "#ff8800".
            if (!parsed) parsed = Engine::Color::ParseHtml("#" + text);
            *static_cast<Engine::Color*>(storage) = parsed ? *parsed : Engine::Color::Clear();
            return true;
        }
        case Shape::Quaternion: {
            const JsonObject::Array* array = ArrayOf(value);
            auto& rotation = *static_cast<Engine::Quaternion*>(storage);
            const std::size_t length = array != nullptr ? array->size() : 0;
            // The length chooses the meaning: four numbers are the components themselves, three
            // are Euler angles, and any other length, or a value that is not an array, gives the
            // identity rotation.
            if (length == 4) {
                rotation = Engine::Quaternion{(*array)[0].FloatValue(), (*array)[1].FloatValue(),
                                              (*array)[2].FloatValue(), (*array)[3].FloatValue()};
            } else if (length == 3) {
                rotation = Engine::Quaternion::Euler((*array)[0].FloatValue(), (*array)[1].FloatValue(),
                                                     (*array)[2].FloatValue());
            } else {
                rotation = Engine::Quaternion::Identity();
            }
            return true;
        }
        case Shape::Tree:
            *static_cast<JsonObject*>(storage) = value;
            return true;
        case Shape::Nullable: {
            const System::ContainerAccess& access = *type.Container();
            // The inner value is read boxed because a null Object is how a failed read shows
            // itself. A nullable int given "abc" therefore ends up empty, while a plain int field
            // would get 0.
            Object item = ConvertToObject(access.ElementType(), value, field);
            if (item.IsNull()) {
                type.SetZero(storage);
                return false;
            }
            // A nullable is treated as a container of one element, so adding the item is what
            // gives it a value.
            access.Add(storage, std::move(item));
            return true;
        }
        case Shape::Tuple:
            return ReadTuple(type, value, storage);
        case Shape::Map:
            return ReadMap(type, value, storage);
        case Shape::Collection:
            return ReadCollection(type, value, storage);
        case Shape::NamedMap: {
            Object map = ReadNamedMap(type, value);
            type.Unbox(std::move(map), storage);
            return true;
        }
        // The null Object of a failed read is still written to the storage, so an older reference
        // does not stay behind.
        case Shape::ClassRecord: {
            Object record = ReadClassRecord(type, value);
            const bool read = !record.IsNull();
            type.Unbox(std::move(record), storage);
            return read;
        }
        case Shape::StructRecord:
            // FillFields writes just the fields that have a member in the map, so the storage is
            // cleared first to keep earlier contents from showing through. A value that is not a
            // map leaves the zeroed record and counts as read.
            type.SetZero(storage);
            FillFields(type, MapOf(value), storage);
            return true;
        case Shape::Unsupported:
            break;
    }
    type.SetZero(storage);
    return false;
}

// Reads a value as a boxed Object, with null for anything that could not be read. Shapes whose
// readers already produce an Object are answered directly, and the rest go through ConvertInto on
// a new box.
Object OstrelJson::UnsafeConverter::ConvertToObject(const TypeInfo& type, const JsonObject& value,
                                                    const System::FieldInfo* field) const {
    if (value.IsNone()) return {};
    switch (ShapeOf(type)) {
        case Shape::Any:
            return RawValue(value);
        case Shape::TypeReference: {
            const TypeInfo* found = nullptr;
            // The pointer is read into a local variable, so an unknown type name can be returned
            // as a null Object instead of a box holding a null pointer.
            ConvertInto(type, value, field, &found);
            return found != nullptr ? Object(found) : Object();
        }
        // A nullable is boxed as its inner value or as null, with no wrapper around it. The
        // Nullable case in ConvertShaped relies on this when it asks for its element type.
        case Shape::Nullable:
            return ConvertToObject(type.Container()->ElementType(), value, field);
        case Shape::NamedMap:
            return ReadNamedMap(type, value);
        case Shape::ClassRecord:
            return ReadClassRecord(type, value);
        case Shape::Unsupported:
            return {};
        default:
            break;
    }
    // Everything else is stored by value: read into a fresh box of the type.
    if (type.Ops().create == nullptr || type.Ops().sharedInstance) return {};
    Object box = type.Ops().create();
    // Zero left in the box by a failed read is dropped here, so the caller sees null and not a
    // value that looks real.
    if (!ConvertInto(type, value, field, box.Data())) return {};
    return box;
}

// Replaces the contents of a collection with the elements of a JSON array. A value that is not an
// array leaves it empty and still reports success.
bool OstrelJson::UnsafeConverter::ReadCollection(const TypeInfo& type, const JsonObject& value,
                                                 void* storage) const {
    const System::ContainerAccess& access = *type.Container();
    // Cleared before the array test, so old elements are gone even when there is nothing to read.
    access.Clear(storage);
    const JsonObject::Array* array = ArrayOf(value);
    if (array == nullptr) return true;
    const TypeInfo& element = access.ElementType();
    if (access.CanEmplace()) {
        // Read straight into each new element: no box per element, and the element's shape found once.
        // A new struct record element is value-initialised, which for a record (no member initialisers)
        // is already the all-zero record.
        access.Reserve(storage, array->size());
        const Shape shape = ShapeOf(element);
        for (const JsonObject& item : *array) {
            // The slot is made before the null test, so a JSON null keeps its place: [1, null, 3]
            // gives three elements, the middle one at its initial value.
            void* slot = access.Emplace(storage);
            if (item.IsNone()) continue;
            if (shape == Shape::StructRecord) {
                // Goes straight to FillFields because the StructRecord case in ConvertShaped would
                // zero the new slot a second time.
                FillFields(element, MapOf(item), slot);
            } else {
                ConvertShaped(static_cast<std::uint8_t>(shape), element, item, nullptr, slot);
            }
        }
        return true;
    }
    // Without in-place access each element is boxed first. Elements that are null or cannot be
    // read are still added, as null Objects, so the number of elements handed over matches the
    // array.
    for (const JsonObject& item : *array) access.Add(storage, ConvertToObject(element, item));
    return true;
}

bool OstrelJson::UnsafeConverter::ReadMap(const TypeInfo& type, const JsonObject& value,
                                          void* storage) const {
    const System::ContainerAccess& access = *type.Container();
    access.Clear(storage);
    const JsonObject::Map* map = MapOf(value);
    // Tested before the key type, so a dictionary with other keys accepts an empty map or a value
    // that is not a map, and throws once there is an entry to store.
    if (map == nullptr || map->Count() == 0) return true;
    if (access.KeyType() != &System::TypeOf<std::string>()) {
        throw System::NotSupportedException("Only dictionaries with string keys are supported.");
    }
    const TypeInfo& element = access.ElementType();
    for (const auto& entry : *map) {
        // Values that fail to convert are added under their key as null Objects; the key is not
        // dropped.
        access.Add(storage, Object(entry.Key), ConvertToObject(element, entry.Value));
    }
    return true;
}

// Fills a dictionary-like class through an UntypedMap view of a new instance. A type without a
// usable default constructor gives null.
Object OstrelJson::UnsafeConverter::ReadNamedMap(const TypeInfo& type, const JsonObject& value) const {
    if (!type.HasDefaultConstructor(true)) return {};
    Object instance = type.CreateInstance(true);
    std::optional<UntypedMap> view = UntypedMap::Of(type, instance.Data());
    const JsonObject::Map* map = MapOf(value);
    // The empty instance is returned, not null, when there is no view or nothing to copy. As in
    // ReadMap, the key type matters only if entries exist.
    if (!view || map == nullptr || map->Count() == 0) return instance;
    if (&view->KeyType() != &System::TypeOf<std::string>()) {
        throw System::NotSupportedException("Only dictionaries with string keys are supported.");
    }
    const TypeInfo& element = view->ValueType();
    for (const auto& entry : *map) view->Set(Object(entry.Key), ConvertToObject(element, entry.Value));
    return instance;
}

// Builds a tuple from array elements by position, each converted to the generic argument at the
// same index. Null Objects stand in for missing elements and extra ones are ignored: for two
// items, [1] passes a value and a null, and [1, 2, 3] drops the 3.
bool OstrelJson::UnsafeConverter::ReadTuple(const TypeInfo& type, const JsonObject& value,
                                            void* storage) const {
    const auto items = type.GetGenericArguments();
    std::vector<Object> arguments(items.size());
    if (const JsonObject::Array* array = ArrayOf(value)) {
        const std::size_t count = std::min(items.size(), array->size());
        for (std::size_t index = 0; index < count; ++index) {
            arguments[index] = ConvertToObject(*items[index], (*array)[index]);
        }
    }
    // The arguments are handed over together, so the tuple is created boxed and then copied into
    // the storage.
    type.Unbox(type.CreateInstance(std::span<const Object>(arguments), true), storage);
    return true;
}

// Reads a map as a class instance, choosing the dynamic type first and the way to construct it
// second. A value that is not a map still gives an instance, with its fields as the constructor
// left them.
Object OstrelJson::UnsafeConverter::ReadClassRecord(const TypeInfo& declared, const JsonObject& value) const {
    const JsonObject::Map* map = MapOf(value);
    const TypeInfo* type = &declared;
    if (map != nullptr) {
        if (const JsonObject* typeData = map->Find(std::string_view(TYPE_FIELD_NAME))) {
            const JsonObject::Map* members = MapOf(*typeData);
            const JsonObject* name = members != nullptr ? members->Find(std::string_view("n")) : nullptr;
            // A type member that is present but has no name makes the whole record null, unlike an
            // unknown name, which falls back to the declared type.
            if (name == nullptr || name->IsNone()) return {};
            const std::string typeName = name->ToString();
            const JsonObject* assembly = members->Find(std::string_view("a"));
            // Only registered types are ever found, and only one of the declared family is used.
            const TypeInfo* found = nullptr;
            if (assembly != nullptr && !assembly->IsNone()) {
                found = TypeInfo::GetType(typeName + ", " + assembly->ToString());
            } else {
                // Without a module name, the declared type's own module is searched first and the
                // converter's module second, so the first wins if both know the name.
                found = TypeInfo::GetType(typeName, &declared.GetModule());
                if (found == nullptr) found = _module->FindType(typeName);
            }
            // A name from the JSON replaces the declared type only if it is assignable to it and
            // is a class. Otherwise the declared type stays, and the members are read into that.
            if (found != nullptr && found != &declared && declared.IsAssignableFrom(*found) &&
                (found->Kind() == System::TypeKind::Class)) {
                type = found;
            }
        }
    }
    // Comes before the default-constructor test, because a type built from arguments may have no
    // default constructor and would be refused by it.
    if (type->IsDefined<JsonCustomConstruction>()) return ReadCustomConstruction(*type, map);
    // An abstract declared type can be read only when the type member led to a concrete one;
    // otherwise the result is null.
    if (type->IsAbstract() || !type->HasDefaultConstructor(false)) return {};
    Object instance = type->CreateInstance(false);
    FillFields(*type, map, instance.Data());
    return instance;
}

namespace {

// The member that a field reads: its own name first, then its alias.
const JsonObject* FindMember(const JsonObject::Map& map, const System::FieldInfo& field) {
    // When both spellings are present the field's own name wins: for a field Name with alias n,
    // {"n":"x","Name":"y"} gives y.
    if (const JsonObject* member = map.Find(std::string_view(field.Name()))) return member;
    if (const JsonAlias* alias = field.GetAttribute<JsonAlias>()) {
        return map.Find(std::string_view(alias->_replacement));
    }
    return nullptr;
}

// Counts distinct members, so a member matched by one field's name and another's alias cannot end the
// walk before a later field is reached.
class MemberTally {
public:
    // With two members and two fields that both read the first, the count goes from 2 to 1 and
    // stays there, so the walk goes on to the field that needs the second.
    explicit MemberTally(const JsonObject::Map& map) : _remaining(map.Count()) {}
    bool Done() const { return _remaining <= 0; }
    void Use(const JsonObject* member) {
        // Members are compared by address, so two members with equal values still count as two.
        for (const JsonObject* used : _used) {
            if (used == member) return;
        }
        _used.push_back(member);
        --_remaining;
    }

private:
    std::int32_t _remaining;
    std::vector<const JsonObject*> _used;
};

// A field declared by the record type itself is addressed from the instance pointer. One declared
// by another type, such as a base, goes through a reference that also carries the instance's type.
void* FieldAddress(const System::FieldInfo& field, const TypeInfo& type, void* instance) {
    if (&field.DeclaringType() == &type) return field.AddressIn(instance);
    return field.Address(System::InstanceRef(instance, type));
}

}  // namespace

// Remembers the field list of the last type asked for, so a run of records of one type looks it up
// once. Although the method is const it changes the cache, and reading a nested record of another
// type replaces the entry.
std::span<const System::FieldInfo* const> OstrelJson::UnsafeConverter::FieldsOf(const TypeInfo& type) const {
    if (_fieldsType != &type) {
        _fields = type.GetFields(static_cast<System::BindingFlags>(_bindingFlags));
        _fieldsType = &type;
    }
    return _fields;
}

// Copies map members into the matching fields of an existing instance. Fields without a member are
// left alone, so the caller decides what they hold beforehand: zero for struct records, the
// constructor's values for class records.
void OstrelJson::UnsafeConverter::FillFields(const TypeInfo& type, const JsonObject::Map* map,
                                             void* instance) const {
    if (map == nullptr || map->Count() == 0) return;
    MemberTally tally(*map);
    for (const System::FieldInfo* field : FieldsOf(type)) {
        // Stops once each member has been used, which saves looking up the remaining fields.
        // Members that match no field, such as the type member on most records, keep the count
        // above zero and the walk then covers the full list.
        if (tally.Done()) break;
        // An ignored field does not use up its member, so that member also stays in the count.
        if (field->IsDefined<JsonIgnore>()) continue;
        const JsonObject* member = FindMember(*map, *field);
        if (member == nullptr) continue;
        tally.Use(member);
        // The result is not checked: a member that is present but unreadable resets its field to
        // the reader's default instead of keeping the constructor's value.
        ConvertInto(field->FieldType(), *member, field, FieldAddress(*field, type, instance));
    }
}

// Builds a class through a constructor whose arguments are named by the JsonCustomConstruction
// attribute. The members are converted before the instance exists, then used twice: as constructor
// arguments and as field values set afterwards.
Object OstrelJson::UnsafeConverter::ReadCustomConstruction(const TypeInfo& type,
                                                           const JsonObject::Map* map) const {
    const std::vector<std::string>& names = type.GetAttribute<JsonCustomConstruction>()->fieldNames;
    // One slot per listed name, in the attribute's order, starting as null. With the names x and y
    // and a map that holds just y, the constructor receives null and then the value of y.
    std::vector<Object> arguments(names.size());
    std::vector<std::pair<const System::FieldInfo*, Object>> converted;
    if (map != nullptr && map->Count() > 0) {
        MemberTally tally(*map);
        for (const System::FieldInfo* field : FieldsOf(type)) {
            if (tally.Done()) break;
            if (field->IsDefined<JsonIgnore>()) continue;
            const JsonObject* member = FindMember(*map, *field);
            if (member == nullptr) continue;
            tally.Use(member);
            Object read = ConvertToObject(field->FieldType(), *member, field);
            for (std::size_t position = 0; position < names.size(); ++position) {
                // Compared with the field's own name, not its alias, even if the member was found
                // by alias. The value is copied because it is needed again for the field itself.
                if (names[position] == field->Name()) arguments[position] = read;
            }
            // Kept for fields that are not constructor arguments too, since they can be set only
            // once the instance exists.
            converted.emplace_back(field, std::move(read));
        }
    }
    Object instance = type.CreateInstance(std::span<const Object>(arguments), true);
    // Runs after construction, so the JSON values replace whatever the constructor stored in these
    // fields, including those it received as arguments.
    for (auto& [field, read] : converted) {
        field->SetValue(System::InstanceRef(instance), std::move(read));
    }
    return instance;
}

}  // namespace Zorv::Ostrel::Tools
