// The device's country and region. No lookup exists yet, so the answer is always the built-in fallback (or
// what a test set), handed to callers at once; the stored answer's age reads as missing.
#pragma once

#include <optional>

#include "runtime/Action.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/device/LocationData.h"

namespace Zorv::Ostrel::Tools {

class GeoLocation {
public:
    GeoLocation() = delete;

    // The best location known now, never waiting: country "US", no region, not IP-based (unless a test
    // set another answer).
    static LocationData GetLocationData() {
        return _locationForTests ? *_locationForTests : LocationData{"US", "", false};
    }

    // Calls `callback` once, inside this call, with GetLocationData(); a listener that throws is logged and
    // never reaches the caller. The time-out (seconds) bounds a lookup, and no lookup runs yet.
    static void RequestCountryCodeAsync(const System::Action<LocationData>& callback, int timeout) {
        static_cast<void>(timeout);
        Internal::ListenerControlExtensions::SafeInvoke(callback, GetLocationData());
    }

    // True while a lookup runs; the game's loader waits on it. Nothing starts a lookup yet, so only tests
    // make it true.
    static bool IsRequesting() { return _isRequestingForTests; }
    // The stored answer is under 7 days old (fresh) or under 30 days old (confident). Nothing is stored
    // yet, so both are false unless a test says otherwise.
    static bool IsFresh() { return _isFreshForTests; }
    static bool IsConfident() { return _isConfidentForTests; }

    // For tests: the answers above (nullopt: the fallback location again).
    static void SetLocationDataForTests(std::optional<LocationData> location) {
        _locationForTests = std::move(location);
    }
    static void SetIsRequestingForTests(bool requesting) { _isRequestingForTests = requesting; }
    static void SetIsFreshForTests(bool fresh) { _isFreshForTests = fresh; }
    static void SetIsConfidentForTests(bool confident) { _isConfidentForTests = confident; }
    static void ResetForTests() {
        _locationForTests.reset();
        _isRequestingForTests = false;
        _isFreshForTests = false;
        _isConfidentForTests = false;
    }

private:
    static inline std::optional<LocationData> _locationForTests;
    static inline bool _isRequestingForTests = false;
    static inline bool _isFreshForTests = false;
    static inline bool _isConfidentForTests = false;
};

}  // namespace Zorv::Ostrel::Tools
