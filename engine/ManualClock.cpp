/*
 * Supplies frame deltas on demand: Step stores its delta and runs the attached frame callback, and
 * NextFrameDelta hands that value back, or the fixed delta outside a step.
 */
#include "engine/ManualClock.h"

#include <cmath>

#include "engine/Time.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/TimeSpan.h"

namespace Engine {

void ManualClock::Step(float delta) {
    if (std::isnan(delta) || delta < 0.0f) {
        throw System::ArgumentException("A frame's delta must be a non-negative number.", "delta");
    }
    if (!_runFrame) {
        Time::BeginFrame(delta);
        MoveDateClock(delta);
        return;
    }
    _stepDelta = delta;
    _runFrame();
    _stepDelta = -1.0f;
}

float ManualClock::NextFrameDelta() {
    // Zero is a valid step, so a negative value marks that no step is running.
    const float delta = _stepDelta >= 0.0f ? _stepDelta : _fixedDelta;
    MoveDateClock(delta);
    return delta;
}

void ManualClock::AdvanceRealTime(double seconds) {
    if (std::isnan(seconds) || seconds < 0.0) {
        throw System::ArgumentException("Time cannot pass backwards.", "seconds");
    }
    Time::AdvanceRealTime(seconds);
    MoveDateClock(seconds);
}

void ManualClock::MoveDateClock(double seconds) {
    // TimeSpan counts ticks of 100 ns: 1/64 s becomes 156250.
    if (_dateClock) _dateClock->Advance(System::TimeSpan(static_cast<int64_t>(std::llround(seconds * 1e7))));
}

}  // namespace Engine
