/*
 * Walks UTF-8 byte strings one code point at a time and builds repair, indexing, trimming,
 * splitting, searching, case mapping and escaping on that walk. Non-ASCII bytes go through
 * DecodeChecked, which alone decides what is malformed and how far a bad sequence reaches, so
 * counting, slicing and repairing agree on the boundaries. Functions that search by bytes, such as
 * Split, Replace, IndexOf and EndsWith, first pass their inputs through ValidView, because a byte
 * match is sure to fall on code-point boundaries only in valid UTF-8. Code-point indices become
 * byte offsets through TryByteOffset, a walk from the start of the text. Nothing mutable is shared
 * between calls.
 */
#include "runtime/Text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "runtime/Enum.h"

namespace System::Text {
namespace {

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";
// The array above also holds a terminating NUL, so its sizeof is 4; appends must use this size.
constexpr std::size_t kReplacementUtf8Size = 3;

// The surrogates D800 to DFFF lie inside the numeric range but have no UTF-8 form, so they are
// excluded along with values above U+10FFFF.
bool IsScalarValue(char32_t codePoint) {
    return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// Plain char may be signed, and then a byte such as 0xC3 would be negative and fail the range
// tests on lead and continuation bytes.
const unsigned char* Bytes(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// Decodes the sequence that starts with a non-ASCII byte at `position` (< size). A malformed sequence is
// one U+FFFD covering its maximal subpart: the lead byte and the continuation bytes that were still
// allowed; the first byte that breaks the sequence is left for the next call.
char32_t DecodeChecked(const unsigned char* bytes, std::size_t size, std::size_t& position, bool& valid) {
    const unsigned lead = bytes[position];
    std::size_t next = position + 1;
    int needed;
    char32_t codePoint;
    // The range allowed for the next continuation byte. Some lead bytes narrow it for the second
    // byte, which rejects overlong forms, surrogates and values above U+10FFFF before the sequence
    // is consumed.
    unsigned lower = 0x80;
    unsigned upper = 0xBF;
    // C0 and C1 could only start overlong forms of ASCII, so they fall to the last branch together
    // with stray continuation bytes and F5 to FF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) lower = 0xA0;  // overlong below U+0800
        if (lead == 0xED) upper = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        codePoint = lead & 0x07;
        if (lead == 0xF0) lower = 0x90;  // overlong below U+10000
        if (lead == 0xF4) upper = 0x8F;  // above U+10FFFF
    } else {
        // Stepping over the one bad byte guarantees progress; the callers' loops would not end if
        // position stayed put.
        position = next;
        valid = false;
        return ReplacementCharacter;
    }
    for (; needed > 0; --needed) {
        // The size test comes first so that a truncated sequence never reads past the end. For E2
        // 82 41 the loop stops at 41: one U+FFFD covers E2 82, and the letter 41 is read by the
        // next call.
        if (next >= size || bytes[next] < lower || bytes[next] > upper) {
            position = next;
            valid = false;
            return ReplacementCharacter;
        }
        // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 0x82 and ends as
        // 0x20AC.
        codePoint = (codePoint << 6) | (bytes[next] & 0x3F);
        ++next;
        // Only the second byte has a narrowed range; later ones take the full 80 to BF.
        lower = 0x80;
        upper = 0xBF;
    }
    position = next;
    valid = true;
    return codePoint;
}

// First position at or after `position` that holds a non-ASCII byte (or size).
std::size_t SkipAscii(const unsigned char* bytes, std::size_t size, std::size_t position) {
    // Tests eight bytes at once for a set high bit, which works in either byte order. The loop
    // stops in front of the word that holds a non-ASCII byte, or when fewer than eight bytes
    // remain, and the byte loop below finds the exact place.
    for (; position + 8 <= size; position += 8) {
        std::uint64_t word;
        // memcpy because the position need not be aligned for a 64-bit read.
        std::memcpy(&word, bytes + position, sizeof word);
        if ((word & 0x8080808080808080ull) != 0) break;
    }
    while (position < size && bytes[position] < 0x80) ++position;
    return position;
}

// Code points in valid UTF-8: every byte but the continuation bytes starts one.
std::size_t CountValid(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char byte) { return (byte & 0xC0) != 0x80; }));
}

