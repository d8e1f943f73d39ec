// Listeners called at their own interval of unscaled time, all served by one per-frame pass on the
// engine-callback hub. A listener may keep running while the app is paused for reasons it accepts.
#pragma once

#include <vector>

#include "runtime/Action.h"
#include "runtime/Dictionary.h"
#include "sdk/core/PauseReason.h"
#include "sdk/core/UpdateData.h"

namespace Zorv::Ostrel::Core {

class PeriodicUpdater {
public:
    PeriodicUpdater() = delete;

    // Stores a fresh entry for the action (replacing an equal one); an empty action is ignored. During a
    // pass the entry takes effect when the pass ends and cancels a removal requested in that pass.
    static void AddPeriodicUpdateListener(const System::Action<float>& action, float interval,
                                          bool updateOnPause, PauseReason validPauseReason);
    // Removes the action's entry; during a pass, when the pass ends.
    static void RemovePeriodicUpdateListener(const System::Action<float>& action);

    static int ListenerCount() { return _UpdateDataDict.Count(); }
    static bool IsHooked() { return _Hooked; }
    // For tests: forgets every listener and unhooks the pass.
    static void ResetForTests();

private:
    struct PendingAdd {
        System::Action<float> action;
        UpdateData data;
    };

    // The per-frame pass.
    static void Update();
    static void ApplyPending();
    // Hooks the pass to the hub exactly while the table has entries.
    static void SyncHook();

    static inline System::Dictionary<System::Action<float>, UpdateData> _UpdateDataDict;
    static inline std::vector<System::Action<float>> _RemovedList;
    static inline std::vector<PendingAdd> _AddedList;
    static inline bool _IsUpdating = false;
    static inline bool _Hooked = false;
};

}  // namespace Zorv::Ostrel::Core
