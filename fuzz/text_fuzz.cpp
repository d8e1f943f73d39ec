// Arbitrary bytes through the UTF-8 helpers and the Guid parser: no crash, only valid UTF-8 out, and the
// code-point views (Length, Decode, UTF-16, Substring) agree with each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Exception.h"
#include "runtime/Guid.h"
#include "runtime/Text.h"

namespace {

using namespace System;

// Calls abort instead of assert, so the checks also hold in builds that define NDEBUG.
void Require(bool condition) {
    if (!condition) std::abort();
}

void RequireValid(std::string_view text) { Require(Text::IsValidUtf8(text)); }

// Substring must throw exactly when the range does not fit. The subtraction is reached only when
// start <= length, so it cannot wrap: with length 5 and start 3, a count of 2 fits and 3 does not.
void CheckSubstring(std::string_view text, std::size_t length, std::size_t start, std::size_t count) {
    const bool fits = start <= length && count <= length - start;
    try {
        const std::string part = Text::Substring(text, start, count);
        Require(fits);
        RequireValid(part);
        Require(Text::Length(part) == count);
        Require(Text::IndexOf(text, part) != Text::NotFound);
        // The match may come earlier than start, since the same piece can occur twice: in "abab"
        // the part at 2 is found at 0.
        Require(Text::IndexOf(text, part) <= static_cast<std::ptrdiff_t>(start));
        Require(Text::Contains(text, part));
        Require(Text::Substring(text, start) ==
                Text::ToValidUtf8(text.substr(Text::ByteOffsetOf(text, start))));
    } catch (const ArgumentOutOfRangeException&) {
        Require(!fits);
    }
}

void CheckText(std::string_view text, const std::uint8_t* data, std::size_t size) {
    const std::u32string decoded = Text::Decode(text);
    const std::size_t length = Text::Length(text);
    Require(decoded.size() == length);
    // The repaired copy is the reference for the checks below, because the raw text may hold bytes
    // that no helper can give back.
    const std::string valid = Text::ToValidUtf8(text);
    RequireValid(valid);
    Require(Text::Encode(decoded) == valid);
    // Repair must leave valid text alone and must change anything else.
    Require(Text::IsValidUtf8(text) == (valid == text));

    std::size_t iterated = 0;
    for (char32_t letter : Text::CodePoints(text)) Require(letter == decoded[iterated++]);
    Require(iterated == length);

    const std::u16string utf16 = Text::ToUtf16(text);
    // Compared with Utf16Length and not with length, as a code point above U+FFFF takes two units.
    Require(utf16.size() == Text::Utf16Length(text));
    const std::string back = Text::FromUtf16(utf16);
    Require(back == valid);
    Require(Text::Length(back) == length);

    // Case mapping has to be one to one, so a letter may not grow into two.
    for (const std::string& mapped : {Text::ToUpperInvariant(text), Text::ToLowerInvariant(text)}) {
        RequireValid(mapped);
        Require(Text::Length(mapped) == length);
    }
    const std::string reversed = Text::Reverse(text);
    RequireValid(reversed);
    // Reversing twice gives the repaired text, not the raw one.
    Require(Text::Reverse(reversed) == valid);
    Require(Text::EqualsIgnoreCase(text, valid));

    for (const std::string& trimmed : {Text::Trim(text), Text::TrimStart(text), Text::TrimEnd(text)}) {
        RequireValid(trimmed);
        Require(Text::Length(trimmed) <= length);
        Require(Text::Contains(valid, trimmed));
    }
    const std::string escaped = Text::EscapeDataString(text);
    for (char byte : escaped) Require(static_cast<unsigned char>(byte) < 0x80);

    // Positions and a separator taken from the input itself.
    const std::size_t start = size > 0 ? data[0] % (length + 2) : 0;
    // The remainder runs from 0 to length + 1, so ranges just past the end are tried too: with
    // length 3, a byte of 4 gives 4. Adding 2 also keeps the divisor above zero for an empty text.
    const std::size_t count = size > 1 ? data[1] % (length + 2) : 0;
    CheckSubstring(text, length, start, count);
    if (length > 0) {
        // start can lie past the last letter, so it is wrapped again; the length check above keeps
        // this from dividing by zero.
        const char32_t separator = decoded[start % length];
        const std::vector<std::string> parts = Text::Split(text, separator);
        for (const std::string& part : parts) RequireValid(part);
        // Holds only if Split keeps the empty pieces, such as the last one of "a,b,".
        Require(Text::Join(Text::FromCodePoint(separator), parts) == valid);
        const auto limited = Text::Split(text, separator, 2, StringSplitOptions::RemoveEmptyEntries);
        Require(limited.size() <= 2);
        for (const std::string& part : limited) Require(!part.empty());
        // One code point replaces another, so the count stays the same even where the byte size
        // changes.
        const std::string replaced = Text::Replace(text, separator, U'|');
        RequireValid(replaced);
        Require(Text::Length(replaced) == length);
        Require(Text::StartsWith(text, Text::Substring(text, 0, start % length)));
        Require(Text::EndsWith(text, Text::Substring(text, start % length)));
    }
}

void CheckGuid(std::string_view text) {
    Guid guid;
    if (!Guid::TryParse(text, guid)) return;
    // The four written forms: with hyphens, digits only, in braces and in parentheses. Parse has
    // to recognise the form by itself, while ParseExact is told which one to expect.
    for (const char* format : {"D", "N", "B", "P"}) {
        const std::string written = guid.ToString(format);
        Require(Guid::Parse(written) == guid);
        Require(Guid::ParseExact(written, format) == guid);
    }
    Require(Guid(guid.ToByteArray()) == guid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckText(text, data, size);
    CheckGuid(text);
    return 0;
}