// The text itself when it is valid UTF-8, else a repaired copy. Owns the copy, so it stays where it is.
class ValidView {
public:
    // Valid input is not copied, so the caller's text must outlive this object. _view points into
    // _storage only after a repair.
    explicit ValidView(std::string_view text) : _view(text) {
        if (!IsValidUtf8(text)) {
            _storage = ToValidUtf8(text);
            _view = _storage;
        }
    }
    // A copy would take over a _view that still points into the other object's _storage.
    ValidView(const ValidView&) = delete;
    ValidView& operator=(const ValidView&) = delete;

    std::string_view View() const { return _view; }

private:
    std::string _storage;
    std::string_view _view;
};

// Turns a code-point index into a byte offset. An index equal to the number of code points gives
// size; a larger one returns false and leaves offset unset, so callers must test the result before
// reading it. For 61 C3 A9 62 and index 2, the ASCII run uses up one, the decoded pair the other,
// and offset becomes 3.
bool TryByteOffset(std::string_view text, std::size_t index, std::size_t& offset) {
    const unsigned char* bytes = Bytes(text);
    const std::size_t size = text.size();
    std::size_t position = 0;
    while (index > 0 && position < size) {
        const std::size_t asciiEnd = SkipAscii(bytes, size, position);
        const std::size_t asciiRun = asciiEnd - position;
        // In an ASCII run one byte is one code point, so the target is found by addition. At a
        // non-ASCII byte the run is 0 while index is at least 1, so this branch is not taken.
        if (asciiRun >= index) {
            offset = position + index;
            return true;
        }
        index -= asciiRun;
        position = asciiEnd;
        if (position == size) break;
        Detail::DecodeMultiByte(text, position);
        --index;
    }
    // Index left over means that the text ended first.
    if (index > 0) return false;
    offset = position;
    return true;
}

// Byte offset of code point startIndex for the searches, which take a start up to the length, as the
// platform.
std::size_t SearchStartByte(std::string_view text, std::size_t startIndex) {
    std::size_t offset;
    if (!TryByteOffset(text, startIndex, offset)) {
        throw ArgumentOutOfRangeException("startIndex",
                                          "Index was out of range. Must be non-negative and less "
                                          "than or equal to the size of the collection.");
    }
    return offset;
}

bool IsAsciiWhiteSpace(unsigned char byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }

// Bounds [begin, end) of the text without the code points `trimmed` accepts at the chosen ends. Both
// bounds are code-point boundaries.
template <class Predicate>
std::pair<std::size_t, std::size_t> TrimBounds(std::string_view text, bool atStart, bool atEnd,
                                               Predicate trimmed) {
    const unsigned char* bytes = Bytes(text);
    const std::size_t size = text.size();
    std::size_t begin = 0;
    // Starting from size makes a text that is trimmed away completely come out empty; the loop
    // lowers begin only when it meets a code point to keep.
    if (atStart) {
        begin = size;
        for (std::size_t position = 0; position < size;) {
            const std::size_t start = position;
            if (!trimmed(DecodeNext(text, position))) {
                begin = start;
                break;
            }
        }
    }
    std::size_t end = size;
    if (atEnd) {
        // An ASCII byte is always a whole code point, so a tail of ASCII can be walked backwards; only a
        // non-ASCII byte needs the forward decoding that finds where its sequence starts.
        std::size_t tail = size;
        while (tail > begin && bytes[tail - 1] < 0x80 && trimmed(bytes[tail - 1])) --tail;
        // Either nothing is left or the last byte is an ASCII letter to keep, so the end is
        // settled without decoding.
        if (tail == begin || bytes[tail - 1] < 0x80) {
            end = tail;
        } else {
            // Each kept code point moves end past itself, so trimmed ones in the middle survive
            // and only those after the last kept one fall away. For 61 C2 A0 20 with white space
            // trimmed, the backward walk drops 20, then this loop sets end to 1 after 61 and
            // leaves it there for U+00A0.
            end = begin;
            for (std::size_t position = begin; position < tail;) {
                if (!trimmed(DecodeNext(text, position))) end = position;
            }
        }
    }
    return {begin, std::max(begin, end)};
}

