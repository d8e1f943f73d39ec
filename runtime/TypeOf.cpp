/*
 * Builds the descriptors of the standard platform types and supplies the helpers that construct
 * generic ones. Each descriptor lives behind a function-local static, so it is created once, on
 * first request, and asking for a type first creates its base: System.Int32 pulls in
 * System.ValueType, which pulls in System.Object. The macros at the end pair such a getter with a
 * registration object, while the two bases without a C++ type register themselves as they are
 * created.
 */
#include "runtime/TypeOf.h"

#include "runtime/TypeRegistration.h"

namespace System {

namespace {

// C++ identities for the two bases that have no C++ type of their own.
struct ValueTypeTag {};
struct EnumTag {};

// The base is a pointer because System.Object, the root, has none. T only supplies the typeid
// identity; how values are stored comes entirely from ops.
template <class T>
TypeInfo& MakeStandard(const char* fullName, TypeKind kind, const TypeInfo* base, const StorageOps& ops) {
    TypeInfo& info = TypeAccess::NewType(fullName, "mscorlib", kind, typeid(T), ops);
    if (base != nullptr) TypeAccess::SetBase(info, *base, nullptr);
    TypeAccess::MarkDescribed(info);
    return info;
}

// System.Object: the storage is an Object itself, which takes any value as it is.
StorageOps ObjectOps() {
    StorageOps ops;
    ops.storageId = StaticTypeId<Object>();
    ops.box = [](const TypeInfo&, const void* storage) { return *static_cast<const Object*>(storage); };
    // There is no type check, since an Object slot can hold whatever the value holds, null
    // included. The move flag decides whether the source gives up its content or is copied.
    ops.unbox = [](const TypeInfo&, Object& value, void* storage, bool move) {
        if (move) {
            *static_cast<Object*>(storage) = std::move(value);
        } else {
            *static_cast<Object*>(storage) = value;
        }
    };
    ops.setZero = [](const TypeInfo&, void* storage) { *static_cast<Object*>(storage) = Object(); };
    return ops;
}

// System.Type: a reference to a TypeInfo, null when none.
StorageOps TypeReferenceOps() {
    using Reference = const TypeInfo*;
    StorageOps ops;
    ops.storageId = StaticTypeId<Reference>();
    ops.box = [](const TypeInfo&, const void* storage) {
        return Object(*static_cast<const Reference*>(storage));
    };
    // Null is tested first because the mismatch branch dereferences the value's type. Types are
    // compared by address, which relies on one descriptor per type. The move flag is ignored:
    // copying a pointer leaves nothing to transfer.
    ops.unbox = [](const TypeInfo& self, Object& value, void* storage, bool) {
        if (value.IsNull()) {
            *static_cast<Reference*>(storage) = nullptr;
        } else if (value.GetType() == &self) {
            *static_cast<Reference*>(storage) = *static_cast<const Reference*>(value.Data());
        } else {
            Internal::ThrowInvalidCast(*value.GetType(), self);
        }
    };
    ops.setZero = [](const TypeInfo&, void* storage) { *static_cast<Reference*>(storage) = nullptr; };
    return ops;
}

}  // namespace

namespace Internal {

// No TypeOfTraits getter or registration object covers this type, so the initializer registers it
// itself. It runs once, which keeps the registration from being repeated.
const TypeInfo& ValueTypeBase() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        TypeInfo& created =
            MakeStandard<ValueTypeTag>("System.ValueType", TypeKind::Class, &TypeOf<Object>(), {});
        TypeAccess::SetAbstract(created);
        TypeAccess::Register(created);
        return created;
    }();
    return info;
}

// Calling ValueTypeBase inside the initializer fixes the order: System.Object, then
// System.ValueType, then System.Enum. Base lookups must keep going one way, as re-entering a
// static that is still being initialized is undefined.
const TypeInfo& EnumBase() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        TypeInfo& created = MakeStandard<EnumTag>("System.Enum", TypeKind::Class, &ValueTypeBase(), {});
        TypeAccess::SetAbstract(created);
        TypeAccess::Register(created);
        return created;
    }();
    return info;
}

bool SameUnderlying(const TypeInfo& a, const TypeInfo& b) {
    auto underlying = [](const TypeInfo& type) -> const TypeInfo* {
        if (type.IsEnum()) return type.GetEnumUnderlyingType();
        if (type.IsPrimitive()) return &type;
        return nullptr;
    };
    const TypeInfo* x = underlying(a);
    // Without the null test, two types that are neither enum nor primitive, such as two classes,
    // would match because both yield null.
    return x != nullptr && x == underlying(b);
}

