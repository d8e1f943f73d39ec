// For tests: while it lives the application runs as the simulated Android device (platform Android,
// the device's classes registered); it restores the previous platform and removes the device after.
#pragma once

#include "engine/Application.h"

namespace Sdks::Android {

class SimulatedDeviceScope {
public:
    SimulatedDeviceScope();
    ~SimulatedDeviceScope();
    SimulatedDeviceScope(const SimulatedDeviceScope&) = delete;
    SimulatedDeviceScope& operator=(const SimulatedDeviceScope&) = delete;

private:
    Engine::Platform _previousPlatform;
    bool _wasInstalled;
};

}  // namespace Sdks::Android