// Trims the raw text and repairs only what remains. The predicate sees a malformed sequence as
// U+FFFD, so a trim set that contains U+FFFD removes it too.
template <class Predicate>
std::string TrimWith(std::string_view text, bool atStart, bool atEnd, Predicate trimmed) {
    const auto [begin, end] = TrimBounds(text, atStart, atEnd, trimmed);
    return ToValidUtf8(text.substr(begin, end - begin));
}

std::string TrimChars(std::string_view text, std::u32string_view trimChars, bool atStart, bool atEnd) {
    if (trimChars.empty()) return TrimWith(text, atStart, atEnd, IsWhiteSpace);
    return TrimWith(text, atStart, atEnd, [trimChars](char32_t letter) {
        return trimChars.find(letter) != std::u32string_view::npos;
    });
}

bool HasOption(StringSplitOptions options, StringSplitOptions option) {
    return (static_cast<int>(options) & static_cast<int>(option)) != 0;
}

// Both texts are valid UTF-8, so byte matches of the separator fall on code-point boundaries.
std::vector<std::string> SplitValid(std::string_view text, std::string_view separator, int count,
                                    StringSplitOptions options) {
    // Checked before the shortcuts below, so a negative count throws even for an empty text.
    if (count < 0) throw ArgumentOutOfRangeException("count", "Count cannot be less than zero.");
    const bool removeEmpty = HasOption(options, StringSplitOptions::RemoveEmptyEntries);
    const bool trimEntries = HasOption(options, StringSplitOptions::TrimEntries);
    // Gives a view into text, not a copy. Trimming comes before the callers' emptiness tests, so
    // with both options set a piece of white space only is dropped.
    auto entry = [trimEntries](std::string_view piece) {
        return trimEntries ? TrimWhiteSpaceView(piece) : piece;
    };

    std::vector<std::string> parts;
    // Cases that cannot split: the whole text is the only part, still subject to both options.
    // Count 0 gives no parts, and so does an empty text with RemoveEmptyEntries. Taking an empty
    // separator out here also matters for the loops below, where find would match it at current
    // forever.
    if (count <= 1 || text.empty() || separator.empty()) {
        if (count == 0) return parts;
        const std::string_view whole = entry(text);
        if (!removeEmpty || !whole.empty()) parts.emplace_back(whole);
        return parts;
    }

    // At least 1 here, since count is 2 or more. The loop fills up to count - 1 parts and leaves
    // one for the rest: "a,b,c" with count 2 stores "a" and then "b,c".
    const auto lastSlot = static_cast<std::size_t>(count) - 1;
    std::size_t current = 0;
    while (parts.size() < lastSlot) {
        const std::size_t found = text.find(separator, current);
        if (found == std::string_view::npos) break;
        const std::string_view piece = entry(text.substr(current, found - current));
        // A dropped piece adds no part, so it does not use up the count.
        if (!removeEmpty || !piece.empty()) parts.emplace_back(piece);
        current = found + separator.size();
        if (parts.size() == lastSlot && removeEmpty) {
            // The rest becomes the final part; empty entries before it are still dropped.
            for (;;) {
                // For "a,,b,c" with count 2, "a" fills the slot and current is 2. The empty piece
                // there is skipped, "b" stops the loop, and the final part is "b,c" rather than
                // ",b,c".
                const std::size_t next = text.find(separator, current);
                if (next == std::string_view::npos || !entry(text.substr(current, next - current)).empty())
                    break;
                current = next + separator.size();
            }
        }
    }
    // When the text ends with a separator, current equals the size and substr gives an empty view,
    // so "a," yields "a" and an empty part unless empty entries are removed.
    const std::string_view last = entry(text.substr(current));
    if (!removeEmpty || !last.empty()) parts.emplace_back(last);
    return parts;
}

constexpr char kUpperHex[] = "0123456789ABCDEF";

