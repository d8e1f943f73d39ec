// Appends JSON pieces to a line being built, without a document in between: the event path writes a
// line per call, so it builds it in one reused buffer.
#pragma once

#include <string>
#include <string_view>

namespace Sdks::Analytics::Internal {

class JsonText {
public:
    JsonText() = delete;

    // A quoted, escaped string; malformed UTF-8 becomes U+FFFD.
    static void AppendString(std::string& out, std::string_view text);
    // Shortest round-trip form, always with a fraction or exponent; NaN and infinities as null.
    static void AppendDouble(std::string& out, double value);
    // The current UTC time in the round-trip form ("2026-01-02T03:04:05.0000000Z"), quoted.
    static void AppendUtcNow(std::string& out);
    // `{"time": now, "kind": kind` of a record line; the caller adds members and the closing brace.
    static void BeginRecord(std::string& out, std::string_view kind);
    // `,"name": text` with the text escaped.
    static void AppendMember(std::string& out, std::string_view name, std::string_view text);
};

}  // namespace Sdks::Analytics::Internal
