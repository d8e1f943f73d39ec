#include "sdk/data/OstrelJsonSerializer.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <variant>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector3Int.h"
#include "engine/math/Vector4.h"
#include "runtime/ContainerAccess.h"
#include "runtime/DateTime.h"
#include "runtime/Enum.h"
#include "runtime/Exception.h"
#include "runtime/FieldInfo.h"
#include "runtime/Guid.h"
#include "runtime/Number.h"
#include "runtime/Object.h"
#include "runtime/Text.h"
#include "runtime/TimeSpan.h"
#include "runtime/TypeInfo.h"
#include "runtime/Version.h"
#include "sdk/data/JsonAlias.h"
#include "sdk/data/JsonDate.h"
#include "sdk/data/JsonIgnore.h"
#include "sdk/data/JsonIgnoreIfDefaultValue.h"
#include "sdk/data/JsonQuotes.h"
#include "sdk/data/JsonSerializable.h"
#include "sdk/data/UntypedMap.h"

namespace Zorv::Ostrel::Tools {

namespace {

// How many elements ahead of the one being written an array's next containers and texts are fetched: a
// scalar is written in a few nanoseconds, a miss on a node takes tens of them.
constexpr std::size_t kPrefetchDistance = 4;

// Room beyond a text's quoted and escaped length: a short text is copied as one block of sixteen bytes
// after its opening quote.
constexpr std::size_t kTextSlack = 18;

// Most written texts are short; one up-front block saves the first few regrowths.
constexpr std::size_t kInitialCapacity = 256;

// Whether a byte is copied as itself inside a JSON string.
constexpr bool IsPlainByte(unsigned char byte) noexcept {
    return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\';
}

constexpr std::array<bool, 256> MakePlainTable() {
    std::array<bool, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) table[byte] = IsPlainByte(static_cast<unsigned char>(byte));
    return table;
}

constexpr std::array<bool, 256> kPlain = MakePlainTable();

inline bool IsPlain(unsigned char byte) noexcept { return kPlain[byte]; }

// The high bit of each byte of word that is not plain: a control byte, DEL, a quote, a backslash or a
// byte with the high bit set. The lowest flagged byte is exact (a borrow only runs toward higher bytes),
// so a clean word is skipped whole and a run's end found within its word.
inline std::uint64_t SpecialBytes(std::uint64_t word) noexcept {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const auto hasZero = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    const std::uint64_t below = (word - ones * 0x20) & ~word;
    return (below | word | hasZero(word ^ (ones * 0x7F)) | hasZero(word ^ (ones * '"')) |
            hasZero(word ^ (ones * '\\'))) &
           highs;
}

inline bool HasSpecialByte(std::uint64_t word) noexcept { return SpecialBytes(word) != 0; }

#if defined(__SSE2__)
// A bit per byte of the sixteen at p that is not plain. A signed compare with 0x20 flags the control
// bytes and every byte with the high bit set at once.
inline unsigned SpecialBytes16(const char* p) noexcept {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
    return static_cast<unsigned>(_mm_movemask_epi8(special));
}
#endif

// The length of the run of plain bytes at text[position].
inline std::size_t PlainRun(std::string_view text, std::size_t position) noexcept {
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t end = position;
#if defined(__SSE2__)
    while (size - end >= 16) {
        const unsigned special = SpecialBytes16(data + end);
        if (special != 0) return end + static_cast<std::size_t>(std::countr_zero(special)) - position;
        end += 16;
    }
#endif
    while (size - end >= 8) {
        std::uint64_t word;
        std::memcpy(&word, data + end, sizeof word);
        const std::uint64_t special = SpecialBytes(word);
        if (special != 0) return end + static_cast<std::size_t>(std::countr_zero(special) >> 3) - position;
        end += 8;
    }
    while (end < size && IsPlain(static_cast<unsigned char>(data[end]))) ++end;
    return end - position;
}

// Copies the run of plain bytes at text[position] to write and advances both; never reads past the text.
// Whole blocks are stored, clean or not, and the pointer moves past the plain part only: write has room
// for six bytes per byte left in the text (what escaping it all would take), so a block of sixteen
// always fits while as many bytes remain.
inline void CopyPlainRun(char*& write, std::string_view text, std::size_t& position) noexcept {
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t at = position;
    char* out = write;
#if defined(__SSE2__)
    while (size - at >= 16) {
        const unsigned special = SpecialBytes16(data + at);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)));
        if (special != 0) {
            const auto plain = static_cast<std::size_t>(std::countr_zero(special));
            write = out + plain;
            position = at + plain;
            return;
        }
        out += 16;
        at += 16;
    }
    // Fewer than sixteen bytes left of a run that began at least sixteen before the end: the last sixteen
    // are checked and copied as one block that overlaps what was just copied (those bytes are plain), and
    // the pointer moves up to the first byte to escape among the rest, if any.
    if (at < size && size - position >= 16) {
        const std::size_t left = size - at;
        const unsigned special = SpecialBytes16(data + size - 16) >> (16 - left);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out - (16 - left)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 16)));
        const std::size_t plain = special != 0 ? static_cast<std::size_t>(std::countr_zero(special)) : left;
        write = out + plain;
        position = at + plain;
        return;
    }