void AppendEscapedByte(std::string& out, unsigned char byte) {
    out.push_back('%');
    out.push_back(kUpperHex[byte >> 4]);
    out.push_back(kUpperHex[byte & 0x0F]);
}

bool IsUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

// Maps code point by code point, so the byte length may change although the number of code points
// does not: the Kelvin sign takes three bytes and its lower case "k" one. mapLetter must give
// ASCII for ASCII, because that branch stores the result as a single byte. Malformed input comes
// out as U+FFFD.
template <class Map>
std::string MapCase(std::string_view text, Map mapLetter) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (byte < 0x80) {
            out.push_back(static_cast<char>(mapLetter(byte)));
            ++position;
        } else {
            AppendCodePoint(out, mapLetter(Detail::DecodeMultiByte(text, position)));
        }
    }
    return out;
}

// Has no range check of its own; the letters come from DecodeNext, which yields scalar values
// only.
char32_t FoldCase(char32_t letter) {
    if (letter < 0x80) return (letter >= 'A' && letter <= 'Z') ? letter + 32 : letter;
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(letter), U_FOLD_CASE_DEFAULT));
}

}  // namespace

// --- Decoding and encoding ---

char32_t Detail::DecodeMultiByte(std::string_view text, std::size_t& position) {
    // Position must be inside the text and on a non-ASCII byte: DecodeChecked has no branch for
    // ASCII and would return U+FFFD for it. The flag is dropped here, so callers cannot tell a
    // malformed sequence from a U+FFFD that the text really contains.
    bool valid;
    return DecodeChecked(Bytes(text), text.size(), position, valid);
}

void Detail::ThrowDecodePastEnd() {
    throw ArgumentOutOfRangeException("position",
                                      "Index was out of range. Must be non-negative and less than "
                                      "the size of the collection.");
}

// Picks the shortest form by range and spreads the bits, six to each continuation byte. U+1F600
// becomes F0 9F 98 80.
void AppendCodePoint(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | (codePoint >> 6)),
                              static_cast<char>(0x80 | (codePoint & 0x3F))};
        out.append(bytes, 2);
    } else if (!IsScalarValue(codePoint)) {
        // Tested before the three-byte form, which would otherwise encode surrogates. The shorter
        // forms above need no such test, as their values lie below the surrogates.
        out.append(kReplacementUtf8, kReplacementUtf8Size);
    } else if (codePoint < 0x10000) {
        const char bytes[] = {static_cast<char>(0xE0 | (codePoint >> 12)),
                              static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (codePoint & 0x3F))};
        out.append(bytes, 3);
    } else {
        const char bytes[] = {static_cast<char>(0xF0 | (codePoint >> 18)),
                              static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)),
                              static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                              static_cast<char>(0x80 | (codePoint & 0x3F))};
        out.append(bytes, 4);
    }
}

std::string FromCodePoint(char32_t codePoint) {
    std::string out;
    AppendCodePoint(out, codePoint);
    return out;
}

std::u32string Decode(std::string_view text) {
    std::u32string out;
    // An upper bound, since each code point or U+FFFD consumes at least one byte.
    out.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) out.push_back(DecodeNext(text, position));
    return out;
}

std::string Encode(std::u32string_view codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t codePoint : codePoints) AppendCodePoint(out, codePoint);
    return out;
}

// Relies on the flag rather than on the decoded value, so a properly encoded U+FFFD counts as
// valid.
bool IsValidUtf8(std::string_view text) {
    const unsigned char* bytes = Bytes(text);
    const std::size_t size = text.size();
    for (std::size_t position = SkipAscii(bytes, size, 0); position < size;
         position = SkipAscii(bytes, size, position)) {
        bool valid;
        DecodeChecked(bytes, size, position, valid);
        if (!valid) return false;
    }
    return true;
}

