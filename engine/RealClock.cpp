/*
 * Sleeps out the rest of the frame's time since the previous call, then returns the seconds
 * measured.
 */
#include "engine/RealClock.h"

#include <thread>

namespace Engine {

float RealClock::NextFrameDelta() {
    const auto now = Clock::now();
    if (!_started) {
        _started = true;
        _last = now;
        return 1.0f / static_cast<float>(_frameRate);
    }
    const auto due = _last + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(1.0 / static_cast<double>(_frameRate)));
    if (now < due) std::this_thread::sleep_until(due);
    // Read again because a sleep can overrun; the delta includes the overrun, and the next frame
    // counts from here.
    const auto begun = Clock::now();
    const float delta = std::chrono::duration<float>(begun - _last).count();
    _last = begun;
    return delta;
}

}  // namespace Engine
