// The text of a key in collection error messages ("The given key 'k' was not present ...").
// Texts as they are, bool as "True"/"False", numbers in invariant form, else ToString(), else the type name.
#pragma once

#include <charconv>
#include <cmath>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "runtime/Exception.h"

namespace System {

namespace KeyTextDetail {

template <class T>
concept HasToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
std::string IntegerText(T value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

template <class T>
std::string FloatingText(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[40];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A code point as UTF-8; surrogates and values beyond U+10FFFF become U+FFFD.
inline std::string CodePointText(char32_t codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) codePoint = 0xFFFD;
    std::string text;
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return text;
}

}  // namespace KeyTextDetail

template <class T>
std::string KeyText(const T& key) {
    using Decayed = std::remove_cvref_t<T>;
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(key));
    } else if constexpr (std::is_same_v<Decayed, bool>) {
        return key ? "True" : "False";
    } else if constexpr (std::is_same_v<Decayed, char>) {
        return std::string(1, key);
    } else if constexpr (std::is_same_v<Decayed, char32_t> || std::is_same_v<Decayed, char16_t>) {
        return KeyTextDetail::CodePointText(static_cast<char32_t>(key));
    } else if constexpr (std::is_integral_v<Decayed>) {
        return KeyTextDetail::IntegerText(key);
    } else if constexpr (std::is_floating_point_v<Decayed>) {
        return KeyTextDetail::FloatingText(key);
    } else if constexpr (std::is_enum_v<Decayed>) {
        return KeyTextDetail::IntegerText(static_cast<std::underlying_type_t<Decayed>>(key));
    } else if constexpr (KeyTextDetail::HasToString<Decayed>) {
        return std::string(key.ToString());
    } else {
        return DemangledName(typeid(Decayed).name());
    }
}

}  // namespace System