// Copies whole runs of valid bytes and breaks them only at malformed sequences, so valid text is a
// single append. text must not view out's own buffer, because an append may reallocate it while
// later runs are still to be read.
void AppendValidUtf8(std::string& out, std::string_view text) {
    const unsigned char* bytes = Bytes(text);
    const std::size_t size = text.size();
    // Start of the bytes not yet copied. For 61 FF 62 the run 61 is copied, U+FFFD is added,
    // runStart becomes 2, and the append after the loop copies 62.
    std::size_t runStart = 0;
    for (std::size_t position = SkipAscii(bytes, size, 0); position < size;
         position = SkipAscii(bytes, size, position)) {
        const std::size_t sequenceStart = position;
        bool valid;
        DecodeChecked(bytes, size, position, valid);
        if (!valid) {
            out.append(text.data() + runStart, sequenceStart - runStart);
            out.append(kReplacementUtf8, kReplacementUtf8Size);
            runStart = position;
        }
    }
    out.append(text.data() + runStart, size - runStart);
}

std::string ToValidUtf8(std::string_view text) {
    std::string out;
    // Exact for valid text; a repair can need more, since one stray byte becomes three.
    out.reserve(text.size());
    AppendValidUtf8(out, text);
    return out;
}

// --- Counting and indexing ---

std::size_t Length(std::string_view text) {
    // A malformed sequence counts as one code point, so the result equals the length of the
    // repaired text.
    const unsigned char* bytes = Bytes(text);
    const std::size_t size = text.size();
    std::size_t count = 0;
    std::size_t position = 0;
    for (;;) {
        const std::size_t asciiEnd = SkipAscii(bytes, size, position);
        count += asciiEnd - position;
        position = asciiEnd;
        if (position >= size) return count;
        Detail::DecodeMultiByte(text, position);
        ++count;
    }
}

char32_t CodePointAt(std::string_view text, std::size_t index) {
    std::size_t offset;
    // TryByteOffset accepts an index equal to the length, where no code point starts, hence the
    // second test. The order matters, as offset is unset after a failure. The walk starts at the
    // beginning on each call, so a loop over all indices takes quadratic time.
    if (!TryByteOffset(text, index, offset) || offset >= text.size()) throw IndexOutOfRangeException();
    return DecodeNext(text, offset);
}

std::size_t ByteOffsetOf(std::string_view text, std::size_t index) {
    std::size_t offset;
    if (!TryByteOffset(text, index, offset)) {
        throw ArgumentOutOfRangeException("index",
                                          "Index was out of range. Must be non-negative and less than "
                                          "or equal to the size of the collection.");
    }
    return offset;
}

std::string Substring(std::string_view text, std::size_t start) {
    // A start equal to the length is accepted and gives an empty string.
    std::size_t startByte;
    if (!TryByteOffset(text, start, startByte)) {
        throw ArgumentOutOfRangeException("startIndex", "startIndex cannot be larger than length of string.");
    }
    return ToValidUtf8(text.substr(startByte));
}

std::string Substring(std::string_view text, std::size_t start, std::size_t length) {
    std::size_t startByte;
    if (!TryByteOffset(text, start, startByte)) {
        throw ArgumentOutOfRangeException("startIndex", "startIndex cannot be larger than length of string.");
    }
    // The rest of the text decodes from startByte exactly as it does within the whole text, so the
    // code points counted here are the ones the whole text has there.
    const std::string_view rest = text.substr(startByte);
    std::size_t lengthBytes;
    // Measuring the length from startByte avoids the sum start + length, which could wrap around
    // for a huge length; such a length simply runs out of text and throws.
    if (!TryByteOffset(rest, length, lengthBytes)) {
        throw ArgumentOutOfRangeException("length",
                                          "Index and length must refer to a location within the string.");
    }
    return ToValidUtf8(rest.substr(0, lengthBytes));
}

std::string Reverse(std::string_view text) {
    // Repairing first fixes the final size, so out can be allocated once and filled from the back.
    const ValidView valid(text);
    const std::string_view source = valid.View();
    std::string out(source.size(), '\0');
    const std::size_t size = source.size();
    for (std::size_t position = 0; position < size;) {
        const std::size_t start = position;
        DecodeNext(source, position);
        // Places each code point as far from the end as it was from the start, with its own bytes
        // in their original order. For 61 C3 A9, the 61 goes to byte 2 and C3 A9 to bytes 0 and 1.
        std::memcpy(out.data() + (size - position), source.data() + start, position - start);
    }
    return out;
}

