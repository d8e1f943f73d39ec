// The game's haptics: a static facade over the haptics plugin reached through the Java bridge. Vibrate
// merges presets requested in quick succession into one queued pattern that plays once the previous
// vibration has ended (plus 0.05 s), on a routine of the persistent object "VibrationManager";
// ForceVibrate plays at once. On the desktop nothing reaches the bridge, but the calls keep their
// bookkeeping and console lines. All state is static; the component only hosts the queue routine.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/java/AndroidJavaClass.h"
#include "engine/routine/Routine.h"
#include "game/haptics/VibrationType.h"

namespace Zorv::TremorLoom {

class VibrationManager : public Engine::Behaviour {
public:
    RT_CLASS(VibrationManager);

    VibrationManager() = default;

    // Switches haptics on: once, until Deactivate. On the device it reads SDK_INT (above 25: amplitude
    // control) and initialises the plugin; a bridge failure is written to the console and leaves
    // haptics off.
    static void Init();
    static void Deactivate();
    static void Vibrate(const VibrationType& type);
    static void ForceVibrate(const VibrationType& type);

    static void AndroidVibrate(const std::vector<std::int64_t>& pattern,
                               const std::vector<std::int32_t>& amplitude, float duration,
                               float additionRate);
    static void AndroidForceVibrate(const std::vector<std::int64_t>& pattern,
                                    const std::vector<std::int32_t>& amplitude, float duration);
    // Merges into QueuedVibration; the given arrays are only read.
    static void AddToQueue(const std::vector<std::int64_t>& pattern,
                           const std::vector<std::int32_t>& amplitude, float additionRate);
    static Engine::Routine QueuedVibrationCoroutine();

    // For tests: destroys the executor and returns every field to its first state.
    static void ResetForTests();

    static constexpr std::int64_t kMaxSegmentDuration = 80;
    static constexpr std::int32_t kMaxAmplitude = 255;
    static constexpr float kQueueDelay = 0.05f;

    static inline bool _HapticAvailable = false;
    static inline bool _IsInitialized = false;
    // Made on first use on the device; never on the desktop.
    static inline std::optional<Engine::AndroidJavaClass> VibrationManagerClass;
    // Real seconds since start-up; set to the time of first use.
    static inline float LastVibrationStartTime = 0.0f;
    static inline float LastVibrationDuration = 0.0f;
    static inline Engine::Ref<VibrationManager> CoroutineExecutor;
    // Set while a queue routine is pending.
    static inline std::optional<Engine::RoutineHandle> LateVibrationCoroutine;
    static inline VibrationType QueuedVibration{{0, 0}, {0, 0}, 0.0f, 0.0f};

private:
    static void FirstUse();
    static float Now();
    static bool OnDevice();
    static Engine::AndroidJavaClass& PluginClass();
    static VibrationManager& Executor();
    static void ResetQueue();

    static inline bool _used = false;
};

}  // namespace Zorv::TremorLoom