#endif
    while (size - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, data + at, sizeof word);
        std::memcpy(out, &word, sizeof word);
        const std::uint64_t special = SpecialBytes(word);
        if (special != 0) {
            const auto plain = static_cast<std::size_t>(std::countr_zero(special) >> 3);
            write = out + plain;
            position = at + plain;
            return;
        }
        out += 8;
        at += 8;
    }
    // Fewer than eight bytes left: when the run began at least eight bytes before the end, the last
    // eight bytes are checked and copied as one word that overlaps what was just copied, instead of
    // a loop whose length varies with every text.
    if (at < size && size - position >= 8) {
        std::uint64_t word;
        std::memcpy(&word, data + size - 8, sizeof word);
        if (!HasSpecialByte(word)) {
            std::memcpy(out - (8 - (size - at)), &word, sizeof word);
            write = out + (size - at);
            position = size;
            return;
        }
    }
    while (at < size && IsPlain(static_cast<unsigned char>(data[at]))) *out++ = data[at++];
    write = out;
    position = at;
}

// Writes text[position..] escaped at `write`, which has room for six bytes per input byte; returns the end.
char* WriteEscaped(char* write, std::string_view text, std::size_t position) {
    const auto writeHex = [&write](std::uint32_t unit) {
        static constexpr char kDigits[] = "0123456789abcdef";
        write[0] = '\\';
        write[1] = 'u';
        write[2] = kDigits[(unit >> 12) & 0xF];
        write[3] = kDigits[(unit >> 8) & 0xF];
        write[4] = kDigits[(unit >> 4) & 0xF];
        write[5] = kDigits[unit & 0xF];
        write += 6;
    };
    const auto writePair = [&write](char escaped) {
        write[0] = '\\';
        write[1] = escaped;
        write += 2;
    };
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (IsPlain(byte)) {
            CopyPlainRun(write, text, position);
            continue;
        }
        if (byte < 0x80) {
            ++position;
            switch (byte) {
                case '"':
                    writePair('"');
                    break;
                case '\\':
                    writePair('\\');
                    break;
                case '\b':
                    writePair('b');
                    break;
                case '\t':
                    writePair('t');
                    break;
                case '\n':
                    writePair('n');
                    break;
                case '\f':
                    writePair('f');
                    break;
                case '\r':
                    writePair('r');
                    break;
                default:
                    writeHex(byte);
                    break;
            }
            continue;
        }
        // Two- and three-byte forms that are always valid are decoded here; the rest (overlong and
        // surrogate forms among them) by the general decoder.
        const std::size_t left = text.size() - position;
        const auto next = [&](std::size_t offset) {
            return static_cast<unsigned char>(text[position + offset]);
        };
        if (byte >= 0xC2 && byte <= 0xDF && left >= 2 && (next(1) & 0xC0) == 0x80) {
            writeHex(((byte & 0x1Fu) << 6) | (next(1) & 0x3Fu));
            position += 2;
            continue;
        }
        if (byte >= 0xE1 && byte <= 0xEF && byte != 0xED && left >= 3 && (next(1) & 0xC0) == 0x80 &&
            (next(2) & 0xC0) == 0x80) {
            writeHex(((byte & 0x0Fu) << 12) | ((next(1) & 0x3Fu) << 6) | (next(2) & 0x3Fu));
            position += 3;
            continue;
        }
        char32_t codePoint = System::Text::DecodeNext(text, position);
        // UTF-8 forms of surrogates are not text; they write as one replacement like any invalid byte.
        if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) {
            codePoint = System::Text::ReplacementCharacter;
        }
        if (codePoint >= 0x10000) {
            const std::uint32_t offset = static_cast<std::uint32_t>(codePoint) - 0x10000;
            writeHex(0xD800 + (offset >> 10));
            writeHex(0xDC00 + (offset & 0x3FF));
        } else {
            writeHex(static_cast<std::uint32_t>(codePoint));
        }
    }
    return write;
}

[[noreturn]] void ThrowTooDeep() { throw System::FormatException("JSON nesting deeper than 512 levels."); }

// Writes a tree through a raw pointer into the text's own storage. The string is grown ahead of the
// pointer and cut back to what was written when the writer ends, also when an error unwinds.
class TreeWriter {
public:
    explicit TreeWriter(std::string& text) : _text(text) {
        const std::size_t used = text.size();
        text.resize(used + kInitialCapacity);
        _write = text.data() + used;
        _limit = text.data() + text.size();
    }
    ~TreeWriter() { _text.resize(static_cast<std::size_t>(_write - _text.data())); }
    TreeWriter(const TreeWriter&) = delete;
    TreeWriter& operator=(const TreeWriter&) = delete;

    void Value(const JsonObject& value, int depth) {
        if (IsContainer(value)) {
            Container(value, depth);
        } else {
            _write = Scalar(Room(ScalarRoom(value)), value);
        }
    }

