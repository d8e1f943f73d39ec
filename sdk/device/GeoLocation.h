// The device's country and region. No lookup exists yet, so the answer is always the built-in fallback.
#pragma once

#include "sdk/device/LocationData.h"

namespace Zorv::Ostrel::Tools {

class GeoLocation {
public:
    GeoLocation() = delete;

    // The best location known now, never waiting: country "US", no region, not IP-based.
    static LocationData GetLocationData() { return LocationData{"US", "", false}; }

    // True while a lookup runs; the game's loader waits on it. Nothing starts a lookup yet, so only tests
    // make it true.
    static bool IsRequesting() { return _isRequestingForTests; }
    // For tests: the answer of IsRequesting.
    static void SetIsRequestingForTests(bool requesting) { _isRequestingForTests = requesting; }

private:
    static inline bool _isRequestingForTests = false;
};

}  // namespace Zorv::Ostrel::Tools
