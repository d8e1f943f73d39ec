// The tests' clock: Step(delta) runs one frame of exactly that delta; AdvanceRealTime lets real time pass
// with no frame (the app in the background). Optionally moves the runtime's date clock along.
#pragma once

#include <functional>
#include <memory>

#include "engine/IClock.h"

namespace System {
class ManualClock;
}

namespace Engine {

class ManualClock final : public IClock {
public:
    // `fixedDelta`: the delta of frames the host runs on its own (Run(frames)).
    explicit ManualClock(float fixedDelta = 1.0f / 64.0f) : _fixedDelta(fixedDelta) {}

    // Runs one frame of `delta` real seconds through the attached host (negative or NaN:
    // ArgumentException). Without a host only the engine's time moves.
    void Step(float delta);
    void AdvanceRealTime(double seconds);
    // The date clock moved by Step and AdvanceRealTime; null to stop.
    void SetDateClock(std::shared_ptr<System::ManualClock> dateClock) { _dateClock = std::move(dateClock); }
    float FixedDelta() const { return _fixedDelta; }

    float NextFrameDelta() override;
    void Attach(std::function<void()> runFrame) override { _runFrame = std::move(runFrame); }

private:
    void MoveDateClock(double seconds);

    float _fixedDelta;
    float _stepDelta = -1.0f;
    std::function<void()> _runFrame;
    std::shared_ptr<System::ManualClock> _dateClock;
};

}  // namespace Engine
