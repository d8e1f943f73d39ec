// The engine's frame clock as game code reads it: frame count, scaled and unscaled frame time, real time
// since start-up and the time scale. The host drives it once per frame from its clock (real or manual).
#pragma once

#include <cstdint>

namespace Engine {

class Time {
public:
    Time() = delete;

    // Frames begun so far; 0 during the load stages, 1 in the first frame.
    static std::int64_t FrameCount() { return _frameCount; }
    // Scaled seconds of the current frame (UnscaledDeltaTime x TimeScale).
    static float DeltaTime() { return _deltaTime; }
    static float UnscaledDeltaTime() { return _unscaledDeltaTime; }
    // Scaled seconds since start-up, summed frame by frame.
    static double TimeSinceStart() { return _time; }
    static double UnscaledTime() { return _unscaledTime; }
    // Real seconds since start-up, including time that passed with no frame (the app in the background).
    static double RealtimeSinceStartup() { return _realtimeSinceStartup; }
    static float TimeScale() { return _timeScale; }
    // ArgumentException for a negative or NaN scale; the scale is then unchanged.
    static void SetTimeScale(float scale);

    // For the host: begins the next frame of `unscaledDelta` real seconds.
    static void BeginFrame(float unscaledDelta);
    // For the host: real time that passed with no frame.
    static void AdvanceRealTime(double seconds);
    // For tests and the host's boot: back to the state before the first frame.
    static void Reset();

private:
    static inline std::int64_t _frameCount = 0;
    static inline float _deltaTime = 0.0f;
    static inline float _unscaledDeltaTime = 0.0f;
    static inline double _time = 0.0;
    static inline double _unscaledTime = 0.0;
    static inline double _realtimeSinceStartup = 0.0;
    static inline float _timeScale = 1.0f;
};

}  // namespace Engine
