// Convert::ChangeType: boxed values among the convertible primitives and text.
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/TypeInfo.h"
#include "runtime/TypeOf.h"

namespace System {
namespace {

// Carries a list of types as an empty tag argument, so that the functions below can deduce the
// pack and fold over it.
template <class... Types>
struct TypeList {};

using Convertible = TypeList<bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                             std::uint32_t, std::int64_t, std::uint64_t, float, double, std::string>;

// Maps a target type to the Convert method for it. The conditions are compile-time and mutually
// exclusive, so each instantiation keeps a single return.
template <class Target, class Source>
Target ConvertOne(const Source& source) {
    if constexpr (std::is_same_v<Target, bool>) return Convert::ToBoolean(source);
    if constexpr (std::is_same_v<Target, std::int8_t>) return Convert::ToSByte(source);
    if constexpr (std::is_same_v<Target, std::uint8_t>) return Convert::ToByte(source);
    if constexpr (std::is_same_v<Target, std::int16_t>) return Convert::ToInt16(source);
    if constexpr (std::is_same_v<Target, std::uint16_t>) return Convert::ToUInt16(source);
    if constexpr (std::is_same_v<Target, std::int32_t>) return Convert::ToInt32(source);
    if constexpr (std::is_same_v<Target, std::uint32_t>) return Convert::ToUInt32(source);
    if constexpr (std::is_same_v<Target, std::int64_t>) return Convert::ToInt64(source);
    if constexpr (std::is_same_v<Target, std::uint64_t>) return Convert::ToUInt64(source);
    if constexpr (std::is_same_v<Target, float>) return Convert::ToSingle(source);
    if constexpr (std::is_same_v<Target, double>) return Convert::ToDouble(source);
    if constexpr (std::is_same_v<Target, std::string>) return Convert::ToString(source);
}

// The value converted to Target when its boxed type is one of the convertible ones.
template <class Target, class... Sources>
std::optional<Object> ConvertFrom(const Object& value, TypeList<Sources...>) {
    // The fold stops at the first source type whose TypeInfo address matches the boxed one.
    // Without a match the result stays empty, which tells the caller that the value is not
    // convertible.
    std::optional<Object> result;
    (void)((value.GetType() == &TypeOf<Sources>()
                ? (result = Object(ConvertOne<Target>(value.Unbox<Sources>())), true)
                : false) ||
           ...);
    return result;
}

template <class... Targets>
std::optional<Object> ConvertTo(const Object& value, const TypeInfo& target, TypeList<Targets...>) {
    // Picks the target first, then lets ConvertFrom pick the source. For a boxed 300 and a target
    // of System.Byte this reaches ConvertOne<uint8_t>(int), whose OverflowException passes
    // straight through. A known target with an unknown source still ends the fold, leaving the
    // result empty.
    std::optional<Object> result;
    (void)((&target == &TypeOf<Targets>() ? (result = ConvertFrom<Targets>(value, Convertible{}), true)
                                          : false) ||
           ...);
    return result;
}

}  // namespace

Object Convert::ChangeType(const Object& value, const TypeInfo& conversionType) {
    // Null is settled first, so the code below reads GetType() only of an actual value. Every
    // target that is not a value type keeps null, not just text.
    if (value.IsNull()) {
        if (conversionType.IsValueType()) {
            throw InvalidCastException("Null object cannot be converted to a value type.");
        }
        return Object();
    }
    // An exact type match returns early, which also lets types outside the convertible list pass
    // when no conversion is needed.
    if (value.GetType() == &conversionType) return value;
    // Empty means an unsupported pair of types; a supported pair with a bad value has already
    // thrown its own exception.
    if (std::optional<Object> converted = ConvertTo(value, conversionType, Convertible{})) return *converted;
    throw InvalidCastException("Invalid cast from '" + value.GetType()->FullName() + "' to '" +
                               conversionType.FullName() + "'.");
}

}  // namespace System
