// `co_await WaitSeconds(s);` suspends a routine for s seconds of scaled game time (Time::TimeSinceStart):
// at time scale 0 it never ends. Reusable: each co_await of the same object starts the span again.
#pragma once

#include <cmath>

#include "runtime/Exception.h"

namespace Engine {

class WaitSeconds {
public:
    // Zero or less waits one frame; NaN is refused (ArgumentException).
    explicit WaitSeconds(double seconds) : _seconds(seconds) {
        if (std::isnan(seconds)) throw System::ArgumentException("Seconds must be a number.", "seconds");
    }

    double Seconds() const { return _seconds; }

private:
    double _seconds;
};

}  // namespace Engine
