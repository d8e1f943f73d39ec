// `co_await WaitRealSeconds(s);` suspends a routine for s seconds of real time (Time::RealtimeSinceStartup),
// unaffected by the time scale. Reusable: each co_await of the same object starts the span again.
#pragma once

#include <cmath>

#include "runtime/Exception.h"

namespace Engine {

class WaitRealSeconds {
public:
    // Zero or less waits one frame; NaN is refused (ArgumentException).
    explicit WaitRealSeconds(double seconds) : _seconds(seconds) {
        if (std::isnan(seconds)) throw System::ArgumentException("Seconds must be a number.", "seconds");
    }

    double Seconds() const { return _seconds; }

private:
    double _seconds;
};

}  // namespace Engine