    [[gnu::noinline]] void Container(const JsonObject& value, int depth) {
        if (depth >= OstrelJson::Serializer::MaxDepth) ThrowTooDeep();
        if (value.Kind() == JsonObject::ValueKind::Array) {
            const JsonObject::Array& items = *std::get<JsonObject::ArrayHandle>(value.Value());
            Byte('[');
            const std::size_t count = items.size();
            for (std::size_t index = 0; index < count && index < kPrefetchDistance; ++index)
                PrefetchNode(items[index]);
            for (std::size_t index = 0; index < count; ++index) {
                if (index + kPrefetchDistance < count) PrefetchNode(items[index + kPrefetchDistance]);
                const JsonObject& item = items[index];
                // The separator goes with the value, so a run of scalars keeps the write pointer in a
                // register: stores through it could otherwise alias the member.
                if (IsContainer(item)) {
                    if (index > 0) Byte(',');
                    Container(item, depth + 1);
                    continue;
                }
                char* write = Room(1 + ScalarRoom(item));
                *write = ',';
                write += index > 0 ? 1 : 0;
                _write = Scalar(write, item);
            }
            Byte(']');
            return;
        }
        const JsonObject::Map& members = *std::get<JsonObject::MapHandle>(value.Value());
        Byte('{');
        members.ForEachPair([](const auto& member) { PrefetchNode(member.Value); });
        bool first = true;
        members.ForEachPair([&](const auto& member) {
            if (!first) Byte(',');
            first = false;
            String(member.Key);
            Byte(':');
            Value(member.Value, depth + 1);
        });
        Byte('}');
    }

private:
    static bool IsContainer(const JsonObject& value) noexcept {
        return value.Kind() == JsonObject::ValueKind::Array || value.Kind() == JsonObject::ValueKind::Object;
    }

    // Room a text's writing may take: quoted and escaped in full, and the block that a short one is
    // copied as.
    static std::size_t TextRoom(const std::string& text) noexcept { return kTextSlack + text.size() * 6; }

    // Room a scalar's text may take: a number's or word's at most, a text's escaped in full.
    static std::size_t ScalarRoom(const JsonObject& value) noexcept {
        if (value.Kind() != JsonObject::ValueKind::Text) return System::Number::MaxShortestLength;
        return TextRoom(std::get<std::string>(value.Value()));
    }

    // Writes a scalar at write, which has ScalarRoom(value) chars; returns the end.
    [[gnu::always_inline]] static char* Scalar(char* write, const JsonObject& value) {
        switch (value.Kind()) {
            case JsonObject::ValueKind::Boolean:
                if (std::get<bool>(value.Value())) {
                    std::memcpy(write, "True", 4);
                    return write + 4;
                }
                std::memcpy(write, "False", 5);
                return write + 5;
            case JsonObject::ValueKind::Integer:
                return System::Number::ToChars(write, std::get<std::int64_t>(value.Value()));
            case JsonObject::ValueKind::Real:
                return System::Number::ToRealChars(write, std::get<double>(value.Value()));
            case JsonObject::ValueKind::Text:
                return StringAt(write, std::get<std::string>(value.Value()));
            default:
                std::memcpy(write, "null", 4);
                return write + 4;
        }
    }

    // A text shorter than sixteen bytes whose string's storage holds at least sixteen (capacity and
    // terminator; every short string's does) is checked and copied as one block (without SSE2, one of
    // two to seven bytes as a word of eight): the bytes past its end are read from that storage, kept out
    // of the check, and stored where the closing quote and what follows overwrite them (the text's room
    // has kTextSlack for that). Anything else, and a short text with a byte to escape, takes the general
    // way.
    static char* StringAt(char* write, const std::string& text) {
#if defined(__SSE2__)
        const std::size_t size = text.size();
        if (size < 16 && text.capacity() >= 15) {
            const unsigned kept = (1u << size) - 1;
            if ((SpecialBytes16(text.data()) & kept) == 0) {
                write[0] = '"';
                _mm_storeu_si128(reinterpret_cast<__m128i*>(write + 1),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data())));
                write[1 + size] = '"';
                return write + 2 + size;
            }
        }
#else
        const std::size_t size = text.size();
        if (std::endian::native == std::endian::little && size >= 2 && size < 8 && text.capacity() >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data(), sizeof word);
            const std::uint64_t kept = (std::uint64_t{1} << (8 * size)) - 1;
            if (!HasSpecialByte((word & kept) | (0x6161616161616161ull & ~kept))) {
                write[0] = '"';
                std::memcpy(write + 1, &word, sizeof word);
                write[1 + size] = '"';
                return write + 2 + size;
            }
        }
