// The typed JSON reader: builds values of a registered type from a JsonObject tree by the type's run-time
// information (records field by field, containers, engine values, enums, dates). One converter per call;
// OstrelJson::Deserialize<T> and ConvertTo<T> are written on Execute<T>, whose bodies live here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/Exception.h"
#include "runtime/Object.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/JsonObjectType.h"
#include "sdk/data/OstrelJson.h"

namespace System {
class FieldInfo;
class Module;
}  // namespace System

namespace Zorv::Ostrel::Tools {

class OstrelJson::UnsafeConverter {
public:
    // `module` resolves type-reference fields (the module of the requested type, then its references).
    UnsafeConverter(std::int32_t bindingFlags, const System::Module& module) noexcept
        : _bindingFlags(bindingFlags), _module(&module) {}

    // The tree read as a T. None (and a record that reads as none) gives an empty handle, nullopt, a null
    // Object, "" or an empty container; any other value type throws System::NullReferenceException.
    template <class T>
    static T Execute(const JsonObject& value, std::int32_t bindingFlags = BINDING_FLAGS);

    // Reads `value` into `storage`, a variable of `type`'s storage type (TypeInfo::Box). `field` is the
    // record field being read, if any (its JsonDate applies). Returns false, with the storage set to zero,
    // when the value reads as none.
    bool ConvertInto(const System::TypeInfo& type, const JsonObject& value, const System::FieldInfo* field,
                     void* storage) const;
    // The same as a boxed value; null for none.
    System::Object ConvertToObject(const System::TypeInfo& type, const JsonObject& value,
                                   const System::FieldInfo* field = nullptr) const;

    // The raw value as the platform's `object`: bool, 64-bit integer, double, text, or the JsonObject of an
    // array or map; null for none.
    static System::Object RawValue(const JsonObject& value);

private:
    // ConvertInto for a value that is not none, its type's shape already known.
    bool ConvertShaped(std::uint8_t shape, const System::TypeInfo& type, const JsonObject& value,
                       const System::FieldInfo* field, void* storage) const;
    System::Object ReadClassRecord(const System::TypeInfo& declared, const JsonObject& value) const;
    System::Object ReadCustomConstruction(const System::TypeInfo& type, const JsonObject::Map* map) const;
    void FillFields(const System::TypeInfo& type, const JsonObject::Map* map, void* instance) const;
    bool ReadCollection(const System::TypeInfo& type, const JsonObject& value, void* storage) const;
    bool ReadMap(const System::TypeInfo& type, const JsonObject& value, void* storage) const;
    bool ReadTuple(const System::TypeInfo& type, const JsonObject& value, void* storage) const;
    System::Object ReadNamedMap(const System::TypeInfo& type, const JsonObject& value) const;

    // The selected fields of a record type; the last type's are kept, as lists repeat one type.
    std::span<const System::FieldInfo* const> FieldsOf(const System::TypeInfo& type) const;

    std::int32_t _bindingFlags;
    const System::Module* _module;
    mutable const System::TypeInfo* _fieldsType = nullptr;
    mutable std::span<const System::FieldInfo* const> _fields;
};

template <class T>
T OstrelJson::UnsafeConverter::Execute(const JsonObject& value, std::int32_t bindingFlags) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, JsonObject>) {
        return value;
    } else if constexpr (System::Internal::SharedPtrTraits<U>::value) {
        using Element = typename System::Internal::SharedPtrTraits<U>::Element;
        const System::TypeInfo& type = System::TypeOf<Element>();
        UnsafeConverter converter(bindingFlags, type.GetModule());
        U result;
        converter.ConvertInto(type, value, nullptr, &result);
        return result;
    } else if constexpr (System::SharedKind<U>) {
        // A class record asked for by value: a copy of what was read; none has no value to give.
        std::shared_ptr<U> read = Execute<std::shared_ptr<U>>(value, bindingFlags);
        if (!read) throw System::NullReferenceException();
        return U(*read);
    } else {
        const System::TypeInfo& type = System::TypeOf<U>();
        UnsafeConverter converter(bindingFlags, type.GetModule());
        U result{};
        const bool read = converter.ConvertInto(type, value, nullptr, &result);
        // Only the platform's value types fail on none; text, containers and tuples are references there
        // and read as their empty value here.
        if (!read && type.IsValueType() && !System::Internal::OptionalTraits<U>::value) {
            throw System::NullReferenceException();
        }
        return result;
    }
}

template <class T>
T OstrelJson::Deserialize(std::string_view json, std::int32_t bindingFlags) {
    return UnsafeConverter::Execute<T>(Deserialize(json), bindingFlags);
}

template <class T, class Source>
T OstrelJson::ConvertTo(const Source& value, std::int32_t bindingFlags) {
    using S = std::remove_cvref_t<Source>;
    if constexpr (std::is_same_v<S, JsonObject>) {
        return UnsafeConverter::Execute<T>(value, bindingFlags);
    } else if constexpr (std::is_convertible_v<const S&, std::string_view>) {
        return UnsafeConverter::Execute<T>(Deserialize(std::string_view(value)), bindingFlags);
    } else {
        // Written with the same field selection and read back, so records convert member by member.
        return UnsafeConverter::Execute<T>(Deserialize(Serialize(value, bindingFlags)), bindingFlags);
    }
}

}  // namespace Zorv::Ostrel::Tools
