// The device's country and region. No lookup exists yet, so the answer is always the built-in fallback.
#pragma once

#include "sdk/device/LocationData.h"

namespace Zorv::Ostrel::Tools {

class GeoLocation {
public:
    GeoLocation() = delete;

    // The best location known now, never waiting: country "US", no region, not IP-based.
    static LocationData GetLocationData() { return LocationData{"US", "", false}; }
};

}  // namespace Zorv::Ostrel::Tools
