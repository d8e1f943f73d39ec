// One call the simulated device's haptics plugin received, with the engine's real time at the call, as
// tests read it from SimulatedDevice::CallLog().
#pragma once

#include <string>
#include <vector>

#include "engine/java/JavaValue.h"

namespace Sdks::Android {

struct DeviceCall {
    double realTime = 0.0;  // Engine::Time::RealtimeSinceStartup()
    std::string method;
    std::vector<Engine::JavaValue> arguments;

    // "Vibrate([0, 21], [0, 42], -1)"; objects by their Java class name.
    std::string Text() const;
};

}  // namespace Sdks::Android