#endif
        return StringAt(write, std::string_view(text));
    }

    // One pass: plain bytes are copied as they are checked, and the first other byte hands over to the
    // escaping writer. write has 2 + 6 chars per input byte.
    static char* StringAt(char* write, std::string_view text) {
        *write++ = '"';
        std::size_t position = 0;
        CopyPlainRun(write, text, position);
        if (position < text.size()) write = WriteEscaped(write, text, position);
        *write++ = '"';
        return write;
    }

    // Starts loading what a value's text will be read from (a container's block, a long text's bytes)
    // while the values before it are written: the tree's nodes lie apart in memory. A parsed container's
    // elements or slots follow its header in the same arena block, so the lines after the header are
    // fetched too, without waiting for the header's pointer to them; for a container built in code they
    // are simply other memory, and a prefetch never faults.
    static void PrefetchNode(const JsonObject& value) noexcept {
        const JsonObject::Variant& held = value.Value();
        std::uintptr_t block = 0;
        switch (held.index()) {
            case 4:
                __builtin_prefetch(std::get<4>(held).data());
                return;
            case 5:
                block = reinterpret_cast<std::uintptr_t>(std::get<5>(held).get());
                break;
            case 6:
                block = reinterpret_cast<std::uintptr_t>(std::get<6>(held).get());
                break;
            default:
                return;
        }
        for (std::uintptr_t line = 0; line < 256; line += 64) {
            __builtin_prefetch(reinterpret_cast<const void*>(block + line));
        }
    }

    // Room for `bytes` more at the write pointer.
    char* Room(std::size_t bytes) {
        if (static_cast<std::size_t>(_limit - _write) < bytes) Grow(bytes);
        return _write;
    }
    // The capacity grows fourfold, so a large text is copied over only a few times; the size (which
    // resize fills with zeros) grows by a quarter at a time, so little more than the text is zeroed, and
    // the room never written is never touched.
    [[gnu::noinline]] void Grow(std::size_t bytes) {
        const auto used = static_cast<std::size_t>(_write - _text.data());
        const std::size_t size = used + std::max({bytes, kInitialCapacity, used / 4});
        if (size > _text.capacity()) _text.reserve(std::max(size, 4 * _text.capacity()));
        _text.resize(size);
        _write = _text.data() + used;
        _limit = _text.data() + _text.size();
    }

    void Byte(char c) {
        *Room(1) = c;
        ++_write;
    }

    void String(const std::string& text) { _write = StringAt(Room(TextRoom(text)), text); }

    std::string& _text;
    char* _write = nullptr;
    char* _limit = nullptr;
};

// ---- typed values ----

using System::StaticTypeId;
using System::TypeInfo;

// The platform primitives, told apart by their storage identity (no name comparisons).
enum class Scalar : std::uint8_t { None, Bool, I8, U8, I16, U16, I32, U32, I64, U64, F32, F64, Char };

Scalar ScalarOf(const TypeInfo& type) noexcept {
    if (type.Kind() != System::TypeKind::Primitive) return Scalar::None;
    const void* id = type.Ops().storageId;
    if (id == StaticTypeId<std::int32_t>()) return Scalar::I32;
    if (id == StaticTypeId<double>()) return Scalar::F64;
    if (id == StaticTypeId<float>()) return Scalar::F32;
    if (id == StaticTypeId<bool>()) return Scalar::Bool;
    if (id == StaticTypeId<std::int64_t>()) return Scalar::I64;
    if (id == StaticTypeId<std::uint32_t>()) return Scalar::U32;
    if (id == StaticTypeId<std::uint64_t>()) return Scalar::U64;
    if (id == StaticTypeId<std::int16_t>()) return Scalar::I16;
    if (id == StaticTypeId<std::uint16_t>()) return Scalar::U16;
    if (id == StaticTypeId<std::int8_t>()) return Scalar::I8;
    if (id == StaticTypeId<std::uint8_t>()) return Scalar::U8;
    if (id == StaticTypeId<char32_t>()) return Scalar::Char;
    return Scalar::None;
}

template <class T>
T Read(const void* storage) noexcept {
    return *static_cast<const T*>(storage);
}

void AppendScalar(std::string& out, Scalar scalar, const void* storage) {
    switch (scalar) {
        case Scalar::Bool:
            out.append(Read<bool>(storage) ? "True" : "False");
            return;
        case Scalar::I8:
            System::Number::AppendTo(out, Read<std::int8_t>(storage));
            return;
        case Scalar::U8:
            System::Number::AppendTo(out, Read<std::uint8_t>(storage));
            return;
        case Scalar::I16:
            System::Number::AppendTo(out, Read<std::int16_t>(storage));
            return;
        case Scalar::U16:
            System::Number::AppendTo(out, Read<std::uint16_t>(storage));
            return;
        case Scalar::I32:
            System::Number::AppendTo(out, Read<std::int32_t>(storage));
            return;
        case Scalar::U32:
            System::Number::AppendTo(out, Read<std::uint32_t>(storage));
            return;
        case Scalar::I64:
            System::Number::AppendTo(out, Read<std::int64_t>(storage));
            return;
        case Scalar::U64:
            System::Number::AppendTo(out, Read<std::uint64_t>(storage));
            return;
        case Scalar::F32:
            OstrelJson::Serializer::AppendReal(out, Read<float>(storage));
            return;
        case Scalar::F64:
            OstrelJson::Serializer::AppendReal(out, Read<double>(storage));
            return;
        case Scalar::Char: {
            // A bare character would not be JSON; it is written as a one-letter string instead.
            std::string letter;
            System::Text::AppendCodePoint(letter, Read<char32_t>(storage));
            OstrelJson::Serializer::AppendString(out, letter);
            return;
        }
        case Scalar::None:
            return;
    }
}

