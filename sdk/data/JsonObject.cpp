#include "sdk/data/JsonObject.h"

#include <cmath>
#include <limits>

#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "runtime/Text.h"

namespace Zorv::Ostrel::Tools {

namespace {

constexpr int kMaxDepth = 512;

// Saturating truncation toward zero; NaN gives 0.
template <class Integer>
Integer TruncateReal(double value) noexcept {
    if (std::isnan(value)) return 0;
    // Both limits are powers of two, so they convert to double exactly.
    constexpr double upper = -static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr double lower = static_cast<double>(std::numeric_limits<Integer>::min());
    if (value >= upper) return std::numeric_limits<Integer>::max();
    if (value <= lower) return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(value);
}

// The permissive invariant number reading the getters apply to text; 0 when it does not read.
double TextAsDouble(const std::string& text) noexcept {
    double result = 0.0;
    if (!System::Number::TryParse(text, result, System::NumberStyles::Any)) return 0.0;
    return result;
}

void AppendHexUnit(std::string& out, std::uint32_t unit) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const char escape[6] = {'\\',
                            'u',
                            kDigits[(unit >> 12) & 0xF],
                            kDigits[(unit >> 8) & 0xF],
                            kDigits[(unit >> 4) & 0xF],
                            kDigits[unit & 0xF]};
    out.append(escape, 6);
}

// Escapes per UTF-16 unit: printable ASCII stays, the short escapes for their controls, everything else
// as \uXXXX in lower case (an invalid UTF-8 byte as \ufffd).
void AppendQuoted(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t position = 0;
    while (position < text.size()) {
        const auto byte = static_cast<unsigned char>(text[position]);
        if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
            const std::size_t runStart = position;
            while (position < text.size()) {
                const auto next = static_cast<unsigned char>(text[position]);
                if (next < 0x20 || next >= 0x7F || next == '"' || next == '\\') break;
                ++position;
            }
            out.append(text.data() + runStart, position - runStart);
            continue;
        }
        if (byte < 0x80) {
            ++position;
            switch (byte) {
                case '"':
                    out.append("\\\"");
                    break;
                case '\\':
                    out.append("\\\\");
                    break;
                case '\b':
                    out.append("\\b");
                    break;
                case '\t':
                    out.append("\\t");
                    break;
                case '\n':
                    out.append("\\n");
                    break;
                case '\f':
                    out.append("\\f");
                    break;
                case '\r':
                    out.append("\\r");
                    break;
                default:
                    AppendHexUnit(out, byte);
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
            AppendHexUnit(out, 0xD800 + (offset >> 10));
            AppendHexUnit(out, 0xDC00 + (offset & 0x3FF));
        } else {
            AppendHexUnit(out, static_cast<std::uint32_t>(codePoint));
        }
    }
    out.push_back('"');
}

// A real inside JSON text always keeps a '.' in an exponent form's mantissa, so that it reads back as
// a real: the bare platform form "1E+21" would read as the integer 0.
void AppendReal(std::string& out, double value) {
    char buffer[System::Number::MaxShortestLength];
    char* const end = System::Number::ToChars(buffer, value);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t exponent = text.find('E');
    if (exponent == std::string_view::npos || text.find('.') != std::string_view::npos) {
        out.append(text);
        return;
    }
    out.append(text.substr(0, exponent));
    out.append(".0");
    out.append(text.substr(exponent));
}

void AppendCompact(std::string& out, const JsonObject& value, int depth) {
    if (depth > kMaxDepth) throw System::FormatException("JSON nesting deeper than 512 levels.");
    struct Visitor {
        std::string& out;
        int depth;
        void operator()(std::monostate) const { out.append("null"); }
        void operator()(bool flag) const { out.append(flag ? "True" : "False"); }
        void operator()(std::int64_t number) const { System::Number::AppendTo(out, number); }
        void operator()(double number) const { AppendReal(out, number); }
        void operator()(const std::string& text) const { AppendQuoted(out, text); }
        void operator()(const JsonObject::ArrayHandle& items) const {
            out.push_back('[');
            bool first = true;
            for (const JsonObject& item : *items) {
                if (!first) out.push_back(',');
                first = false;
                AppendCompact(out, item, depth + 1);
            }
            out.push_back(']');
        }
        void operator()(const JsonObject::MapHandle& members) const {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, member] : *members) {
                if (!first) out.push_back(',');
                first = false;
                AppendQuoted(out, key);
                out.push_back(':');
                AppendCompact(out, member, depth + 1);
            }
            out.push_back('}');
        }
    };
    std::visit(Visitor{out, depth}, value.Value());
}

}  // namespace

