// The attribution SDK's ad-revenue module: one JSON line per paid impression in
// <data folder>/attribution/ad_revenue.jsonl, {"time", "network", "mediation", "revenue", "currency",
// "params"}. Never throws to the caller; a revenue that is negative or not finite is refused with one
// console warning, and text that is not UTF-8 is written with its bad bytes replaced.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdks/attribution/MediationNetwork.h"

namespace Sdks::Attribution {

class AdRevenue {
public:
    AdRevenue() = delete;

    // Written as a JSON object, in this order.
    using Params = std::vector<std::pair<std::string, std::string>>;

    static void LogAdRevenue(std::string_view network, MediationNetwork mediation, double revenue,
                             std::string_view currency, const Params& params = {});
    // <data folder>/attribution/ad_revenue.jsonl.
    static std::string FilePath();
    // Closes the file (tests that change the data folder or remove it).
    static void Close();
};

}  // namespace Sdks::Attribution
