// Measures how long loading took, in real seconds from before the splash screen to after the first
// scene, and reports it as the analytics event "load_time" with the parameter "dur".
#pragma once

namespace Ostrel::Runtime::Tools::Misc {

class LoadTimer {
public:
    LoadTimer() = delete;

    // Load-time entry points: Start before the splash screen, Stop after the first scene.
    static void Start();
    // Not guarded: a failure in the analytics call is the engine's to report.
    static void Stop();

    static void ResetForTests() { _startTime = 0.0f; }

private:
    static inline float _startTime = 0.0f;
};

}  // namespace Ostrel::Runtime::Tools::Misc
