/*
 * Keeps a table of listeners with their gathered time and calls each one once its interval is
 * reached. Adding the first entry hooks Update to the engine-callback hub and removing the last
 * unhooks it. Changes asked for during a pass are queued and applied at its end, so the table
 * stays unchanged while it is iterated.
 */
#include "sdk/core/PeriodicUpdater.h"

#include <algorithm>

#include "engine/Time.h"
#include "sdk/core/AppPauseTracker.h"
#include "sdk/core/BaseMonoManager.h"
#include "sdk/core/ListenerControlExtensions.h"

namespace Zorv::Ostrel::Core {

using Tools::Internal::ListenerControlExtensions;

void PeriodicUpdater::AddPeriodicUpdateListener(const System::Action<float>& action, float interval,
                                                bool updateOnPause, PauseReason validPauseReason) {
    if (action.IsNull()) return;
    UpdateData data{0.0f, interval, updateOnPause, validPauseReason};
    if (_IsUpdating) {
        // Table changes wait for the end of the pass; a re-add wins over a removal asked for in this pass.
        std::erase(_RemovedList, action);
        std::erase_if(_AddedList, [&action](const PendingAdd& pending) { return pending.action == action; });
        _AddedList.push_back({action, data});
        return;
    }
    _UpdateDataDict.Set(action, data);
    SyncHook();
}

void PeriodicUpdater::RemovePeriodicUpdateListener(const System::Action<float>& action) {
    if (action.IsNull()) return;
    if (_IsUpdating) {
        // The last request wins: an add followed by a removal in one pass leaves no entry. Each
        // call clears the action from the other list, so the two lists never share one.
        std::erase_if(_AddedList, [&action](const PendingAdd& pending) { return pending.action == action; });
        _RemovedList.push_back(action);
        return;
    }
    _UpdateDataDict.Remove(action);
    SyncHook();
}

void PeriodicUpdater::Update() {
    _IsUpdating = true;
    const PauseReason paused = AppPauseTracker::PauseReason();
    const float unscaledDelta = Engine::Time::UnscaledDeltaTime();
    for (const auto& entry : _UpdateDataDict) {
        // The iterated entry is const, so the writable data is fetched through Find.
        UpdateData& data = *_UpdateDataDict.Find(entry.Key);
        if (paused != PauseReason::None && (!data.UpdateOnPause || !HasAny(data.ValidPauseReason, paused))) {
            continue;
        }
        data.DeltaTime += unscaledDelta;
        if (data.DeltaTime >= data.UpdateInterval) {
            const float elapsed = data.DeltaTime;
            // Restarts at zero, with no remainder carried over: at interval 1.0 and frames of
            // 0.75, the second frame passes 1.5 to the listener and the next wait begins at 0.
            data.DeltaTime = 0.0f;
            ListenerControlExtensions::SafeInvoke(entry.Key, elapsed);
        }
    }
    _IsUpdating = false;
    ApplyPending();
}

void PeriodicUpdater::ApplyPending() {
    for (const auto& action : _RemovedList) _UpdateDataDict.Remove(action);
    _RemovedList.clear();
    for (const auto& pending : _AddedList) _UpdateDataDict.Set(pending.action, pending.data);
    _AddedList.clear();
    SyncHook();
}

void PeriodicUpdater::SyncHook() {
    const bool wanted = _UpdateDataDict.Count() > 0;
    // Acts only when the table turns empty or non-empty, so the pass is never hooked twice.
    if (wanted == _Hooked) return;
    _Hooked = wanted;
    if (wanted) {
        BaseMonoManager::AddUpdateListener(RT_STATIC(PeriodicUpdater, Update));
    } else {
        BaseMonoManager::RemoveUpdateListener(RT_STATIC(PeriodicUpdater, Update));
    }
}

void PeriodicUpdater::ResetForTests() {
    if (_Hooked) BaseMonoManager::RemoveUpdateListener(RT_STATIC(PeriodicUpdater, Update));
    _Hooked = false;
    _UpdateDataDict.Clear();
    _RemovedList.clear();
    _AddedList.clear();
    _IsUpdating = false;
}

}  // namespace Zorv::Ostrel::Core
