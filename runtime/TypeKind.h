// What sort of platform type a TypeInfo describes; value types and classes box differently.
#pragma once

#include <cstdint>

namespace System {

enum class TypeKind : std::uint8_t {
    Class,      // reference type: boxed and held as std::shared_ptr
    Struct,     // value type with fields: boxed by copy
    Interface,  // abstract reference type, held as std::shared_ptr
    Enum,       // value type with an integral underlying type
    Primitive,  // bool, integers, floating point, char32_t
    Text,       // System.String (std::string)
};

}  // namespace System
