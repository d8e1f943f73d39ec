// What the mediation stand-in tells about one ad in its callbacks: who served it, at what price, and how
// long the load took. Callbacks pass it as std::shared_ptr<const AdInfo>; a null pointer means the SDK
// sent no information.
#pragma once

#include <cstdint>
#include <string>

namespace Sdks::Mediation {

struct AdInfo {
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    // Dollars per impression.
    double revenue = 0.0;
    std::string revenuePrecision;
    // "BANNER", "INTER" or "REWARDED".
    std::string adFormat;
    std::string adUnitIdentifier;
    std::int64_t latencyMillis = 0;
    std::string waterfallName;
    std::string abTestName;
};

}  // namespace Sdks::Mediation
