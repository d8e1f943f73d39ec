/*
 * Builds one JSON line per call and hands it to the events journal. The writers share a single
 * static buffer: Line() empties it, BeginRecord and AppendMember fill it, and the closing brace
 * goes on before Append. Calling Line() again wipes a record still being built, so records are
 * made one at a time, on one thread.
 */
#include "sdks/analytics/EventLog.h"

#include <charconv>
#include <string>

#include "sdks/analytics/Journals.h"
#include "sdks/analytics/JsonText.h"

namespace Sdks::Analytics {

namespace {

// Reused for every line: an event costs no allocation once the buffer has grown.
std::string& Line() {
    static std::string line;
    line.clear();
    return line;
}

void AppendValue(std::string& line, const Parameter::Value& value) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
        // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion
        // fits. to_chars writes no terminator, so the length comes from result.ptr.
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *integer);
        line.append(buffer, result.ptr);
    } else if (const auto* floating = std::get_if<double>(&value)) {
        Internal::JsonText::AppendDouble(line, *floating);
    } else {
        // Takes whatever is left to be text; std::get throws if Value ever gains another
        // alternative.
        Internal::JsonText::AppendString(line, std::get<std::string>(value));
    }
}

void WriteEvent(std::string_view name, std::span<const Parameter> parameters) {
    std::string& line = Line();
    Internal::JsonText::BeginRecord(line, "event");
    Internal::JsonText::AppendMember(line, "name", name);
    // The array is written by hand. An integer parameter level of 7 gives
    // {"name":"level","type":"int","value":7}, and an empty span leaves [].
    line += ",\"params\":[";
    bool first = true;
    for (const Parameter& parameter : parameters) {
        if (!first) line += ',';
        first = false;
        line += "{\"name\":";
        Internal::JsonText::AppendString(line, parameter.name);
        line += ",\"type\":\"";
        // The type name goes in without escaping, unlike the parameter's name, so it must stay
        // plain text.
        line += parameter.TypeName();
        line += "\",\"value\":";
        AppendValue(line, parameter.value);
        line += '}';
    }
    line += "]}";
    Internal::Journals::Events().Append(line);
}

}  // namespace

void EventLog::SetConsent(ConsentType type, ConsentStatus status) {
    std::string& line = Line();
    Internal::JsonText::BeginRecord(line, "consent");
    Internal::JsonText::AppendMember(line, "type", ConsentTypeName(type));
    Internal::JsonText::AppendMember(line, "status", ConsentStatusName(status));
    line += '}';
    Internal::Journals::Events().Append(line);
}

void EventLog::SetUserProperty(std::string_view name, const std::optional<std::string>& value) {
    std::string& line = Line();
    Internal::JsonText::BeginRecord(line, "user_property");
    Internal::JsonText::AppendMember(line, "name", name);
    // An empty string still counts as a value; only a missing one is written as null.
    if (value) {
        Internal::JsonText::AppendMember(line, "value", *value);
    } else {
        line += ",\"value\":null";
    }
    line += '}';
    Internal::Journals::Events().Append(line);
}

void EventLog::SetUserId(std::string_view id) {
    std::string& line = Line();
    Internal::JsonText::BeginRecord(line, "user_id");
    Internal::JsonText::AppendMember(line, "id", id);
    line += '}';
    Internal::Journals::Events().Append(line);
}

void EventLog::LogEvent(std::string_view name) { WriteEvent(name, {}); }

void EventLog::LogEvent(std::string_view name, std::span<const Parameter> parameters) {
    WriteEvent(name, parameters);
}

}  // namespace Sdks::Analytics
