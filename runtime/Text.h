// UTF-8 text helpers that count, index and compare by code point, invariant case mapping, and ToText, the
// text of any value as the platform's ToString() gives it. Text is UTF-8 std::string; a letter is char32_t.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/TypeRegistration.h"

namespace System {

// The platform's split options; combine with |.
enum class StringSplitOptions : int { None = 0, RemoveEmptyEntries = 1, TrimEntries = 2 };

constexpr StringSplitOptions operator|(StringSplitOptions left, StringSplitOptions right) {
    return static_cast<StringSplitOptions>(static_cast<int>(left) | static_cast<int>(right));
}

// `Text` is a namespace of free functions rather than a static class, so single helpers can be brought in
// with `using` and later files can add helpers beside these.
//
// Every helper reads malformed UTF-8 as U+FFFD per maximal subpart (the Unicode and WHATWG rule: a lead
// byte with the valid continuation bytes that follow it is one U+FFFD; a stray byte is one U+FFFD), and
// every helper that returns text returns valid UTF-8.
//
// Indices and lengths count code points, never bytes, never 16-bit units (Utf16Length aside): Length,
// CodePointAt, Substring and IndexOf agree with each other, so `Substring(s, IndexOf(s, x))` is right on
// any text. ByteOffsetOf turns a code-point index into a byte offset for byte-level work.
namespace Text {

inline constexpr char32_t ReplacementCharacter = U'\uFFFD';
// What IndexOf returns when the value does not occur.
inline constexpr std::ptrdiff_t NotFound = -1;

// --- Decoding and encoding ---

namespace Detail {
char32_t DecodeMultiByte(std::string_view text, std::size_t& position);
[[noreturn]] void ThrowDecodePastEnd();
}  // namespace Detail

// The code point that starts at byte `position`; moves `position` past it. `position` must be inside the
// text (ArgumentOutOfRangeException otherwise).
inline char32_t DecodeNext(std::string_view text, std::size_t& position) {
    if (position >= text.size()) Detail::ThrowDecodePastEnd();
    const auto lead = static_cast<unsigned char>(text[position]);
    if (lead < 0x80) {
        ++position;
        return lead;
    }
    return Detail::DecodeMultiByte(text, position);
}

// Appends the UTF-8 form of a code point; a surrogate or a value above U+10FFFF appends U+FFFD.
void AppendCodePoint(std::string& out, char32_t codePoint);
std::string FromCodePoint(char32_t codePoint);

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view codePoints);

bool IsValidUtf8(std::string_view text);
// The text with every malformed sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);
void AppendValidUtf8(std::string& out, std::string_view text);

// Range over the code points of a text: `for (char32_t letter : Text::CodePoints(text))`.
class CodePoints {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = char32_t;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = char32_t;

        Iterator() = default;
        Iterator(std::string_view text, std::size_t position) : _text(text), _position(position) { Read(); }

        char32_t operator*() const { return _value; }
        Iterator& operator++() {
            _position = _next;
            Read();
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const Iterator& left, const Iterator& right) {
            return left._position == right._position;
        }
        // Byte offset of the current code point.
        std::size_t BytePosition() const { return _position; }

    private:
        void Read() {
            if (_position >= _text.size()) return;
            _next = _position;
            _value = DecodeNext(_text, _next);
        }

        std::string_view _text;
        std::size_t _position = 0;
        std::size_t _next = 0;
        char32_t _value = 0;
    };

    explicit CodePoints(std::string_view text) : _text(text) {}
    Iterator begin() const { return Iterator(_text, 0); }
    Iterator end() const { return Iterator(_text, _text.size()); }

private:
    std::string_view _text;
};

// --- Counting and indexing by code point ---

std::size_t Length(std::string_view text);
// IndexOutOfRangeException when index >= Length(text).
char32_t CodePointAt(std::string_view text, std::size_t index);
// Byte offset where code point `index` starts; Length(text) gives text.size().
// ArgumentOutOfRangeException beyond that.
std::size_t ByteOffsetOf(std::string_view text, std::size_t index);
// ArgumentOutOfRangeException when the range leaves the text, as the platform.
std::string Substring(std::string_view text, std::size_t start);
std::string Substring(std::string_view text, std::size_t start, std::size_t length);
// Code points in reverse order (combining marks move with their code point, not with their base letter).
std::string Reverse(std::string_view text);

// --- UTF-16, for the few places that count 16-bit units ---

