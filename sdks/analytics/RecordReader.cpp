/*
 * Parses JSON-lines files into Record values, one per non-empty line. Read hands each line to
 * RecordOf, which takes text members through TextOf and event parameters through ParameterOf.
 * These report a bad line by throwing FormatException without a position; Read catches it and adds
 * the line number and path.
 */
#include "sdks/analytics/RecordReader.h"

#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "runtime/Exception.h"
#include "sdks/analytics/AnalyticsFolder.h"

namespace Sdks::Analytics {

namespace {

// A missing member gives an empty text, because each kind of record uses only some members. A
// member of the wrong type, null included, throws.
std::string TextOf(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end()) return {};
    if (!found->is_string()) throw System::FormatException(std::string("\"") + name + "\" is not a text");
    return found->get<std::string>();
}

Parameter ParameterOf(const nlohmann::json& item) {
    if (!item.is_object()) throw System::FormatException("a parameter is not an object");
    Parameter parameter;
    parameter.name = TextOf(item, "name");
    const std::string type = TextOf(item, "type");
    const auto value = item.find("value");
    if (value == item.end()) throw System::FormatException("a parameter has no value");
    // The stored type must agree with the JSON value, so 1.0 marked "int" is refused rather than
    // cut to 1.
    if (type == "int" && value->is_number_integer()) {
        parameter.value = value->get<std::int64_t>();
    } else if (type == "float" && value->is_number()) {
        // A whole number is accepted here, so 7 marked "float" reads as 7.0.
        parameter.value = value->get<double>();
    } else if (type == "float" && value->is_null()) {
        // The writer stores NaN and both infinities as null, so an infinity also comes back as
        // NaN.
        parameter.value = std::numeric_limits<double>::quiet_NaN();
    } else if (type == "text" && value->is_string()) {
        parameter.value = value->get<std::string>();
    } else {
        throw System::FormatException("a parameter's value does not match its type \"" + type + "\"");
    }
    return parameter;
}

Record RecordOf(const std::string& line) {
    // With exceptions off, malformed JSON yields a discarded value, which is not an object. Syntax
    // errors therefore end in the same FormatException as a line holding, say, a bare number.
    const nlohmann::json object = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (!object.is_object()) throw System::FormatException("not a JSON object");
    Record record;
    record.time = TextOf(object, "time");
    record.kind = TextOf(object, "kind");
    // TextOf gives an empty text for a missing member, so this one test refuses both absent and
    // empty ones.
    if (record.time.empty() || record.kind.empty()) throw System::FormatException("no \"time\" or \"kind\"");
    record.name = TextOf(object, "name");
    record.id = TextOf(object, "id");
    record.type = TextOf(object, "type");
    record.status = TextOf(object, "status");
    record.message = TextOf(object, "message");
    record.text = TextOf(object, "text");
    // Null and absent both leave the value unset, which is how a cleared user property reads.
    if (const auto value = object.find("value"); value != object.end() && !value->is_null()) {
        if (!value->is_string()) throw System::FormatException("\"value\" is not a text");
        record.value = value->get<std::string>();
    }
    if (const auto params = object.find("params"); params != object.end()) {
        if (!params->is_array()) throw System::FormatException("\"params\" is not an array");
        for (const auto& item : *params) record.params.push_back(ParameterOf(item));
    }
    return record;
}

}  // namespace

std::vector<Record> RecordReader::Read(const std::string& path) {
    std::vector<Record> records;
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened for whatever reason counts as having no records.
    if (!in) return records;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted before they are skipped, so the number in an error matches the
        // line in an editor.
        ++number;
        if (line.empty()) continue;
        try {
            records.push_back(RecordOf(line));
        } catch (const System::FormatException& error) {
            // One bad line ends the whole read, and the records gathered before it are not
            // returned.
            throw System::FormatException("Line " + std::to_string(number) + " of " + path +
                                          " is not a record: " + error.Message());
        }
    }
    return records;
}

// The path is worked out at each call, so reading follows a data folder that changed in between.
std::vector<Record> RecordReader::Events() { return Read(EventsPath()); }
std::vector<Record> RecordReader::Crashes() { return Read(CrashesPath()); }
std::string RecordReader::EventsPath() { return Internal::AnalyticsFolder::File("events.jsonl"); }
std::string RecordReader::CrashesPath() { return Internal::AnalyticsFolder::File("crashes.jsonl"); }

}  // namespace Sdks::Analytics
