/*
 * Keeps the set of reasons the app is paused for, as flags, and tells listeners when it changes.
 * The app's own pause events arrive at OnApplicationPause and become the User reason; other code
 * calls NotifyPause and NotifyResume directly. Reason listeners hear each accepted change, state
 * listeners only the step from no reason to some and back. Both kinds have a list that is emptied
 * when a scene unloads and a persistent one that is not. Init connects the tracker to the pause
 * and scene events.
 */
#include "sdk/core/AppPauseTracker.h"

#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "runtime/Text.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/CoroutineManager.h"
#include "sdk/core/ListenerControlExtensions.h"
#include "sdk/core/Log.h"
#include "sdk/core/Tag.h"

namespace Zorv::Ostrel::Core {

using Internal::Tag;
using Tools::Internal::ListenerControlExtensions;

// Built afresh for each add and remove, so removal relies on two actions made from the same method
// comparing equal.
System::Action<bool> AppPauseTracker::PauseHandler() {
    return RT_STATIC(AppPauseTracker, OnApplicationPause);
}
System::Action<Engine::Scene> AppPauseTracker::UnloadHandler() {
    return RT_STATIC(AppPauseTracker, OnSceneUnloaded);
}

// The one clock behind all the time stamps, so they can be compared with each other.
float AppPauseTracker::Now() { return static_cast<float>(Engine::Time::RealtimeSinceStartup()); }

void AppPauseTracker::Init() {
    _PauseReason = Core::PauseReason::None;
    // A single reading for all four stamps, so that before any pause the spans count from Init.
    const float now = Now();
    _LastUserPauseTime = now;
    _LastUserResumeTime = now;
    _LastInternalPauseTime = now;
    _LastInternalResumeTime = now;
    // Removing first keeps one registration when Init runs again; a handler registered twice would
    // handle each event twice.
    BaseMonoManager::RemovePauseListener(PauseHandler());
    BaseMonoManager::AddPauseListener(PauseHandler());
    Engine::SceneManager::SceneUnloaded.Remove(UnloadHandler());
    Engine::SceneManager::SceneUnloaded.Add(UnloadHandler());
}

void AppPauseTracker::NotifyPause(Core::PauseReason reason) {
    if (reason == Core::PauseReason::None) {
        Log::Error(Tag::LIFECYCLE, "Trying to pause with reason None");
        return;
    }
    // Reasons are flags, not counters: a second pause for the same reason is refused, so one
    // resume is enough to lift it.
    if (HasAny(_PauseReason, reason)) {
        Log::Error(Tag::LIFECYCLE, "Trying to pause with a reason that was already paused with");
        return;
    }
    // Taken before the flag is added, since afterwards the set is never empty. With User held,
    // adding Internal reaches the reason listeners but not the state listeners, which already
    // heard true.
    const bool wasRunning = _PauseReason == Core::PauseReason::None;
    _PreviousPauseReason = _PauseReason;
    _PauseReason = _PauseReason | reason;
    const float now = Now();
    if (HasAny(reason, Core::PauseReason::Internal)) {
        _LastInternalPauseTime = now;
    } else {
        _LastUserPauseTime = now;
    }
    _LastPauseTime = now;
    // Checked first so that the message text is not built when it would be dropped.
    if (Log::CompareLevel(LogLevel::Info)) {
        Log::Info(Tag::LIFECYCLE, "Pause notified with reason: " + ToString(reason));
    }
    ListenerControlExtensions::SafeInvoke(_OnPauseReasonChanged, reason, true);
    ListenerControlExtensions::SafeInvoke(_OnPauseReasonChangedPersistent, reason, true);
    if (wasRunning) {
        ListenerControlExtensions::SafeInvoke(_OnPauseStateChanged, true);
        ListenerControlExtensions::SafeInvoke(_OnPauseStateChangedPersistent, true);
    }
}

void AppPauseTracker::NotifyResume(Core::PauseReason reason) {
    // Refuses a resume without a matching pause, so listeners do not hear false for a pause they
    // were never told of.
    if (!HasAny(_PauseReason, reason)) {
        Log::Error(Tag::LIFECYCLE, "Trying to resume with a reason that was not paused with");
        return;
    }
    _PreviousPauseReason = _PauseReason;
    // Clears only this reason. With User and Internal held, resuming User leaves Internal, and the
    // state listeners hear false only once that is lifted too.
    _PauseReason = _PauseReason & ~reason;
    const float now = Now();
    if (HasAny(reason, Core::PauseReason::Internal)) {
        _LastInternalResumeTime = now;
    } else {
        _LastUserResumeTime = now;
    }
    _LastResumeTime = now;
    if (Log::CompareLevel(LogLevel::Info)) {
        Log::Info(Tag::LIFECYCLE, "Resume notified with reason: " + ToString(reason));
    }
    ListenerControlExtensions::SafeInvoke(_OnPauseReasonChanged, reason, false);
    ListenerControlExtensions::SafeInvoke(_OnPauseReasonChangedPersistent, reason, false);
    if (_PauseReason == Core::PauseReason::None) {
        ListenerControlExtensions::SafeInvoke(_OnPauseStateChanged, false);
        ListenerControlExtensions::SafeInvoke(_OnPauseStateChangedPersistent, false);
    }
}

// Turns the app's pause events into the User reason. The pause is recorded at once, the resume one
// frame later, so a resume and pause in quick succession count as one unbroken pause.
void AppPauseTracker::OnApplicationPause(bool paused) {
    if (paused) {
        // A pause that arrives before the delayed user resume ran: the app never left the user pause,
        // so the resume is dropped and nothing new is recorded.
        if (!_PendingUserResume.IsDone()) {
            Internal::CoroutineManager::Stop(_PendingUserResume);
            _PendingUserResume = {};
            return;
        }
        // While another reason is held, such as Internal, an app pause is not recorded as a user
        // pause.
        if (_PauseReason != Core::PauseReason::None) return;
        NotifyPause(Core::PauseReason::User);
        return;
    }
    // Covers the return from a pause that was ignored above: there is no User reason to lift, and
    // NotifyResume would log an error.
    if (!IsPausedByUser()) return;
    // A repeated resume event must not schedule a second call, which would find the reason already
    // lifted.
    if (!_PendingUserResume.IsDone()) return;
    _PendingUserResume =
        Internal::CoroutineManager::InvokeAfterFrames(RT_STATIC(AppPauseTracker, ResumeUser), 1);
}

void AppPauseTracker::ResumeUser() {
    // Cleared before the listeners run, so a pause arriving during them counts as new instead of
    // cancelling a resume already under way.
    _PendingUserResume = {};
    NotifyResume(Core::PauseReason::User);
}

// Empties the per-scene lists so that they do not call into objects of the unloaded scene. The
// held reasons stay, so a pause can span a scene change.
void AppPauseTracker::OnSceneUnloaded(Engine::Scene) {
    _OnPauseStateChanged = {};
    _OnPauseReasonChanged = {};
}

// Adding does not report the current state: a listener added during a pause first hears the false
// that ends it.
void AppPauseTracker::AddPauseStateChangedListener(const System::Action<bool>& listener) {
    _OnPauseStateChanged.Add(listener);
}
void AppPauseTracker::RemovePauseStateChangedListener(const System::Action<bool>& listener) {
    _OnPauseStateChanged.Remove(listener);
}
// For listeners that outlive a scene; they stay until removed.
void AppPauseTracker::AddPersistentPauseStateChangedListener(const System::Action<bool>& listener) {
    _OnPauseStateChangedPersistent.Add(listener);
}
void AppPauseTracker::RemovePersistentPauseStateChangedListener(const System::Action<bool>& listener) {
    _OnPauseStateChangedPersistent.Remove(listener);
}
// The listener gets the reason just added or lifted, not the whole set, with true for a pause and
// false for a resume.
void AppPauseTracker::AddPauseReasonChangedListener(const System::Action<Core::PauseReason, bool>& listener) {
    _OnPauseReasonChanged.Add(listener);
}
void AppPauseTracker::RemovePauseReasonChangedListener(
    const System::Action<Core::PauseReason, bool>& listener) {
    _OnPauseReasonChanged.Remove(listener);
}
void AppPauseTracker::AddPersistentPauseReasonChangedListener(
    const System::Action<Core::PauseReason, bool>& listener) {
    _OnPauseReasonChangedPersistent.Add(listener);
}
void AppPauseTracker::RemovePersistentPauseReasonChangedListener(
    const System::Action<Core::PauseReason, bool>& listener) {
    _OnPauseReasonChangedPersistent.Remove(listener);
}

// The previous reason is the set held before the latest change: after User and then Internal it is
// User, and after a lone User pause has ended it is User again.
std::string AppPauseTracker::GetServiceLog() {
    std::string text = "previous pause reason: ";
    text += ToString(_PreviousPauseReason);
    text += "\ntime since last user pause: ";
    text += System::ToText(TimeSinceLastUserPause());
    text += "\ntime since last user resume: ";
    text += System::ToText(TimeSinceLastUserResume());
    text += "\ntime since last internal pause: ";
    text += System::ToText(TimeSinceLastInternalPause());
    text += "\ntime since last internal resume: ";
    text += System::ToText(TimeSinceLastInternalResume());
    return text;
}

void AppPauseTracker::ResetForTests() {
    BaseMonoManager::RemovePauseListener(PauseHandler());
    Engine::SceneManager::SceneUnloaded.Remove(UnloadHandler());
    // Stopped before the handle is dropped; otherwise the delayed resume would still run, in a
    // later test, with no User reason to lift.
    if (!_PendingUserResume.IsDone()) Internal::CoroutineManager::Stop(_PendingUserResume);
    _PendingUserResume = {};
    _OnPauseStateChanged = {};
    _OnPauseStateChangedPersistent = {};
    _OnPauseReasonChanged = {};
    _OnPauseReasonChangedPersistent = {};
    _PreviousPauseReason = Core::PauseReason::None;
    _PauseReason = Core::PauseReason::None;
    _LastUserPauseTime = 0.0f;
    _LastUserResumeTime = 0.0f;
    _LastInternalPauseTime = 0.0f;
    _LastInternalResumeTime = 0.0f;
    _LastPauseTime = 0.0f;
    _LastResumeTime = 0.0f;
}

}  // namespace Zorv::Ostrel::Core
