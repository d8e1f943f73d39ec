/*
 * Keeps the frame clock in static fields: a begun frame adds to all three time totals, while time
 * passed outside frames reaches the real-time total alone.
 */
#include "engine/Time.h"

#include <cmath>

#include "runtime/Exception.h"

namespace Engine {

void Time::SetTimeScale(float scale) {
    // NaN fails every ordered comparison, so it needs its own test; zero passes and freezes scaled
    // time.
    if (std::isnan(scale) || scale < 0.0f) {
        throw System::ArgumentException("Time scale must be a non-negative number.", "scale");
    }
    _timeScale = scale;
}

void Time::BeginFrame(float unscaledDelta) {
    ++_frameCount;
    _unscaledDeltaTime = unscaledDelta;
    _deltaTime = unscaledDelta * _timeScale;
    _unscaledTime += unscaledDelta;
    _time += _deltaTime;
    _realtimeSinceStartup += unscaledDelta;
}

void Time::AdvanceRealTime(double seconds) { _realtimeSinceStartup += seconds; }

void Time::Reset() {
    _frameCount = 0;
    _deltaTime = 0.0f;
    _unscaledDeltaTime = 0.0f;
    _time = 0.0;
    _unscaledTime = 0.0;
    _realtimeSinceStartup = 0.0;
    _timeScale = 1.0f;
}

}  // namespace Engine
