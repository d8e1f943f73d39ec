// Composite formatting, as the platform's string.Format: Format("{0,-5:N0} items", count) replaces each
// "{index[,alignment][:format]}" item by that argument's text and reads "{{" and "}}" as braces.
//
// An argument's text, in order of preference:
//   - FormatArgument(std::string& out, const T& value, std::string_view format), declared beside T and
//     found by argument-dependent lookup: the one customization point; it appends the value's text
//     for the item's format string (empty when the item has none);
//   - bool as "True"/"False"; numbers through Number::AppendFormatted (invariant culture);
//   - text as is (std::string, std::string_view, char arrays, const char*, a null const char* as
//     nothing); char and char32_t as the character; nullptr and an empty std::optional as nothing, a
//     full std::optional as its value;
//   - a member ToString(std::string_view format), then a member ToString().
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/NumberFormat.h"
#include "runtime/Text.h"

namespace System {

namespace detail {

// Stops ordinary lookup here, so that FormatArgument is only ever found beside the argument's type.
void FormatArgument() = delete;

template <class T>
concept HasFormatArgument = requires(std::string& out, const T& value, std::string_view format) {
    FormatArgument(out, value, format);
};

template <class T>
concept HasFormatToString = requires(const T& value, std::string_view format) {
    { value.ToString(format) } -> std::convertible_to<std::string_view>;
};

template <class T>
concept HasToString = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string_view>;
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
constexpr bool AlwaysFalse = false;

void AppendCodePoint(std::string& out, char32_t codePoint);

template <class T>
void AppendFormatArgument(std::string& out, const T& value, std::string_view format) {
    if constexpr (HasFormatArgument<T>) {
        FormatArgument(out, value, format);
    } else if constexpr (std::is_same_v<T, bool>) {
        out += value ? "True" : "False";
    } else if constexpr (NumberType<T>) {
        Number::AppendFormatted(out, value, format);
    } else if constexpr (std::is_same_v<T, char>) {
        out += value;
    } else if constexpr (std::is_same_v<T, char32_t>) {
        AppendCodePoint(out, value);
    } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
        // the platform's null argument
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        if (value != nullptr) out += value;
    } else if constexpr (std::is_array_v<T> &&
                         std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
        // Up to the terminating NUL, never past the array.
        out += std::string_view(value, std::extent_v<T>)
                   .substr(0, std::string_view(value, std::extent_v<T>).find('\0'));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        out += std::string_view(value);
    } else if constexpr (IsOptional<T>::value) {
        if (value.has_value()) AppendFormatArgument(out, *value, format);
    } else if constexpr (HasFormatToString<T>) {
        out += value.ToString(format);
    } else if constexpr (HasToString<T>) {
        out += value.ToString();
    } else if constexpr (TextFormattable<T>) {
        out += ToText(value);
    } else {
        static_assert(AlwaysFalse<T>,
                      "No text for this type in composite formats: declare "
                      "FormatArgument(std::string&, const T&, std::string_view) beside it");
    }
}

// One argument seen through its type's formatter, so the composite parser is not a template.
struct FormatArgumentRef {
    const void* value;
    void (*append)(std::string& out, const void* value, std::string_view format);
};

template <class T>
void AppendErasedArgument(std::string& out, const void* value, std::string_view format) {
    AppendFormatArgument(out, *static_cast<const T*>(value), format);
}

void AppendComposite(std::string& out, std::string_view format, std::span<const FormatArgumentRef> arguments);

}  // namespace detail

// Appends the formatted text to `out`; on an error `out` is left as it was. Throws FormatException
// "Input string was not in a correct format." for a brace out of place, a malformed item or an alignment
// of 1,000,000 or more in magnitude; "Index (zero based) must be greater than or equal to zero and less
// than the size of the argument list." for an index beyond the arguments; and whatever an argument's
// formatter throws (FormatException for a bad numeric format). Alignment pads with spaces to that many
// characters (code points): on the left when positive, on the right when negative.
template <class... Args>
void AppendFormat(std::string& out, std::string_view format, const Args&... args) {
    const std::array<detail::FormatArgumentRef, sizeof...(Args)> arguments{
        {{static_cast<const void*>(&args), &detail::AppendErasedArgument<Args>}...}};
    detail::AppendComposite(out, format, arguments);
}

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    std::string text;
    AppendFormat(text, format, args...);
    return text;
}

}  // namespace System
