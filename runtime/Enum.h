// Enums with the platform's text forms: registration (full name, Flags mark, members in declaration order,
// a preferred name for a value several members share), ToString, Parse/TryParse, GetNames/GetValues and
// IsDefined, typed or on a TypeInfo. Registration, in the enum's namespace:
//
//   RT_ENUM(PauseReason);                                   // header, beside the enum
//   RT_DEFINE_ENUM(PauseReason, "Zorv.Ostrel.Core.PauseReason", "Ostrel.Core") {    // .cpp
//       type.Flags();
//       RT_ENUM_MEMBER(None);
//       RT_ENUM_MEMBER(Unknown);
//       RT_ENUM_MEMBER(User).Preferred();                   // 1 prints as "User", not "Unknown"
//       ...
//   }
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/TypeOf.h"
#include "runtime/TypeRegistration.h"

namespace System {

struct EnumMember {
    std::string name;
    // The value widened to 64 bits (sign-extended for signed underlying types), as the platform compares.
    std::uint64_t bits;
};

// The members of one enum type; TypeInfo::EnumMembers() gives it.
class EnumDetails {
public:
    using BoxFunction = Object (*)(std::uint64_t bits);
    using BitsFunction = std::uint64_t (*)(const void* storage);

    EnumDetails(bool isSigned, int size, BoxFunction box, BitsFunction bitsOf)
        : _isSigned(isSigned), _size(size), _box(box), _bitsOf(bitsOf) {}

    bool IsFlags() const { return _isFlags; }
    bool IsSigned() const { return _isSigned; }
    // Width of the underlying type in bytes.
    int Size() const { return _size; }
    // In declaration order.
    std::span<const EnumMember> Members() const { return _members; }
    Object Box(std::uint64_t bits) const { return _box(Normalize(bits)); }
    std::uint64_t BitsOf(const void* storage) const { return _bitsOf(storage); }
    // Cuts bits to the underlying width (sign-extending signed types).
    std::uint64_t Normalize(std::uint64_t bits) const;
    // The name printed for an exact value: the preferred member, else the first declared; null if none.
    const EnumMember* MemberFor(std::uint64_t bits) const;
    // Distinct values in ascending (unsigned) order, each with the member that names it.
    struct Value {
        std::uint64_t bits;
        const EnumMember* member;
    };
    std::span<const Value> Values() const { return _values; }
    // Members sorted by value (unsigned order; declaration order among equal values).
    std::span<const EnumMember* const> SortedMembers() const { return _sorted; }

    // Registration.
    void SetFlags() { _isFlags = true; }
    size_t AddMember(std::string name, std::uint64_t bits);
    void MarkPreferred(size_t index);
    void Finish();

private:
    bool _isFlags = false;
    bool _isSigned;
    int _size;
    BoxFunction _box;
    BitsFunction _bitsOf;
    std::vector<EnumMember> _members;
    std::vector<size_t> _preferred;
    std::vector<Value> _values;
    std::vector<const EnumMember*> _sorted;
};

class EnumMemberBuilder {
public:
    EnumMemberBuilder(EnumDetails& details, size_t index) : _details(&details), _index(index) {}
    // This member names its value in ToString although an earlier member has the same value.
    EnumMemberBuilder& Preferred() {
        _details->MarkPreferred(_index);
        return *this;
    }

private:
    EnumDetails* _details;
    size_t _index;
};

template <class E>
class EnumBuilder {
public:
    using Type = E;

    explicit EnumBuilder(TypeInfo& info) : _info(info) {}

    EnumBuilder& Flags() {
        TypeAccess::EnumMembers(_info).SetFlags();
        return *this;
    }
    EnumMemberBuilder Member(std::string_view name, E value) {
        EnumDetails& details = TypeAccess::EnumMembers(_info);
        return EnumMemberBuilder(details, details.AddMember(std::string(name), details.BitsOf(&value)));
    }
    template <class A>
    EnumBuilder& Attribute(A value) {
        TypeAccess::Attributes(_info).Add(std::move(value));
        return *this;
    }

private:
    TypeInfo& _info;
};

namespace Internal {

template <class E>
std::uint64_t EnumBits(const void* storage) {
    using U = std::underlying_type_t<E>;
    U value = static_cast<U>(*static_cast<const E*>(storage));
    if constexpr (std::is_signed_v<U>) {
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    } else {
        return static_cast<std::uint64_t>(value);
    }
}

template <class E>
Object EnumBox(std::uint64_t bits) {
    using U = std::underlying_type_t<E>;
    return Object(static_cast<E>(static_cast<U>(bits)));
}

template <class E>
const TypeInfo& DeclareEnum(const char* fullName, const char* moduleName, void (*describe)(EnumBuilder<E>&)) {
    static void (*const body)(EnumBuilder<E>&) = describe;
    static TypeInfo& info = [&]() -> TypeInfo& {
        using U = std::underlying_type_t<E>;
        TypeInfo& created =
            TypeAccess::NewType(fullName, moduleName, TypeKind::Enum, typeid(E), ValueOps<E>());
        TypeAccess::SetBase(created, EnumBase(), nullptr);
        TypeAccess::SetEnum(created, TypeOf<U>(),
                            std::make_unique<EnumDetails>(std::is_signed_v<U>, static_cast<int>(sizeof(U)),
                                                          &EnumBox<E>, &EnumBits<E>));
        TypeAccess::SetDescribe(created, [](TypeInfo& target) {
            EnumBuilder<E> builder(target);
            body(builder);
            TypeAccess::EnumMembers(target).Finish();
        });
        return created;
    }();
    return info;
}

}  // namespace Internal

class Enum {
public:
    // The member name; for a Flags enum the exact member, else the names of a greedy cover from the largest
    // member down, in ascending value, joined by ", "; the number when no name (or no cover) fits.
    static std::string ToString(const TypeInfo& enumType, std::uint64_t bits);
    static std::string ToString(const Object& boxedEnum);
    template <class E>
    static std::string ToString(E value) {
        return ToString(TypeOf<E>(), Internal::EnumBits<E>(&value));
    }

