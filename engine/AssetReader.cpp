/*
 * Turns JSON text into an instance of a registered type, setting its fields through reflection
 * while nlohmann's SAX parser reads. Read and ReadDataAsset build a Filler and hand it to
 * ReadWith, which runs the parser and returns the finished object, or an empty one after printing
 * the error. Filler keeps a stack of frames, one per open object or array: scalars go through
 * Convert into the place the top frame names, and a closing token stores the completed value in
 * its parent. Read stops at the first fault; data assets report a faulty member and carry on.
 */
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
#include "engine/DataObject.h"
#include "engine/Resources.h"
#include "engine/io/JsonTokens.h"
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

// How a destination type is read from JSON. The values from Bool to Text double as indexes into
// kPrimitives in KindOf, so inserting or reordering one of them means changing that table in step.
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
    DataObjectReference,
    Record,
    List,
    Unsupported,
};

// Classifies by the first test that matches, so the order matters: a marked name type would
// otherwise count as a plain struct and demand an object, and a DataObject class could pass for a
// shared-instance record instead of a reference by name.
ValueKind KindOf(const TypeInfo& type) {
    // In ValueKind order.
    static const TypeInfo* const kPrimitives[] = {
        &TypeOf<bool>(),          &TypeOf<std::int8_t>(),  &TypeOf<std::uint8_t>(),  &TypeOf<std::int16_t>(),
        &TypeOf<std::uint16_t>(), &TypeOf<std::int32_t>(), &TypeOf<std::uint32_t>(), &TypeOf<std::int64_t>(),
        &TypeOf<std::uint64_t>(), &TypeOf<float>(),        &TypeOf<double>(),        &TypeOf<char32_t>(),
        &TypeOf<std::string>(),
    };
    // Types are compared by address, and the index of the match is the ValueKind itself: float
    // sits at index 9, which is ValueKind::Single.
    for (std::size_t i = 0; i < std::size(kPrimitives); ++i) {
        if (kPrimitives[i] == &type) return static_cast<ValueKind>(i);
    }
    if (type.IsEnum()) return ValueKind::Enum;
    if (type.IsDefined<AssetNameReference>()) return ValueKind::NameReference;
    if (type.Kind() == System::TypeKind::Class && type.IsSubclassOf(TypeOf<DataObject>())) {
        return ValueKind::DataObjectReference;
    }
    // Containers are sorted out before the struct and class tests, so one that cannot be filled
    // from an array ends as Unsupported rather than as a record. Nullable lands there too;
    // CurrentDestination unwraps it for fields before asking.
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
    // Of the remaining classes, those without a sharedInstance operation are refused, since OnEnd
    // has to store a finished record as an object.
    if (type.Kind() == System::TypeKind::Class && type.Ops().sharedInstance) return ValueKind::Record;
    return ValueKind::Unsupported;
}

// The "expected ..." half of a type error. The default covers the eight integer kinds, so a new
// kind without its own case would be described as an integer.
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
        case ValueKind::DataObjectReference:
            return "a resource name";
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
    // A UTF-8 letter takes at most four bytes, so this cut bounds the work on a huge input. It may
    // split a letter, which is why the repair to valid UTF-8 comes after the cut.
    std::string shown = System::Text::ToValidUtf8(text.substr(0, maxLetters * 4));
    std::string out;
    std::size_t letters = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto byte = static_cast<unsigned char>(shown[i]);
        // Counts letters by their first byte: continuation bytes look like 10xxxxxx and do not
        // count, so the text is never cut inside a letter. With a limit of 40, a 45-letter ASCII
        // text yields its first 40 letters and "...".
        if ((byte & 0xC0) != 0x80 && ++letters > maxLetters) {
            out += "...";
            break;
        }
        out += byte < 0x20 || byte == 0x7F ? '?' : shown[i];
    }
    return out;
}

// Accepts an optional minus sign followed by one or more digits: "-12" passes, while "", "-", "+1"
// and "1.0" do not.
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
    // nlohmann reports negative integers as Integer and non-negative ones as Unsigned, so both
    // kinds have to be handled wherever a number is accepted.
    enum class Kind { Null, Boolean, Integer, Unsigned, Float, String };
    explicit Scalar(Kind kindOfValue) : kind(kindOfValue) {}

    Kind kind;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    // A view of the parser's own text, like the pointer below it: both are valid only during the
    // callback that made the Scalar.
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

// Shared by the integer and floating-point conversions. The two failures stay apart because they
// lead to different messages: OutOfRange names the value, WrongType names what was expected and
// what was found.
enum class IntegerResult { Ok, WrongType, OutOfRange };

