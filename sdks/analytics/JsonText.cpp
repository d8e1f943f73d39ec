/*
 * Builds JSON text by appending to the caller's string, which is never cleared here. BeginRecord
 * must come first, as it opens the object and writes the members that the leading comma of
 * AppendMember relies on.
 */
#include "sdks/analytics/JsonText.h"

#include <charconv>
#include <cmath>

#include "runtime/DateTime.h"
#include "runtime/Text.h"

namespace Sdks::Analytics::Internal {

namespace {

void AppendEscaped(std::string& out, std::string_view valid) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (char ch : valid) {
        // Plain char may be signed, and then the bytes of non-ASCII characters would be negative
        // and pass the control-character test below. As unsigned values they are copied unchanged.
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += ch;
                }
        }
    }
}

}  // namespace

void JsonText::AppendString(std::string& out, std::string_view text) {
    out += '"';
    // Text that is already valid is escaped straight from the caller's view, without building a
    // converted copy.
    if (System::Text::IsValidUtf8(text)) {
        AppendEscaped(out, text);
    } else {
        AppendEscaped(out, System::Text::ToValidUtf8(text));
    }
    out += '"';
}

void JsonText::AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The shortest form of a double takes at most 24 characters, as with -2.2250738585072014e-308,
    // so 32 are enough.
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) {
        out += "null";
        return;
    }
    // This views the local buffer, not the output, so it stays valid when the output grows. 7.0
    // prints as "7" and gains ".0", while 1e-300 already has an exponent and stays as it is.
    const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
    out += digits;
    // A reader must see a floating value, not an integer.
    if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void JsonText::AppendUtcNow(std::string& out) {
    out += '"';
    out += System::DateTime::UtcNow().ToString("o");
    out += '"';
}

void JsonText::BeginRecord(std::string& out, std::string_view kind) {
    out += "{\"time\":";
    AppendUtcNow(out);
    out += ",\"kind\":";
    AppendString(out, kind);
}

void JsonText::AppendMember(std::string& out, std::string_view name, std::string_view text) {
    out += ',';
    AppendString(out, name);
    out += ':';
    AppendString(out, text);
}

}  // namespace Sdks::Analytics::Internal
