// Overwrites an existing value with what a JSON tree provides: record fields and properties by their plain
// names (no aliases, no JsonIgnore), list elements by index, map entries by key. One filler per call;
// OstrelJson::PartialFill<T> is written on it and its body lives here.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "runtime/Exception.h"
#include "runtime/Object.h"
#include "sdk/data/JsonObject.h"
#include "sdk/data/OstrelJson.h"

namespace Zorv::Ostrel::Tools {

class OstrelJson::UnsafeFiller {
public:
    explicit UnsafeFiller(std::int32_t bindingFlags) noexcept : _bindingFlags(bindingFlags) {}

    // The target filled from `value`: the same instance for records and containers (a boxed value type
    // is filled in its box), a converted value for numbers, text and enums, or a new untyped value when
    // there is no target. Strict conversions are the platform's invariant ones and throw
    // System::FormatException, OverflowException, InvalidCastException or ArgumentException; a value
    // stored where its type does not fit throws InvalidCastException. Fields filled before an error stay.
    System::Object FillObject(System::Object target, const JsonObject& value, bool strict) const;

    // A new untyped value: a non-empty array as a list of Objects, a non-empty object as a text-keyed
    // Dictionary of Objects, anything else as its raw value (an empty array or map as its JsonObject).
    static System::Object CreateValue(const JsonObject& value);

private:
    void FillMap(System::Object& target, const JsonObject& value) const;
    void FillList(System::Object& target, const JsonObject& value) const;
    void FillMembers(System::Object& target, const JsonObject& value) const;

    std::int32_t _bindingFlags;
};

template <class T>
T OstrelJson::PartialFill(T target, std::string_view json, std::int32_t bindingFlags) {
    using U = std::remove_cvref_t<T>;
    const JsonObject tree = Deserialize(json);
    UnsafeFiller filler(bindingFlags);
    if constexpr (std::is_same_v<U, System::Object>) {
        return filler.FillObject(std::move(target), tree, true);
    } else {
        System::Object filled = filler.FillObject(System::Object(std::move(target)), tree, true);
        if constexpr (System::Internal::SharedPtrTraits<U>::value) {
            return filled.template As<typename System::Internal::SharedPtrTraits<U>::Element>();
        } else {
            if (filled.IsNull() && !System::TypeOf<U>().IsValueType()) return U{};
            if (filled.IsNull()) throw System::NullReferenceException();
            if (!filled.template Is<U>()) {
                throw System::InvalidCastException("Unable to cast object of type '" +
                                                   filled.GetType()->FullName() + "' to type '" +
                                                   System::TypeOf<U>().FullName() + "'.");
            }
            return filled.template As<U>();
        }
    }
}

}  // namespace Zorv::Ostrel::Tools