// --- UTF-16 ---

std::size_t Utf16Length(std::string_view text) {
    // Code points above U+FFFF take a surrogate pair; a malformed sequence counts as the single
    // unit of U+FFFD.
    std::size_t units = 0;
    for (std::size_t position = 0; position < text.size();)
        units += DecodeNext(text, position) > 0xFFFF ? 2 : 1;
    return units;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input: UTF-16 never needs more units than UTF-8 needs bytes, as even a pair
    // comes from four bytes.
    out.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const char32_t codePoint = DecodeNext(text, position);
        if (codePoint < 0x10000) {
            out.push_back(static_cast<char16_t>(codePoint));
        } else {
            // The 20 bits above 0x10000 are split into two halves of ten. U+1F600 leaves 0xF600,
            // which gives D83D and DE00.
            const char32_t offset = codePoint - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char16_t unit = text[index];
        // A pair needs a high surrogate directly followed by a low one. If the next unit is
        // anything else, only this unit is replaced and the next is read on its own turn.
        if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < text.size() && text[index + 1] >= 0xDC00 &&
            text[index + 1] <= 0xDFFF) {
            // Advances past the low half, which would otherwise be read again as a lone surrogate.
            const char16_t low = text[++index];
            AppendCodePoint(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00));
        } else {
            AppendCodePoint(out, unit);  // a lone surrogate appends U+FFFD
        }
    }
    return out;
}

// --- Case and white space ---

char32_t ToUpperInvariant(char32_t letter) {
    if (letter < 0x80) return (letter >= 'a' && letter <= 'z') ? letter - 32 : letter;
    // Comes before the cast, so a value beyond the Unicode range is returned unchanged and never
    // reaches ICU as a possibly negative UChar32.
    if (letter > 0x10FFFF) return letter;
    return static_cast<char32_t>(u_toupper(static_cast<UChar32>(letter)));
}

char32_t ToLowerInvariant(char32_t letter) {
    if (letter < 0x80) return (letter >= 'A' && letter <= 'Z') ? letter + 32 : letter;
    if (letter > 0x10FFFF) return letter;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(letter)));
}

std::string ToUpperInvariant(std::string_view text) {
    // The lambda selects the char32_t overload; the overloaded name alone could not be deduced as
    // Map.
    return MapCase(text, [](char32_t letter) { return ToUpperInvariant(letter); });
}

std::string ToLowerInvariant(std::string_view text) {
    return MapCase(text, [](char32_t letter) { return ToLowerInvariant(letter); });
}

bool IsWhiteSpace(char32_t letter) {
    if (letter < 0x80) return IsAsciiWhiteSpace(static_cast<unsigned char>(letter));
    if (letter > 0x10FFFF) return false;
    return u_isUWhiteSpace(static_cast<UChar32>(letter));
}

// A malformed sequence reads as U+FFFD, which is not white space, so such text gives false.
bool IsNullOrWhiteSpace(std::string_view text) {
    for (std::size_t position = 0; position < text.size();) {
        if (!IsWhiteSpace(DecodeNext(text, position))) return false;
    }
    return true;
}

// The result points into the caller's text, must not outlive it, and keeps malformed bytes as they
// are, unlike the Trim functions. SplitValid uses it to trim pieces without copying them.
std::string_view TrimWhiteSpaceView(std::string_view text) {
    const auto [begin, end] = TrimBounds(text, true, true, IsWhiteSpace);
    return text.substr(begin, end - begin);
}

std::string Trim(std::string_view text) { return TrimWith(text, true, true, IsWhiteSpace); }
std::string Trim(std::string_view text, std::u32string_view trimChars) {
    return TrimChars(text, trimChars, true, true);
}
std::string TrimStart(std::string_view text) { return TrimWith(text, true, false, IsWhiteSpace); }
std::string TrimStart(std::string_view text, std::u32string_view trimChars) {
    return TrimChars(text, trimChars, true, false);
}
std::string TrimEnd(std::string_view text) { return TrimWith(text, false, true, IsWhiteSpace); }
std::string TrimEnd(std::string_view text, std::u32string_view trimChars) {
    return TrimChars(text, trimChars, false, true);
}