std::size_t Utf16Length(std::string_view text);
std::u16string ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string FromUtf16(std::u16string_view text);

// --- Invariant case and white space ---

// The simple one-to-one mapping per code point: "ß" stays "ß" in upper case, the length never changes.
char32_t ToUpperInvariant(char32_t letter);
char32_t ToLowerInvariant(char32_t letter);
std::string ToUpperInvariant(std::string_view text);
std::string ToLowerInvariant(std::string_view text);

// The Unicode White_Space property.
bool IsWhiteSpace(char32_t letter);
// True for empty text and text of white space only.
bool IsNullOrWhiteSpace(std::string_view text);

// White space from both ends, or with trimChars the given code points (an empty set means white space,
// as the platform).
// The text without leading and trailing white space, as a view of the same characters.
std::string_view TrimWhiteSpaceView(std::string_view text);
std::string Trim(std::string_view text);
std::string Trim(std::string_view text, std::u32string_view trimChars);
std::string TrimStart(std::string_view text);
std::string TrimStart(std::string_view text, std::u32string_view trimChars);
std::string TrimEnd(std::string_view text);
std::string TrimEnd(std::string_view text, std::u32string_view trimChars);

// --- Ordinal operations ---
//
// Code points compare by value, with no culture rules. A char32_t that is no Unicode scalar value (a
// surrogate, or above U+10FFFF) occurs in no text.

// As the platform: `count` caps the number of parts (the last part keeps the rest of the text; negative
// throws ArgumentOutOfRangeException); an empty separator text does not split.
std::vector<std::string> Split(std::string_view text, char32_t separator,
                               StringSplitOptions options = StringSplitOptions::None);
std::vector<std::string> Split(std::string_view text, char32_t separator, int count,
                               StringSplitOptions options = StringSplitOptions::None);
std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               StringSplitOptions options = StringSplitOptions::None);
std::vector<std::string> Split(std::string_view text, std::string_view separator, int count,
                               StringSplitOptions options = StringSplitOptions::None);

// Every occurrence, left to right, without overlaps. An empty oldValue throws ArgumentException.
std::string Replace(std::string_view text, std::string_view oldValue, std::string_view newValue);
std::string Replace(std::string_view text, char32_t oldLetter, char32_t newLetter);

bool StartsWith(std::string_view text, std::string_view value);
bool StartsWith(std::string_view text, char32_t letter);
bool EndsWith(std::string_view text, std::string_view value);
bool EndsWith(std::string_view text, char32_t letter);

// Code-point index of the first occurrence at or after code point startIndex, or NotFound. An empty
// value is found at startIndex. startIndex beyond Length(text) throws ArgumentOutOfRangeException.
std::ptrdiff_t IndexOf(std::string_view text, std::string_view value, std::size_t startIndex = 0);
std::ptrdiff_t IndexOf(std::string_view text, char32_t letter, std::size_t startIndex = 0);
bool Contains(std::string_view text, std::string_view value);
bool Contains(std::string_view text, char32_t letter);

// Equal after invariant simple case folding of each code point ("STRASSE" and "straße" differ; "K" and
// the Kelvin sign are equal).
bool EqualsIgnoreCase(std::string_view left, std::string_view right);

// RFC 3986 escaping: unreserved characters (A-Z a-z 0-9 - . _ ~) as they are, every other byte of the
// UTF-8 form as %XX with upper-case hex.
std::string EscapeDataString(std::string_view text);

}  // namespace Text

// --- ToText: the text of a value as the platform's ToString() writes it ---
//
// The single customization point is TextFormatter<T>: a specialization with
// `static std::string Format(const T& value)` gives a type its text. Specializations here: text (as it
// is; a null const char* as empty), nullptr, bool ("True"/"False"), char and char32_t (the letter),
// std::optional (empty as empty), std::shared_ptr and std::unique_ptr (null as empty, else the pointee),
// std::exception_ptr (ExceptionText, null as empty), numbers (invariant), registered enums, any class with a
// `ToString()` member (System::Exception among them), and other std::exception types ("<C++ type>: what()").

template <class T>
struct TextFormatter {};  // no Format: the type has no text form

template <class T>
concept TextFormattable = requires(const T& value) {
    { TextFormatter<T>::Format(value) } -> std::convertible_to<std::string>;
};

template <class T>
std::string ToText(const T& value) {
    using Value = std::decay_t<T>;  // string literals become const char*
    static_assert(TextFormattable<Value>, "ToText: no TextFormatter<T> for this type");
    return TextFormatter<Value>::Format(value);
}

