/*
 * Reads a JavaValue back by kind and writes it as text for logs. The variant's active alternative
 * is the sole record of the kind, and a table maps its index to a JavaKind. The accessors convert
 * nothing: a primitive must be held as exactly the type asked for, while a reference accessor also
 * takes null and then returns a shared empty value. Any other mismatch throws, with both kinds
 * named in the message.
 */
#include "engine/java/JavaValue.h"

#include "engine/java/AndroidJavaProxy.h"
#include "engine/java/JavaInstance.h"
#include "runtime/Exception.h"
#include "runtime/Number.h"

namespace Engine {

namespace {

// Entries must follow the order of the alternatives in JavaValue::_value, because the variant's
// index selects them. A std::int64_t is alternative 3 and so gives Long. A new alternative needs
// its entry at the same position. Void has none, since it describes a result and no value holds
// it.
const JavaKind kKindByIndex[] = {JavaKind::Null,      JavaKind::Boolean,   JavaKind::Int,
                                 JavaKind::Long,      JavaKind::Float,     JavaKind::Double,
                                 JavaKind::String,    JavaKind::LongArray, JavaKind::IntArray,
                                 JavaKind::ByteArray, JavaKind::Object,    JavaKind::Proxy};

// [[noreturn]] tells the compiler that the accessors may end with this call and no return
// statement. AsLong on an Int throws "A Java int is not a long."
[[noreturn]] void ThrowWrongKind(JavaKind held, JavaKind wanted) {
    throw System::InvalidCastException(std::string("A Java ") + JavaKindName(held) + " is not a " +
                                       JavaKindName(wanted) + ".");
}

template <class T>
std::string JoinNumbers(const std::vector<T>& values) {
    // An empty vector gives "[]", and {1, 2} gives "[1, 2]".
    std::string text = "[";
    for (std::size_t index = 0; index < values.size(); ++index) {
        if (index > 0) text += ", ";
        System::Number::AppendTo(text, values[index]);
    }
    return text + "]";
}

}  // namespace

const char* JavaKindName(JavaKind kind) {
    // There is no default case, so a compiler can warn when a new kind is left out. The final
    // return covers a value outside the enumerators.
    switch (kind) {
        case JavaKind::Null:
            return "null";
        case JavaKind::Void:
            return "void";
        case JavaKind::Boolean:
            return "boolean";
        case JavaKind::Int:
            return "int";
        case JavaKind::Long:
            return "long";
        case JavaKind::Float:
            return "float";
        case JavaKind::Double:
            return "double";
        case JavaKind::String:
            return "String";
        case JavaKind::LongArray:
            return "long[]";
        case JavaKind::IntArray:
            return "int[]";
        case JavaKind::ByteArray:
            return "byte[]";
        case JavaKind::Object:
            return "object";
        case JavaKind::Proxy:
            return "proxy";
    }
    return "unknown";
}

JavaKind JavaValue::Kind() const { return kKindByIndex[_value.index()]; }

// Null is refused here, because a primitive has no empty form: AsInt on null throws instead of
// returning 0. A caller that may hold null must test IsNull first.
#define ENGINE_JAVA_PRIMITIVE(NAME, TYPE, KIND)                          \
    TYPE JavaValue::NAME() const {                                       \
        if (const TYPE* held = std::get_if<TYPE>(&_value)) return *held; \
        ThrowWrongKind(Kind(), KIND);                                    \
    }
ENGINE_JAVA_PRIMITIVE(AsBoolean, bool, JavaKind::Boolean)
ENGINE_JAVA_PRIMITIVE(AsInt, std::int32_t, JavaKind::Int)
ENGINE_JAVA_PRIMITIVE(AsLong, std::int64_t, JavaKind::Long)
ENGINE_JAVA_PRIMITIVE(AsFloat, float, JavaKind::Float)
ENGINE_JAVA_PRIMITIVE(AsDouble, double, JavaKind::Double)
#undef ENGINE_JAVA_PRIMITIVE

#define ENGINE_JAVA_REFERENCE(NAME, TYPE, KIND)                          \
    const TYPE& JavaValue::NAME() const {                                \
        static const TYPE empty{};                                       \
        if (const TYPE* held = std::get_if<TYPE>(&_value)) return *held; \
        if (IsNull()) return empty;                                      \
        ThrowWrongKind(Kind(), KIND);                                    \
    }
ENGINE_JAVA_REFERENCE(AsString, std::string, JavaKind::String)
ENGINE_JAVA_REFERENCE(AsLongArray, std::vector<std::int64_t>, JavaKind::LongArray)
ENGINE_JAVA_REFERENCE(AsIntArray, std::vector<std::int32_t>, JavaKind::IntArray)
ENGINE_JAVA_REFERENCE(AsByteArray, std::vector<std::uint8_t>, JavaKind::ByteArray)
ENGINE_JAVA_REFERENCE(AsObject, std::shared_ptr<JavaInstance>, JavaKind::Object)
ENGINE_JAVA_REFERENCE(AsProxy, std::shared_ptr<AndroidJavaProxy>, JavaKind::Proxy)
#undef ENGINE_JAVA_REFERENCE

std::string JavaValue::ToString() const {
    switch (Kind()) {
        case JavaKind::Null:
            return "null";
        case JavaKind::Boolean:
            return AsBoolean() ? "true" : "false";
        case JavaKind::Int:
            return System::Number::ToString(AsInt());
        case JavaKind::Long:
            return System::Number::ToString(AsLong());
        case JavaKind::Float:
            return System::Number::ToString(AsFloat());
        case JavaKind::Double:
            return System::Number::ToString(AsDouble());
        case JavaKind::String:
            // The quotes tell a String holding the text null apart from Java's null, which is
            // written bare.
            return "\"" + AsString() + "\"";
        case JavaKind::LongArray:
            return JoinNumbers(AsLongArray());
        case JavaKind::IntArray:
            return JoinNumbers(AsIntArray());
        case JavaKind::ByteArray:
            return JoinNumbers(AsByteArray());
        case JavaKind::Object:
            // No null check is needed: the JavaValue constructors turn a null object pointer into
            // Java's null, so the Object kind implies a real object. The same holds for Proxy
            // below.
            return AsObject()->ClassName();
        case JavaKind::Proxy:
            return AsProxy()->InterfaceName();
        // Not reachable through Kind(), as the index table has no Void entry; the case keeps the
        // switch complete.
        case JavaKind::Void:
            break;
    }
    return {};
}

}  // namespace Engine