// Writes arguments without blanks or modules, the spelling ParseTypeName also produces: "Map`2"
// with System.String and System.Int32 gives "Map`2[System.String,System.Int32]". Nested generics
// work because an argument's FullName already has its own brackets.
std::string ConstructedName(std::string_view definitionName, std::span<const TypeInfo* const> arguments) {
    std::string fullName(definitionName);
    fullName += '[';
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) fullName += ',';
        fullName += arguments[i]->FullName();
    }
    fullName += ']';
    return fullName;
}

// The result is neither marked described nor registered yet, so the caller can finish filling it
// in before handing it to PublishType.
TypeInfo& NewConstructedType(std::string_view definitionName, std::string_view moduleName, TypeKind kind,
                             std::type_index cppType, const StorageOps& ops,
                             std::vector<const TypeInfo*> arguments, const TypeInfo& base) {
    TypeInfo& info =
        TypeAccess::NewType(ConstructedName(definitionName, arguments), moduleName, kind, cppType, ops);
    TypeAccess::SetBase(info, base, nullptr);
    // The arguments are moved only here, after the name has been built from them above.
    TypeAccess::SetGeneric(info, TypeAccess::GenericDefinition(definitionName, moduleName, kind),
                           std::move(arguments));
    return info;
}

// Marking comes before registering, so a type found through the registry is already marked
// described.
void PublishType(TypeInfo& type) {
    TypeAccess::MarkDescribed(type);
    TypeAccess::Register(type);
}

}  // namespace Internal

// Defines the getter and a static registration holding its address; __COUNTER__ gives each
// registration object a distinct name. MAKE is one macro argument, so a comma in it must sit
// inside parentheses: braces or angle brackets alone would split it.
#define RT_DEFINE_STANDARD_(TYPE, FULL_NAME, MAKE)                        \
    const TypeInfo& TypeOfTraits<TYPE>::Get() {                           \
        static const TypeInfo& info = MAKE;                               \
        return info;                                                      \
    }                                                                     \
    static const TypeRegistration RT_CONCAT(standardType_, __COUNTER__) { \
        typeid(TYPE), FULL_NAME, "mscorlib", &TypeOfTraits<TYPE>::Get     \
    }

#define RT_PRIMITIVE_(TYPE, FULL_NAME)                                                                 \
    RT_DEFINE_STANDARD_(TYPE, FULL_NAME,                                                               \
                        MakeStandard<TYPE>(FULL_NAME, TypeKind::Primitive, &Internal::ValueTypeBase(), \
                                           Internal::ValueOps<TYPE>()))

RT_PRIMITIVE_(bool, "System.Boolean");
RT_PRIMITIVE_(std::int8_t, "System.SByte");
RT_PRIMITIVE_(std::uint8_t, "System.Byte");
RT_PRIMITIVE_(std::int16_t, "System.Int16");
RT_PRIMITIVE_(std::uint16_t, "System.UInt16");
RT_PRIMITIVE_(std::int32_t, "System.Int32");
RT_PRIMITIVE_(std::uint32_t, "System.UInt32");
RT_PRIMITIVE_(std::int64_t, "System.Int64");
RT_PRIMITIVE_(std::uint64_t, "System.UInt64");
RT_PRIMITIVE_(float, "System.Single");
RT_PRIMITIVE_(double, "System.Double");
RT_PRIMITIVE_(char32_t, "System.Char");

RT_DEFINE_STANDARD_(std::string, "System.String", []() -> TypeInfo& {
    StorageOps ops = Internal::ValueOps<std::string>();
    ops.createIsPublic = false;  // the platform's String has no parameterless constructor
    return MakeStandard<std::string>("System.String", TypeKind::Text, &TypeOf<Object>(), ops);
}());

// The null base ends the chain that the other standard types climb.
RT_DEFINE_STANDARD_(Object, "System.Object",
                    MakeStandard<Object>("System.Object", TypeKind::Class, nullptr, ObjectOps()));

RT_DEFINE_STANDARD_(const TypeInfo*, "System.Type", []() -> TypeInfo& {
    TypeInfo& created =
        MakeStandard<const TypeInfo*>("System.Type", TypeKind::Class, &TypeOf<Object>(), TypeReferenceOps());
    TypeAccess::SetAbstract(created);
    return created;
}());

// void has no values to store, so its storage operations stay at their defaults and only the
// identity and name matter.
RT_DEFINE_STANDARD_(void, "System.Void",
                    MakeStandard<void>("System.Void", TypeKind::Struct, &Internal::ValueTypeBase(), {}));

}  // namespace System