// A numeric primitive's value; long double holds every 64-bit integer and every double exactly.
bool NumberOf(Scalar scalar, const void* storage, long double& value) noexcept {
    switch (scalar) {
        case Scalar::I8:
            value = Read<std::int8_t>(storage);
            return true;
        case Scalar::U8:
            value = Read<std::uint8_t>(storage);
            return true;
        case Scalar::I16:
            value = Read<std::int16_t>(storage);
            return true;
        case Scalar::U16:
            value = Read<std::uint16_t>(storage);
            return true;
        case Scalar::I32:
            value = Read<std::int32_t>(storage);
            return true;
        case Scalar::U32:
            value = Read<std::uint32_t>(storage);
            return true;
        case Scalar::I64:
            value = static_cast<long double>(Read<std::int64_t>(storage));
            return true;
        case Scalar::U64:
            value = static_cast<long double>(Read<std::uint64_t>(storage));
            return true;
        case Scalar::F32:
            value = Read<float>(storage);
            return true;
        case Scalar::F64:
            value = Read<double>(storage);
            return true;
        case Scalar::Char:
            value = static_cast<long double>(Read<char32_t>(storage));
            return true;
        case Scalar::Bool:
        case Scalar::None:
            return false;
    }
    return false;
}

long double EnumNumber(const System::EnumDetails& details, const void* storage) noexcept {
    const std::uint64_t bits = details.Normalize(details.BitsOf(storage));
    return details.IsSigned() ? static_cast<long double>(static_cast<std::int64_t>(bits))
                              : static_cast<long double>(bits);
}

bool IsObjectStorage(const TypeInfo& type) noexcept {
    return type.Ops().storageId == StaticTypeId<System::Object>();
}

// The JsonIgnoreIfDefaultValue test without an argument: the type's value-initialised value. Structs that
// are not containers (records, dates, vectors) never count as default, so they are always written.
bool IsValueInitialised(const void* storage, const TypeInfo& type) {
    switch (type.Kind()) {
        case System::TypeKind::Primitive: {
            const Scalar scalar = ScalarOf(type);
            if (scalar == Scalar::Bool) return !Read<bool>(storage);
            long double value = 0;
            return NumberOf(scalar, storage, value) && value == 0;
        }
        case System::TypeKind::Text:
            return Read<std::string>(storage).empty();
        case System::TypeKind::Enum:
            return type.EnumMembers()->Normalize(type.EnumMembers()->BitsOf(storage)) == 0;
        default:
            break;
    }
    if (IsObjectStorage(type)) return static_cast<const System::Object*>(storage)->IsNull();
    if (type.Ops().sharedInstance) return type.Box(storage).IsNull();
    if (type.Ops().storageId == StaticTypeId<const TypeInfo*>())
        return Read<const TypeInfo*>(storage) == nullptr;
    if (const System::ContainerAccess* container = type.Container()) return container->Count(storage) == 0;
    return false;
}

// The JsonIgnoreIfDefaultValue test with an argument: equal by value for numbers (across widths), enums,
// text and dates, the same instance for references; anything else is never equal.
bool EqualsValue(const void* storage, const TypeInfo& type, const System::Object& expected) {
    const TypeInfo& expectedType = *expected.GetType();
    switch (type.Kind()) {
        case System::TypeKind::Primitive: {
            const Scalar scalar = ScalarOf(type);
            const Scalar expectedScalar = ScalarOf(expectedType);
            if (scalar == Scalar::Bool || expectedScalar == Scalar::Bool) {
                return scalar == expectedScalar && Read<bool>(storage) == Read<bool>(expected.Data());
            }
            long double value = 0;
            long double wanted = 0;
            if (!NumberOf(scalar, storage, value) || !NumberOf(expectedScalar, expected.Data(), wanted))
                return false;
            return value == wanted || (std::isnan(value) && std::isnan(wanted));
        }
        case System::TypeKind::Text:
            return expectedType.Kind() == System::TypeKind::Text &&
                   Read<std::string>(storage) == Read<std::string>(expected.Data());
        case System::TypeKind::Enum: {
            const long double value = EnumNumber(*type.EnumMembers(), storage);
            if (&expectedType == &type) return value == EnumNumber(*type.EnumMembers(), expected.Data());
            long double wanted = 0;
            return NumberOf(ScalarOf(expectedType), expected.Data(), wanted) && value == wanted;
        }
        default:
            break;
    }
    if (IsObjectStorage(type)) {
        return System::Object::ReferenceEquals(*static_cast<const System::Object*>(storage), expected);
    }
    if (type.Ops().sharedInstance) return System::Object::ReferenceEquals(type.Box(storage), expected);
    if (type.Ops().storageId == StaticTypeId<System::DateTime>()) {
        return expectedType.Ops().storageId == StaticTypeId<System::DateTime>() &&
               Read<System::DateTime>(storage).Ticks() == Read<System::DateTime>(expected.Data()).Ticks();
    }
    if (const System::ContainerAccess* container = type.Container();
        container != nullptr && container->Kind() == System::ContainerKind::Nullable) {
        bool equal = false;
        container->ForEach(storage, [&](const TypeInfo& itemType, const void* item) {
            equal = EqualsValue(item, itemType, expected);
        });
        return equal;
    }
    return false;
}

