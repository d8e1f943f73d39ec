// Reads the ad-revenue file back, for tests and developer tools.
#pragma once

#include <string>
#include <vector>

#include "sdks/attribution/AdRevenueRecord.h"

namespace Sdks::Attribution {

class AdRevenueReader {
public:
    AdRevenueReader() = delete;

    // Every record of the file in order; none for a missing file. A line that is not a record:
    // FormatException naming its line number.
    static std::vector<AdRevenueRecord> Read(const std::string& path);
    // The current file (AdRevenue::FilePath).
    static std::vector<AdRevenueRecord> Read();
};

}  // namespace Sdks::Attribution
