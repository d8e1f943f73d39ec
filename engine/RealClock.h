// The steady clock, pacing frames to the target frame rate (60 a second when unset or -1).
#pragma once

#include <chrono>

#include "engine/IClock.h"

namespace Engine {

class RealClock final : public IClock {
public:
    explicit RealClock(int targetFrameRate = -1) { SetTargetFrameRate(targetFrameRate); }
    void SetTargetFrameRate(int framesPerSecond) { _frameRate = framesPerSecond > 0 ? framesPerSecond : 60; }
    int TargetFrameRate() const { return _frameRate; }
    float NextFrameDelta() override;

private:
    using Clock = std::chrono::steady_clock;
    int _frameRate = 60;
    bool _started = false;
    Clock::time_point _last;
};

}  // namespace Engine
