// One ad-revenue line read back (AdRevenueReader).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Sdks::Attribution {

struct AdRevenueRecord {
    std::string time;  // UTC, round-trip format
    std::string network;
    std::string mediation;
    double revenue = 0.0;
    std::string currency;
    std::vector<std::pair<std::string, std::string>> params;  // in the written order
};

}  // namespace Sdks::Attribution