// --- Ordinal operations ---

std::vector<std::string> Split(std::string_view text, char32_t separator, StringSplitOptions options) {
    // The largest int stands for no limit on the number of parts.
    return Split(text, separator, std::numeric_limits<int>::max(), options);
}

std::vector<std::string> Split(std::string_view text, char32_t separator, int count,
                               StringSplitOptions options) {
    const ValidView valid(text);
    // A letter that is no Unicode scalar value occurs in no text.
    const std::string separatorText = IsScalarValue(separator) ? FromCodePoint(separator) : std::string();
    return SplitValid(valid.View(), separatorText, count, options);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               StringSplitOptions options) {
    return Split(text, separator, std::numeric_limits<int>::max(), options);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, int count,
                               StringSplitOptions options) {
    const ValidView valid(text);
    // A malformed separator is repaired as well, so it matches U+FFFD in the text, including
    // places where the text itself was malformed.
    const ValidView validSeparator(separator);
    return SplitValid(valid.View(), validSeparator.View(), count, options);
}

std::string Replace(std::string_view text, std::string_view oldValue, std::string_view newValue) {
    // An empty pattern would match at current forever in the loop below. Testing before the repair
    // is enough, because repairing never makes a non-empty text empty.
    if (oldValue.empty()) throw ArgumentException("String cannot be of zero length.", "oldValue");
    const ValidView valid(text);
    const ValidView validOld(oldValue);
    const std::string_view source = valid.View();
    const std::string_view pattern = validOld.View();
    std::string out;
    out.reserve(source.size());
    std::size_t current = 0;
    for (std::size_t found; (found = source.find(pattern, current)) != std::string_view::npos;) {
        out.append(source, current, found - current);
        // Goes into out while the search continues in source, so inserted text is never searched
        // again: replacing "aa" by "b" in "aaa" gives "ba".
        AppendValidUtf8(out, newValue);
        current = found + pattern.size();
    }
    out.append(source, current);
    return out;
}

std::string Replace(std::string_view text, char32_t oldLetter, char32_t newLetter) {
    // Nothing can match, but the result must still be valid UTF-8. A newLetter that is no scalar
    // value is inserted as U+FFFD by FromCodePoint.
    if (!IsScalarValue(oldLetter)) return ToValidUtf8(text);
    return Replace(text, FromCodePoint(oldLetter), FromCodePoint(newLetter));
}

// Needs no repaired copies, since decoding treats malformed input in the same way. An empty value
// matches any text.
bool StartsWith(std::string_view text, std::string_view value) {
    // Decoding both side by side keeps a value that ends inside a letter of the text from matching.
    std::size_t textPosition = 0;
    std::size_t valuePosition = 0;
    while (valuePosition < value.size()) {
        if (textPosition >= text.size()) return false;
        const auto textByte = static_cast<unsigned char>(text[textPosition]);
        const auto valueByte = static_cast<unsigned char>(value[valuePosition]);
        // As soon as one side is non-ASCII, both are decoded. For text C3 A9 and value C3 that
        // compares U+00E9 with U+FFFD and fails, where a byte comparison would have matched.
        if (textByte < 0x80 && valueByte < 0x80) {
            if (textByte != valueByte) return false;
            ++textPosition;
            ++valuePosition;
        } else if (DecodeNext(text, textPosition) != DecodeNext(value, valuePosition)) {
            return false;
        }
    }
    return true;
}

bool StartsWith(std::string_view text, char32_t letter) {
    // The test for empty text must come first, since DecodeNext throws at the end of the text.
    if (text.empty() || !IsScalarValue(letter)) return false;
    std::size_t position = 0;
    return DecodeNext(text, position) == letter;
}

bool EndsWith(std::string_view text, std::string_view value) {
    const ValidView valid(text);
    const ValidView validValue(value);
    // A valid value starts with an ASCII or lead byte, so the suffix cannot begin inside a letter.
    // The value A9 alone is repaired to U+FFFD and does not match a text ending in C3 A9.
    return valid.View().ends_with(validValue.View());
}