bool MatchesDefault(const void* storage, const TypeInfo& type, const System::Object& defaultValue) {
    return defaultValue.IsNull() ? IsValueInitialised(storage, type)
                                 : EqualsValue(storage, type, defaultValue);
}

void AppendFloats(std::string& out, std::initializer_list<float> components) {
    out.push_back('[');
    bool first = true;
    for (const float component : components) {
        if (!first) out.push_back(',');
        first = false;
        OstrelJson::Serializer::AppendReal(out, component);
    }
    out.push_back(']');
}

void AppendInts(std::string& out, std::initializer_list<int> components) {
    out.push_back('[');
    bool first = true;
    for (const int component : components) {
        if (!first) out.push_back(',');
        first = false;
        System::Number::AppendTo(out, component);
    }
    out.push_back(']');
}

// The member names a record has written so far. Records rarely have more than a few dozen members, so a
// linear scan over a fixed block is cheaper than hashing and costs no allocation.
class MemberNames {
public:
    // False when the name was already there.
    bool Add(std::string_view name) {
        for (std::size_t i = 0; i < _count; ++i) {
            if (_inline[i] == name) return false;
        }
        for (const std::string_view seen : _overflow) {
            if (seen == name) return false;
        }
        if (_count < _inline.size()) {
            _inline[_count++] = name;
        } else {
            _overflow.push_back(name);
        }
        return true;
    }

private:
    std::array<std::string_view, 16> _inline;
    std::size_t _count = 0;
    std::vector<std::string_view> _overflow;
};

}  // namespace

std::string OstrelJson::Serializer::Execute(const JsonObject& value, std::int32_t bindingFlags) {
    Serializer writer(bindingFlags);
    writer.Write(value);
    return std::move(writer._text);
}

void OstrelJson::Serializer::Write(const JsonObject& value) {
    if (_text.capacity() < kInitialCapacity) _text.reserve(kInitialCapacity);
    WriteValue(value, 0);
}

void OstrelJson::Serializer::WriteValue(const JsonObject& value, int depth) {
    TreeWriter writer(_text);
    writer.Value(value, depth);
}

void OstrelJson::Serializer::AppendString(std::string& out, std::string_view text) {
    const std::size_t position = PlainRun(text, 0);
    if (position == text.size()) {
        // The usual case, text with nothing to escape: one reservation, one copy.
        out.reserve(out.size() + text.size() + 2);
        out.push_back('"');
        out.append(text);
        out.push_back('"');
        return;
    }
    // No input byte writes more than six (\uXXXX for a control character or an invalid byte; a 4-byte
    // code point writes twelve), so the text is written through a pointer into room made once.
    const std::size_t start = out.size();
    out.resize(start + 2 + text.size() * 6);
    char* write = out.data() + start;
    *write++ = '"';
    std::memcpy(write, text.data(), position);
    write = WriteEscaped(write + position, text, position);
    *write++ = '"';
    out.resize(static_cast<std::size_t>(write - out.data()));
}

void OstrelJson::Serializer::AppendReal(std::string& out, double value) {
    char buffer[System::Number::MaxShortestLength];
    out.append(buffer, System::Number::ToRealChars(buffer, value));
}

void OstrelJson::Serializer::AppendReal(std::string& out, float value) {
    char buffer[System::Number::MaxShortestLength];
    out.append(buffer, System::Number::ToRealChars(buffer, value));
}

std::string OstrelJson::Serializer::Execute(const System::Object& value, std::int32_t bindingFlags) {
    Serializer writer(bindingFlags);
    writer._text.reserve(kInitialCapacity);
    const TypeInfo* type = value.GetType();
    if (type == nullptr) {
        writer._text.append("null");
    } else if (type->Ops().sharedInstance) {
        writer.WriteInstance(value.Data(), *type, nullptr, 0);
    } else {
        writer.WriteValueType(value.Data(), *type, {}, 0);
    }
    return std::move(writer._text);
}

std::string OstrelJson::Serializer::Execute(const void* storage, const TypeInfo& type,
                                            std::int32_t bindingFlags) {
    Serializer writer(bindingFlags);
    writer.Write(storage, type);
    return std::move(writer._text);
}

std::string OstrelJson::Serializer::ExecuteInstance(const void* instance, const TypeInfo& exactType,
                                                    std::int32_t bindingFlags) {
    Serializer writer(bindingFlags);
    writer._text.reserve(kInitialCapacity);
    writer.WriteInstance(instance, exactType, nullptr, 0);
    return std::move(writer._text);
}

bool OstrelJson::Serializer::IsDefaultValue(const void* storage, const TypeInfo& type,
                                            const System::Object& defaultValue) {
    return MatchesDefault(storage, type, defaultValue);
}

void OstrelJson::Serializer::Write(const void* storage, const TypeInfo& type) {
    if (_text.capacity() < kInitialCapacity) _text.reserve(kInitialCapacity);
    WriteStored(storage, type, false, 0);
}