    // A member name (letter case significant unless ignoreCase), comma-separated names (OR-ed), or a
    // decimal number with optional sign (also one that names no member); blanks around parts are ignored.
    // ArgumentException "Requested value 'X' was not found." for an unknown name, OverflowException for a
    // number outside the underlying type.
    static Object Parse(const TypeInfo& enumType, std::string_view text, bool ignoreCase = false);
    static bool TryParse(const TypeInfo& enumType, std::string_view text, bool ignoreCase, Object& result);
    template <class E>
    static E Parse(std::string_view text, bool ignoreCase = false) {
        return Parse(TypeOf<E>(), text, ignoreCase).template As<E>();
    }
    template <class E>
    static bool TryParse(std::string_view text, bool ignoreCase, E& result) {
        Object parsed;
        if (!TryParse(TypeOf<E>(), text, ignoreCase, parsed)) return false;
        result = parsed.template As<E>();
        return true;
    }
    template <class E>
    static bool TryParse(std::string_view text, E& result) {
        return TryParse(text, false, result);
    }

    // Member names and values in ascending value order (declaration order among equal values).
    static std::vector<std::string_view> GetNames(const TypeInfo& enumType);
    static std::vector<Object> GetValues(const TypeInfo& enumType);
    template <class E>
    static std::vector<std::string_view> GetNames() {
        return GetNames(TypeOf<E>());
    }
    template <class E>
    static std::vector<E> GetValues() {
        std::vector<E> values;
        for (const Object& value : GetValues(TypeOf<E>())) values.push_back(value.template As<E>());
        return values;
    }
    // The name printed for exactly this value, or empty.
    static std::string_view GetName(const TypeInfo& enumType, std::uint64_t bits);

    static bool IsDefined(const TypeInfo& enumType, std::uint64_t bits);
    // Exact, case-sensitive member name.
    static bool IsDefined(const TypeInfo& enumType, std::string_view name);
    template <class E>
    static bool IsDefined(E value) {
        return IsDefined(TypeOf<E>(), Internal::EnumBits<E>(&value));
    }

    // The platform's Enum.ToObject and conversion of a boxed enum to its number.
    static Object ToObject(const TypeInfo& enumType, std::int64_t value);
    static std::int64_t ToInt64(const Object& boxedEnum);
};

}  // namespace System

#define RT_DEFINE_ENUM_(ENUM, FULL_NAME, MODULE_NAME, DESCRIBE)                                   \
    static void DESCRIBE(::System::EnumBuilder<ENUM>& type);                                      \
    const ::System::TypeInfo& RtEnumTypeInfo(::System::TypeTag<ENUM>) {                           \
        return ::System::Internal::DeclareEnum<ENUM>(FULL_NAME, MODULE_NAME, &DESCRIBE);          \
    }                                                                                             \
    static const ::System::TypeRegistration RT_CONCAT(DESCRIBE, _registration){                   \
        typeid(ENUM), FULL_NAME, MODULE_NAME,                                                     \
        []() -> const ::System::TypeInfo& { return RtEnumTypeInfo(::System::TypeTag<ENUM>{}); }}; \
    static void DESCRIBE([[maybe_unused]] ::System::EnumBuilder<ENUM>& type)

// The registration body of an enum declared with RT_ENUM / RT_NESTED_ENUM; write it in the namespace
// that encloses the enum (or its class). `type` is the EnumBuilder.
#define RT_DEFINE_ENUM(ENUM, FULL_NAME, MODULE_NAME) \
    RT_DEFINE_ENUM_(ENUM, FULL_NAME, MODULE_NAME, RT_CONCAT(rtDescribeEnum_, __COUNTER__))

// Inside RT_DEFINE_ENUM: a member under its C++ name.
#define RT_ENUM_MEMBER(NAME) type.Member(#NAME, std::remove_reference_t<decltype(type)>::Type::NAME)
