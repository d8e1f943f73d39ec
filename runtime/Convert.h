// Conversions among numbers, booleans and text as the platform's Convert makes them: floating point to
// integer rounds half to even, a value out of the target's range throws OverflowException, and text is
// read and written in the invariant culture. A null const char* is the platform's null string (0,
// false, "").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "runtime/Number.h"

namespace System {

class Object;
class TypeInfo;

// What Convert reads: bool, any number type, or text (std::string, std::string_view, const char*).
template <class T>
concept ConvertSource = std::is_same_v<T, bool> || NumberType<T> || std::is_same_v<T, const char*> ||
    std::is_same_v<T, char*> || std::is_convertible_v<const T&, std::string_view>;

class Convert {
public:
    template <ConvertSource T>
    static std::int32_t ToInt32(const T& value) {
        return ToInteger<std::int32_t>(value);
    }
    template <ConvertSource T>
    static std::int64_t ToInt64(const T& value) {
        return ToInteger<std::int64_t>(value);
    }
    template <ConvertSource T>
    static std::int16_t ToInt16(const T& value) {
        return ToInteger<std::int16_t>(value);
    }
    template <ConvertSource T>
    static std::int8_t ToSByte(const T& value) {
        return ToInteger<std::int8_t>(value);
    }
    template <ConvertSource T>
    static std::uint8_t ToByte(const T& value) {
        return ToInteger<std::uint8_t>(value);
    }
    template <ConvertSource T>
    static std::uint16_t ToUInt16(const T& value) {
        return ToInteger<std::uint16_t>(value);
    }
    template <ConvertSource T>
    static std::uint32_t ToUInt32(const T& value) {
        return ToInteger<std::uint32_t>(value);
    }
    template <ConvertSource T>
    static std::uint64_t ToUInt64(const T& value) {
        return ToInteger<std::uint64_t>(value);
    }

    // Text is read with Float | AllowThousands; a float widens to double (0.1f is 0.10000000149011612).
    template <ConvertSource T>
    static double ToDouble(const T& value) {
        return ToFloating<double>(value);
    }
    template <ConvertSource T>
    static float ToSingle(const T& value) {
        return ToFloating<float>(value);
    }

    // Numbers are true when not zero (NaN is true); text must be "True" or "False" in any letter case,
    // white space around allowed, else FormatException "String 'x' was not recognized as a valid Boolean.".
    template <ConvertSource T>
    static bool ToBoolean(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value;
        } else if constexpr (NumberType<T>) {
            return value != 0;
        } else {
            if (IsNullText(value)) return false;
            return ParseBoolean(Text(value));
        }
    }

    // "True"/"False", a number's shortest invariant text, or the text itself.
    template <ConvertSource T>
    static std::string ToString(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "True" : "False";
        } else if constexpr (NumberType<T>) {
            return Number::ToString(value);
        } else {
            return std::string(Text(value));
        }
    }

    // A boxed bool, number or text as another of those types (System.Boolean, the number types,
    // System.String), by the conversions above. A null value stays null for text and throws
    // InvalidCastException for a value type; any other pair of types throws InvalidCastException.
    static Object ChangeType(const Object& value, const TypeInfo& conversionType);

private:
    template <class T>
    static constexpr bool IsCharPointer = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

    template <class T>
    static bool IsNullText(const T& value) {
        if constexpr (IsCharPointer<T>) {
            return value == nullptr;
        } else {
            return false;
        }
    }

    template <class T>
    static std::string_view Text(const T& value) {
        if constexpr (IsCharPointer<T>) {
            return value == nullptr ? std::string_view() : std::string_view(value);
        } else {
            return std::string_view(value);
        }
    }

    static std::uint64_t RoundToInteger(double value, Number::detail::IntKind kind);
    [[noreturn]] static void ThrowOverflow(Number::detail::IntKind kind);
    static bool ParseBoolean(std::string_view text);

    template <IntegerType Target, class Source>
    static Target ToInteger(const Source& value) {
        constexpr auto kind = Number::detail::KindOf<Target>();
        if constexpr (std::is_same_v<Source, bool>) {
            return value ? 1 : 0;
        } else if constexpr (IntegerType<Source>) {
            if (!std::in_range<Target>(value)) ThrowOverflow(kind);
            return static_cast<Target>(value);
        } else if constexpr (FloatingType<Source>) {
            return static_cast<Target>(RoundToInteger(static_cast<double>(value), kind));
        } else {
            if (IsNullText(value)) return 0;
            return Number::Parse<Target>(Text(value));
        }
    }

    template <FloatingType Target, class Source>
    static Target ToFloating(const Source& value) {
        if constexpr (std::is_same_v<Source, bool>) {
            return value ? Target{1} : Target{0};
        } else if constexpr (NumberType<Source>) {
            return static_cast<Target>(value);
        } else {
            if (IsNullText(value)) return 0;
            return Number::Parse<Target>(Text(value));
        }
    }
};

}  // namespace System