void OstrelJson::Serializer::WriteStored(const void* storage, const TypeInfo& declared, bool element,
                                         int depth) {
    const System::StorageOps& ops = declared.Ops();
    if (!ops.sharedInstance && !IsObjectStorage(declared)) {
        WriteValueType(storage, declared, {}, depth);
        return;
    }
    // A reference (or a box): its dynamic type decides how it is written, and whether it is named.
    System::Object reference;
    const System::Object* boxed = static_cast<const System::Object*>(storage);
    if (!IsObjectStorage(declared)) {
        reference = declared.Box(storage);
        boxed = &reference;
    }
    const TypeInfo* type = boxed->GetType();
    if (type == nullptr) {
        _text.append("null");
    } else if (type->Ops().sharedInstance) {
        WriteInstance(boxed->Data(), *type, element && type != &declared ? type : nullptr, depth);
    } else {
        WriteValueType(boxed->Data(), *type, {}, depth);
    }
}

void OstrelJson::Serializer::WriteInstance(const void* instance, const TypeInfo& type,
                                           const TypeInfo* overriding, int depth) {
    if (type.IsDefined<JsonSerializable>()) {
        WriteRecord(instance, type, overriding, depth);
    } else if (const UntypedMap::Access* view = type.GetAttribute<UntypedMap::Access>()) {
        WriteContainer(view->map(instance), view->mapType(), depth);
    } else {
        // The platform's default text of an object is its type's full name.
        AppendString(_text, type.FullName());
    }
}

void OstrelJson::Serializer::WriteValueType(const void* storage, const TypeInfo& type,
                                            std::string_view dateFormat, int depth) {
    std::string& out = _text;
    switch (type.Kind()) {
        case System::TypeKind::Primitive:
            AppendScalar(out, ScalarOf(type), storage);
            return;
        case System::TypeKind::Text:
            AppendString(out, Read<std::string>(storage));
            return;
        case System::TypeKind::Enum:
            if (type.GetEnumUnderlyingType() != &System::TypeOf<std::int32_t>()) {
                throw System::InvalidCastException();
            }
            System::Number::AppendTo(out, Read<std::int32_t>(storage));
            return;
        default:
            break;
    }
    if (type.Container() != nullptr) {
        WriteContainer(storage, type, depth);
        return;
    }
    const void* id = type.Ops().storageId;
    if (id == StaticTypeId<System::DateTime>()) {
        const auto& date = Read<System::DateTime>(storage);
        if (dateFormat.empty()) {
            out.push_back('"');
            System::Number::AppendTo(out, date.ToBinary());
            out.push_back('"');
        } else {
            // Escaped although the formats in use only give digits: a literal quote must not end the text.
            AppendString(out, date.ToString(dateFormat));
        }
    } else if (id == StaticTypeId<Engine::Vector2>()) {
        const auto& v = Read<Engine::Vector2>(storage);
        AppendFloats(out, {v.x, v.y});
    } else if (id == StaticTypeId<Engine::Vector3>()) {
        const auto& v = Read<Engine::Vector3>(storage);
        AppendFloats(out, {v.x, v.y, v.z});
    } else if (id == StaticTypeId<Engine::Vector4>()) {
        const auto& v = Read<Engine::Vector4>(storage);
        AppendFloats(out, {v.x, v.y, v.z, v.w});
    } else if (id == StaticTypeId<Engine::Quaternion>()) {
        const auto& q = Read<Engine::Quaternion>(storage);
        AppendFloats(out, {q.x, q.y, q.z, q.w});
    } else if (id == StaticTypeId<Engine::Rect>()) {
        const auto& r = Read<Engine::Rect>(storage);
        AppendFloats(out, {r.x, r.y, r.width, r.height});
    } else if (id == StaticTypeId<Engine::Color>()) {
        out.append("\"#");
        out.append(Read<Engine::Color>(storage).ToHexRGBA());
        out.push_back('"');
    } else if (id == StaticTypeId<Engine::Vector2Int>()) {
        const auto& v = Read<Engine::Vector2Int>(storage);
        AppendInts(out, {v.x, v.y});
    } else if (id == StaticTypeId<Engine::Vector3Int>()) {
        const auto& v = Read<Engine::Vector3Int>(storage);
        AppendInts(out, {v.x, v.y, v.z});
    } else if (id == StaticTypeId<JsonObject>()) {
        // A tree held as a value (once the tree type is registered) writes as the JSON it holds.
        WriteValue(Read<JsonObject>(storage), depth);
    } else if (id == StaticTypeId<const TypeInfo*>()) {
        const TypeInfo* named = Read<const TypeInfo*>(storage);
        if (named == nullptr) {
            out.append("null");
        } else {
            AppendString(out, named->FullName());
        }
    } else if (id == StaticTypeId<System::Version>()) {
        AppendString(out, Read<System::Version>(storage).ToString());
    } else if (id == StaticTypeId<System::Guid>()) {
        AppendString(out, Read<System::Guid>(storage).ToString());
    } else if (id == StaticTypeId<System::TimeSpan>()) {
        AppendString(out, Read<System::TimeSpan>(storage).ToString());
    } else {
        WriteInstance(storage, type, nullptr, depth);
    }
}