// Converts without wrapping or truncating, and writes `out` only on Ok. For an 8-bit unsigned
// field 255 is stored, while 300 and -1 are OutOfRange.
template <class T>
IntegerResult IntegerFrom(const Scalar& value, T& out) {
    using Limits = std::numeric_limits<T>;
    switch (value.kind) {
        case Scalar::Kind::Integer:
            if constexpr (std::is_signed_v<T>) {
                if (value.integer < Limits::min() || value.integer > Limits::max())
                    return IntegerResult::OutOfRange;
            } else {
                // The sign is tested first; cast to unsigned, -1 would become the largest 64-bit
                // value and the error would depend on T's width.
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
        // "99999999999999999999" consists of digits alone and is OutOfRange, while "1.0" and "1e3"
        // are WrongType even though their values are whole.
        case Scalar::Kind::Float:
            // The parser hands integers beyond 64 bits over as floating point.
            return IsIntegerText(value.floatText) ? IntegerResult::OutOfRange : IntegerResult::WrongType;
        default:
            return IntegerResult::WrongType;
    }
}

// Integers are accepted for floating-point fields and rounded to the nearest value the type can
// hold: 16777217 in a float field becomes 16777216.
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
            // A number can fit the parser's double and still not the field: 1e39 gets this far and
            // is refused for a float, whose largest value is about 3.4e38.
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
    // `resourceName` non-empty: a data asset, read leniently (see AssetReader::ReadDataAsset).
    Filler(std::string_view json, const TypeInfo& rootType, std::string_view sourceName,
           std::string_view resourceName = {})
        : _json(json),
          _rootType(rootType),
          _sourceName(sourceName),
          _resourceName(resourceName),
          _lenient(!resourceName.empty()) {
        // The parser skips a UTF-8 byte order mark without a callback, so the shadow cursor has to
        // start behind those three bytes to stay in step with it.
        if (_json.substr(0, 3) == "\xEF\xBB\xBF") _cursor = 3;
        _frames.reserve(16);
    }

    bool Failed() const { return _failed; }
    const std::string& Error() const { return _error; }
    // Empties the result, so it is meant to be called once, after the parse succeeded. The result
    // is set when the root object closes.
    Object TakeResult() { return std::move(_result); }

    // Called when the parser stopped without a word (an internal failure).
    void FailUnexpected(std::string_view what) {
        // Keeps an earlier error, which is closer to the cause. In a data asset the detail is
        // withheld, because it might quote the text.
        if (!_failed)
            FailAt(_tokenStart, _lenient ? std::string("cannot be read") : "cannot be read: " + Quoted(what));
    }

    // ---- the parser's callbacks ----

    bool null() {
        // Each callback for a token notes it before anything else, because error positions and
        // TokenText refer to the token noted last. Returning false from a callback makes the
        // parser stop.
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
    // The parsed double is ignored. FloatFrom reads the text again at the field's own width, and
    // IntegerFrom needs the text to recognise an oversized integer.
    bool number_float(Json::number_float_t, const Json::string_t& text) {
        NoteToken();
        Scalar scalar(Scalar::Kind::Float);
        scalar.floatText = text;
        return OnScalar(scalar);
    }
    bool string(Json::string_t& value) {
        NoteToken();
        Scalar scalar(Scalar::Kind::String);
        // The parser lets a handler move from this string, so Convert and NameReference can take
        // its contents without a copy.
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

    // Chooses the field for the value that follows; CurrentDestination reads the choice and
    // AfterValue clears it. Inside a skipped object names are ignored.
    bool key(Json::string_t& name) {
        NoteToken();
        Frame& top = _frames.back();
        if (top.kind != Frame::Kind::Record) return true;
        top.field = FindField(*top.type, name);
        // An unknown name makes the coming value, nested contents included, be read and thrown
        // away. A plain asset does this silently, a data asset with a warning.
        top.skipValue = top.field == nullptr;
        if (top.skipValue && _lenient && !Suppressed()) {
            // The path covers the enclosing members only, as top.field is null here; the unknown
            // name is therefore added by hand, giving for instance 'a.b.name'.
            std::string path = Path();
            Console::Warning(Header() + "unknown member '" + (path.empty() ? "" : path + ".") + Quoted(name) +
                             "'");
        }
        return true;
    }

    // Called by the parser for malformed text and for numbers beyond a double's range. It ends the
    // reading in both modes, because the parser cannot resume.
    bool parse_error(std::size_t position, const std::string&, const Json::exception& error) {
        if (error.id == kNumberOverflow) {
            // Reported instead of the number itself, so the shadow cursor has not passed it yet.
            NoteToken();
            Destination destination = CurrentDestination();
            // The parser cannot go on after it, so in a data asset the whole text fails.
            if (_lenient) return FailAt(_tokenStart, Where() + "a number is out of range");
            // When the number was meant for a known field, the message also gives the member's
            // path and type; a skipped or root value has neither.
            if (!destination.skip && !destination.root) return OutOfRange(*destination.valueType);
            return FailAt(_tokenStart,
                          (_lenient ? std::string("a number") : Quoted(TokenText())) + " is out of range");
        }
        // `position` counts the characters read, the offending one included.
        std::size_t offset = position > 0 ? position - 1 : 0;
        // The parser's detail quotes the text it read, which a data asset must not show.
        return FailAt(offset, _lenient ? std::string("malformed JSON")
                                       : "malformed JSON: " + ParserDetail(error.what()));
    }

private:
    // Where the next value belongs. CurrentDestination fills it in one of four forms: skip, root,
    // the storage of a field, or a container to append to. Code that stores must have ruled out
    // skip and root first.
    struct Destination {
        const TypeInfo* valueType = nullptr;  // what the JSON value is read as
        const TypeInfo* storeType = nullptr;  // the storage's type (a Nullable around valueType, or it)
        void* storage = nullptr;
        const ContainerAccess* container = nullptr;  // append to this container instead
        void* containerStorage = nullptr;
        bool skip = false;
        bool root = false;
        // Set when storeType is a Nullable. It allows null, and it keeps OnStart from filling the
        // storage in place, since the storage holds the wrapper and not a bare value.
        bool nullable = false;
    };

    // One open object or array. The stack mirrors the nesting of the text exactly: each opening
    // token that lets the parser go on pushes one frame, and each closing token pops one.
    struct Frame {
        enum class Kind : std::uint8_t { Record, List, Skip };
        explicit Frame(Kind kindOfFrame) : kind(kindOfFrame) {}

        Kind kind;
        const TypeInfo* type = nullptr;  // record: the instance's exact type; list: the container type
        // Points into `holder`, or into the parent's storage when the value is filled in place. In
        // the second case the parent must stay alive and keep its address until this frame closes.
        void* data = nullptr;
        Object holder;       // a value made for this frame; null when filled in place
        // Left at its defaults for a value filled in place; OnEnd takes the null valueType to mean
        // that nothing remains to be stored.
        Destination finish;  // where the holder goes once complete
        // The member whose value is being read, set by key() and null between members. While a
        // nested value is open it stays set, and Path builds the member path from it.
        const FieldInfo* field = nullptr;
        bool skipValue = false;
        // A data asset's list or record with a bad value inside: dropped whole when it closes, so the
        // member that holds it keeps its default.
        bool poisoned = false;
        // A data asset's record with a member left out after a fault.
        bool hadFault = false;
        // Number of elements already finished, which makes it the zero-based index of the current
        // one: during the third element Path shows [2].
        std::size_t index = 0;
    };

    // The match is exact and case-sensitive, and the first instance field in registry order wins.
    // Static fields are passed over because there is no instance storage to fill for them.
    static const FieldInfo* FindField(const TypeInfo& type, std::string_view name) {
        for (const FieldInfo* field : type.GetFields(kMemberFlags)) {
            if (!field->IsStatic() && field->Name() == name) return field;
        }
        return nullptr;
    }

    // nlohmann's id for a number too large for a double.
    static constexpr int kNumberOverflow = 406;

    // Strips the library's prefix and position, because Position already gives a line and column.
    // Text without these markers is kept whole, up to 200 letters.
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
        // One call per token is the rule. A missed or doubled call would shift the position of
        // each later error, though not the values that are read.
        const Engine::JsonTokenSpan token = Engine::NextJsonToken(_json, _cursor);
        _tokenStart = token.start;
        _cursor = token.end;
    }

    std::string_view TokenText() const { return _json.substr(_tokenStart, _cursor - _tokenStart); }

    // Builds a path such as "items[2].name" from the open frames. Skip frames add nothing, and
    // neither does a record that is between members.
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

    // Ends the reading. The first error is kept and later ones are dropped; the return value is
    // always false, so a callback can return this call directly to stop the parser.
    bool FailAt(std::size_t offset, const std::string& message) {
        if (_failed) return false;
        _failed = true;
        _error = Position(offset) + message;
        return false;
    }

    // "<source>:<line>:<column>: ", or for a data asset "Data asset "<name>" (<file>:<line>:<column>): ".
    std::string Position(std::size_t offset) const {
        offset = std::min(offset, _json.size());
        std::size_t line = 1;
        // A byte order mark is not visible to the reader of the message, so columns on the first
        // line start after it.
        std::size_t lineStart = _json.substr(0, 3) == "\xEF\xBB\xBF" ? std::min<std::size_t>(3, offset) : 0;
        for (std::size_t i = 0; i < offset; ++i) {
            if (_json[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        std::size_t column = 1;
        for (std::size_t i = lineStart; i < offset; ++i) {
            // Columns count letters, not bytes, and start at 1. In a line `  "é": 1` the digit has
            // seven letters before it and is reported at column 8, although é takes two bytes.
            if ((static_cast<unsigned char>(_json[i]) & 0xC0) != 0x80) ++column;
        }
        std::string where =
            std::string(_sourceName) + ':' + std::to_string(line) + ':' + std::to_string(column);
        if (!_lenient) return where + ": ";
        return "Data asset \"" + Quoted(_resourceName, 200) + "\" (" + where + "): ";
    }

    std::string Header() const { return Position(_tokenStart); }

    // True inside a value already reported: its container is dropped whole, one error is enough.
    bool Suppressed() const {
        for (const Frame& frame : _frames) {
            if (frame.poisoned) return true;
        }
        return false;
    }

    // In a data asset a fault below the root is the member's: reported here, recovered by the caller
    // (Recover), and the reading goes on. Elsewhere it ends the reading.
    bool Fail(const std::string& message) {
        if (_lenient && !_frames.empty() && !_failed) {
            if (!_fault && !Suppressed()) {
                std::string path = Path();
                Console::Error(Header() + (path.empty() ? std::string() : "member '" + path + "': ") +
                               message);
            }
            _fault = true;
            return false;
        }
        return FailAt(_tokenStart, Where() + message);
    }

    // After a member fault: the value is left out; inside a list the list is dropped whole (its elements
    // cannot keep defaults one by one). `opened`: the faulty value is an object or array still to skip.
    bool Recover(bool opened) {
        _fault = false;
        if (!_frames.empty() && _frames.back().kind == Frame::Kind::List) _frames.back().poisoned = true;
        if (!_frames.empty() && _frames.back().kind == Frame::Kind::Record) _frames.back().hadFault = true;
        if (opened) {
            // The Skip frame swallows the rest of the faulty object or array and is popped by its
            // closing token. Only then does OnEnd call AfterValue for the parent, so it must not
            // be called here as well.
            _frames.emplace_back(Frame::Kind::Skip);
        } else {
            AfterValue();
        }
        return true;
    }

    bool WrongType(const TypeInfo& type, const char* found) {
        return Fail(std::string("expected ") + Expected(KindOf(type)) + " (" + type.FullName() + "), found " +
                    found);
    }

    bool OutOfRange(const TypeInfo& type) {
        return Fail((_lenient ? std::string("the value") : Quoted(TokenText())) + " is out of range for " +
                    type.FullName());
    }

    // Must be called from within a catch block: the bare throw raises the current exception again
    // to sort it by type, and without one the program would terminate.
    bool FailCurrentException() {
        try {
            throw;
        } catch (const System::Exception& error) {
            // A constructor's message may quote the value it refused.
            if (_lenient) return Fail("cannot be read (" + error.TypeName() + ")");
            return Fail(Quoted(error.Message(), 200));
        } catch (const std::exception& error) {
            return Fail(Quoted(error.what(), 200));
        } catch (...) {
            return Fail("unknown failure");
        }
    }

    // Works out from the top frame where the next value goes, without changing anything. An empty
    // stack means the value is the root.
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
                // Without a chosen field there is nowhere to store the value, so it is skipped.
                if (top.skipValue || top.field == nullptr) {
                    destination.skip = true;
                    break;
                }
                destination.storeType = destination.valueType = &top.field->FieldType();
                destination.storage = top.field->Address(System::InstanceRef(top.data, *top.type));
                if (const ContainerAccess* container = destination.storeType->Container();
                    container != nullptr && container->Kind() == System::ContainerKind::Nullable) {
                    // Splits a Nullable field in two: the JSON is read as the inner type, while
                    // storing uses the wrapper type. This is done for fields only; a list of
                    // Nullable elements stays Unsupported.
                    destination.valueType = &container->ElementType();
                    destination.nullable = true;
                }
                break;
            case Frame::Kind::List:
                destination.container = top.type->Container();
                destination.containerStorage = top.data;
                // `storage` stays null here, which is what makes Store append to the container
                // instead of writing to an address.
                destination.storeType = destination.valueType = &destination.container->ElementType();
                break;
        }
        return destination;
    }

    static void Store(const Destination& destination, Object&& value) {
        if (destination.storage != nullptr) {
            // Uses storeType and not valueType, because the memory of a Nullable field holds the
            // wrapper.
            destination.storeType->Unbox(std::move(value), destination.storage);
        } else {
            destination.container->Add(destination.containerStorage, std::move(value));
        }
    }

    // Runs once after each value, whether stored, skipped or dropped. Without it a record would
    // keep the previous member as its target, and the list indexes in error paths would stop
    // moving.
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
        // The boxed number has exactly type T, which must match the field's registered type;
        // Convert picks T from the ValueKind for this reason.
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

    // A data asset names one member exactly (no blanks, other case or lists) or gives its number.
    static bool IsExactEnumText(const TypeInfo& type, std::string_view text) {
        // Numbers given as text, such as "3", pass this test and are left to Enum::Parse.
        if (IsIntegerText(text)) return true;
        for (std::string_view name : System::Enum::GetNames(type)) {
            if (name == text) return true;
        }
        return false;
    }

    bool EnumValue(const TypeInfo& type, const Scalar& value, Object& out) {
        // Relies on `type` being an enum, which KindOf has established before Convert comes here.
        const System::EnumDetails& details = *type.EnumMembers();
        if (value.kind == Scalar::Kind::String) {
            if (_lenient && !IsExactEnumText(type, *value.text)) {
                return Fail("no member of " + type.FullName() + " has that name");
            }
            Object parsed;
            try {
                parsed = System::Enum::Parse(type, *value.text);
            } catch (const System::Exception& error) {
                // The parser's message could quote the refused text, so a data asset gets a fixed
                // sentence instead.
                if (_lenient) return Fail("no member of " + type.FullName() + " has that name");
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
            // The range follows from the enum's storage size: one signed byte gives a width of 8
            // and allows -128 to 127. Width 64 is handled apart, because the shifted value would
            // no longer fit in 64 bits. The number is not compared with the named members.
            const std::int64_t max =
                width == 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (width - 1)) - 1;
            if (result == IntegerResult::OutOfRange || number > max || number < -max - 1)
                return OutOfRange(type);
            bits = static_cast<std::uint64_t>(number);
        } else {
            std::uint64_t number = 0;
            IntegerResult result = IntegerFrom(value, number);
            if (result == IntegerResult::WrongType) return WrongType(type, Found(value.kind));
            // For two unsigned bytes this is (1 << 16) - 1 = 65535. Shifting a 64-bit value by 64
            // is undefined, hence the separate case for full width.
            const std::uint64_t max =
                width == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << width) - 1;
            if (result == IntegerResult::OutOfRange || number > max) return OutOfRange(type);
            bits = number;
        }
        out = details.Box(bits);
        return true;
    }

    bool NameReference(const TypeInfo& type, std::string& name, Object& out) {
        // Takes the first constructor whose single parameter is a std::string. `name` is moved
        // from on success, and an exception thrown by the constructor is turned into a read error
        // in OnScalar.
        for (const System::ConstructorInfo* constructor : type.GetConstructors()) {
            auto parameters = constructor->GetParameters();
            if (parameters.size() == 1 && &parameters[0].ParameterType() == &TypeOf<std::string>()) {
                out = constructor->Invoke({Object(std::move(name))});
                return true;
            }
        }
        return Fail(type.FullName() + " has no constructor taking a name");
    }

    // "" is none; any other name is loaded (once per run, shared) as the field's type.
    bool DataObjectReference(const TypeInfo& type, const std::string& name, Object& out) {
        if (name.empty()) {
            out = Object();
            return true;
        }
        std::string whyNot;
        Object loaded = Resources::LoadReferenced(name, type, whyNot);
        // whyNot is filled by the loader and finishes the sentence, so it has to read as a
        // continuation of "the <type> it names".
        if (loaded.IsNull()) return Fail("the " + type.FullName() + " it names " + whyNot);
        out = std::move(loaded);
        return true;
    }

    // Produces the boxed value for a scalar without storing it, so a failed conversion leaves the
    // destination untouched. On false, Fail has already been called with the reason.
    bool Convert(const Destination& destination, const Scalar& value, Object& out) {
        const TypeInfo& type = *destination.valueType;
        const ValueKind kind = KindOf(type);
        if (value.kind == Scalar::Kind::Null) {
            // Null is legal where absence has a meaning: Nullable fields, types held as shared
            // instances, and name references. Numbers, booleans and enums that are not Nullable
            // refuse it.
            if (destination.nullable || type.Ops().sharedInstance || kind == ValueKind::NameReference) {
                out = Object();
                return true;
            }
            // Only data assets read null as an empty string; elsewhere null for a string member is
            // an error.
            if (_lenient && kind == ValueKind::Text) {
                out = Object(std::string());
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
                // Decodes one code point and requires it to use up the whole string: "é" is
                // accepted although it takes two bytes, while "ab" stops at position 1 of 2 and is
                // refused.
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
            case ValueKind::DataObjectReference:
                if (value.kind != Scalar::Kind::String) return WrongType(type, Found(value.kind));
                return DataObjectReference(type, *value.text, out);
            case ValueKind::Record:
            // Objects and arrays arrive through OnStart, so a scalar for one of these kinds is a
            // mismatch by definition.
            case ValueKind::List:
                return WrongType(type, Found(value.kind));
            case ValueKind::Unsupported:
                break;
        }
        return Fail(type.FullName() + " cannot be read from an asset");
    }

    // Handles a complete scalar from start to end: find the destination, convert, store, move on.
    // Exceptions are caught here and become read errors instead of passing through the parser.
    bool OnScalar(const Scalar& value) {
        try {
            Destination destination = CurrentDestination();
            if (destination.skip) return true;
            if (destination.root) {
                // Uses FailAt and not Fail, as there is no member to leave out and a root that is
                // not an object makes the whole text unusable.
                return FailAt(_tokenStart, std::string("expected an object (") + _rootType.FullName() +
                                               "), found " + Found(value.kind));
            }
            Object converted;
            if (!Convert(destination, value, converted))
                return _fault ? RecoverFromReference(destination) : false;
            Store(destination, std::move(converted));
        } catch (...) {
            FailCurrentException();
            return _fault ? Recover(false) : false;
        }
        AfterValue();
        return true;
    }

    // A data-object reference that cannot be resolved is none, also inside a list (a table naming one
    // missing language keeps the others); any other fault goes the usual way.
    bool RecoverFromReference(const Destination& destination) {
        // Applies to each scalar fault on such a reference, a number in place of a name included.
        // An object or array there goes through Recover in OnStart instead.
        if (KindOf(*destination.valueType) != ValueKind::DataObjectReference) return Recover(false);
        _fault = false;
        try {
            // An empty object takes the slot, so a list keeps its length. This matters for a map:
            // its m_values stay paired with m_keys even if one name does not resolve.
            Store(destination, Object());
        } catch (...) {
            FailCurrentException();
            return _fault ? Recover(false) : false;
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
        // Skip frames count towards the limit as well, so deep nesting under an unknown member is
        // refused too. It ends the reading in data assets as it does elsewhere.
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
            ValueKind kind = KindOf(type);
            // As a field, a DataObject type is a reference by name; as the root it is the very
            // object being read, so its members are filled like those of a record.
            if (destination.root && kind == ValueKind::DataObjectReference) kind = ValueKind::Record;
            if (destination.root && kind != ValueKind::Record) {
                return FailAt(_tokenStart, _rootType.FullName() + " is not a record type");
            }
            if (kind == ValueKind::Unsupported) {
                Fail(type.FullName() + " cannot be read from an asset");
                return _fault ? Recover(true) : false;
            }
            // The text opened an object where an array belongs, or the reverse, or either where a
            // scalar belongs. A data asset skips the whole nested value and keeps the member's
            // default.
            if (kind != opened) {
                if (destination.root) {
                    return FailAt(_tokenStart, std::string("expected an object (") + type.FullName() +
                                                   "), found " + found);
                }
                WrongType(type, found);
                return _fault ? Recover(true) : false;
            }
            Frame frame(opened == ValueKind::Record ? Frame::Kind::Record : Frame::Kind::List);
            if (_lenient && !destination.root && destination.storage != nullptr && !destination.nullable &&
                (type.IsValueType() || opened == ValueKind::List)) {
                // Filled aside and stored when complete, so a fault inside leaves the member as it was.
                // A struct starts from the member's own value, a list empty (the text replaces it).
                frame.holder = opened == ValueKind::List ? NewValue(type) : type.Box(destination.storage);
                frame.type = frame.holder.GetType();
                frame.data = frame.holder.Data();
                frame.finish = destination;
                // An empty holder has no type, hence no fields or elements to fill.
                if (frame.type == nullptr) {
                    Fail(type.FullName() + " cannot be read from an asset");
                    return _fault ? Recover(true) : false;
                }
            } else if (destination.storage != nullptr && !destination.nullable &&
                       type.IsValueType() == false && opened == ValueKind::List) {
                // A list field is refilled where it stands.
                frame.type = &type;
                frame.data = destination.storage;
                // Clears elements put there by a default constructor or by an earlier use of the
                // same key, so the field ends up with just the elements of this array.
                type.Container()->Clear(frame.data);
            } else if (destination.storage != nullptr && !destination.nullable && type.IsValueType()) {
                // A struct field is filled where it stands.
                frame.type = &type;
                frame.data = destination.storage;
            } else {
                // Covers the root, list elements, Nullable fields and records held as shared
                // instances: there is no bare value in place to fill, so a new one is built and
                // handed over by OnEnd.
                frame.holder = NewValue(type);
                frame.type = frame.holder.GetType();
                frame.data = frame.holder.Data();
                frame.finish = destination;
                if (frame.type == nullptr) {
                    Fail(type.FullName() + " cannot be read from an asset");
                    return _fault ? Recover(true) : false;
                }
            }
            // Pushed last, so that a failure above still sees the parent on top: its path goes
            // into the message, and Recover marks the parent and not the half-made frame.
            _frames.push_back(std::move(frame));
        } catch (...) {
            FailCurrentException();
            return _fault ? Recover(true) : false;
        }
        return true;
    }

    bool OnEnd() {
        // Popped before anything else, because Store, Recover and AfterValue act on the parent.
        // The parent's field is still set at this point, so paths still lead to this value.
        Frame frame = std::move(_frames.back());
        _frames.pop_back();
        if (frame.poisoned) {
            // Reported already; the holder is dropped and the fault travels up to the next list.
            if (!_frames.empty() && _frames.back().kind == Frame::Kind::List) _frames.back().poisoned = true;
            if (!_frames.empty() && _frames.back().kind == Frame::Kind::Record)
                _frames.back().hadFault = true;
        } else if (frame.kind != Frame::Kind::Skip) {
            try {
                if (frame.kind == Frame::Kind::Record && _lenient && !PairedArraysMatch(frame)) {
                    // A map whose arrays do not pair up is left out; reported once, here or at the
                    // faulty element that broke the pairing.
                    const bool reported = frame.hadFault;
                    // Put back while reporting, because Fail treats an empty stack as the end of
                    // the reading. That way a mismatch in the root record is also handled as a
                    // member fault.
                    _frames.push_back(std::move(frame));
                    if (!reported) Fail("m_keys and m_values differ in length");
                    _frames.pop_back();
                    return Recover(false);
                }
                // The hook runs on the filled record before it is stored in its parent, and nested
                // records close first, so an outer hook sees inner ones already finished. Dropped
                // records get no call.
                if (frame.kind == Frame::Kind::Record) CallAfterLoad(frame);
                if (frame.finish.root) {
                    // Until the root closes without a fault _result stays empty, and ReadDataAsset
                    // then falls back to a default instance.
                    _result = std::move(frame.holder);
                } else if (frame.finish.valueType != nullptr) {
                    Store(frame.finish, std::move(frame.holder));
                }
            } catch (...) {
                // Point the message at the member that held the record.
                _frames.push_back(std::move(frame));
                bool result = FailCurrentException();
                _frames.pop_back();
                return _fault ? Recover(false) : result;
            }
        }
        AfterValue();
        return true;
    }

    // A serializable map's two arrays: both absent, or both present with one entry each per key.
    static bool PairedArraysMatch(const Frame& frame) {
        // The two field names are what marks a type as a map; a type lacking either one passes
        // unchecked. This test is applied to data assets only.
        const FieldInfo* keys = FindField(*frame.type, "m_keys");
        const FieldInfo* values = FindField(*frame.type, "m_values");
        if (keys == nullptr || values == nullptr) return true;
        System::InstanceRef target(frame.data, *frame.type);
        const Object keyList = keys->GetValue(target);
        const Object valueList = values->GetValue(target);
        // One array missing while the other is present counts as a mismatch. With both present the
        // counts decide: three keys and two values fail.
        if (keyList.IsNull() || valueList.IsNull()) return keyList.IsNull() == valueList.IsNull();
        const ContainerAccess* keyAccess = keyList.GetType()->Container();
        const ContainerAccess* valueAccess = valueList.GetType()->Container();
        if (keyAccess == nullptr || valueAccess == nullptr) return true;
        return keyAccess->Count(keyList.Data()) == valueAccess->Count(valueList.Data());
    }

    static void CallAfterLoad(const Frame& frame) {
        const System::MethodInfo* hook = frame.type->GetMethod("OnAfterDeserialize", kMemberFlags);
        // The hook is optional, and a method of that name that is static or takes parameters is
        // ignored without a message.
        if (hook == nullptr || hook->IsStatic() || !hook->GetParameters().empty()) return;
        hook->Invoke(System::InstanceRef(frame.data, *frame.type), {});
    }

    // The views and the type reference are not owned; the text, names and TypeInfo behind them
    // must outlive the Filler.
    std::string_view _json;
    const TypeInfo& _rootType;
    std::string_view _sourceName;
    std::string_view _resourceName;
    bool _lenient = false;
    // Set by Fail in data assets and cleared by the recovery functions. It must be false again
    // before the next token, or a later failure would go unreported.
    bool _fault = false;
    std::vector<Frame> _frames;
    Object _result;
    std::size_t _cursor = 0;
    std::size_t _tokenStart = 0;
    bool _failed = false;
    std::string _error;
};

}  // namespace

namespace {

// Runs the parse and prints the fatal error, if there is one, exactly once. Member faults of a
// data asset were printed as they occurred and do not make the result empty by themselves.
System::Object ReadWith(Filler& filler, std::string_view json) {
    bool parsed = false;
    try {
        // The two flags make the parser refuse trailing text after the root value and refuse
        // comments. Trailing text therefore discards a record that was already complete.
        parsed = Json::sax_parse(json.data(), json.data() + json.size(), &filler,
                                 nlohmann::json::input_format_t::json, true, false);
    } catch (const std::exception& error) {
        filler.FailUnexpected(error.what());
    } catch (...) {
        filler.FailUnexpected("unknown failure");
    }
    // Makes sure a stopped parse yields an error even when no callback recorded one, so a partial
    // result is not returned as a success.
    if (!parsed && !filler.Failed()) filler.FailUnexpected("the parser stopped");
    if (filler.Failed()) {
        Console::Error(filler.Error());
        return System::Object();
    }
    return filler.TakeResult();
}

}  // namespace

// The strict form: without a resource name the first fault ends the reading, and the caller gets
// an empty object after the error has been printed.
System::Object AssetReader::Read(std::string_view json, const TypeInfo& recordType,
                                 std::string_view sourceName) {
    Filler filler(json, recordType, sourceName);
    return ReadWith(filler, json);
}

System::Object AssetReader::ReadDataAsset(std::string_view json, const TypeInfo& recordType,
                                          std::string_view resourceName, std::string_view fileName) {
    // Filler recognises a data asset by its non-empty resource name, so an empty one is replaced
    // by "?" to keep the lenient rules. The string is declared before the Filler, which holds only
    // a view of it.
    const std::string name = resourceName.empty() ? std::string("?") : std::string(resourceName);
    Filler filler(json, recordType, fileName, name);
    System::Object result = ReadWith(filler, json);
    // A fatal error throws away what was read so far, and the caller gets a fresh default instance
    // instead of an empty object.
    if (result.IsNull()) result = recordType.CreateInstance(true);
    return result;
}

System::Object AssetReader::ReadFile(const std::filesystem::path& path, const TypeInfo& recordType) {
    // Binary mode keeps the bytes as they are on disk; line-end translation would change the
    // offsets on some platforms.
    std::ifstream file(path, std::ios::binary);
    std::string contents;
    if (file) {
        contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // A file that failed to open has its fail bit set without the end-of-file bit and is reported
    // here. An empty file passes on, and the parser reports it as malformed.
    if (!file && !file.eof()) {
        Console::Error(path.string() + ": the file cannot be read");
        return System::Object();
    }
    return Read(contents, recordType, path.string());
}

System::Object AssetReader::ReadDataAssetFile(const std::filesystem::path& path, const TypeInfo& recordType,
                                              std::string_view resourceName) {
    std::ifstream file(path, std::ios::binary);
    std::string contents;
    if (file) {
        contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (!file && !file.eof()) {
        Console::Error("Data asset \"" + std::string(resourceName) + "\" (" + path.string() +
                       "): the file cannot be read");
        // Matches ReadDataAsset: a missing file also gives the caller a default instance after the
        // error, where ReadFile returns an empty object.
        return recordType.CreateInstance(true);
    }
    return ReadDataAsset(contents, recordType, resourceName, path.string());
}

}  // namespace Engine
