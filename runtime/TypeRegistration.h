// Marks a class or enum as registered with the type information. Light on purpose: a header that declares
// a registered type includes only this; the registration body (TypeBuilder.h, Enum.h) goes in a .cpp.
//
//   class Log : public BaseLog {            // in the header
//       RT_CLASS(Log);                       // or RT_STRUCT / RT_INTERFACE; any access section
//       ...
//   };
//   enum class PauseReason : int { ... };
//   RT_ENUM(PauseReason);                    // in the enum's namespace (RT_NESTED_ENUM inside a class)
//
// The matching RT_DEFINE_TYPE / RT_DEFINE_ENUM block sits in the type's .cpp file. The libraries are
// linked whole, so a registration in a file that nothing else references is still found by name.
#pragma once

#include <typeinfo>

#include "runtime/TypeKind.h"
#include "runtime/TypeTag.h"

namespace System {

class TypeInfo;
struct TypeAccess;
template <class T>
class TypeBuilder;

// One static instance per registration records the type's names before main, so lookups by name work
// without the type having been used; the TypeInfo itself is built on first use.
class TypeRegistration {
public:
    TypeRegistration(const std::type_info& cppType, const char* fullName, const char* moduleName,
                     const TypeInfo& (*get)());
};

// Declares the module's references, in the order lookups follow them ("mscorlib" is always searched
// last when not listed). One declaration per module, in any .cpp of that module.
class ModuleDeclaration {
public:
    template <class... Names>
    explicit ModuleDeclaration(const char* name, Names... references) {
        const char* list[] = {references..., nullptr};
        Declare(name, list);
    }

private:
    static void Declare(const char* name, const char* const* references);
};

}  // namespace System

#define RT_CONCAT_(a, b) a##b
#define RT_CONCAT(a, b) RT_CONCAT_(a, b)

#define RT_TYPE_MEMBERS_(SELF, KIND)                           \
    friend struct ::System::TypeAccess;                        \
    using RtSelf = SELF;                                       \
    static constexpr ::System::TypeKind RtKind = KIND;         \
    static const ::System::TypeInfo& RtTypeInfo();             \
    static void RtDescribe(::System::TypeBuilder<SELF>& type); \
    static_assert(true)

// A reference type: held as std::shared_ptr<SELF> in fields, containers and boxes.
#define RT_CLASS(SELF) RT_TYPE_MEMBERS_(SELF, ::System::TypeKind::Class)
// A value type: held and boxed by copy.
#define RT_STRUCT(SELF) RT_TYPE_MEMBERS_(SELF, ::System::TypeKind::Struct)
// An interface (abstract reference type).
#define RT_INTERFACE(SELF) RT_TYPE_MEMBERS_(SELF, ::System::TypeKind::Interface)

// An enum at namespace scope, in the enum's own namespace.
#define RT_ENUM(ENUM) const ::System::TypeInfo& RtEnumTypeInfo(::System::TypeTag<ENUM>)
// An enum declared inside a class: written in that class's body.
#define RT_NESTED_ENUM(ENUM) friend const ::System::TypeInfo& RtEnumTypeInfo(::System::TypeTag<ENUM>)
