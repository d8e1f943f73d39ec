/*
 * Parses the ad-revenue file line by line into records, checking that each member exists and has
 * the right JSON type. The first bad line ends the whole read with an exception, so callers get
 * every record or none.
 */
#include "sdks/attribution/AdRevenueReader.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/Exception.h"
#include "sdks/attribution/AdRevenue.h"

namespace Sdks::Attribution {

namespace {

std::string TextOf(const nlohmann::json& object, const char* name) {
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) {
        throw System::FormatException(std::string("\"") + name + "\" is missing or not a text");
    }
    return found->get<std::string>();
}

// With exceptions turned off, text that cannot be parsed gives a discarded value, which is not an
// object. Broken JSON, an empty line and an array such as [1,2] thus all fail the same check.
AdRevenueRecord RecordOf(const std::string& line) {
    // ordered_json keeps the parameters in the written order.
    const nlohmann::ordered_json object = nlohmann::ordered_json::parse(line, nullptr, false);
    if (!object.is_object()) throw System::FormatException("not a JSON object");
    AdRevenueRecord record;
    record.time = TextOf(object, "time");
    record.network = TextOf(object, "network");
    record.mediation = TextOf(object, "mediation");
    record.currency = TextOf(object, "currency");
    const auto revenue = object.find("revenue");
    // Whole numbers count too: 1 is read as 1.0, while the text "1" is refused.
    if (revenue == object.end() || !revenue->is_number()) throw System::FormatException("no \"revenue\"");
    record.revenue = revenue->get<double>();
    const auto params = object.find("params");
    if (params == object.end() || !params->is_object()) throw System::FormatException("no \"params\" object");
    for (const auto& [key, value] : params->items()) {
        if (!value.is_string()) throw System::FormatException("a parameter is not a text");
        record.params.emplace_back(key, value.get<std::string>());
    }
    return record;
}

}  // namespace

std::vector<AdRevenueRecord> AdRevenueReader::Read(const std::string& path) {
    std::vector<AdRevenueRecord> records;
    // A file that cannot be opened makes the first getline fail, which leaves the result empty.
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        try {
            records.push_back(RecordOf(line));
        } catch (const System::FormatException& error) {
            // RecordOf does not know where its line came from, so the path and the line number,
            // counted from 1, are added here.
            throw System::FormatException(path + ":" + std::to_string(number) + ": " + error.Message());
        }
    }
    return records;
}

std::vector<AdRevenueRecord> AdRevenueReader::Read() { return Read(AdRevenue::FilePath()); }

}  // namespace Sdks::Attribution