bool EndsWith(std::string_view text, char32_t letter) {
    // Without this test FromCodePoint would turn a surrogate into U+FFFD, which could match one in
    // the text.
    if (!IsScalarValue(letter)) return false;
    return EndsWith(text, FromCodePoint(letter));
}

std::ptrdiff_t IndexOf(std::string_view text, std::string_view value, std::size_t startIndex) {
    const ValidView valid(text);
    const ValidView validValue(value);
    const std::string_view source = valid.View();
    // The index also holds for the repaired copy, because a repair keeps the number of code
    // points.
    const std::size_t startByte = SearchStartByte(source, startIndex);
    const std::size_t found = source.find(validValue.View(), startByte);
    if (found == std::string_view::npos) return NotFound;
    // Counts only the code points between the start and the match. For the bytes C3 A9 61 C3 A9,
    // searching C3 A9 from index 1 starts at byte 2 and matches at byte 3; one code point lies
    // between, so the result is 2.
    return static_cast<std::ptrdiff_t>(startIndex + CountValid(source.substr(startByte, found - startByte)));
}

std::ptrdiff_t IndexOf(std::string_view text, char32_t letter, std::size_t startIndex) {
    if (!IsScalarValue(letter)) {
        SearchStartByte(text, startIndex);  // a bad start is still an error
        return NotFound;
    }
    return IndexOf(text, FromCodePoint(letter), startIndex);
}

bool Contains(std::string_view text, std::string_view value) {
    const ValidView valid(text);
    const ValidView validValue(value);
    // An empty value is found at once, even in an empty text.
    return valid.View().find(validValue.View()) != std::string_view::npos;
}

bool Contains(std::string_view text, char32_t letter) {
    return IsScalarValue(letter) && Contains(text, FromCodePoint(letter));
}

bool EqualsIgnoreCase(std::string_view left, std::string_view right) {
    // A shortcut only: texts with different bytes, even of different byte lengths, can still be
    // equal after folding, so a mismatch here decides nothing.
    if (left == right) return true;
    std::size_t leftPosition = 0;
    std::size_t rightPosition = 0;
    while (leftPosition < left.size() && rightPosition < right.size()) {
        if (FoldCase(DecodeNext(left, leftPosition)) != FoldCase(DecodeNext(right, rightPosition)))
            return false;
    }
    // Both sides must be used up, or a mere prefix such as "ab" would equal "abc".
    return leftPosition == left.size() && rightPosition == right.size();
}

std::string EscapeDataString(std::string_view text) {
    const unsigned char* bytes = Bytes(text);
    const std::size_t size = text.size();
    std::string out;
    out.reserve(size);
    for (std::size_t position = 0; position < size;) {
        const unsigned char byte = bytes[position];
        if (IsUnreserved(byte)) {
            out.push_back(static_cast<char>(byte));
            ++position;
        } else if (byte < 0x80) {
            AppendEscapedByte(out, byte);
            ++position;
        } else {
            const std::size_t start = position;
            bool valid;
            // Decoding the sequence only finds its end and validity; the original bytes are then
            // escaped one by one, so C3 A9 becomes %C3%A9.
            DecodeChecked(bytes, size, position, valid);
            if (valid) {
                for (std::size_t index = start; index < position; ++index)
                    AppendEscapedByte(out, bytes[index]);
            } else {
                // The escaped form of U+FFFD, once per malformed sequence, so the result equals
                // that of escaping the repaired text.
                out += "%EF%BF%BD";
            }
        }
    }
    return out;
}

}  // namespace System::Text

namespace System::Internal {

// Lets the header's enum formatter reach Enum::ToString without including Enum.h there. The
// formatter sign-extends signed values to 64 bits, so an int value of -1 arrives with all bits
// set.
std::string RegisteredEnumText(const TypeInfo& enumType, std::uint64_t bits) {
    return Enum::ToString(enumType, bits);
}

}  // namespace System::Internal
