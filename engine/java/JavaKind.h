// The kinds of value that cross the Java bridge: what a registered method declares for each parameter and
// its result, and what an argument carries. Overloads are told apart by these kinds alone.
#pragma once

namespace Engine {

enum class JavaKind {
    Null,  // a value only: Java's null, accepted by every reference kind
    Void,  // a result only: the method returns nothing
    Boolean,
    Int,
    Long,
    Float,
    Double,
    String,
    LongArray,
    IntArray,
    ByteArray,
    Object,
    Proxy,
};

// Java's spelling ("boolean", "long[]", "String", "object", "proxy"), for messages and logs.
const char* JavaKindName(JavaKind kind);

// String, the arrays, objects and proxies: the kinds that take null.
constexpr bool IsJavaReferenceKind(JavaKind kind) {
    return kind == JavaKind::String || kind == JavaKind::LongArray || kind == JavaKind::IntArray ||
           kind == JavaKind::ByteArray || kind == JavaKind::Object || kind == JavaKind::Proxy;
}

}  // namespace Engine