JsonObject::JsonObject(bool value) noexcept : _value(value) {}
JsonObject::JsonObject(std::int64_t value) noexcept : _value(value) {}
JsonObject::JsonObject(std::int32_t value) noexcept : _value(std::int64_t{value}) {}
JsonObject::JsonObject(double value) noexcept : _value(value) {}
JsonObject::JsonObject(std::string value) noexcept : _value(std::move(value)) {}
JsonObject::JsonObject(std::string_view value) : _value(std::string(value)) {}
JsonObject::JsonObject(const char* value) : _value(std::string(value)) {}

JsonObject::JsonObject(ArrayHandle value) noexcept {
    if (value) _value = std::move(value);
}

JsonObject::JsonObject(MapHandle value) noexcept {
    if (value) _value = std::move(value);
}

JsonObject::JsonObject(Array value) : _value(std::make_shared<Array>(std::move(value))) {}

JsonObject::JsonObject(Map value) : _value(std::make_shared<Map>(std::move(value))) {}

bool JsonObject::BoolValue() const noexcept {
    switch (Kind()) {
        case ValueKind::Boolean:
            return std::get<bool>(_value);
        case ValueKind::Integer:
            return std::get<std::int64_t>(_value) == 1;
        case ValueKind::Real:
            return std::get<double>(_value) == 1.0;
        case ValueKind::Text: {
            const std::string& text = std::get<std::string>(_value);
            return text == "true" || text == "on" || text == "1";
        }
        default:
            return false;
    }
}

std::int32_t JsonObject::IntValue() const noexcept {
    switch (Kind()) {
        case ValueKind::Boolean:
            return std::get<bool>(_value) ? 1 : 0;
        case ValueKind::Integer:
            return static_cast<std::int32_t>(std::get<std::int64_t>(_value));
        case ValueKind::Real:
            return TruncateReal<std::int32_t>(std::get<double>(_value));
        case ValueKind::Text:
            return TruncateReal<std::int32_t>(TextAsDouble(std::get<std::string>(_value)));
        default:
            return 0;
    }
}

std::int64_t JsonObject::LongValue() const noexcept {
    switch (Kind()) {
        case ValueKind::Boolean:
            return std::get<bool>(_value) ? 1 : 0;
        case ValueKind::Integer:
            return std::get<std::int64_t>(_value);
        case ValueKind::Real:
            return TruncateReal<std::int64_t>(std::get<double>(_value));
        case ValueKind::Text:
            return TruncateReal<std::int64_t>(TextAsDouble(std::get<std::string>(_value)));
        default:
            return 0;
    }
}

float JsonObject::FloatValue() const noexcept { return static_cast<float>(DoubleValue()); }

double JsonObject::DoubleValue() const noexcept {
    switch (Kind()) {
        case ValueKind::Boolean:
            return std::get<bool>(_value) ? 1.0 : 0.0;
        case ValueKind::Integer:
            return static_cast<double>(std::get<std::int64_t>(_value));
        case ValueKind::Real:
            return std::get<double>(_value);
        case ValueKind::Text:
            return TextAsDouble(std::get<std::string>(_value));
        default:
            return 0.0;
    }
}

std::optional<std::string> JsonObject::StringValue() const {
    switch (Kind()) {
        case ValueKind::None:
            return std::nullopt;
        case ValueKind::Boolean:
            return std::string(std::get<bool>(_value) ? "True" : "False");
        case ValueKind::Integer:
            return System::Number::ToString(std::get<std::int64_t>(_value));
        case ValueKind::Real:
            return System::Number::ToString(std::get<double>(_value));
        case ValueKind::Text:
            return std::get<std::string>(_value);
        default: {
            std::string text;
            AppendCompact(text, *this, 0);
            return text;
        }
    }
}

JsonObject::ArrayHandle JsonObject::ArrayValue() const {
    if (const auto* items = std::get_if<ArrayHandle>(&_value)) return *items;
    return std::make_shared<Array>();
}

JsonObject::MapHandle JsonObject::DictValue() const {
    if (const auto* members = std::get_if<MapHandle>(&_value)) return *members;
    return std::make_shared<Map>();
}

std::string JsonObject::ToString() const { return StringValue().value_or(std::string()); }

}  // namespace Zorv::Ostrel::Tools
