/*
 * Turns each paid impression into one JSON line and appends it to a file shared by the whole
 * process. Bad revenue is refused before any JSON is built, and later failures end as a console
 * warning.
 */
#include "sdks/attribution/AdRevenue.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "engine/Console.h"
#include "engine/io/JsonLinesFile.h"
#include "runtime/DateTime.h"

namespace Sdks::Attribution {

namespace {

// Created on first use and then shared, so appending, asking for the path and closing all act on
// the same object.
Engine::JsonLinesFile& File() {
    static Engine::JsonLinesFile file("attribution", "ad_revenue.jsonl", "Attribution stand-in");
    return file;
}

}  // namespace

void AdRevenue::LogAdRevenue(std::string_view network, MediationNetwork mediation, double revenue,
                             std::string_view currency, const Params& params) {
    // NaN needs the finite test, since NaN < 0.0 is false. Zero is accepted.
    if (!std::isfinite(revenue) || revenue < 0.0) {
        Engine::Console::Warning("Attribution stand-in refused an ad revenue that is negative or not finite");
        return;
    }
    try {
        // ordered_json keeps the members, and the parameters, in the written order.
        nlohmann::ordered_json extra = nlohmann::ordered_json::object();
        // A repeated key keeps its first position but takes the last value.
        for (const auto& [key, value] : params) extra[key] = value;
        nlohmann::ordered_json line;
        line["time"] = System::DateTime::UtcNow().ToString("o");
        line["network"] = std::string(network);
        line["mediation"] = std::string(MediationNetworkName(mediation));
        line["revenue"] = revenue;
        line["currency"] = std::string(currency);
        line["params"] = std::move(extra);
        // Indent -1 puts everything on one line, and line breaks inside texts are escaped, so one
        // record stays one line.
        File().Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    } catch (const std::exception& error) {
        Engine::Console::Warning(std::string("Attribution stand-in dropped a record: ") + error.what());
    }
}

std::string AdRevenue::FilePath() { return File().Path(); }

void AdRevenue::Close() { File().Close(); }

}  // namespace Sdks::Attribution