void OstrelJson::Serializer::WriteContainer(const void* container, const TypeInfo& type, int depth) {
    const System::ContainerAccess& access = *type.Container();
    std::string& out = _text;
    if (access.Kind() == System::ContainerKind::Nullable) {
        if (access.Count(container) == 0) {
            out.append("null");
            return;
        }
        access.ForEach(container, [&](const TypeInfo& itemType, const void* item) {
            WriteStored(item, itemType, true, depth);
        });
        return;
    }
    if (access.IsMap()) {
        if (access.KeyType()->Kind() != System::TypeKind::Text) {
            throw System::NotSupportedException("Only dictionaries with string keys are supported.");
        }
        if (depth >= MaxDepth) ThrowTooDeep();
        const TypeInfo& valueType = access.ElementType();
        out.push_back('{');
        bool first = true;
        access.ForEachPair(container, [&](const void* key, const void* value) {
            if (!first) out.push_back(',');
            first = false;
            AppendString(out, Read<std::string>(key));
            out.push_back(':');
            WriteStored(value, valueType, true, depth + 1);
        });
        out.push_back('}');
        return;
    }
    if (depth >= MaxDepth) ThrowTooDeep();
    out.push_back('[');
    if (access.Kind() == System::ContainerKind::Stack) {
        // The stack enumerates top first; it is written bottom to top so that reading it back (which
        // pushes in text order) restores the same stack.
        std::vector<const void*> items;
        items.reserve(access.Count(container));
        const TypeInfo* itemType = &access.ElementType();
        access.ForEach(container, [&](const TypeInfo& type, const void* item) {
            itemType = &type;
            items.push_back(item);
        });
        for (auto item = items.rbegin(); item != items.rend(); ++item) {
            if (item != items.rbegin()) out.push_back(',');
            WriteStored(*item, *itemType, true, depth + 1);
        }
    } else {
        // Tuples report each item against its own type.
        bool first = true;
        access.ForEach(container, [&](const TypeInfo& itemType, const void* item) {
            if (!first) out.push_back(',');
            first = false;
            WriteStored(item, itemType, true, depth + 1);
        });
    }
    out.push_back(']');
}

void OstrelJson::Serializer::WriteRecord(const void* instance, const TypeInfo& type,
                                         const TypeInfo* overriding, int depth) {
    if (depth >= MaxDepth) ThrowTooDeep();
    std::string& out = _text;
    out.push_back('{');
    MemberNames names;
    bool first = true;
    if (overriding != nullptr) {
        names.Add(TYPE_FIELD_NAME);
        // The "__type" record (OstrelJson::TypeData) with its module left out, as it always is.
        out.append("\"__type\":{\"n\":");
        AppendString(out, overriding->FullName());
        out.push_back('}');
        first = false;
    }
    const System::InstanceRef self(const_cast<void*>(instance), type);
    for (const System::FieldInfo* field : type.GetFields(static_cast<System::BindingFlags>(_bindingFlags))) {
        if (field->IsDefined<JsonIgnore>()) continue;
        const void* storage = field->Address(self);
        if (const auto* ignoreIfDefault = field->GetAttribute<JsonIgnoreIfDefaultValue>()) {
            if (MatchesDefault(storage, field->FieldType(), ignoreIfDefault->DefaultValue)) continue;
        }
        const JsonAlias* alias = field->GetAttribute<JsonAlias>();
        const std::string& name = alias != nullptr ? alias->_replacement : field->Name();
        if (!names.Add(name)) {
            throw System::InvalidOperationException("Field name already in use: " + type.FullName() + "/" +
                                                    name);
        }
        if (!first) out.push_back(',');
        first = false;
        AppendString(out, name);
        out.push_back(':');
        WriteField(storage, *field, depth + 1);
    }
    out.push_back('}');
}

void OstrelJson::Serializer::WriteField(const void* storage, const System::FieldInfo& field, int depth) {
    const TypeInfo& type = field.FieldType();
    if (type.Ops().storageId == StaticTypeId<System::DateTime>()) {
        const JsonDate* date = field.GetAttribute<JsonDate>();
        WriteValueType(storage, type, date != nullptr ? std::string_view(date->_format) : std::string_view(),
                       depth);
        return;
    }
    if (type.IsPrimitive() && field.IsDefined<JsonQuotes>()) {
        _text.push_back('"');
        AppendScalar(_text, ScalarOf(type), storage);
        _text.push_back('"');
        return;
    }
    WriteStored(storage, type, true, depth);
}

}  // namespace Zorv::Ostrel::Tools

// OstrelJson's typed entry points live beside the writer they call.
namespace Zorv::Ostrel::Tools {

std::string OstrelJson::SerializeStored(const void* storage, const System::TypeInfo& type,
                                        std::int32_t bindingFlags, bool prettify) {
    std::string text = Serializer::Execute(storage, type, bindingFlags);
    if (prettify) return Prettify(text);
    return text;
}

std::string OstrelJson::SerializeInstance(const void* instance, const System::TypeInfo& type,
                                          std::int32_t bindingFlags, bool prettify) {
    std::string text = Serializer::ExecuteInstance(instance, type, bindingFlags);
    if (prettify) return Prettify(text);
    return text;
}

}  // namespace Zorv::Ostrel::Tools
