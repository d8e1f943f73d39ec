/*
 * Queues vibration requests and passes them to the Android plugin. Vibrate goes through
 * AndroidVibrate to AddToQueue; the first request of a burst also starts QueuedVibrationCoroutine,
 * which waits, plays the merged pattern and empties the queue. ForceVibrate goes round the queue,
 * but both paths write the last start time and duration, from which the next routine works out its
 * wait. Init has to come first: until then Vibrate only records the request and ForceVibrate plays
 * nothing. The static state has no locking, so calls belong on one thread.
 */
#include "game/haptics/VibrationManager.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Console.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/java/AndroidJavaException.h"
#include "engine/routine/WaitRealSeconds.h"
#include "game/haptics/VibrationRecorder.h"
#include "runtime/TypeBuilder.h"

namespace Zorv::TremorLoom {

RT_DEFINE_TYPE(VibrationManager, "Zorv.TremorLoom.VibrationManager", "TremorLoom") {
    type.Base<Engine::Behaviour>();
}

namespace {

constexpr const char* kPluginClass = "com.zorv.tremorloom.VibrationManager";

// The plugin's failures are not reported back to the game: they are written to the console, so that a
// tap handler or the queue routine goes on (the routine must still reset its queue).
template <class F>
bool CallPlugin(F&& call) {
    // Only bridge exceptions are caught; others pass through. The result lets Init undo its flags
    // after a failure.
    try {
        call();
        return true;
    } catch (const Engine::AndroidJavaException& error) {
        Engine::Console::Exception(error);
        return false;
    }
}

// Segment sums are capped: duration in ms, strength in the platform's 0..255.
template <class T>
T Added(T queued, T added, float rate, T cap) {
    const auto scaled = static_cast<T>(static_cast<float>(added) * rate);  // truncated toward zero
    // For example, 70 ms queued plus 50 ms at rate 0.5 is 70 + 25 = 95, capped to 80.
    return std::min<T>(queued + scaled, cap);
}

}  // namespace

void VibrationManager::FirstUse() {
    // Only the first call stamps the time; without the flag, each later call would overwrite the
    // start time of the last vibration played.
    if (_used) return;
    _used = true;
    LastVibrationStartTime = Now();
}

float VibrationManager::Now() { return static_cast<float>(Engine::Time::RealtimeSinceStartup()); }

bool VibrationManager::OnDevice() { return Engine::Application::Platform() == Engine::Platform::Android; }

Engine::AndroidJavaClass& VibrationManager::PluginClass() {
    // Made on demand so that a bridge failure here arises inside CallPlugin, which catches it.
    // Keep calls to PluginClass within CallPlugin.
    if (!VibrationManagerClass) VibrationManagerClass.emplace(kPluginClass);
    return *VibrationManagerClass;
}

VibrationManager& VibrationManager::Executor() {
    // The host object is kept across scene loads so that a pending queue routine survives a change
    // of scene.
    if (!CoroutineExecutor) {
        Engine::Ref<Engine::GameObject> host = Engine::GameObject::Create("VibrationManager");
        CoroutineExecutor = host->AddComponent<VibrationManager>();
        Engine::Object::KeepAcrossSceneLoads(host);
    }
    return *CoroutineExecutor;
}

// An empty queue is two zero segments, not empty arrays, so even the first pattern of a burst is
// merged by addition in its first two segments.
void VibrationManager::ResetQueue() { QueuedVibration = VibrationType({0, 0}, {0, 0}, 0.0f, 0.0f); }

void VibrationManager::Init() {
    FirstUse();
    if (_IsInitialized) return;
    _IsInitialized = true;
    if (OnDevice()) {
        const bool initialised = CallPlugin([] {
            Engine::AndroidJavaClass player("com.orvel.engine.Player");
            Engine::AndroidJavaObject activity =
                player.GetStatic<Engine::AndroidJavaObject>("currentActivity");
            Engine::AndroidJavaObject context =
                activity.Call<Engine::AndroidJavaObject>("getApplicationContext");
            const std::int32_t sdkInt =
                Engine::AndroidJavaClass("android.os.Build$VERSION").GetStatic<std::int32_t>("SDK_INT");
            if (sdkInt > 25) {
                // Set before the plugin call that may fail; the failure branch below clears it
                // again.
                _HapticAvailable = true;
                PluginClass().CallStatic("InitWithAmplitude", context);
            } else {
                PluginClass().CallStatic("Init", context);
            }
        });
        if (!initialised) {
            // Back to the uninitialised state, so a later Init tries again.
            _IsInitialized = false;
            _HapticAvailable = false;
            return;
        }
    }
    Executor();
}

void VibrationManager::Deactivate() {
    FirstUse();
    if (!_IsInitialized) return;
    // A pending routine is not cancelled. It finds this flag cleared when it wakes and drops the
    // queue; if Init has run again by then, the queue is played.
    _IsInitialized = false;
    if (OnDevice()) CallPlugin([] { PluginClass().CallStatic("Stop"); });
}

void VibrationManager::Vibrate(const VibrationType& type) {
    // Recorded before the check, so requests are noted even while haptics are off.
    VibrationRecorder::Record(type);
    FirstUse();
    if (!_IsInitialized) return;
    AndroidVibrate(type.Pattern, type.Amplitude, type.TotalDuration, type.AdditionRate);
    Engine::Console::Info("Vibrate: " + type.ToString());
}

void VibrationManager::ForceVibrate(const VibrationType& type) {
    FirstUse();
    if (!_IsInitialized) return;
    AndroidForceVibrate(type.Pattern, type.Amplitude, type.TotalDuration);
}

void VibrationManager::AndroidVibrate(const std::vector<std::int64_t>& pattern,
                                      const std::vector<std::int32_t>& amplitude, float duration,
                                      float additionRate) {
    (void)duration;  // the queue sums its own segments
    FirstUse();
    // False on the desktop and on devices with SDK_INT of 25 or less, so queued vibrations do
    // nothing there; AndroidForceVibrate still plays on such devices, without amplitudes.
    if (!_HapticAvailable) return;
    // A routine stopped from outside (its object destroyed) never played or reset its queue.
    if (LateVibrationCoroutine && LateVibrationCoroutine->IsDone()) {
        LateVibrationCoroutine.reset();
        ResetQueue();
    }
    if (!LateVibrationCoroutine) {
        // Started before the pattern is queued below. That works because the routine waits at
        // least kQueueDelay before it reads the queue.
        LateVibrationCoroutine = Executor().StartRoutine(QueuedVibrationCoroutine());
        additionRate = 1.0f;  // the first vibration of a burst counts fully
    }
    AddToQueue(pattern, amplitude, additionRate);
}

void VibrationManager::AndroidForceVibrate(const std::vector<std::int64_t>& pattern,
                                           const std::vector<std::int32_t>& amplitude, float duration) {
    FirstUse();
    // Stamped before the platform check, so the desktop keeps the same bookkeeping. A queue
    // routine started after this waits for this vibration to end; one already waiting is not
    // delayed.
    LastVibrationStartTime = Now();
    LastVibrationDuration = duration;
    if (!OnDevice()) return;
    if (_HapticAvailable) {
        CallPlugin([&] { PluginClass().CallStatic("Vibrate", pattern, amplitude, -1); });
    } else {
        CallPlugin([&] { PluginClass().CallStatic("Vibrate", pattern, -1); });
    }
}

void VibrationManager::AddToQueue(const std::vector<std::int64_t>& pattern,
                                  const std::vector<std::int32_t>& amplitude, float additionRate) {
    FirstUse();
    std::vector<std::int64_t>& queuedPattern = QueuedVibration.Pattern;
    std::vector<std::int32_t>& queuedAmplitude = QueuedVibration.Amplitude;
    // The arrays of one pattern have one length; a shorter one (a malformed caller's) is read as still
    // segments rather than past its end.
    auto amplitudeAt = [](const std::vector<std::int32_t>& values, std::size_t index) {
        return index < values.size() ? values[index] : 0;
    };
    const std::size_t queuedLength = queuedPattern.size();
    const std::size_t newLength = pattern.size();
    // Example at rate 0.5: queue {0, 40} and pattern {0, 60, 20} give {0, 70, 20}, as 40 + 30 = 70
    // and the third segment has nothing to add to.
    if (queuedLength < newLength) {
        std::vector<std::int64_t> mergedPattern(newLength);
        std::vector<std::int32_t> mergedAmplitude(newLength);
        for (std::size_t index = 0; index < newLength; ++index) {
            if (index < queuedLength) {
                mergedPattern[index] =
                    Added(queuedPattern[index], pattern[index], additionRate, kMaxSegmentDuration);
                mergedAmplitude[index] = Added(amplitudeAt(queuedAmplitude, index),
                                               amplitudeAt(amplitude, index), additionRate, kMaxAmplitude);
            } else {
                // Segments past the queue's end are copied as they are; neither the rate nor the
                // caps apply.
                mergedPattern[index] = pattern[index];
                mergedAmplitude[index] = amplitudeAt(amplitude, index);
            }
        }
        queuedPattern = std::move(mergedPattern);
        queuedAmplitude = std::move(mergedAmplitude);
    } else {
        // Brings the amplitudes to the pattern's length, so the loop can index both arrays by the
        // same range.
        queuedAmplitude.resize(queuedLength, 0);
        for (std::size_t index = 0; index < newLength; ++index) {
            queuedPattern[index] =
                Added(queuedPattern[index], pattern[index], additionRate, kMaxSegmentDuration);
            queuedAmplitude[index] =
                Added(queuedAmplitude[index], amplitudeAt(amplitude, index), additionRate, kMaxAmplitude);
        }
    }
    std::int64_t sum = 0;
    for (std::int64_t segment : queuedPattern) sum += segment;
    // Segments are in milliseconds, but the total is compared with Now(), which is in seconds: {0,
    // 70, 20} gives 0.09.
    QueuedVibration.TotalDuration = static_cast<float>(sum) / 1000.0f;
}

Engine::Routine VibrationManager::QueuedVibrationCoroutine() {
    // Computed once, when the routine starts: later requests join the queue but do not move its time.
    const float wait = std::max(0.0f, LastVibrationStartTime + LastVibrationDuration - Now()) + kQueueDelay;
    // With a last start at 10.0 s, a duration of 0.3 s and the time now 10.1 s, the wait is 0.2 +
    // 0.05 = 0.25 s.
    co_await Engine::WaitRealSeconds(wait);
    // Switched off while waiting: the queue is dropped, so nothing plays after "Stop".
    if (_IsInitialized) {
        CallPlugin([] {
            PluginClass().CallStatic("Vibrate", QueuedVibration.Pattern, QueuedVibration.Amplitude, -1);
        });
        // Stamped whether or not the plugin call succeeded, and before the reset below, which sets
        // the queue's duration to 0.
        LastVibrationStartTime = Now();
        LastVibrationDuration = QueuedVibration.TotalDuration;
    }
    // Without this the next burst would add to the pattern just played. Clearing the handle then
    // lets the next request start a new routine.
    ResetQueue();
    LateVibrationCoroutine.reset();
}

void VibrationManager::ResetForTests() {
    // The host goes first, while its reference is still set; its pending routine ends with it and
    // cannot touch the next test's queue.
    if (CoroutineExecutor) Engine::Object::DestroyImmediate(&CoroutineExecutor->GetGameObject());
    CoroutineExecutor = {};
    _HapticAvailable = false;
    _IsInitialized = false;
    VibrationManagerClass.reset();
    LastVibrationStartTime = 0.0f;
    LastVibrationDuration = 0.0f;
    LateVibrationCoroutine.reset();
    ResetQueue();
    _used = false;
}

}  // namespace Zorv::TremorLoom
