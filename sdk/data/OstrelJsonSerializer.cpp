#include "sdk/data/OstrelJsonSerializer.h"

#include <array>
#include <cstring>
#include <variant>

#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace Zorv::Ostrel::Tools {

namespace {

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

// The length of the run of plain bytes at the start of text.
inline std::size_t PlainRun(std::string_view text, std::size_t position) noexcept {
    const char* const data = text.data();
    const std::size_t size = text.size();
    std::size_t end = position;
    while (end < size && IsPlain(static_cast<unsigned char>(data[end]))) ++end;
    return end - position;
}

// The platform's shortest form may be a bare exponent form ("1E+21"); inside JSON that would read
// back as an integer, so its mantissa gains ".0".
void AppendMended(std::string& out, std::string_view text) {
    const std::size_t exponent = text.find('E');
    if (exponent == std::string_view::npos || text.substr(0, exponent).find('.') != std::string_view::npos) {
        out.append(text);
        return;
    }
    out.append(text.substr(0, exponent));
    out.append(".0");
    out.append(text.substr(exponent));
}

[[noreturn]] void ThrowTooDeep() { throw System::FormatException("JSON nesting deeper than 512 levels."); }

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
    std::string& out = _text;
    switch (value.Kind()) {
        case JsonObject::ValueKind::None:
            out.append("null");
            return;
        case JsonObject::ValueKind::Boolean:
            out.append(std::get<bool>(value.Value()) ? "True" : "False");
            return;
        case JsonObject::ValueKind::Integer:
            System::Number::AppendTo(out, std::get<std::int64_t>(value.Value()));
            return;
        case JsonObject::ValueKind::Real:
            AppendReal(out, std::get<double>(value.Value()));
            return;
        case JsonObject::ValueKind::Text:
            AppendString(out, std::get<std::string>(value.Value()));
            return;
        case JsonObject::ValueKind::Array: {
            if (depth >= MaxDepth) ThrowTooDeep();
            out.push_back('[');
            bool first = true;
            for (const JsonObject& item : *std::get<JsonObject::ArrayHandle>(value.Value())) {
                if (!first) out.push_back(',');
                first = false;
                WriteValue(item, depth + 1);
            }
            out.push_back(']');
            return;
        }
        case JsonObject::ValueKind::Object: {
            if (depth >= MaxDepth) ThrowTooDeep();
            out.push_back('{');
            bool first = true;
            for (const auto& [key, member] : *std::get<JsonObject::MapHandle>(value.Value())) {
                if (!first) out.push_back(',');
                first = false;
                AppendString(out, key);
                out.push_back(':');
                WriteValue(member, depth + 1);
            }
            out.push_back('}');
            return;
        }
    }
}

void OstrelJson::Serializer::AppendString(std::string& out, std::string_view text) {
    std::size_t position = PlainRun(text, 0);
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
    write += position;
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
            const std::size_t run = PlainRun(text, position);
            std::memcpy(write, text.data() + position, run);
            write += run;
            position += run;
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
    *write++ = '"';
    out.resize(static_cast<std::size_t>(write - out.data()));
}

void OstrelJson::Serializer::AppendReal(std::string& out, double value) {
    char buffer[System::Number::MaxShortestLength];
    char* const end = System::Number::ToChars(buffer, value);
    AppendMended(out, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

void OstrelJson::Serializer::AppendReal(std::string& out, float value) {
    char buffer[System::Number::MaxShortestLength];
    char* const end = System::Number::ToChars(buffer, value);
    AppendMended(out, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace Zorv::Ostrel::Tools
