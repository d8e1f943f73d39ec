// Whether the app is paused and why: one bit set of reasons, the user's own pause plus one bit per SDK
// feature that covers the game. Features notify their pauses and resumes; others ask or listen.
#pragma once

#include <string>

#include "engine/Scene.h"
#include "engine/routine/RoutineHandle.h"
#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "sdk/core/PauseReason.h"

namespace Zorv::Ostrel::Core {

class AppPauseTracker {
public:
    AppPauseTracker() = delete;

    // Start-up step: empty set, user and internal times stamped now, the hub's pause notice and the
    // scene unload hooked. Running it again re-hooks without doubling the handlers.
    static void Init();

    // Refused (error under "LCYCLE", nothing changes) for None or a reason sharing a bit with the set.
    static void NotifyPause(Core::PauseReason reason);
    // Refused when the reason shares no bit with the set; clears only the shared bits but reports the
    // whole reason to the reason listeners.
    static void NotifyResume(Core::PauseReason reason);

    static Core::PauseReason PauseReason() { return _PauseReason; }
    static Core::PauseReason PreviousPauseReason() { return _PreviousPauseReason; }
    static bool IsPaused() { return _PauseReason != Core::PauseReason::None; }
    static bool IsPausedByUser() { return HasAny(_PauseReason, Core::PauseReason::User); }
    static bool IsPausedInternally() { return HasAny(_PauseReason, Core::PauseReason::Internal); }

    // Real seconds since start-up minus the stamp.
    static float TimeSinceLastUserPause() { return Since(_LastUserPauseTime); }
    static float TimeSinceLastUserResume() { return Since(_LastUserResumeTime); }
    static float TimeSinceLastInternalPause() { return Since(_LastInternalPauseTime); }
    static float TimeSinceLastInternalResume() { return Since(_LastInternalResumeTime); }
    static float TimeSinceLastPause() { return Since(_LastPauseTime); }
    static float TimeSinceLastResume() { return Since(_LastResumeTime); }

    // State listeners get true when the set stops being empty and false when it becomes empty again.
    // The scene-scoped lists are emptied on every scene unload.
    static void AddPauseStateChangedListener(const System::Action<bool>& listener);
    static void RemovePauseStateChangedListener(const System::Action<bool>& listener);
    static void AddPersistentPauseStateChangedListener(const System::Action<bool>& listener);
    static void RemovePersistentPauseStateChangedListener(const System::Action<bool>& listener);
    // Reason listeners get every accepted notice: (reason as notified, paused).
    static void AddPauseReasonChangedListener(const System::Action<Core::PauseReason, bool>& listener);
    static void RemovePauseReasonChangedListener(const System::Action<Core::PauseReason, bool>& listener);
    static void AddPersistentPauseReasonChangedListener(
        const System::Action<Core::PauseReason, bool>& listener);
    static void RemovePersistentPauseReasonChangedListener(
        const System::Action<Core::PauseReason, bool>& listener);

    static std::string GetServiceLog();

    // For tests: sets the current set directly, calling nobody.
    static void SetPauseReasonForTests(Core::PauseReason reason) { _PauseReason = reason; }
    // For tests: back to the state before Init, every listener and hook gone.
    static void ResetForTests();

private:
    static float Now();
    static float Since(float stamp) { return Now() - stamp; }
    // The hub's relay of the engine's application-pause notice.
    static void OnApplicationPause(bool paused);
    static void ResumeUser();
    static void OnSceneUnloaded(Engine::Scene scene);
    static System::Action<bool> PauseHandler();
    static System::Action<Engine::Scene> UnloadHandler();

    static inline System::Chain<System::Action<bool>> _OnPauseStateChanged;
    static inline System::Chain<System::Action<bool>> _OnPauseStateChangedPersistent;
    static inline System::Chain<System::Action<Core::PauseReason, bool>> _OnPauseReasonChanged;
    static inline System::Chain<System::Action<Core::PauseReason, bool>> _OnPauseReasonChangedPersistent;
    static inline Core::PauseReason _PreviousPauseReason = Core::PauseReason::None;
    static inline Core::PauseReason _PauseReason = Core::PauseReason::None;
    static inline float _LastUserPauseTime = 0.0f;
    static inline float _LastUserResumeTime = 0.0f;
    static inline float _LastInternalPauseTime = 0.0f;
    static inline float _LastInternalResumeTime = 0.0f;
    static inline float _LastPauseTime = 0.0f;
    static inline float _LastResumeTime = 0.0f;
    // The user resume waiting for the next frame; an engine pause before it runs cancels it.
    static inline Engine::RoutineHandle _PendingUserResume;
};

}  // namespace Zorv::Ostrel::Core
