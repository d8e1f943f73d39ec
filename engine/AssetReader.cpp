#include "engine/AssetReader.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/AssetNameReference.h"
#include "engine/Console.h"
#include "runtime/BindingFlags.h"
#include "runtime/ConstructorInfo.h"
#include "runtime/ContainerAccess.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/FieldInfo.h"
#include "runtime/MethodInfo.h"
#include "runtime/Text.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"

namespace Engine {
namespace {

using System::ContainerAccess;
using System::FieldInfo;
using System::Object;
using System::TypeInfo;
using System::TypeOf;
using Json = nlohmann::json;

// Instance, static, public and non-public: every registered field, as the registry lists them.
constexpr System::BindingFlags kMemberFlags = System::BindingFlags(60);
// Longest piece of the input quoted in an error line.
constexpr std::size_t kMaxQuoted = 40;

enum class ValueKind {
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
    Enum,
    NameReference,
    Record,
    List,
    Unsupported,
};

ValueKind KindOf(const TypeInfo& type) {
    // In ValueKind order.
    static const TypeInfo* const kPrimitives[] = {
        &TypeOf<bool>(),          &TypeOf<std::int8_t>(),  &TypeOf<std::uint8_t>(),  &TypeOf<std::int16_t>(),
        &TypeOf<std::uint16_t>(), &TypeOf<std::int32_t>(), &TypeOf<std::uint32_t>(), &TypeOf<std::int64_t>(),
        &TypeOf<std::uint64_t>(), &TypeOf<float>(),        &TypeOf<double>(),        &TypeOf<char32_t>(),
        &TypeOf<std::string>(),
    };
    for (std::size_t i = 0; i < std::size(kPrimitives); ++i) {
        if (kPrimitives[i] == &type) return static_cast<ValueKind>(i);
    }
    if (type.IsEnum()) return ValueKind::Enum;
    if (type.IsDefined<AssetNameReference>()) return ValueKind::NameReference;
    if (const ContainerAccess* container = type.Container()) {
        switch (container->Kind()) {
            case System::ContainerKind::List:
            case System::ContainerKind::HashSet:
            case System::ContainerKind::SortedSet:
            case System::ContainerKind::Queue:
                return ValueKind::List;
            default:
                return ValueKind::Unsupported;
        }
    }
    if (type.Kind() == System::TypeKind::Struct) return ValueKind::Record;
    if (type.Kind() == System::TypeKind::Class && type.Ops().sharedInstance) return ValueKind::Record;
    return ValueKind::Unsupported;
}

const char* Expected(ValueKind kind) {
    switch (kind) {
        case ValueKind::Bool:
            return "a boolean";
        case ValueKind::Single:
        case ValueKind::Double:
            return "a number";
        case ValueKind::Char:
            return "a one-character string";
        case ValueKind::Text:
            return "a string";
        case ValueKind::Enum:
            return "a member name or an integer";
        case ValueKind::NameReference:
            return "a name";
        case ValueKind::Record:
            return "an object";
        case ValueKind::List:
            return "an array";
        case ValueKind::Unsupported:
            return "nothing";
        default:
            return "an integer";
    }
}

// Input quoted in an error line: valid UTF-8, no control characters, bounded length.
std::string Quoted(std::string_view text, std::size_t maxLetters = kMaxQuoted) {
    std::string shown = System::Text::ToValidUtf8(text.substr(0, maxLetters * 4));
    std::string out;
    std::size_t letters = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        if ((byte & 0xC0) != 0x80 && ++letters > maxLetters) {
            out += "...";
            break;
        }
        out += byte < 0x20 || byte == 0x7F ? '?' : shown[i];
    }
    return out;
}

bool IsJsonBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

bool IsIntegerText(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// One JSON scalar as the parser delivered it.
struct Scalar {
    enum class Kind { Null, Boolean, Integer, Unsigned, Float, String };
    explicit Scalar(Kind kindOfValue) : kind(kindOfValue) {}

    Kind kind;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    std::string_view floatText;
    std::string* text = nullptr;
};

const char* Found(Scalar::Kind kind) {
    switch (kind) {
        case Scalar::Kind::Null:
            return "null";
        case Scalar::Kind::Boolean:
            return "a boolean";
        case Scalar::Kind::String:
            return "a string";
        default:
            return "a number";
    }
}

enum class IntegerResult { Ok, WrongType, OutOfRange };

template <class T>
IntegerResult IntegerFrom(const Scalar& value, T& out) {
    using Limits = std::numeric_limits<T>;
    switch (value.kind) {
        case Scalar::Kind::Integer:
            if constexpr (std::is_signed_v<T>) {
                if (value.integer < Limits::min() || value.integer > Limits::max())
                    return IntegerResult::OutOfRange;
            } else {
                if (value.integer < 0 || static_cast<std::uint64_t>(value.integer) > Limits::max()) {
                    return IntegerResult::OutOfRange;
                }
            }
            out = static_cast<T>(value.integer);
            return IntegerResult::Ok;
        case Scalar::Kind::Unsigned:
            if (value.unsignedInteger > static_cast<std::uint64_t>(Limits::max()))
                return IntegerResult::OutOfRange;
            out = static_cast<T>(value.unsignedInteger);
            return IntegerResult::Ok;
        case Scalar::Kind::Float:
            // The parser hands integers beyond 64 bits over as floating point.
            return IsIntegerText(value.floatText) ? IntegerResult::OutOfRange : IntegerResult::WrongType;
        default:
            return IntegerResult::WrongType;
    }
}

template <class T>
IntegerResult FloatFrom(const Scalar& value, T& out) {
    switch (value.kind) {
        case Scalar::Kind::Integer:
            out = static_cast<T>(value.integer);
            return IntegerResult::Ok;
        case Scalar::Kind::Unsigned:
            out = static_cast<T>(value.unsignedInteger);
            return IntegerResult::Ok;
        case Scalar::Kind::Float: {
            // Parsed again from the text, straight into the field's width and independent of the locale.
            const char* begin = value.floatText.data();
            const char* end = begin + value.floatText.size();
            auto [stop, error] = std::from_chars(begin, end, out);
            if (error == std::errc::result_out_of_range) return IntegerResult::OutOfRange;
            if (error != std::errc() || stop != end) return IntegerResult::WrongType;
            return IntegerResult::Ok;
        }
        default:
            return IntegerResult::WrongType;
    }
}

// Fills records while the parser reads, so no document tree is built. Positions come from a second,
// trivial scan of the already validated text that follows the parser token by token.
class Filler {
public:
    Filler(std::string_view json, const TypeInfo& rootType, std::string_view sourceName)
        : _json(json), _rootType(rootType), _sourceName(sourceName) {
        if (_json.substr(0, 3) == "\xEF\xBB\xBF") _cursor = 3;
        _frames.reserve(16);
    }

    bool Failed() const { return _failed; }
    const std::string& Error() const { return _error; }
    Object TakeResult() { return std::move(_result); }

    // Called when the parser stopped without a word (an internal failure).
    void FailUnexpected(std::string_view what) {
        if (!_failed) FailAt(_tokenStart, "cannot be read: " + Quoted(what));
    }

    // ---- the parser's callbacks ----

    bool null() {
        NoteToken();
        return OnScalar(Scalar(Scalar::Kind::Null));
    }
    bool boolean(bool value) {
        NoteToken();
        Scalar scalar(Scalar::Kind::Boolean);
        scalar.boolean = value;
        return OnScalar(scalar);
    }
    bool number_integer(Json::number_integer_t value) {
        NoteToken();
        Scalar scalar(Scalar::Kind::Integer);
        scalar.integer = value;
        return OnScalar(scalar);
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        NoteToken();
        Scalar scalar(Scalar::Kind::Unsigned);
        scalar.unsignedInteger = value;
        return OnScalar(scalar);
    }
    bool number_float(Json::number_float_t, const Json::string_t& text) {
        NoteToken();
        Scalar scalar(Scalar::Kind::Float);
        scalar.floatText = text;
        return OnScalar(scalar);
    }
    bool string(Json::string_t& value) {
        NoteToken();
        Scalar scalar(Scalar::Kind::String);
        scalar.text = &value;
        return OnScalar(scalar);
    }
    bool binary(Json::binary_t&) { return FailAt(_tokenStart, "binary values are not JSON text"); }

    bool start_object(std::size_t) {
        NoteToken();
        return OnStart(ValueKind::Record, "an object");
    }
    bool start_array(std::size_t) {
        NoteToken();
        return OnStart(ValueKind::List, "an array");
    }
    bool end_object() {
        NoteToken();
        return OnEnd();
    }
    bool end_array() {
        NoteToken();
        return OnEnd();
    }

    bool key(Json::string_t& name) {
        NoteToken();
        Frame& top = _frames.back();
        if (top.kind != Frame::Kind::Record) return true;
        top.field = FindField(*top.type, name);
        top.skipValue = top.field == nullptr;
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const Json::exception& error) {
        if (error.id == kNumberOverflow) {
            // Reported instead of the number itself, so the shadow cursor has not passed it yet.
            NoteToken();
            Destination destination = CurrentDestination();
            if (!destination.skip && !destination.root) return OutOfRange(*destination.valueType);
            return FailAt(_tokenStart, Quoted(TokenText()) + " is out of range");
        }
        // `position` counts the characters read, the offending one included.
        std::size_t offset = position > 0 ? position - 1 : 0;
        return FailAt(offset, "malformed JSON: " + ParserDetail(error.what()));
    }

private:
    struct Destination {
        const TypeInfo* valueType = nullptr;  // what the JSON value is read as
        const TypeInfo* storeType = nullptr;  // the storage's type (a Nullable around valueType, or it)
        void* storage = nullptr;
        const ContainerAccess* container = nullptr;  // append to this container instead
        void* containerStorage = nullptr;
        bool skip = false;
        bool root = false;
        bool nullable = false;
    };

    struct Frame {
        enum class Kind : std::uint8_t { Record, List, Skip };
        explicit Frame(Kind kindOfFrame) : kind(kindOfFrame) {}

        Kind kind;
        const TypeInfo* type = nullptr;  // record: the instance's exact type; list: the container type
        void* data = nullptr;
        Object holder;       // a value made for this frame; null when filled in place
        Destination finish;  // where the holder goes once complete
        const FieldInfo* field = nullptr;
        bool skipValue = false;
        std::size_t index = 0;
    };

    static const FieldInfo* FindField(const TypeInfo& type, std::string_view name) {
        for (const FieldInfo* field : type.GetFields(kMemberFlags)) {
            if (!field->IsStatic() && field->Name() == name) return field;
        }
        return nullptr;
    }

    // nlohmann's id for a number too large for a double.
    static constexpr int kNumberOverflow = 406;

    static std::string ParserDetail(std::string_view what) {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..." -> the reason.
        if (!what.empty() && what.front() == '[') {
            std::size_t close = what.find("] ");
            if (close != std::string_view::npos) what.remove_prefix(close + 2);
        }
        std::size_t at = what.find("parse error");
        if (at != std::string_view::npos) {
            std::size_t colon = what.find(": ", at);
            if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
        }
        return Quoted(what, 200);
    }

    // Moves the shadow cursor over the next token; its start is where errors point.
    void NoteToken() {
        std::size_t position = _cursor;
        while (position < _json.size() &&
               (IsJsonBlank(_json[position]) || _json[position] == ',' || _json[position] == ':')) {
            ++position;
        }
        _tokenStart = position;
        if (position >= _json.size()) {
            _cursor = position;
            return;
        }
        switch (_json[position]) {
            case '"':
                for (++position; position < _json.size(); ++position) {
                    if (_json[position] == '\\') {
                        ++position;
                    } else if (_json[position] == '"') {
                        ++position;
                        break;
                    }
                }
                break;
            case 't':
            case 'n':
                position += 4;
                break;
            case 'f':
                position += 5;
                break;
            case '{':
            case '}':
            case '[':
            case ']':
                ++position;
                break;
            default:
                while (position < _json.size() && IsNumberChar(_json[position])) ++position;
                break;
        }
        _cursor = std::min(position, _json.size());
    }

    std::string_view TokenText() const { return _json.substr(_tokenStart, _cursor - _tokenStart); }

    std::string Path() const {
        std::string path;
        for (const Frame& frame : _frames) {
            if (frame.kind == Frame::Kind::Record && frame.field != nullptr) {
                if (!path.empty()) path += '.';
                path += frame.field->Name();
            } else if (frame.kind == Frame::Kind::List) {
                path += '[' + std::to_string(frame.index) + ']';
            }
        }
        return path;
    }

    std::string Where() const {
        std::string path = Path();
        return path.empty() ? std::string() : "'" + path + "': ";
    }

    bool FailAt(std::size_t offset, const std::string& message) {
        if (_failed) return false;
        _failed = true;
        offset = std::min(offset, _json.size());
        std::size_t line = 1;
        std::size_t lineStart = _json.substr(0, 3) == "\xEF\xBB\xBF" ? std::min<std::size_t>(3, offset) : 0;
        for (std::size_t i = 0; i < offset; ++i) {
            if (_json[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        std::size_t column = 1;
        for (std::size_t i = lineStart; i < offset; ++i) {
            if ((static_cast<unsigned char>(_json[i]) & 0xC0) != 0x80) ++column;
        }
        _error = std::string(_sourceName) + ':' + std::to_string(line) + ':' + std::to_string(column) + ": " +
                 message;
        return false;
    }

    bool Fail(const std::string& message) { return FailAt(_tokenStart, Where() + message); }

    bool WrongType(const TypeInfo& type, const char* found) {
        return Fail(std::string("expected ") + Expected(KindOf(type)) + " (" + type.FullName() + "), found " +
                    found);
    }

    bool OutOfRange(const TypeInfo& type) {
        return Fail(Quoted(TokenText()) + " is out of range for " + type.FullName());
    }

    bool FailCurrentException() {
        try {
            throw;
        } catch (const System::Exception& error) {
            return Fail(Quoted(error.Message(), 200));
        } catch (const std::exception& error) {
            return Fail(Quoted(error.what(), 200));
        } catch (...) {
            return Fail("unknown failure");
        }
    }

    Destination CurrentDestination() const {
        Destination destination;
        if (_frames.empty()) {
            destination.root = true;
            destination.valueType = destination.storeType = &_rootType;
            return destination;
        }
        const Frame& top = _frames.back();
        switch (top.kind) {
            case Frame::Kind::Skip:
                destination.skip = true;
                break;
            case Frame::Kind::Record:
                if (top.skipValue || top.field == nullptr) {
                    destination.skip = true;
                    break;
                }
                destination.storeType = destination.valueType = &top.field->FieldType();
                destination.storage = top.field->Address(System::InstanceRef(top.data, *top.type));
                if (const ContainerAccess* container = destination.storeType->Container();
                    container != nullptr && container->Kind() == System::ContainerKind::Nullable) {
                    destination.valueType = &container->ElementType();
                    destination.nullable = true;
                }
                break;
            case Frame::Kind::List:
                destination.container = top.type->Container();
                destination.containerStorage = top.data;
                destination.storeType = destination.valueType = &destination.container->ElementType();
                break;
        }
        return destination;
    }

    static void Store(const Destination& destination, Object&& value) {
        if (destination.storage != nullptr) {
            destination.storeType->Unbox(std::move(value), destination.storage);
        } else {
            destination.container->Add(destination.containerStorage, std::move(value));
        }
    }

    void AfterValue() {
        if (_frames.empty()) return;
        Frame& top = _frames.back();
        if (top.kind == Frame::Kind::Record) {
            top.field = nullptr;
            top.skipValue = false;
        } else if (top.kind == Frame::Kind::List) {
            ++top.index;
        }
    }

    // A number field: `convert` is IntegerFrom or FloatFrom for T.
    template <class T>
    bool Number(const TypeInfo& type, const Scalar& value, Object& out,
                IntegerResult (*convert)(const Scalar&, T&)) {
        T number{};
        switch (convert(value, number)) {
            case IntegerResult::Ok:
                out = Object(number);
                return true;
            case IntegerResult::OutOfRange:
                return OutOfRange(type);
            default:
                return WrongType(type, Found(value.kind));
        }
    }

    bool EnumValue(const TypeInfo& type, const Scalar& value, Object& out) {
        const System::EnumDetails& details = *type.EnumMembers();
        if (value.kind == Scalar::Kind::String) {
            Object parsed;
            try {
                parsed = System::Enum::Parse(type, *value.text);
            } catch (const System::Exception& error) {
                return Fail(Quoted(error.Message(), 200));
            }
            out = std::move(parsed);
            return true;
        }
        std::uint64_t bits = 0;
        const int width = details.Size() * 8;
        if (details.IsSigned()) {
            std::int64_t number = 0;
            IntegerResult result = IntegerFrom(value, number);
            if (result == IntegerResult::WrongType) return WrongType(type, Found(value.kind));
            const std::int64_t max =
                width == 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (width - 1)) - 1;
            if (result == IntegerResult::OutOfRange || number > max || number < -max - 1)
                return OutOfRange(type);
            bits = static_cast<std::uint64_t>(number);
        } else {
            std::uint64_t number = 0;
            IntegerResult result = IntegerFrom(value, number);
            if (result == IntegerResult::WrongType) return WrongType(type, Found(value.kind));
            const std::uint64_t max =
                width == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << width) - 1;
            if (result == IntegerResult::OutOfRange || number > max) return OutOfRange(type);
            bits = number;
        }
        out = details.Box(bits);
        return true;
    }

    bool NameReference(const TypeInfo& type, std::string& name, Object& out) {
        for (const System::ConstructorInfo* constructor : type.GetConstructors()) {
            auto parameters = constructor->GetParameters();
            if (parameters.size() == 1 && &parameters[0].ParameterType() == &TypeOf<std::string>()) {
                out = constructor->Invoke({Object(std::move(name))});
                return true;
            }
        }
        return Fail(type.FullName() + " has no constructor taking a name");
    }

    bool Convert(const Destination& destination, const Scalar& value, Object& out) {
        const TypeInfo& type = *destination.valueType;
        const ValueKind kind = KindOf(type);
        if (value.kind == Scalar::Kind::Null) {
            if (destination.nullable || type.Ops().sharedInstance || kind == ValueKind::NameReference) {
                out = Object();
                return true;
            }
            return WrongType(type, "null");
        }
        switch (kind) {
            case ValueKind::Bool:
                if (value.kind != Scalar::Kind::Boolean) return WrongType(type, Found(value.kind));
                out = Object(value.boolean);
                return true;
            case ValueKind::SByte:
                return Number<std::int8_t>(type, value, out, &IntegerFrom<std::int8_t>);
            case ValueKind::Byte:
                return Number<std::uint8_t>(type, value, out, &IntegerFrom<std::uint8_t>);
            case ValueKind::Int16:
                return Number<std::int16_t>(type, value, out, &IntegerFrom<std::int16_t>);
            case ValueKind::UInt16:
                return Number<std::uint16_t>(type, value, out, &IntegerFrom<std::uint16_t>);
            case ValueKind::Int32:
                return Number<std::int32_t>(type, value, out, &IntegerFrom<std::int32_t>);
            case ValueKind::UInt32:
                return Number<std::uint32_t>(type, value, out, &IntegerFrom<std::uint32_t>);
            case ValueKind::Int64:
                return Number<std::int64_t>(type, value, out, &IntegerFrom<std::int64_t>);
            case ValueKind::UInt64:
                return Number<std::uint64_t>(type, value, out, &IntegerFrom<std::uint64_t>);
            case ValueKind::Single:
                return Number<float>(type, value, out, &FloatFrom<float>);
            case ValueKind::Double:
                return Number<double>(type, value, out, &FloatFrom<double>);
            case ValueKind::Char: {
                if (value.kind != Scalar::Kind::String || value.text->empty()) {
                    return WrongType(type, Found(value.kind));
                }
                std::size_t position = 0;
                char32_t letter = System::Text::DecodeNext(*value.text, position);
                if (position != value.text->size()) return WrongType(type, "a longer string");
                out = Object(letter);
                return true;
            }
            case ValueKind::Text:
                if (value.kind != Scalar::Kind::String) return WrongType(type, Found(value.kind));
                out = Object(std::move(*value.text));
                return true;
            case ValueKind::Enum:
                return EnumValue(type, value, out);
            case ValueKind::NameReference:
                if (value.kind != Scalar::Kind::String) return WrongType(type, Found(value.kind));
                return NameReference(type, *value.text, out);
            case ValueKind::Record:
            case ValueKind::List:
                return WrongType(type, Found(value.kind));
            case ValueKind::Unsupported:
                break;
        }
        return Fail(type.FullName() + " cannot be read from an asset");
    }

    bool OnScalar(const Scalar& value) {
        try {
            Destination destination = CurrentDestination();
            if (destination.skip) return true;
            if (destination.root) {
                return FailAt(_tokenStart, std::string("expected an object (") + _rootType.FullName() +
                                               "), found " + Found(value.kind));
            }
            Object converted;
            if (!Convert(destination, value, converted)) return false;
            Store(destination, std::move(converted));
        } catch (...) {
            return FailCurrentException();
        }
        AfterValue();
        return true;
    }

    static Object NewValue(const TypeInfo& type) {
        // Default construction keeps the record's own member defaults for members the text leaves out.
        if (type.IsValueType() && type.Ops().create != nullptr) return type.Ops().create();
        return type.CreateInstance(true);
    }

    bool OnStart(ValueKind opened, const char* found) {
        if (_frames.size() >= static_cast<std::size_t>(AssetReader::kMaxDepth)) {
            return FailAt(_tokenStart, "nesting deeper than " + std::to_string(AssetReader::kMaxDepth) +
                                           " levels is refused");
        }
        try {
            Destination destination = CurrentDestination();
            if (destination.skip) {
                _frames.emplace_back(Frame::Kind::Skip);
                return true;
            }
            const TypeInfo& type = *destination.valueType;
            const ValueKind kind = KindOf(type);
            if (destination.root && kind != ValueKind::Record) {
                return FailAt(_tokenStart, _rootType.FullName() + " is not a record type");
            }
            if (kind == ValueKind::Unsupported)
                return Fail(type.FullName() + " cannot be read from an asset");
            if (kind != opened) {
                if (destination.root) {
                    return FailAt(_tokenStart, std::string("expected an object (") + type.FullName() +
                                                   "), found " + found);
                }
                return WrongType(type, found);
            }
            Frame frame(opened == ValueKind::Record ? Frame::Kind::Record : Frame::Kind::List);
            if (destination.storage != nullptr && !destination.nullable && type.IsValueType() == false &&
                opened == ValueKind::List) {
                // A list field is refilled where it stands.
                frame.type = &type;
                frame.data = destination.storage;
                type.Container()->Clear(frame.data);
            } else if (destination.storage != nullptr && !destination.nullable && type.IsValueType()) {
                // A struct field is filled where it stands.
                frame.type = &type;
                frame.data = destination.storage;
            } else {
                frame.holder = NewValue(type);
                frame.type = frame.holder.GetType();
                frame.data = frame.holder.Data();
                frame.finish = destination;
                if (frame.type == nullptr) return Fail(type.FullName() + " cannot be read from an asset");
            }
            _frames.push_back(std::move(frame));
        } catch (...) {
            return FailCurrentException();
        }
        return true;
    }

    bool OnEnd() {
        Frame frame = std::move(_frames.back());
        _frames.pop_back();
        if (frame.kind != Frame::Kind::Skip) {
            try {
                if (frame.kind == Frame::Kind::Record) CallAfterLoad(frame);
                if (frame.finish.root) {
                    _result = std::move(frame.holder);
                } else if (frame.finish.valueType != nullptr) {
                    Store(frame.finish, std::move(frame.holder));
                }
            } catch (...) {
                // Point the message at the member that held the record.
                _frames.push_back(std::move(frame));
                bool result = FailCurrentException();
                _frames.pop_back();
                return result;
            }
        }
        AfterValue();
        return true;
    }

    static void CallAfterLoad(const Frame& frame) {
        const System::MethodInfo* hook = frame.type->GetMethod("OnAfterDeserialize", kMemberFlags);
        if (hook == nullptr || hook->IsStatic() || !hook->GetParameters().empty()) return;
        hook->Invoke(System::InstanceRef(frame.data, *frame.type), {});
    }

    std::string_view _json;
    const TypeInfo& _rootType;
    std::string_view _sourceName;
    std::vector<Frame> _frames;
    Object _result;
    std::size_t _cursor = 0;
    std::size_t _tokenStart = 0;
    bool _failed = false;
    std::string _error;
};

}  // namespace

Object AssetReader::Read(std::string_view json, const TypeInfo& recordType, std::string_view sourceName) {
    Filler filler(json, recordType, sourceName);
    bool parsed = false;
    try {
        parsed = Json::sax_parse(json.data(), json.data() + json.size(), &filler,
                                 nlohmann::json::input_format_t::json, true, false);
    } catch (const std::exception& error) {
        filler.FailUnexpected(error.what());
    } catch (...) {
        filler.FailUnexpected("unknown failure");
    }
    if (!parsed && !filler.Failed()) filler.FailUnexpected("the parser stopped");
    if (filler.Failed()) {
        Console::Error(filler.Error());
        return Object();
    }
    return filler.TakeResult();
}

Object AssetReader::ReadFile(const std::filesystem::path& path, const TypeInfo& recordType) {
    std::ifstream file(path, std::ios::binary);
    std::string contents;
    if (file) {
        contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (!file && !file.eof()) {
        Console::Error(path.string() + ": the file cannot be read");
        return Object();
    }
    return Read(contents, recordType, path.string());
}

}  // namespace Engine