template <class T>
concept HasToStringMember = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

template <>
struct TextFormatter<std::string> {
    static std::string Format(const std::string& value) { return value; }
};
template <>
struct TextFormatter<std::string_view> {
    static std::string Format(std::string_view value) { return std::string(value); }
};
template <>
struct TextFormatter<const char*> {
    static std::string Format(const char* value) {
        return value == nullptr ? std::string() : std::string(value);
    }
};
template <>
struct TextFormatter<char*> {
    static std::string Format(const char* value) { return TextFormatter<const char*>::Format(value); }
};
template <>
struct TextFormatter<std::nullptr_t> {
    static std::string Format(std::nullptr_t) { return {}; }
};
template <>
struct TextFormatter<std::nullopt_t> {
    static std::string Format(std::nullopt_t) { return {}; }
};
template <>
struct TextFormatter<bool> {
    static std::string Format(bool value) { return value ? "True" : "False"; }
};
template <>
struct TextFormatter<char> {
    static std::string Format(char value) { return std::string(1, value); }
};
template <>
struct TextFormatter<char32_t> {
    static std::string Format(char32_t value) { return Text::FromCodePoint(value); }
};
template <>
struct TextFormatter<std::exception_ptr> {
    static std::string Format(const std::exception_ptr& value) {
        return value == nullptr ? std::string() : ExceptionText(value);
    }
};

template <class T>
struct TextFormatter<std::optional<T>> {
    static std::string Format(const std::optional<T>& value) {
        return value.has_value() ? ToText(*value) : std::string();
    }
};
template <class T>
struct TextFormatter<std::shared_ptr<T>> {
    static std::string Format(const std::shared_ptr<T>& value) {
        return value == nullptr ? std::string() : ToText(*value);
    }
};
template <class T, class Deleter>
struct TextFormatter<std::unique_ptr<T, Deleter>> {
    static std::string Format(const std::unique_ptr<T, Deleter>& value) {
        return value == nullptr ? std::string() : ToText(*value);
    }
};

// Numbers in the invariant culture's shortest round-trip form.
template <NumberType T>
struct TextFormatter<T> {
    static std::string Format(T value) { return Number::ToString(value); }
};

namespace Internal {
std::string RegisteredEnumText(const TypeInfo& enumType, std::uint64_t bits);
}  // namespace Internal

template <class E>
concept RegisteredEnum = std::is_enum_v<E> && requires {
    RtEnumTypeInfo(TypeTag<E>{});
};

// Registered enums by member name (flags as ", "-joined names), as Enum::ToString writes them.
template <RegisteredEnum E>
struct TextFormatter<E> {
    static std::string Format(E value) {
        using Underlying = std::underlying_type_t<E>;
        const auto widened =
            static_cast<std::conditional_t<std::is_signed_v<Underlying>, std::int64_t, std::uint64_t>>(
                static_cast<Underlying>(value));
        return Internal::RegisteredEnumText(RtEnumTypeInfo(TypeTag<E>{}),
                                            static_cast<std::uint64_t>(widened));
    }
};

template <class T>
requires HasToStringMember<T>
struct TextFormatter<T> {
    static std::string Format(const T& value) { return value.ToString(); }
};

// Written as ExceptionText writes a foreign exception.
template <class T>
requires(std::derived_from<T, std::exception> && !HasToStringMember<T>) struct TextFormatter<T> {
    static std::string Format(const T& value) {
        return DemangledName(typeid(value).name()) + ": " + value.what();
    }
};

namespace Text {

// Joins the parts with the separator. Parts that are not text are written with ToText.
template <class Range>
std::string Join(std::string_view separator, const Range& parts) {
    std::string result;
    bool first = true;
    for (const auto& part : parts) {
        if (!first) AppendValidUtf8(result, separator);
        first = false;
        using Part = std::remove_cvref_t<decltype(part)>;
        if constexpr (std::is_same_v<Part, std::string> || std::is_same_v<Part, std::string_view>) {
            AppendValidUtf8(result, part);
        } else {
            AppendValidUtf8(result, ToText(part));
        }
    }
    return result;
}

inline std::string Join(std::string_view separator, std::initializer_list<std::string_view> parts) {
    return Join<std::initializer_list<std::string_view>>(separator, parts);
}

}  // namespace Text

}  // namespace System
